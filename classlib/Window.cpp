#include "Window.h"

#include <windows.h>

#include <set>

#include "GdiScopes.h"
#include "Palette.h"
#include "SysUtils.h"

namespace {

TErrorHook& ErrorHook() {
  static TErrorHook hook;
  return hook;
}

}  // namespace

void SetErrorHook(TErrorHook hook) { ErrorHook() = std::move(hook); }

void HandleError(const std::exception& error) {
  if (ErrorHook()) ErrorHook()(error);
}

namespace {

// Hands the error being caught to the hook; called inside a catch block. Nothing leaves it: when
// the report fails in turn (the hook raises, memory runs out for its text), that error is dropped
// with the system's error sound, and the program goes on.
void ReportCaughtError() noexcept {
  try {
    try {
      throw;
    } catch (const std::exception& e) {
      HandleError(e);
    } catch (...) {
      HandleError(Exception("Unknown error"));
    }
  } catch (...) {
    MessageBeep(MB_ICONHAND);
  }
}

}  // namespace

// The window procedure of every window of the program: it finds the object (GWLP_USERDATA, set
// from the creation parameter at WM_NCCREATE) and dispatches. An error that escapes goes to the
// error hook, and the message is then done with a result of 0. No exception leaves it: on i686 an
// exception that unwinds through the system's frames ends the program.
struct TWindowProcedure {
  static LRESULT CALLBACK Dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* window = reinterpret_cast<TWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!window && msg == WM_NCCREATE) {
      window = static_cast<TWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
      window->FHandle = hwnd;
    }
    if (!window) return DefWindowProcA(hwnd, msg, wParam, lParam);
    TMessage message{msg, wParam, lParam, 0};
    try {
      window->WndProc(message);
    } catch (...) {
      ReportCaughtError();
      message.Result = 0;
    }
    if (msg == WM_NCDESTROY) {
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
      window->FHandle = nullptr;
    }
    return message.Result;
  }
};

namespace {

// Each window class is registered once, under its own name (TStartForm, THighlightButton,
// TApplication), so that the program's windows can be told apart from outside.
void RegisterWindowClass(const TWindowParams& params) {
  static std::set<std::string> registered;
  if (registered.count(params.ClassName)) return;
  WNDCLASSA wc{};
  wc.style = params.ClassStyle;
  wc.lpfnWndProc = TWindowProcedure::Dispatch;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hIcon = params.Icon;
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.lpszClassName = params.ClassName.c_str();
  if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    throw Exception("Cannot register window class " + params.ClassName);
  registered.insert(params.ClassName);
}

}  // namespace

TWindow::~TWindow() { DestroyWindowHandle(); }

bool TWindow::CreateWindowHandle(const TWindowParams& params) {
  RegisterWindowClass(params);
  HWND hwnd =
      CreateWindowExA(params.ExStyle, params.ClassName.c_str(), params.Text.c_str(), params.Style, params.X, params.Y,
                      params.Width, params.Height, params.Parent, nullptr, GetModuleHandleA(nullptr), this);
  if (hwnd) FHandle = hwnd;
  return hwnd != nullptr;
}

void TWindow::DestroyWindowHandle() {
  if (FHandle) DestroyWindow(FHandle);  // WM_NCDESTROY clears FHandle
  FHandle = nullptr;
}

void TWindow::WndProc(TMessage& message) { DefaultHandler(message); }

void TWindow::DefaultHandler(TMessage& m) { m.Result = DefWindowProcA(FHandle, m.Msg, m.WParam, m.LParam); }

// --- the screen -----------------------------------------------------------------------------

TScreen Screen;

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }
// Asked by every control as it is made (its font's size).
int TScreen::PixelsPerInch() const {
  const TDisplayScale scale = Scale();
  const int ppi = DisplayDevice().LogPixelsY();
  return scale.Unit() ? ppi : scale.ToWindowLength(ppi);
}

TDisplayScale TScreen::Scale() const {
  TDisplayDevice& device = DisplayDevice();
  return ScaleFor(device.LogPixelsX(), device.DpiAware(), PaletteDevice().PaletteBased());
}

// --- the display device ---------------------------------------------------------------------

namespace {

// One of the screen's measurements, read once: the program's windows do not follow a change of
// the setting while it runs.
int ScreenCaps(int index) {
  const TWindowDC screen(nullptr);
  const int value = screen.Handle() ? GetDeviceCaps(screen.Handle(), index) : 96;
  return value > 0 ? value : 96;
}

TDisplayDevice systemDisplay;
TDisplayDevice* display = &systemDisplay;

}  // namespace

int TDisplayDevice::LogPixelsX() {
  static const int value = ScreenCaps(LOGPIXELSX);
  return value;
}

int TDisplayDevice::LogPixelsY() {
  static const int value = ScreenCaps(LOGPIXELSY);
  return value;
}

bool TDisplayDevice::DpiAware() {
  static const bool aware = [] {
    HMODULE user32 = GetModuleHandleA("user32.dll");
    const auto isAware =
        user32 ? reinterpret_cast<BOOL(WINAPI*)()>(reinterpret_cast<void*>(GetProcAddress(user32, "IsProcessDPIAware")))
               : nullptr;
    return isAware && isAware() != FALSE;
  }();
  return aware;
}

TDisplayDevice& DisplayDevice() { return *display; }
TDisplayDevice*& DisplayDeviceInUse() { return display; }
