// The window core at the bottom of the class library: the one base of every window of the
// program (the controls, the application's task-bar window, the media players' report windows),
// with the one registration path and the one window procedure; the screen's measurements; and the
// hook that errors escaping a message handler go to.
#pragma once

#include <exception>
#include <functional>
#include <string>

#include "DisplayScale.h"
#include "WinHandles.h"

// Where an error that escapes a message handler goes. The application installs its error box
// at start-up; without a hook the error is dropped. Either way the message is then done: no C++
// exception ever unwinds through the system's code.
using TErrorHook = std::function<void(const std::exception& error)>;
void SetErrorHook(TErrorHook hook);
// Hands an error to the hook.
void HandleError(const std::exception& error);

// What a window is made with.
struct TWindowParams {
  std::string ClassName;  // registered once per name, on first use, with the style and icon below
  unsigned ClassStyle = 0;
  HICON Icon = nullptr;
  std::string Text;
  unsigned Style = 0, ExStyle = 0;
  HWND Parent = nullptr;  // the parent of a child window, the owner of a top-level one
  int X = 0, Y = 0, Width = 0, Height = 0;
};

// Owns one window. Every message of the window goes through WndProc, guarded so that an error
// reaches the error hook instead of the system.
class TWindow {
public:
  TWindow() = default;
  virtual ~TWindow();  // destroys the window if it still exists
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

protected:
  // Makes the window: false when the system refuses. Messages reach WndProc from the first
  // one (WM_NCCREATE) on.
  bool CreateWindowHandle(const TWindowParams& params);
  // Destroys the window now; nothing when there is none.
  void DestroyWindowHandle();
  // One message of the window; the base gives it the system's default processing.
  virtual void WndProc(TMessage& message);
  void DefaultHandler(TMessage& message);

  HWND FHandle = nullptr;  // owned

private:
  friend struct TWindowProcedure;
};

// What the system says of the screen's resolution. The program asks the one device that
// DisplayDevice() gives; a test may put another in its place (the one switch of the scale).
class TDisplayDevice {
public:
  virtual ~TDisplayDevice() = default;
  // The screen's LOGPIXELSX and LOGPIXELSY (96 where no screen DC can be had), asked once.
  virtual int LogPixelsX();
  virtual int LogPixelsY();
  // Whether the system treats the process as aware of the resolution: IsProcessDPIAware, looked
  // up at run time (Windows Vista and later have it; on an earlier system, which never scales a
  // window, false). Asked once.
  virtual bool DpiAware();
};
// The device in use: the system's unless a test has put another in its place.
TDisplayDevice& DisplayDevice();
// Where DisplayDevice() finds it (not owned; never nullptr): a test puts its own device there and
// restores the one before.
TDisplayDevice*& DisplayDeviceInUse();

// The screen's measurements, in the screen's pixels.
class TScreen {
public:
  int Width() const;
  int Height() const;
  // The dots an inch of the windows' own pixels: the screen's, over the scale.
  int PixelsPerInch() const;
  // How many screen pixels stand for one of a window's (ScaleFor, DisplayScale.h).
  TDisplayScale Scale() const;
};
extern TScreen Screen;
