/*
 * Reads and answers modal dialogs from a thread timer, since the call that shows such a box does
 * not return until it closes. The box's own message loop dispatches the timer to Tick, which finds
 * the answerer by timer id and calls Check; Check looks for a visible dialog of this thread,
 * stores a snapshot from SeeBox and then answers it. The answerer must therefore be created before
 * the box is shown, on the same thread.
 */
#include "ModalBoxes.h"

#include <gtest/gtest.h>

#include <map>

namespace {
// A timer procedure gets no user pointer, so the timer id leads back to the object.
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
  // Measured in the control's own font; a fresh device context has the system font and would give
  // other sizes.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(c, WM_GETFONT, 0, 0)));
  // The width is fixed and DT_CALCRECT extends the bottom, so a TextHeight above the control's
  // height means that text is cut off.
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
    // Taken before the push below, so the size is this child's index.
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
  // Without a window SetTimer ignores the id passed and returns a new one, which is the key for
  // Tick and KillTimer.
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
  // A WM_TIMER already queued survives KillTimer, so the id may be gone from the map.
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
  // The snapshot comes before the answer, which may destroy the box; a box still up at the next
  // tick is stored again.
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
