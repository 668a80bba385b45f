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
#include <mmsystem.h>

namespace {

HDC gPicture = nullptr;  // with --blit: a memory DC holding the 600 x 450 picture

LRESULT CALLBACK FloorProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (gPicture && !(GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD))
        BitBlt(dc, 0, 0, 600, 450, gPicture, 0, 0, SRCCOPY);
      else
        FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void Open(const char* type, const char* element) {
  MCI_OPEN_PARMSA params{};
  DWORD flags = MCI_OPEN_TYPE | MCI_WAIT;
  params.lpstrDeviceType = type;
  if (element) {
    flags |= MCI_OPEN_ELEMENT;
    params.lpstrElementName = element;
  }
  mciSendCommandA(0, MCI_OPEN, flags, reinterpret_cast<DWORD_PTR>(&params));  // a failure is fine here
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  if (lstrcmpA(commandLine, "--blit") == 0) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 600;
    info.bmiHeader.biHeight = 450;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bits) FillMemory(bits, 600u * 3 * 450, 0x80);  // every page of it written, as a loaded picture's
    gPicture = CreateCompatibleDC(nullptr);
    SelectObject(gPicture, picture);
  }
  WNDCLASSA wc{};
  wc.lpfnWndProc = FloorProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = "BenchMemoryFloor";
  RegisterClassA(&wc);
  HWND application = CreateWindowExA(0, wc.lpszClassName, "Floor", WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU,
                                     0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
  const int left = (GetSystemMetrics(SM_CXSCREEN) - 600) / 2, top = (GetSystemMetrics(SM_CYSCREEN) - 450) / 2;
  HWND form = CreateWindowExA(0, wc.lpszClassName, "Floor", WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, left, top,
                              600, 450, application, nullptr, instance, nullptr);
  const POINT at[5] = {{504, 24}, {504, 120}, {504, 216}, {504, 352}, {24, 24}};
  for (POINT p : at)
    CreateWindowExA(0, wc.lpszClassName, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, p.x, p.y, 73, 73, form, nullptr,
                    instance, nullptr);
  Open("WaveAudio", "Click.dat");
  Open("CDAudio", nullptr);
  ShowWindow(form, SW_SHOW);
  UpdateWindow(form);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
