// Helpers of the in-process tests: message pumping, update-region checks, answering a modal box
// from inside its own loop, the launcher window read from its real layout, the launch actions'
// system calls swapped for a test, and counts of system objects.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Forms.h"
#include "LauncherButtons.h"
#include "LaunchSystem.h"
#include "Palette.h"
#include "StandIn.h"
#include "Unit1.h"

// Dispatches every message waiting for this thread, until the queue is empty.
void PumpMessages();
// How much longer every wait of the tests may take on this machine: the environment variable
// TEST_TIME_SCALE (a number; the emulated 32-bit test machine is about five times slower), else 1.
double TimeScale();
// A time limit for this machine: `timeout` times TimeScale().
std::chrono::milliseconds Scaled(std::chrono::milliseconds timeout);
// Pumps messages until the condition holds (true) or the time, scaled for this machine, is up:
// then it fails the test, saying what it waited for, and returns false.
bool PumpUntil(const std::function<bool()>& condition, const std::string& what,
               std::chrono::milliseconds timeout = std::chrono::seconds(20));

// The user's pointer, in two ways, each named for what the user does.
//
// Through the system's input path, the one a real mouse takes (SendInput): the system routes
// each input to the capture or the window under the pointer, when the thread reads it.
void MovePointerTo(POINT p);  // a point of the screen
void PressMouseButton(DWORD down = MOUSEEVENTF_LEFTDOWN);
void ReleaseMouseButton(DWORD up = MOUSEEVENTF_LEFTUP);
//
// Straight to one button's window, as the system delivers it there (sent, handled before the call
// returns), at a point of its client area: (5, 5) unless given.
void MoveOnto(THighlightButton* button, int x = 5, int y = 5);
void PressOn(THighlightButton* button);        // the pointer onto it, then the left button down
void ReleaseOn(THighlightButton* button);      // the left button up over it
void ClickOn(THighlightButton* button);        // pressed and released over it
void PressAndLeave(THighlightButton* button);  // pressed over it, then moved off and released there

// The centre of a window's client area, in screen coordinates.
POINT CentreOnScreen(HWND hwnd);
// A point of the screen over the window's own client area, clear of its child windows (over the
// launcher window: its picture, away from every button). A move there reaches a window of this
// thread on every system. A move over the desktop does not reach a hover capture on Windows: "If
// the mouse cursor is over a window created by another thread, the system will direct mouse input
// to the specified window only if a mouse button is down" (SetCapture); Wine routes it to the
// capture all the same. A test that takes a button's hover away moves here.
POINT ClearPointOnScreen(HWND hwnd);

// Whether the window has a pending repaint (a non-empty update region).
bool RepaintPending(HWND hwnd);
// Clears the window's update region, so that the next repaint request shows.
void ClearRepaint(HWND hwnd);

// What a window does with WM_ERASEBKGND on a device context with one marked pixel: its answer,
// and whether the marked pixel is still there (nothing was drawn).
struct TEraseProbe {
  LRESULT Answer = 0;
  bool PixelKept = false;
};
TEraseProbe ProbeErase(HWND hwnd);

// The text of a window (a caption, a control's text).
std::string WindowText(HWND hwnd);

// One child control of a box as it was seen.
struct TSeenChild {
  std::string Class, Text;
  LONG_PTR Style = 0;
  int Id = 0;
  RECT Rect{};  // in the box's client coordinates
  HICON Icon = nullptr;
  int TextHeight = 0;  // the height that the text needs at the control's width, in its font
  int LineWidth = 0;   // the width of the text on one line, in the control's font
};

// A modal box (dialog class) as it was seen while it was up: by TModalBoxAnswerer, or by SeeBox.
struct TSeenBox {
  HWND Box = nullptr;
  std::string Class, Caption;
  std::string Text;  // the message text (the static controls' texts)
  std::vector<std::string> Buttons;  // their captions, without the '&' of their access keys
  HWND Owner = nullptr;
  bool OwnerEnabled = true;
  LONG_PTR Style = 0, ExStyle = 0;
  RECT Bounds{}, Client{};
  DWORD HelpContext = 1;
  std::vector<TSeenChild> Children;  // in the box's child order
  int FocusIndex = -1;               // the child that had the focus
  LRESULT DefId = 0;
  bool HasStopIcon = false;
};

// Everything that a box shows, read from its window.
TSeenBox SeeBox(HWND box);

// While it exists, answers each modal box (dialog class) that this thread shows: records it,
// then presses the button with the given text (or runs `answer`, which may send keys instead).
class TModalBoxAnswerer {
public:
  explicit TModalBoxAnswerer(std::string button = "OK");
  ~TModalBoxAnswerer();
  std::vector<TSeenBox> Seen;
  std::function<void(HWND box)> Answer;  // replaces pressing the button when set

private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
  void Check();
  std::string FButton;
  UINT_PTR FTimer;
  bool FBusy = false;  // an answer is running
};

// A plain borderless form with no stored layout, shown at (left, top) of the test display, to
// carry controls under test. Destroying it destroys the controls it owns.
TForm* NewHostForm(int left = 0, int top = 0, int width = 320, int height = 240);

// While it lives, another program's top-level window is open: this test program started again
// with kOtherProgramWindowOption, whose window (class "OtherProgram", 200 x 150 at the screen's
// top left) shows and is active when the constructor returns. The program ends with it.
class TOtherProgramWindow {
public:
  TOtherProgramWindow();
  ~TOtherProgramWindow();
  TOtherProgramWindow(const TOtherProgramWindow&) = delete;
  TOtherProgramWindow& operator=(const TOtherProgramWindow&) = delete;
  HWND Handle() const { return FWindow; }

private:
  PROCESS_INFORMATION FProcess{};
  HWND FWindow = nullptr;
};
inline constexpr char kOtherProgramWindowOption[] = "--other-program-window";
// The command line that starts this test program again with `arguments`.
std::string ThisProgramWith(const std::string& arguments);
// The other program's main function: shows its window and ends when the window is closed.
int RunOtherProgramWindow();

// The end of a Windows session, seen from a program of its own: this test program started again
// with kEndOfSessionOption and "1" (the session ends) or "0" (it goes on), which makes the
// launcher window as the launcher does, gets WM_ENDSESSION with that flag on its application
// window and then a close request. Its exit code says what ended it (TEndOfSessionExit).
inline constexpr char kEndOfSessionOption[] = "--end-of-session";
enum TEndOfSessionExit : DWORD {
  esEndedAtOnce = 0,         // inside WM_ENDSESSION, before the message loop ended
  esCloseSequenceRan = 3,    // the launcher window's close sequence ran (its OnClose)
  esLoopEnded = 4,           // the message loop ended and returned
};
int RunEndOfSession(bool sessionEnds);
// Runs it and answers its exit code (or a failure, with a code no ending gives).
DWORD EndOfSessionExitCode(bool sessionEnds);

// A started program's view of its start: this test program started with kRecordStartOption and a
// file name writes into that file, in one line, the start flags (STARTUPINFO dwFlags) and the
// show mode that it was given, and its current directory: "flags show directory".
inline constexpr char kRecordStartOption[] = "--record-start";
int RunRecordStart(const std::string& file);

// Live GDI objects and USER objects of this process. GetGuiResources where the system counts
// them; under Wine, which answers 0 there, the GDI objects in use in the process's shared handle
// table, and for USER objects only the windows of this thread (top-level and child): there a
// leaked menu, cursor or icon goes unseen.
unsigned GdiObjectCount();
unsigned UserObjectCount();

// The bytes of one of the test program's RCDATA resources (RAW_NAME.bmp: the file NAME.bmp of
// resources/ as it is); empty when it has none.
std::vector<std::uint8_t> RawResource(const std::string& name);

// The launcher window read from the real stored layout (its window made, hidden), owned by the
// application as the program's is; the pointer destroys it, so that a failed assertion leaks nothing.
std::unique_ptr<TStartForm> LoadLauncherWindow();

// While it lives, the launch actions' system calls (LaunchSystem()) may be replaced at will; the
// calls in use before it come back when it ends, whatever happened in between.
class TLaunchSystemSwap : public TStandIn<TLaunchSystem> {
public:
  TLaunchSystemSwap() : TStandIn(LaunchSystem(), LaunchSystem()) {}
  TLaunchSystem* operator->() const { return &LaunchSystem(); }
};

// A control of class T owned and parented by the host form, at (10, 10), 73 x 73, its window made.
template <class T>
T* NewChildButton(TForm* host) {
  auto* button = new T(host);
  button->SetParent(host);
  button->SetBounds(10, 10, 73, 73);
  PumpMessages();
  return button;
}

// A palette device that the class library uses in place of the one before while it lives.
class TInstalledPaletteDevice : public TPaletteDevice {
public:
  TInstalledPaletteDevice() : FInPlace(PaletteDeviceInUse(), this) {}
  TInstalledPaletteDevice(const TInstalledPaletteDevice&) = delete;
  TInstalledPaletteDevice& operator=(const TInstalledPaletteDevice&) = delete;

private:
  TStandIn<TPaletteDevice*> FInPlace;
};

// While it lives, the screen is palette-based for the class library (the one switch that makes it
// so, PaletteDeviceInUse()), and the library's palette calls are recorded, each still made on the
// system. A realisation answers RealizeChanges as the count of changed entries: a test decides what
// the system palette does, as Wine on a screen of full colour changes nothing.
class TPaletteScreen : public TInstalledPaletteDevice {
public:
  // A palette selected for drawing and realised: the window of the DC (nullptr for a memory DC),
  // the palette, and whether it was selected as a background palette.
  struct TRealized {
    HWND Window;
    HPALETTE Palette;
    bool Background;
  };
  std::vector<TRealized> Realized;
  unsigned RealizeChanges = 0;

  bool PaletteBased() override { return true; }
  HPALETTE Select(HDC dc, HPALETTE palette, bool background) override;
  unsigned Realize(HDC dc) override;

private:
  HPALETTE FSelected = nullptr;
  bool FBackground = false;
};

// Paints the control as its window's repaint does, then its visible children that paint
// themselves over it at their places, into the DC with the control's top-left at (x, y): the
// whole window in one surface, as the screen would show it.
void PaintWindowTo(TCustomControl& control, HDC dc, int x = 0, int y = 0);
