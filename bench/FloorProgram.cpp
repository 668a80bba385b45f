// The memory floor: a program that makes the launcher's windows (a hidden application window
// that owns a 600 x 450 popup with five 73 x 73 children), opens the same two MCI devices
// (WaveAudio with Click.dat from the current folder, CDAudio) and paints its windows with a
// system brush. It holds no picture: what the launcher's peak working set holds beyond this
// program's is its pictures, its larger image, and whatever else it keeps.
//
// With --blit, the popup paints instead with one blit of a 600 x 450, 24-bit DIB section that the
// program holds, as the launcher paints its background: the system's own cost of that blit (under
// Wine, a transient copy in the screen's format) is then on both sides.
//
// Built with the same compiler and flags as the launcher; launcher_bench.exe starts it, measures
// it, and ends it.
#include <windows.h>

#include <memory>

#include "FloorParts.h"

namespace {

HDC gPicture = nullptr;  // with --blit: the memory DC that holds the picture

LRESULT CALLBACK FloorProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (gPicture && !(GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD))
        BitBlt(dc, 0, 0, kFloorWidth, kFloorHeight, gPicture, 0, 0, SRCCOPY);
      else
        FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  std::unique_ptr<TFloorPicture> picture;
  if (lstrcmpA(commandLine, "--blit") == 0) {
    picture = std::make_unique<TFloorPicture>();
    gPicture = picture->DC();
  }
  WNDCLASSA wc{};
  wc.lpfnWndProc = FloorProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = "BenchMemoryFloor";
  RegisterClassA(&wc);
  HWND application = CreateWindowExA(0, wc.lpszClassName, "Floor", WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU,
                                     0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
  const int left = (GetSystemMetrics(SM_CXSCREEN) - kFloorWidth) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - kFloorHeight) / 2;
  HWND form = CreateWindowExA(0, wc.lpszClassName, "Floor", WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, left, top,
                              kFloorWidth, kFloorHeight, application, nullptr, instance, nullptr);
  for (POINT p : kFloorButtonPlaces)
    CreateWindowExA(0, wc.lpszClassName, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, p.x, p.y, kFloorButtonSize,
                    kFloorButtonSize, form, nullptr, instance, nullptr);
  const TFloorDevices devices;
  ShowWindow(form, SW_SHOW);
  UpdateWindow(form);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
