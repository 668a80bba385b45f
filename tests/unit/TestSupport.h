// Helpers of the in-process tests of every layer: message pumping and waits, the user's pointer,
// update-region checks, the host form that carries controls under test, the palette screen,
// painting a window into a DC, the test program's resources. Nothing of the launcher: its window
// and seams are in LauncherFixture.h; modal boxes in ModalBoxes.h, child programs in
// ChildPrograms.h, counts of system objects in ObjectCounts.h.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Forms.h"
#include "Palette.h"
#include "StandIn.h"
#include "Thighbut.h"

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
void PressOn(THighlightButton* button, int x = 5, int y = 5);    // the pointer onto it, then the left button down
void ReleaseOn(THighlightButton* button, int x = 5, int y = 5);  // the left button up over it
void ClickOn(THighlightButton* button, int x = 5, int y = 5);    // pressed and released over it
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

// A plain borderless form with no stored layout, shown at (left, top) of the test display, to
// carry controls under test. Destroying it destroys the controls it owns.
TForm* NewHostForm(int left = 0, int top = 0, int width = 320, int height = 240);

// The bytes of one of the test program's RCDATA resources (RAW_NAME.bmp: the file NAME.bmp of
// resources/ as it is); empty when it has none.
std::vector<std::uint8_t> RawResource(const std::string& name);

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
