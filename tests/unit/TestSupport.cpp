// The tests run on today's systems, where the input and object-count calls of Windows 2000 are
// theirs to use; the program itself keeps to what Windows 95 and NT 4.0 have.
#undef WINVER
#undef _WIN32_WINNT
#define WINVER 0x0500
#define _WIN32_WINNT 0x0500

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <winternl.h>

#include <cstdlib>
#include <map>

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
void PressOn(THighlightButton* button) {
  MoveOnto(button);
  SendMessageA(button->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
}
void ReleaseOn(THighlightButton* button) { SendMessageA(button->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5)); }
void ClickOn(THighlightButton* button) {
  PressOn(button);
  ReleaseOn(button);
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

namespace {
std::map<UINT_PTR, TModalBoxAnswerer*> gAnswerers;

std::string ClassOf(HWND hwnd) {
  char cls[64] = "";
  GetClassNameA(hwnd, cls, sizeof cls);
  return cls;
}

TSeenChild SeeChild(HWND box, HWND c) {
  TSeenChild child;
  child.Class = ClassOf(c);
  child.Text = WindowText(c);
  child.Style = GetWindowLongPtrA(c, GWL_STYLE);
  child.Id = GetDlgCtrlID(c);
  GetWindowRect(c, &child.Rect);
  MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&child.Rect), 2);
  if (_stricmp(child.Class.c_str(), "Static") == 0)
    child.Icon = reinterpret_cast<HICON>(SendMessageA(c, STM_GETICON, 0, 0));
  HDC dc = GetDC(c);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(c, WM_GETFONT, 0, 0)));
  RECT wrapped{0, 0, child.Rect.right - child.Rect.left, 0};
  DrawTextA(dc, child.Text.c_str(), -1, &wrapped, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  child.TextHeight = wrapped.bottom;
  RECT line{0, 0, 0, 0};
  DrawTextA(dc, child.Text.c_str(), -1, &line, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  child.LineWidth = line.right;
  SelectObject(dc, old);
  ReleaseDC(c, dc);
  return child;
}
}  // namespace

std::string WindowText(HWND hwnd) {
  char buf[4096] = "";
  GetWindowTextA(hwnd, buf, sizeof buf);
  return buf;
}

TSeenBox SeeBox(HWND box) {
  TSeenBox seen;
  seen.Box = box;
  seen.Class = ClassOf(box);
  seen.Caption = WindowText(box);
  seen.Owner = GetWindow(box, GW_OWNER);
  seen.OwnerEnabled = seen.Owner && IsWindowEnabled(seen.Owner);
  seen.Style = GetWindowLongPtrA(box, GWL_STYLE);
  seen.ExStyle = GetWindowLongPtrA(box, GWL_EXSTYLE);
  GetWindowRect(box, &seen.Bounds);
  GetClientRect(box, &seen.Client);
  seen.HelpContext = GetWindowContextHelpId(box);
  seen.DefId = SendMessageA(box, DM_GETDEFID, 0, 0);
  const HWND focus = GetFocus();
  for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    TSeenChild child = SeeChild(box, c);
    if (c == focus) seen.FocusIndex = static_cast<int>(seen.Children.size());
    if (_stricmp(child.Class.c_str(), "Button") == 0) {
      std::string plain;
      for (char ch : child.Text)
        if (ch != '&') plain += ch;
      seen.Buttons.push_back(plain);
    } else if (_stricmp(child.Class.c_str(), "Static") == 0) {
      if (child.Icon) {
        if (child.Icon == LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_HAND))) seen.HasStopIcon = true;
      } else if (!child.Text.empty()) {
        seen.Text += (seen.Text.empty() ? "" : "\n") + child.Text;
      }
    }
    seen.Children.push_back(std::move(child));
  }
  return seen;
}

TModalBoxAnswerer::TModalBoxAnswerer(std::string button) : FButton(std::move(button)) {
  FTimer = SetTimer(nullptr, 0, 30, Tick);
  gAnswerers[FTimer] = this;
}

TModalBoxAnswerer::~TModalBoxAnswerer() {
  KillTimer(nullptr, FTimer);
  gAnswerers.erase(FTimer);
}

// Windows' callbacks are stdcall functions (CALLBACK), which a lambda is not on 32-bit Windows.
static BOOL CALLBACK FindShownDialog(HWND hwnd, LPARAM found) {
  char cls[64] = "";
  GetClassNameA(hwnd, cls, sizeof cls);
  if (std::string(cls) == "#32770" && IsWindowVisible(hwnd)) {
    *reinterpret_cast<HWND*>(found) = hwnd;
    return FALSE;
  }
  return TRUE;
}

void CALLBACK TModalBoxAnswerer::Tick(HWND, UINT, UINT_PTR id, DWORD) {
  auto it = gAnswerers.find(id);
  if (it != gAnswerers.end()) it->second->Check();
}

void TModalBoxAnswerer::Check() {
  // An answer that pumps messages itself would otherwise meet its own box again.
  if (FBusy) return;
  FBusy = true;
  struct TDone {
    bool& Busy;
    ~TDone() { Busy = false; }
  } done{FBusy};
  HWND box = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindShownDialog, reinterpret_cast<LPARAM>(&box));
  if (!box) return;
  Seen.push_back(SeeBox(box));
  HWND pressed = nullptr;
  for (HWND child = GetWindow(box, GW_CHILD); child && !pressed; child = GetWindow(child, GW_HWNDNEXT)) {
    std::string plain;
    for (char c : WindowText(child))
      if (c != '&') plain += c;
    if (_stricmp(ClassOf(child).c_str(), "Button") == 0 && plain == FButton) pressed = child;
  }
  if (Answer) Answer(box);
  else if (pressed) SendMessageA(pressed, BM_CLICK, 0, 0);
  else PostMessageA(box, WM_COMMAND, IDOK, 0);
}

TForm* NewHostForm(int left, int top, int width, int height) {
  auto* form = new TForm(nullptr);
  form->SetBorderStyle(bsNone);
  form->SetBounds(left, top, width, height);
  form->Show();
  PumpMessages();
  return form;
}

namespace {
LRESULT CALLBACK OtherProgramProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}
}  // namespace

int RunOtherProgramWindow() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = OtherProgramProcedure;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "OtherProgram";
  RegisterClassA(&wc);
  HWND hwnd = CreateWindowExA(0, "OtherProgram", "Another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150,
                              nullptr, nullptr, wc.hInstance, nullptr);
  if (!hwnd) return 1;
  SetForegroundWindow(hwnd);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  return 0;
}

std::string ThisProgramWith(const std::string& arguments) {
  char self[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  return std::string("\"") + self + "\" " + arguments;
}

namespace {
// Starts this test program again with `arguments`; a failure is reported and answers false.
bool StartThisProgram(const std::string& arguments, PROCESS_INFORMATION& process) {
  std::string line = ThisProgramWith(arguments);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return true;
  ADD_FAILURE() << "cannot start " << line << ": error " << GetLastError();
  return false;
}
}  // namespace

TOtherProgramWindow::TOtherProgramWindow() {
  if (!StartThisProgram(kOtherProgramWindowOption, FProcess)) return;
  const bool shown = PumpUntil(
      [&] {
        FWindow = FindWindowA("OtherProgram", nullptr);
        return FWindow && IsWindowVisible(FWindow) && GetForegroundWindow() == FWindow;
      },
      "the other program's window in front", std::chrono::seconds(30));
  EXPECT_TRUE(shown);
}

TOtherProgramWindow::~TOtherProgramWindow() {
  if (!FProcess.hProcess) return;
  if (FWindow) PostMessageA(FWindow, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(FProcess.hProcess, static_cast<DWORD>(Scaled(std::chrono::seconds(30)).count())) != WAIT_OBJECT_0)
    TerminateProcess(FProcess.hProcess, 1);
  CloseHandle(FProcess.hThread);
  CloseHandle(FProcess.hProcess);
}

int RunRecordStart(const std::string& file) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  GetStartupInfoA(&startup);
  char directory[MAX_PATH] = "";
  GetCurrentDirectoryA(MAX_PATH, directory);
  const std::string line = std::to_string(startup.dwFlags) + " " + std::to_string(startup.wShowWindow) + " " + directory;
  // Written beside the file and then renamed, so that a reader never sees half of it.
  const std::string written = file + ".part";
  HANDLE h = CreateFileA(written.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 1;
  DWORD count = 0;
  const BOOL ok = WriteFile(h, line.data(), static_cast<DWORD>(line.size()), &count, nullptr);
  CloseHandle(h);
  return ok && MoveFileA(written.c_str(), file.c_str()) ? 0 : 1;
}

int RunEndOfSession(bool sessionEnds) {
  TApplication application;
  Application->SetTitle(kLauncherTitle);
  Application->CreateForm(StartForm);
  StartForm->SetOnClose([](TObject*, TCloseAction&) { ExitProcess(esCloseSequenceRan); });
  PostMessageA(Application->Handle(), WM_ENDSESSION, sessionEnds, 0);
  PostMessageA(Application->Handle(), WM_CLOSE, 0, 0);
  Application->Run();
  return esLoopEnded;
}

DWORD EndOfSessionExitCode(bool sessionEnds) {
  PROCESS_INFORMATION process{};
  if (!StartThisProgram(std::string(kEndOfSessionOption) + (sessionEnds ? " 1" : " 0"), process)) return STILL_ACTIVE;
  DWORD code = STILL_ACTIVE;
  if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(Scaled(std::chrono::seconds(30)).count())) ==
      WAIT_OBJECT_0) {
    GetExitCodeProcess(process.hProcess, &code);
  } else {
    ADD_FAILURE() << "the program did not end after WM_ENDSESSION and a close request";
    TerminateProcess(process.hProcess, 1);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

std::vector<std::uint8_t> RawResource(const std::string& name) {
  HRSRC res = FindResourceA(nullptr, name.c_str(), reinterpret_cast<LPCSTR>(RT_RCDATA));
  if (!res) return {};
  const auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, res)));
  return std::vector<std::uint8_t>(bytes, bytes + SizeofResource(nullptr, res));
}

std::unique_ptr<TStartForm> LoadLauncherWindow() {
  std::unique_ptr<TStartForm> form(new TStartForm(Application));
  form->Load();
  return form;
}

namespace {
// One entry of Wine's GDI handle table, which the process environment block points to. Wine
// keeps the same 24-byte layout in 32-bit and 64-bit processes (its pointers are held as 64-bit
// numbers), unlike Windows' own 32-bit table. A non-zero type marks a live object.
struct TGdiHandleEntry {
  UINT64 Object;
  ULONG Owner;
  USHORT Unique;
  UCHAR Type;
  UCHAR Flags;
  UINT64 UserPointer;
};
static_assert(sizeof(TGdiHandleEntry) == 24, "Wine's GDI handle table entry is 24 bytes");
constexpr size_t kGdiHandleTableEntries = 0x10000;
constexpr UCHAR kGdiBrushType = 0x10;
#ifdef _WIN64
constexpr size_t kPebGdiSharedHandleTable = 0xF8;
#else
constexpr size_t kPebGdiSharedHandleTable = 0x94;
#endif

const TGdiHandleEntry* GdiHandleTable() {
  PEB* peb = NtCurrentTeb()->ProcessEnvironmentBlock;
  return *reinterpret_cast<TGdiHandleEntry* const*>(reinterpret_cast<const char*>(peb) + kPebGdiSharedHandleTable);
}

// True when the table reads as this layout says: a new brush's entry (its handle's low word is
// the index) is a live brush, and no longer live once the brush is deleted.
bool GdiHandleTableReadsRight(const TGdiHandleEntry* table) {
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  const TGdiHandleEntry& entry = table[LOWORD(reinterpret_cast<UINT_PTR>(brush))];
  const bool live = entry.Type == kGdiBrushType;
  DeleteObject(brush);
  return live && entry.Type == 0;
}

BOOL CALLBACK CountChild(HWND, LPARAM count) {
  ++*reinterpret_cast<unsigned*>(count);
  return TRUE;
}

BOOL CALLBACK CountWindow(HWND hwnd, LPARAM count) {
  ++*reinterpret_cast<unsigned*>(count);
  EnumChildWindows(hwnd, CountChild, count);
  return TRUE;
}
}  // namespace

unsigned GdiObjectCount() {
  if (DWORD n = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)) return n;
  const TGdiHandleEntry* table = GdiHandleTable();
  static const bool readsRight = table && GdiHandleTableReadsRight(table);
  if (!readsRight) {
    ADD_FAILURE() << "GDI objects cannot be counted here: the shared handle table does not read as Wine's layout";
    return 0;
  }
  unsigned live = 0;
  for (size_t i = 0; i < kGdiHandleTableEntries; ++i)
    if (table[i].Type) ++live;
  return live;
}

unsigned UserObjectCount() {
  if (DWORD n = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS)) return n;
  unsigned windows = 0;
  EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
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
