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
//
// Repaints: the launcher window and a floor form beside it, made of the same windows (a 600 x 450
// popup that blits one 600 x 450 picture, five 73 x 73 children that each blit 73 x 73 of it),
// are repainted the same way (RedrawWindow, then GdiFlush), alternately: the ratios divide the
// launcher's time by the floor's, so that the system's cost per window is on both sides. The
// earlier ratios, against one bare 600 x 450 blit through a held DC, follow for comparison.
//
// Memory: launcher.exe (beside this program's folder) and bench_floor.exe (in it), started
// alternately as programs of their own in the launcher's folder, each measured once its window
// has painted: the peak working set of each, and the difference.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "FloorParts.h"
#include "Forms.h"
#include "LauncherButtons.h"
#include "Palette.h"
#include "Placement.h"
#include "StandIn.h"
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

TFloorPicture* gPicture = nullptr;  // the floors' picture (the launcher's background)
// The display's scale, whole (the benchmark runs at 96 or at 192, 288): the floors' windows, their
// picture and their blits are that many times the launcher window's own, as the launcher's are.
int gScale = 1;

// On a palette-based screen the floors are what a palette paint cannot go below: their picture is
// an 8-bit one of the pictures' palette, as the launcher's are, and every paint selects the
// palette made of it and realises it first (a child's in the background), as the launcher's
// windows do.
std::span<const std::uint8_t> gFloorColours;  // empty on a true-colour screen
HPALETTE gFloorPalette = nullptr;

TFloorPicture* NewFloorPicture() {
  return new TFloorPicture(gScale, gFloorColours.empty() ? nullptr : gFloorColours.data(),
                           static_cast<int>(gFloorColours.size() / 4));
}

// A floor paint's blit, through the floors' palette when there is one.
void FloorBlit(HDC dc, int width, int height, int fromX, int fromY, bool child) {
  HPALETTE previous = gFloorPalette ? SelectPalette(dc, gFloorPalette, child) : nullptr;
  if (gFloorPalette) RealizePalette(dc);
  BitBlt(dc, 0, 0, width, height, gPicture->DC(), fromX, fromY, SRCCOPY);
  if (previous) SelectPalette(dc, previous, TRUE);
}

LRESULT CALLBACK FloorProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_ERASEBKGND) return 1;
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!(GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD))
      FloorBlit(dc, kFloorWidth * gScale, kFloorHeight * gScale, 0, 0, false);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

const char kFloorClass[] = "BenchFloor";
const char kFloorButtonClass[] = "BenchFloorButton";

// A child of the repaint floor: one 73 x 73 blit, as a button paints its glyph.
LRESULT CALLBACK FloorButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_ERASEBKGND) return 1;
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    FloorBlit(dc, kFloorButtonSize * gScale, kFloorButtonSize * gScale, 24, 24, true);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// A floor form at (left, top), shown with the given mode and painted: a 600 x 450 popup and its
// five 73 x 73 children of the given class.
HWND NewFloorForm(int left, int top, const char* childClass, int show) {
  HWND form = CreateWindowExA(0, kFloorClass, "Floor", WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, left, top,
                              kFloorWidth * gScale, kFloorHeight * gScale, Application->Handle(), nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  for (POINT p : kFloorButtonPlaces)
    CreateWindowExA(0, childClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, p.x * gScale, p.y * gScale,
                    kFloorButtonSize * gScale, kFloorButtonSize * gScale, form, nullptr, GetModuleHandleA(nullptr),
                    nullptr);
  ShowWindow(form, show);
  UpdateWindow(form);
  Settle();
  return form;
}

// The floor of the start: the launcher's two media devices opened, a 600 x 450 picture made, and
// an empty 600 x 450 window with five 73 x 73 children, centred as the launcher is, shown and
// painted with one blit of it. The devices close and the window goes after the time is taken, as
// the launcher's do. Without devices, the floor of the launcher's start with its media commands
// answered at once.
double FloorStart(bool withDevices = true) {
  const TWindowOrigin origin =
      CentredOrigin(Screen.Width(), Screen.Height(), kFloorWidth, kFloorHeight, Screen.Scale());
  const double t0 = Now();
  std::optional<TFloorDevices> devices;
  if (withDevices) devices.emplace();
  const std::unique_ptr<TFloorPicture> picture(NewFloorPicture());
  TFloorPicture* const held = std::exchange(gPicture, picture.get());
  HWND form = NewFloorForm(origin.Left, origin.Top, kFloorClass, SW_SHOW);
  const double t1 = Now();
  DestroyWindow(form);
  Pump();
  gPicture = held;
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

// Loading the launcher's pictures (every RCDATA resource named *.bmp) into DIB sections, as the
// layout's read does: the part of the start that a picture read from a file costs.
BOOL CALLBACK AddPictureName(HMODULE, LPCSTR, LPSTR name, LONG_PTR names) {
  const std::string text = IS_INTRESOURCE(name) ? "" : name;
  if (text.size() > 4 && lstrcmpiA(text.c_str() + text.size() - 4, ".bmp") == 0)
    reinterpret_cast<std::vector<std::string>*>(names)->push_back(text);
  return TRUE;
}
double PicturesLoad() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> found;
    EnumResourceNamesA(nullptr, reinterpret_cast<LPCSTR>(RT_RCDATA), AddPictureName, reinterpret_cast<LONG_PTR>(&found));
    return found;
  }();
  // Each picture as the stored layout reads it: the packed picture and its palette form.
  const TLayoutSource source = ResourceLayout("TSTARTFORM");
  const double t0 = Now();
  for (const std::string& name : names) {
    TBitmap bitmap;
    bitmap.LoadPicture({source.ReadFile(name), source.ReadPaletteForm(name)});
  }
  return Now() - t0;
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

// Whether the whole window shows on the desktop: nothing of it clipped away by the screen's edges.
bool FullyOnScreen(HWND hwnd) {
  RECT window;
  GetWindowRect(hwnd, &window);
  return window.left >= 0 && window.top >= 0 && window.right <= GetSystemMetrics(SM_CXSCREEN) &&
         window.bottom <= GetSystemMetrics(SM_CYSCREEN);
}

// The repaint floor at (left, top), shown and painted; its children blit a 73 x 73 picture each.
HWND NewRepaintFloor(int left, int top) { return NewFloorForm(left, top, kFloorButtonClass, SW_SHOWNOACTIVATE); }

// --- memory ----------------------------------------------------------------------------------

// The folder of this program, with a backslash at its end.
std::string ProgramFolder() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, n);
  return folder.substr(0, folder.find_last_of("\\/") + 1);
}

// The size of a program's image once loaded (its PE header's SizeOfImage); 0 when unreadable.
double ImageSize(const std::string& file) {
  HANDLE h = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 0;
  unsigned char head[4096] = {};
  DWORD got = 0;
  ReadFile(h, head, sizeof head, &got, nullptr);
  CloseHandle(h);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(head);
  if (got < sizeof(IMAGE_DOS_HEADER) || dos->e_lfanew <= 0 || dos->e_lfanew + 256 > static_cast<LONG>(got)) return 0;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(head + dos->e_lfanew);
  return nt->OptionalHeader.SizeOfImage;
}

// True when every window of the process that is visible has no update region left, and there is
// one at least: its window has painted.
struct TPaintedCheck {
  DWORD Process;
  int Visible = 0;
  int Pending = 0;
};
BOOL CALLBACK CheckChild(HWND child, LPARAM param) {
  if (GetUpdateRect(child, nullptr, FALSE)) ++reinterpret_cast<TPaintedCheck*>(param)->Pending;
  return TRUE;
}
BOOL CALLBACK CheckWindow(HWND hwnd, LPARAM param) {
  auto* check = reinterpret_cast<TPaintedCheck*>(param);
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  if (process != check->Process || !IsWindowVisible(hwnd)) return TRUE;
  ++check->Visible;
  if (GetUpdateRect(hwnd, nullptr, FALSE)) ++check->Pending;
  EnumChildWindows(hwnd, CheckChild, param);
  return TRUE;
}

// Starts the program in the folder, waits until its window has painted (10 s at most), and
// answers its peak working set in bytes (0 when it did not get there). The program is ended.
double PeakWorkingSet(const std::string& program, const std::string& folder, const std::string& arguments = "") {
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::string commandLine = "\"" + program + "\"" + arguments;
  if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si,
                      &pi))
    return 0;
  double peak = 0;
  const double deadline = Now() + 10;
  WaitForInputIdle(pi.hProcess, 10000);
  while (Now() < deadline) {
    TPaintedCheck check{pi.dwProcessId};
    EnumWindows(CheckWindow, reinterpret_cast<LPARAM>(&check));
    if (check.Visible > 0 && check.Pending == 0) {
      // Idle again: whatever the paint set off is done too.
      WaitForInputIdle(pi.hProcess, 10000);
      PROCESS_MEMORY_COUNTERS counters{};
      counters.cb = sizeof counters;
      if (GetProcessMemoryInfo(pi.hProcess, &counters, sizeof counters)) peak = counters.PeakWorkingSetSize;
      break;
    }
    // Not yet shown or painted: wait for the program a little (it runs meanwhile), then look again.
    WaitForSingleObject(pi.hProcess, 20);
  }
  TerminateProcess(pi.hProcess, 0);
  WaitForSingleObject(pi.hProcess, 10000);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return peak;
}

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
  wc.lpfnWndProc = FloorButtonProc;
  wc.lpszClassName = kFloorButtonClass;
  RegisterClassA(&wc);
  const TDisplayScale scale = Screen.Scale();
  if (!scale.Whole()) {
    std::fprintf(stderr, "The benchmark's floors are scaled by whole blocks: run it at 96, 192 or 288 dots an inch.\n");
    return 1;
  }
  gScale = scale.Dpi / 96;
  Figure("scale", gScale, "x", "(the display's: the floors' windows, picture and blits scaled the same)");
  HDC screenDC = GetDC(nullptr);
  if (GetDeviceCaps(screenDC, RASTERCAPS) & RC_PALETTE) {
    gFloorColours = PicturePalette();
    struct {
      WORD Version, Count;
      PALETTEENTRY Entries[256];
    } logical{0x300, static_cast<WORD>(gFloorColours.size() / 4), {}};
    for (size_t i = 0; i < gFloorColours.size() / 4; ++i)
      logical.Entries[i] = {gFloorColours[4 * i + 2], gFloorColours[4 * i + 1], gFloorColours[4 * i], 0};
    gFloorPalette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&logical));
    Figure("repaint.floor_palette", static_cast<double>(gFloorColours.size() / 4), "entries",
           "(a palette-based screen: the floors paint an 8-bit picture of the pictures' palette, selected and realised each paint)");
  }
  ReleaseDC(nullptr, screenDC);
  const std::unique_ptr<TFloorPicture> floorPictureHeld(NewFloorPicture());
  TFloorPicture& picture = *floorPictureHeld;
  gPicture = &picture;

  // The floors stand for the launcher's window only while they have its buttons' places and size.
  {
    TStartForm* form = NewStartForm();
    const std::vector<THighlightButton*> buttons = LauncherButtons(*form);
    bool same = buttons.size() == std::size(kFloorButtonPlaces);
    for (size_t i = 0; same && i < buttons.size(); ++i) {
      const THighlightButton& b = *buttons[i];
      same = std::any_of(std::begin(kFloorButtonPlaces), std::end(kFloorButtonPlaces), [&](POINT p) {
        return b.Left() == p.x && b.Top() == p.y && b.Width() == kFloorButtonSize && b.Height() == kFloorButtonSize;
      });
    }
    delete form;
    Pump();
    if (!same) {
      std::fprintf(stderr, "The launcher's buttons no longer lie where bench/FloorParts.h places the floors' children.\n");
      return 1;
    }
  }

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
  Figure("start.floor", floorStart * 1e3, "ms", "(the two media devices, a 600x450 picture made, window + 5 children, one blit)");
  Figure("start.launcher", productStart * 1e3, "ms", "(layout read, window + components, painted once)");
  Figure("start.launcher.load", Median(load) * 1e3, "ms", "(of which: layout read, hidden window created)");
  std::vector<double> pictures;
  for (int i = 0; i < runs; ++i) pictures.push_back(PicturesLoad());
  Figure("start.launcher.pictures", Median(pictures) * 1e3, "ms", "(of which: the six pictures loaded, alone)");
  std::vector<double> floorPicture;
  for (int i = 0; i < runs; ++i) floorPicture.push_back(Time([] { delete NewFloorPicture(); }));
  Figure("start.floor.picture", Median(floorPicture) * 1e3, "ms", "(of the floor's: its picture made, alone)");
  Figure("start.ratio", productStart / floorStart, "x", "(launcher / floor, goal <= 1.1)");
  // The same ratio taken within each pair of starts run back to back, so that a drift of the
  // system's media drivers from one part of the run to another cancels; with its quartiles, which
  // show how far single starts scatter.
  std::vector<double> paired;
  for (int i = 0; i < runs; ++i) paired.push_back(product[i] / floor[i]);
  std::sort(paired.begin(), paired.end());
  char quartiles[96];
  std::snprintf(quartiles, sizeof quartiles, "(median of each pair's launcher / floor; quartiles %.3f-%.3f)",
                paired[runs / 4], paired[runs - 1 - runs / 4]);
  Figure("start.ratio.paired", Median(paired), "x", quartiles);

  // The same start with the media devices answering at once (no device present), which leaves the
  // program's own work: the system's wave and CD-audio drivers take their time in the start above.
  std::vector<double> floorQuiet, productQuiet;
  {
    const TStandIn<TMCICommand> instant(TMediaPlayer::DefaultCommand(),
                                        [](TMCIDeviceID, unsigned, TMCIParam, TMCIParam) -> TMCIError {
                                          return 275;  // MCIERR_FILE_NOT_FOUND: the open fails at once, as
                                                       // without Click.dat and a drive
                                        });
    for (int i = 0; i < runs; ++i) {
      floorQuiet.push_back(FloorStart(false));
      productQuiet.push_back(ProductStart());
    }
  }
  Figure("start.launcher.devices_instant", Median(productQuiet) * 1e3, "ms",
         "(the same, media devices answering at once)");
  Figure("start.ratio.devices_instant", Median(productQuiet) / Median(floorQuiet), "x",
         "(launcher without the drivers' time / floor)");

  // --- repaints ------------------------------------------------------------------------------
  // The launcher window and the floor form side by side (the screen is wide enough), the pointer
  // away from both.
  TStartForm* form = NewStartForm();
  HWND hwnd = form->Handle();
  SetWindowPos(hwnd, nullptr, 0, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  HWND floorForm = NewRepaintFloor(620 * gScale, 100);
  HWND floorButton = GetWindow(floorForm, GW_CHILD);
  Settle();
  HDC dc = GetDC(hwnd);
  std::vector<double> blit, full, button, floorFull, floorOne;
  HWND exitButton = form->ExitButton->Handle();
  auto redraw = [](HWND window, UINT children) {
    return Time([&] {
      RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | children);
      GdiFlush();
    });
  };
  // A window that lies off the desktop (a system whose screen is smaller than the one asked for)
  // paints nothing, and its repaint would cost next to nothing: each side must lie on it whole.
  const bool onScreen = FullyOnScreen(hwnd) && FullyOnScreen(floorForm);
  if (!onScreen) Figure("repaint.off_screen", 1, "", "(a window lies off the desktop: the repaint figures mean nothing)");
  // Each repaint pair alternates which side goes first, so that neither always follows the other's
  // (or the window's) flush to the screen; a repaint takes well under a millisecond, so the
  // medians rest on several hundred of each.
  const int repaints = std::max(runs * 4, 400);
  for (int i = 0; i < repaints; ++i) {
    blit.push_back(Time([&] {
      BitBlt(dc, 0, 0, kFloorWidth * gScale, kFloorHeight * gScale, picture.DC(), 0, 0, SRCCOPY);
      GdiFlush();
    }));
    const bool launcherFirst = i % 2 == 0;
    if (launcherFirst) full.push_back(redraw(hwnd, RDW_ALLCHILDREN));
    floorFull.push_back(redraw(floorForm, RDW_ALLCHILDREN));
    if (!launcherFirst) full.push_back(redraw(hwnd, RDW_ALLCHILDREN));
    if (launcherFirst) button.push_back(redraw(exitButton, 0));
    floorOne.push_back(redraw(floorButton, 0));
    if (!launcherFirst) button.push_back(redraw(exitButton, 0));
  }
  ReleaseDC(hwnd, dc);
  DestroyWindow(floorForm);
  Settle();
  const double blitTime = Median(blit);
  Figure("repaint.window", Median(full) * 1e6, "us", "(launcher window with its buttons)");
  Figure("repaint.floor.window", Median(floorFull) * 1e6, "us", "(floor form: 600x450 blit + 5 children, 73x73 blits)");
  Figure("repaint.window_ratio", Median(full) / Median(floorFull), "x", "(launcher window / floor form, goal <= 1.1)");
  Figure("repaint.button", Median(button) * 1e6, "us", "(one button)");
  Figure("repaint.floor.button", Median(floorOne) * 1e6, "us", "(one floor child, one 73x73 blit)");
  Figure("repaint.button_ratio", Median(button) / Median(floorOne), "x", "(button / floor child, goal <= 1.05)");
  Figure("repaint.blit", blitTime * 1e6, "us", "(one bare 600x450 blit through a held DC)");
  Figure("repaint.window_blit_ratio", Median(full) / blitTime, "x", "(launcher window / bare blit, earlier ratio)");
  Figure("repaint.button_blit_ratio", Median(button) / blitTime, "x", "(button / bare blit, earlier ratio)");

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

  // --- memory ---------------------------------------------------------------------------------
  const std::string folder = ProgramFolder() + "..\\";
  const std::string launcherExe = folder + "launcher.exe", floorExe = ProgramFolder() + "bench_floor.exe";
  std::vector<double> launcherPeak, floorPeak, blitFloorPeak;
  const int programRuns = std::max(3, runs / 3);
  for (int i = 0; i < programRuns; ++i) {
    launcherPeak.push_back(PeakWorkingSet(launcherExe, folder));
    floorPeak.push_back(PeakWorkingSet(floorExe, folder));
    blitFloorPeak.push_back(PeakWorkingSet(floorExe, folder, " --blit"));
  }
  const double launcherMB = Median(launcherPeak) / 1e6, floorMB = Median(floorPeak) / 1e6;
  const double imageMB = (ImageSize(launcherExe) - ImageSize(floorExe)) / 1e6;
  // The pictures' DIB sections: the 600 x 450 background and five 73 x 73 glyphs, of 24 bits a
  // pixel, or of 8 on a palette-based screen, where they load as pictures of their palette (rows
  // padded to 4 bytes either way).
  HDC screen = GetDC(nullptr);
  const bool paletted = (GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) != 0;
  ReleaseDC(nullptr, screen);
  const double picturesMB = (paletted ? 600.0 * 450 + 5.0 * 76 * 73 : 600.0 * 450 * 3 + 5.0 * 220 * 73) / 1e6;
  const std::string runsNote = "(after its window painted, median of " + std::to_string(programRuns) + " starts)";
  Figure("memory.launcher.peak", launcherMB, "MB", runsNote.c_str());
  Figure("memory.floor.peak", floorMB, "MB", "(windows + the two MCI devices, no picture; the same)");
  Figure("memory.excess", launcherMB - floorMB, "MB", "(launcher peak - floor peak)");
  Figure("memory.pictures", picturesMB, "MB",
         paletted ? "(the pictures' 8-bit DIB sections: a palette-based screen)" : "(the pictures' 24-bit DIB sections)");
  Figure("memory.image_difference", imageMB, "MB", "(launcher image - floor image, SizeOfImage)");
  Figure("memory.excess_goal", picturesMB + imageMB + 0.1, "MB", "(pictures + image difference + 0.1)");
  const double blitFloorMB = Median(blitFloorPeak) / 1e6;
  Figure("memory.blit_floor.peak", blitFloorMB, "MB", "(the floor holding a 600x450 24-bit picture, blitting it)");
  Figure("memory.excess_over_blit_floor", launcherMB - blitFloorMB, "MB",
         "(launcher peak - that floor's: the system's cost of the blit on both sides)");
  Figure("memory.excess_over_blit_floor_goal", picturesMB - 3.0 * kFloorWidth * kFloorHeight / 1e6 + imageMB + 0.1, "MB",
         "(the goal less the floor's own picture)");
  return 0;
}
