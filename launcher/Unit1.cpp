#include "Unit1.h"

#include <windows.h>

#include "Placement.h"

TStartForm* StartForm = nullptr;

TStartForm::TStartForm(TComponent* owner) : TForm(owner) {
  DeclareComponent("BackgroundImage", BackgroundImage);
  DeclareComponent("InstallButton", InstallButton);
  DeclareComponent("PlayMusicButton", PlayMusicButton);
  DeclareComponent("ExitButton", ExitButton);
  DeclareComponent("RunButton", RunButton);
  DeclareComponent("SoundPlayer", SoundPlayer);
  DeclareComponent("CDPlayer", CDPlayer);
  DeclareComponent("MTROP", MTROP);
  DeclareHandler("FormPaint", [this](TObject* s) { FormPaint(s); });
  DeclareHandler("ExitButtonClick", [this](TObject* s) { ExitButtonClick(s); });
  DeclareHandler("ExitButtonMousePress", [this](TObject* s) { ExitButtonMousePress(s); });
  DeclareHandler("InstallButtonClick", [this](TObject* s) { InstallButtonClick(s); });
  DeclareHandler("RunButtonClick", [this](TObject* s) { RunButtonClick(s); });
  DeclareHandler("FormCreate", [this](TObject* s) { FormCreate(s); });
  DeclareCloseHandler("FormClose", [this](TObject* s, TCloseAction& a) { FormClose(s, a); });
  DeclareHandler("PlayMusicButtonClick", [this](TObject* s) { PlayMusicButtonClick(s); });
  DeclareHandler("MTROPClick", [this](TObject* s) { MTROPClick(s); });
}

const TClassInfo& TStartForm::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i;
    i.Name = "TStartForm";
    i.Parent = &TForm::StaticClassInfo();
    return i;
  }();
  return info;
}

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

  // Centre the window 13 pixels above the middle of the screen, before it is first shown.
  const int width = Width(), height = Height();
  const TWindowOrigin origin =
      CentredOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), width, height);
  SetWindowPos(Handle(), nullptr, origin.Left, origin.Top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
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

void TStartForm::InstallButtonClick(TObject*) { StopCDAudio(); }

void TStartForm::RunButtonClick(TObject*) { StopCDAudio(); }

void TStartForm::MTROPClick(TObject*) { StopCDAudio(); }
