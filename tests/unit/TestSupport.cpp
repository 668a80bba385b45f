// The tests run on today's systems, where the input and object-count calls of Windows 2000 are
// theirs to use; the program itself keeps to what Windows 95 and NT 4.0 have.
#undef WINVER
#undef _WIN32_WINNT
#define WINVER 0x0500
#define _WIN32_WINNT 0x0500

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "GdiScopes.h"

void PumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

namespace {
// A mouse input of the given flags; with MOUSEEVENTF_ABSOLUTE, (x, y) is the point of the screen.
void SendPointer(DWORD flags, int x = 0, int y = 0) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  if (flags & MOUSEEVENTF_ABSOLUTE) {
    const int width = Screen.Width(), height = Screen.Height();
    input.mi.dx = (x * 65536 + width / 2) / width;
    input.mi.dy = (y * 65536 + height / 2) / height;
  }
  input.mi.dwFlags = flags;
  ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
}

}  // namespace

void MovePointerTo(POINT p) { SendPointer(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, p.x, p.y); }
void PressMouseButton(DWORD down) { SendPointer(down); }
void ReleaseMouseButton(DWORD up) { SendPointer(up); }

void MoveOnto(THighlightButton* button, int x, int y) {
  SendMessageA(button->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
}
void PressOn(THighlightButton* button, int x, int y) {
  MoveOnto(button, x, y);
  SendMessageA(button->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
}
void ReleaseOn(THighlightButton* button, int x, int y) {
  SendMessageA(button->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}
void ClickOn(THighlightButton* button, int x, int y) {
  PressOn(button, x, y);
  ReleaseOn(button, x, y);
}
void PressAndLeave(THighlightButton* button) {
  PressOn(button);
  SendMessageA(button->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-1, -1));
  SendMessageA(button->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(-1, -1));
}

POINT CentreOnScreen(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  POINT p{r.right / 2, r.bottom / 2};
  ClientToScreen(hwnd, &p);
  return p;
}

POINT ClearPointOnScreen(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  for (int y = r.top + 2; y < r.bottom; y += 4)
    for (int x = r.left + 2; x < r.right; x += 4)
      if (ChildWindowFromPointEx(hwnd, POINT{x, y}, CWP_SKIPINVISIBLE) == hwnd) {
        POINT p{x, y};
        ClientToScreen(hwnd, &p);
        return p;
      }
  ADD_FAILURE() << "no point of the window's client area is clear of its child windows";
  return CentreOnScreen(hwnd);
}

bool RepaintPending(HWND hwnd) { return GetUpdateRect(hwnd, nullptr, FALSE) != 0; }

void ClearRepaint(HWND hwnd) { ValidateRect(hwnd, nullptr); }

double TimeScale() {
  static const double scale = [] {
    char text[32] = "";
    const DWORD length = GetEnvironmentVariableA("TEST_TIME_SCALE", text, sizeof text);
    const double value = length > 0 && length < sizeof text ? std::atof(text) : 1.0;
    return value > 0 ? value : 1.0;
  }();
  return scale;
}

std::chrono::milliseconds Scaled(std::chrono::milliseconds timeout) {
  return std::chrono::milliseconds(static_cast<long long>(timeout.count() * TimeScale()));
}

bool PumpUntil(const std::function<bool()>& condition, const std::string& what, std::chrono::milliseconds timeout) {
  const auto limit = Scaled(timeout);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "timed out after " << limit.count() / 1000.0 << " s waiting for " << what;
      return false;
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    PumpMessages();
  }
  return true;
}

TEraseProbe ProbeErase(HWND hwnd) {
  const COLORREF mark = RGB(1, 2, 3);
  TWindowDC screen(nullptr);
  TGdiObject<HBITMAP> bmp(CreateCompatibleBitmap(screen.Handle(), 8, 8));
  TMemoryDC mem(bmp.Handle(), screen.Handle());
  SetPixel(mem.Handle(), 3, 3, mark);
  TEraseProbe probe;
  probe.Answer = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem.Handle()), 0);
  probe.PixelKept = GetPixel(mem.Handle(), 3, 3) == mark;
  return probe;
}

TForm* NewHostForm(int left, int top, int width, int height) {
  auto* form = new TForm(nullptr);
  form->SetBorderStyle(bsNone);
  form->SetBounds(left, top, width, height);
  form->Show();
  PumpMessages();
  return form;
}

std::vector<std::uint8_t> RawResource(const std::string& name) {
  HRSRC res = FindResourceA(nullptr, name.c_str(), reinterpret_cast<LPCSTR>(RT_RCDATA));
  if (!res) return {};
  const auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, res)));
  return std::vector<std::uint8_t>(bytes, bytes + SizeofResource(nullptr, res));
}

HPALETTE TPaletteScreen::Select(HDC dc, HPALETTE palette, bool background) {
  FSelected = palette;
  FBackground = background;
  return TPaletteDevice::Select(dc, palette, background);
}

unsigned TPaletteScreen::Realize(HDC dc) {
  TPaletteDevice::Realize(dc);
  Realized.push_back({WindowFromDC(dc), FSelected, FBackground});
  return RealizeChanges;
}

void PaintWindowTo(TCustomControl& control, HDC dc, int x, int y) {
  POINT origin;
  OffsetViewportOrgEx(dc, x, y, &origin);
  control.PaintSelf(dc);
  SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
  for (int i = 0; i < control.ControlCount(); ++i)
    if (auto* child = dynamic_cast<TCustomControl*>(control.Controls(i)); child && child->Visible())
      PaintWindowTo(*child, dc, x + child->Left(), y + child->Top());
}
