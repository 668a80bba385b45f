#include "Unit1.h"

#include <windows.h>

#include "Dialogs.h"
#include "LaunchSystem.h"
#include "Placement.h"

TStartForm* StartForm = nullptr;

TStartForm::TStartForm(TComponent* owner) : TForm(owner) {}

DESCRIBE_CLASS(TStartForm, TForm, Refused);

void TStartForm::FormCreate(TObject*) {
  // Open both media devices. Each open stands alone, so that either device may be missing
  // without costing the other.
  FSoundReady = false;
  try {
    SoundPlayer->Open();
    FSoundReady = true;
  } catch (const EMCIDeviceError&) {
    // No wave-audio device, or no playable "Click.dat": the buttons stay silent on purpose.
  }
  try {
    CDPlayer->Open();
  } catch (const EMCIDeviceError&) {
    // No CD-audio device (or it is in use elsewhere): silent on purpose; Play CD tries again.
  }

  // Centre the window 13 pixels (at the display's scale) above the middle of the screen, before
  // it is first shown.
  const int width = Width(), height = Height();
  const TWindowOrigin origin = CentredOrigin(Screen.Width(), Screen.Height(), width, height, Screen.Scale());
  SetBounds(origin.Left, origin.Top, width, height);
}

// The background picture covers the whole client area, so the window never erases: answering
// "erased" without drawing keeps a repaint free of any flash of background colour.
void TStartForm::WndProc(TMessage& message) {
  if (message.Msg == WM_ERASEBKGND) {
    message.Result = 1;
    return;
  }
  TForm::WndProc(message);
}

void TStartForm::FormPaint(TObject*) { Canvas()->Draw(0, 0, *BackgroundImage->Picture()); }

void TStartForm::FormClose(TObject*, TCloseAction&) { StopCDAudio(); }

void TStartForm::ExitButtonClick(TObject*) {
  Sleep(500);
  Close();
}

// The click sound of every button, not only Exit's: the stored layout names this one handler as
// the OnMousePress of all five buttons, and the name stays as the layout spells it.
void TStartForm::ExitButtonMousePress(TObject*) { PlayClickSound(); }

// Starts the click and returns at once. A press while the click still sounds lets it go on
// (the player rewinds only a sound that has ended). A player that opened stays open until the
// window is destroyed, so this play cannot meet a closed device, and play raises no device errors.
void TStartForm::PlayClickSound() {
  if (FSoundReady) SoundPlayer->Play();
}

// Stops CD audio and waits until the device has stopped, before a program starts or the window
// closes.
void TStartForm::StopCDAudio() {
  try {
    CDPlayer->SetWait(true);
    CDPlayer->Stop();
  } catch (const EMCIDeviceError&) {
    // The CD-audio device is not open: there is nothing to stop, silently on purpose. The wait
    // flag stays pending for the next command, the open of Play CD, which waits anyway.
  }
}

// Opens the CD-audio device anew (closing it first if open) and plays the disc from where the
// device stands to its end, without waiting.
void TStartForm::PlayMusicButtonClick(TObject*) {
  try {
    CDPlayer->Open();
    CDPlayer->Play();
  } catch (const EMCIDeviceError&) {
    // No CD-audio device or no disc: nothing plays, silently on purpose; the next click tries again.
  }
}

// --- launch actions -----------------------------------------------------------------------
// Each action stops CD audio first, whatever follows. Nothing is remembered between clicks, and
// the launcher neither watches a program it starts nor waits for it to end: it stays open and
// usable.

namespace {

const char kViewerSuffix[] = ":\\Zelko97\\viwin.exe";
const char kViewerArgument[] = " zelko97.app";
const char kViewerMissing[] =
    "The Zelko 97 Application could not be found on your system. Make certain that you have installed it "
    "into the \"C:\\Zelko97\" directory or the same directory on another drive. If installed into a different "
    "directory, you may run it from your Program Manager or your Start menu.";
const char kMTropSuffix[] = ":\\mtrop95\\mtplay95.exe";
const char kMTropMissing[] = "The mTropolis sample could not be run. Run \"mtrop95\\mtplay95.exe\" from your CD-rom.";

}  // namespace

// The disc's installer, by its bare name: the system looks for it beside the launcher, which
// normally runs from the disc's root. A missing installer shows nothing.
void TStartForm::InstallButtonClick(TObject*) {
  StopCDAudio();
  StartProgram("Setup.exe", "");
}

void TStartForm::RunButtonClick(TObject*) {
  StopCDAudio();
  const std::string path = FindOnDrives(kViewerSuffix);
  if (!path.empty()) StartProgram(path, kViewerArgument);
  else MessageDlg(kViewerMissing, mtError, {mbOK}, 0);
}

void TStartForm::MTROPClick(TObject*) {
  StopCDAudio();
  const std::string path = FindOnDrives(kMTropSuffix);
  if (!path.empty()) StartProgram(path, "");
  else MessageDlg(kMTropMissing, mtError, {mbOK}, 0);
}

std::string TStartForm::FindOnDrives(const std::string& suffix) {
  // Probing an empty removable drive (a floppy or CD drive among C to G) would otherwise make
  // the system ask "There is no disk in the drive" for it, in a box that stops the search until
  // the user answers. For the probe such a drive is simply absent; the thread's previous error
  // mode comes back when the probe ends.
  const TCriticalErrorBoxesOff quietProbe;
  for (char drive = 'C'; drive <= 'G'; ++drive) {
    const std::string candidate = drive + suffix;
    if (LaunchSystem().FileExists(candidate)) return candidate;
  }
  return {};
}
