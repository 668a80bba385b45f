// Start and repaint costs of the launcher window, measured in-process against floors measured in
// the same run, and the repaints that pointer moves cause, counted from the messages themselves.
//
// usage: launcher_bench.exe [RUNS]      (prints one "name value unit" line per figure)
//
// Start: reading the stored layout (resources and pictures), creating the window with its
// components, showing it and painting it fully once; the floor is one empty 600 x 450 popup with
// five 73 x 73 children, shown, whose paint is one blit of a 600 x 450 picture. Both are timed
// from nothing to the moment the message queue is empty and GDI has flushed, alternately, and
// the medians are compared. Repaints are counted as the WM_PAINT messages that this program's own
// message loop takes for the form and its buttons, and as the update regions they leave before
// the loop runs, never from a counter inside the product.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Forms.h"
#include "LauncherButtons.h"
#include "Placement.h"
#include "Unit1.h"

namespace {

double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The message loop of this program: dispatches until the queue is empty, counting the WM_PAINT
// messages that each window takes.
std::map<HWND, int> gPaints;
void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_PAINT) ++gPaints[msg.hwnd];
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Shown, painted, and everything drawn: nothing left in the queue and GDI's batch flushed.
void Settle() {
  Pump();
  GdiFlush();
}

// A 600 x 450 picture in a memory DC: the floor's picture (the launcher's background).
struct TPicture {
  HDC DC = nullptr;
  HBITMAP Bitmap = nullptr;
  HGDIOBJ Saved = nullptr;
  TPicture() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 600;
    info.bmiHeader.biHeight = 450;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    Bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* p = static_cast<unsigned char*>(bits);
    for (size_t i = 0; i < 600u * 3 * 450; ++i) p[i] = static_cast<unsigned char>(i * 7 / 5);
    DC = CreateCompatibleDC(nullptr);
    Saved = SelectObject(DC, Bitmap);
  }
  ~TPicture() {
    SelectObject(DC, Saved);
    DeleteDC(DC);
    DeleteObject(Bitmap);
  }
};
TPicture* gPicture = nullptr;

LRESULT CALLBACK FloorProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_ERASEBKGND) return 1;
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!(GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD)) BitBlt(dc, 0, 0, 600, 450, gPicture->DC, 0, 0, SRCCOPY);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

const char kFloorClass[] = "BenchFloor";

// The floor of the start: an empty 600 x 450 window with five 73 x 73 children, centred as the
// launcher is, shown and painted with one blit.
double FloorStart() {
  const TWindowOrigin origin = CentredOrigin(Screen.Width(), Screen.Height(), 600, 450);
  const int left = origin.Left, top = origin.Top;
  const double t0 = Now();
  HWND form = CreateWindowExA(0, kFloorClass, "Floor", WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, left, top, 600,
                              450, Application->Handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
  const POINT at[5] = {{504, 24}, {504, 120}, {504, 216}, {504, 352}, {24, 24}};
  for (POINT p : at)
    CreateWindowExA(0, kFloorClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, p.x, p.y, 73, 73, form, nullptr,
                    GetModuleHandleA(nullptr), nullptr);
  ShowWindow(form, SW_SHOW);
  UpdateWindow(form);
  Settle();
  const double t1 = Now();
  DestroyWindow(form);
  Pump();
  return t1 - t0;
}

TStartForm* NewStartForm() {
  auto* form = new TStartForm(Application);
  form->Load();
  form->Show();
  Settle();
  return form;
}

// The launcher's start, and the part of it that reads the layout and creates the hidden window.
double gProductLoad = 0;
double ProductStart() {
  const double t0 = Now();
  auto* form = new TStartForm(Application);
  form->Load();
  gProductLoad = Now() - t0;
  form->Show();
  Settle();
  const double t1 = Now();
  delete form;
  Pump();
  return t1 - t0;
}

double Time(const std::function<void()>& action) {
  const double t0 = Now();
  action();
  return Now() - t0;
}

void Figure(const char* name, double value, const char* unit, const char* note = "") {
  std::printf("%-34s %12.3f %-6s %s\n", name, value, unit, note);
  std::fflush(stdout);
}

// The windows of the form with a pending update region, and the total area of their boxes.
std::string PendingRegions(TStartForm& form, long* area) {
  std::string names;
  *area = 0;
  std::vector<std::pair<std::string, HWND>> windows = {{"form", form.Handle()}};
  for (THighlightButton* b : LauncherButtons(form))
    windows.push_back({b->Name(), b->Handle()});
  for (const auto& [name, hwnd] : windows) {
    RECT r;
    if (GetUpdateRect(hwnd, &r, FALSE)) {
      names += (names.empty() ? "" : ",") + name + "(" + std::to_string(r.right - r.left) + "x" +
               std::to_string(r.bottom - r.top) + ")";
      *area += (r.right - r.left) * (r.bottom - r.top);
    }
  }
  return names.empty() ? "none" : names;
}

int PaintCount() {
  int n = 0;
  for (const auto& [hwnd, count] : gPaints) n += count;
  return n;
}

void Move(HWND hwnd, int x, int y) { PostMessageA(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 31;
  TApplication application;
  Application->SetTitle(kLauncherTitle);
  // The real pointer stays away from every window measured.
  SetCursorPos(0, 0);

  WNDCLASSA wc{};
  wc.lpfnWndProc = FloorProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kFloorClass;
  RegisterClassA(&wc);
  TPicture picture;
  gPicture = &picture;

  // --- start ---------------------------------------------------------------------------------
  // One of each first: registers the window classes and warms the caches for both.
  FloorStart();
  ProductStart();
  std::vector<double> floor, product, load;
  for (int i = 0; i < runs; ++i) {
    floor.push_back(FloorStart());
    product.push_back(ProductStart());
    load.push_back(gProductLoad);
  }
  const double floorStart = Median(floor), productStart = Median(product);
  Figure("start.floor", floorStart * 1e3, "ms", "(empty window + 5 children, one 600x450 blit)");
  Figure("start.launcher", productStart * 1e3, "ms", "(layout read, window + components, painted once)");
  Figure("start.launcher.load", Median(load) * 1e3, "ms", "(of which: layout read, hidden window created)");
  Figure("start.ratio", productStart / floorStart, "x", "(launcher / floor, goal <= 1.1)");

  // The same start with the media devices answering at once (no device present), which leaves the
  // program's own work: the system's wave and CD-audio drivers take their time in the start above.
  TMediaPlayer::SetDefaultCommand([](TMCIDeviceID, unsigned, TMCIParam, TMCIParam) -> TMCIError {
    return 275;  // MCIERR_FILE_NOT_FOUND: the open fails at once, as without Click.dat and a drive
  });
  std::vector<double> floorQuiet, productQuiet;
  for (int i = 0; i < runs; ++i) {
    floorQuiet.push_back(FloorStart());
    productQuiet.push_back(ProductStart());
  }
  TMediaPlayer::SetDefaultCommand(nullptr);
  Figure("start.launcher.devices_instant", Median(productQuiet) * 1e3, "ms",
         "(the same, media devices answering at once)");
  Figure("start.ratio.devices_instant", Median(productQuiet) / Median(floorQuiet), "x",
         "(launcher without the drivers' time / floor)");

  // --- repaints ------------------------------------------------------------------------------
  TStartForm* form = NewStartForm();
  HWND hwnd = form->Handle();
  HDC dc = GetDC(hwnd);
  std::vector<double> blit, full, button;
  HWND exitButton = form->ExitButton->Handle();
  for (int i = 0; i < runs * 4; ++i) {
    blit.push_back(Time([&] {
      BitBlt(dc, 0, 0, 600, 450, picture.DC, 0, 0, SRCCOPY);
      GdiFlush();
    }));
    full.push_back(Time([&] {
      RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      GdiFlush();
    }));
    button.push_back(Time([&] {
      RedrawWindow(exitButton, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      GdiFlush();
    }));
  }
  ReleaseDC(hwnd, dc);
  Settle();
  const double blitTime = Median(blit);
  Figure("repaint.blit", blitTime * 1e6, "us", "(one 600x450 blit to the window)");
  Figure("repaint.window", Median(full) * 1e6, "us", "(whole window with its buttons)");
  Figure("repaint.window_ratio", Median(full) / blitTime, "x", "(window / one blit)");
  Figure("repaint.button", Median(button) * 1e6, "us", "(one button)");
  Figure("repaint.button_ratio", Median(button) / blitTime, "x", "(button / one blit)");

  // --- pointer moves -------------------------------------------------------------------------
  // Into the Exit button from nothing: the hover change.
  Settle();
  gPaints.clear();
  long area = 0;
  Move(exitButton, 36, 36);
  MSG peeked;
  PeekMessageA(&peeked, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
  DispatchMessageA(&peeked);
  const std::string lit = PendingRegions(*form, &area);
  Settle();
  const bool isLit = GetCapture() == exitButton;
  Figure("hover.on.repaints", PaintCount(), "paints", ("(update regions: " + lit + ")").c_str());
  Figure("hover.on.area", area, "px", isLit ? "(button lit and holding the capture)" : "(button NOT lit)");

  // 1,000 moves inside the lit button.
  gPaints.clear();
  int regions = 0;
  for (int i = 0; i < 1000; ++i) {
    Move(exitButton, 5 + i % 63, 5 + (i * 7) % 63);
    PeekMessageA(&peeked, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
    DispatchMessageA(&peeked);
    long a = 0;
    if (PendingRegions(*form, &a) != "none") ++regions;
    Settle();
  }
  Figure("hover.moves_inside.repaints", PaintCount(), "paints", "(1000 moves inside the lit button, goal 0)");
  Figure("hover.moves_inside.regions", regions, "moves", "(moves that left an update region)");

  // Out again: the other hover change.
  gPaints.clear();
  Move(exitButton, -20, 36);
  PeekMessageA(&peeked, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
  DispatchMessageA(&peeked);
  const std::string unlit = PendingRegions(*form, &area);
  Settle();
  Figure("hover.off.repaints", PaintCount(), "paints", ("(update regions: " + unlit + ")").c_str());
  Figure("hover.off.area", area, "px", GetCapture() == nullptr ? "(capture given back)" : "(capture still held)");

  delete form;
  Pump();
  return 0;
}
