// The standard message dialog, as the launcher shows it for a program that cannot be found:
// read back from the real dialog window while it is up, then closed from the keyboard.
#include <gtest/gtest.h>

#include "CaseName.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "Forms.h"
#include "TestSupport.h"

namespace {

std::string ClassOf(HWND hwnd) {
  char cls[64] = "";
  GetClassNameA(hwnd, cls, sizeof cls);
  return cls;
}

std::string TextOf(HWND hwnd) {
  char text[2048] = "";
  GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

// A child's rectangle in the dialog's client coordinates.
RECT ChildRect(HWND dialog, HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

struct TDialogCase {
  const char* Name;
  const char* Text;
  WPARAM Key;  // the key that closes it
};

class MessageDialog : public testing::TestWithParam<TDialogCase> {};

struct TSeenChild {
  std::string Class, Text;
  LONG_PTR Style = 0;
  int Id = 0;
  RECT Rect{};  // in the dialog's client coordinates
  HICON Icon = nullptr;
  int TextHeight = 0;  // the height that the text needs at the control's width, in its font
  int LineWidth = 0;   // the width of the text on one line, in the control's font
};

// What the dialog looked like while it was up.
struct TSeenDialog {
  HWND Box = nullptr;
  std::string Class, Caption;
  HWND Owner = nullptr;
  LONG_PTR Style = 0, ExStyle = 0;
  RECT Bounds{}, Client{};
  DWORD HelpContext = 1;
  std::vector<TSeenChild> Children;
  bool OwnerEnabled = true, HostEnabled = true;
  int FocusIndex = -1;  // the child that had the focus
  LRESULT DefId = 0;
};

}  // namespace

TEST_P(MessageDialog, IsTheErrorDialogCentredModalAndClosedByItsKey) {
  const TDialogCase& row = GetParam();
  TForm* host = NewHostForm(10, 10, 200, 150);
  SetActiveWindow(host->Handle());
  const int screenWidth = Screen.Width(), screenHeight = Screen.Height();

  TSeenDialog seen;
  int answers = 0;
  bool stillUpAfterOtherKey = false;
  TModalBoxAnswerer answerer;
  answerer.Answer = [&](HWND box) {
    ++answers;
    HWND focus = GetFocus();
    HWND target = focus && (focus == box || IsChild(box, focus)) ? focus : box;
    if (answers == 1) {
      seen.Box = box;
      seen.Class = ClassOf(box);
      seen.Caption = TextOf(box);
      seen.Owner = GetWindow(box, GW_OWNER);
      seen.Style = GetWindowLongPtrA(box, GWL_STYLE);
      seen.ExStyle = GetWindowLongPtrA(box, GWL_EXSTYLE);
      GetWindowRect(box, &seen.Bounds);
      GetClientRect(box, &seen.Client);
      seen.HelpContext = GetWindowContextHelpId(box);
      for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        TSeenChild child;
        child.Class = ClassOf(c);
        child.Text = TextOf(c);
        child.Style = GetWindowLongPtrA(c, GWL_STYLE);
        child.Id = GetDlgCtrlID(c);
        child.Rect = ChildRect(box, c);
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
        if (c == focus) seen.FocusIndex = static_cast<int>(seen.Children.size());
        seen.Children.push_back(child);
      }
      seen.OwnerEnabled = IsWindowEnabled(seen.Owner);
      seen.HostEnabled = IsWindowEnabled(host->Handle());
      seen.DefId = SendMessageA(box, DM_GETDEFID, 0, 0);
      // A key that is neither Enter nor Esc leaves the dialog up.
      PostMessageA(target, WM_KEYDOWN, 'A', 0);
      PostMessageA(target, WM_KEYUP, 'A', 0);
    } else if (answers == 2) {
      stillUpAfterOtherKey = IsWindowVisible(box) != 0;
      PostMessageA(target, WM_KEYDOWN, row.Key, 0);
      PostMessageA(target, WM_KEYUP, row.Key, 0);
    }
  };
  const TModalResult result = MessageDlg(row.Text, mtError, {mbOK}, 0);

  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(answers, 2);
  EXPECT_TRUE(stillUpAfterOtherKey);
  EXPECT_FALSE(IsWindow(seen.Box));
  ASSERT_NE(seen.Box, nullptr);

  // The window: the system's dialog class, "Error", a fixed dialog frame, no help context.
  EXPECT_EQ(seen.Class, "#32770");
  EXPECT_EQ(seen.Caption, "Error");
  EXPECT_TRUE(seen.Style & WS_POPUP);
  EXPECT_EQ(seen.Style & WS_CAPTION, static_cast<LONG_PTR>(WS_CAPTION));
  EXPECT_TRUE(seen.Style & WS_SYSMENU);
  EXPECT_TRUE(seen.Style & DS_MODALFRAME);
  EXPECT_FALSE(seen.Style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  EXPECT_TRUE(seen.ExStyle & WS_EX_DLGMODALFRAME);
  EXPECT_EQ(seen.HelpContext, 0u);

  // Modal over the application: owned by the application window; the other windows take no
  // input while it is up, and do again afterwards, the host active again.
  EXPECT_EQ(seen.Owner, Application->Handle());
  EXPECT_FALSE(seen.OwnerEnabled);
  EXPECT_FALSE(seen.HostEnabled);
  EXPECT_TRUE(IsWindowEnabled(host->Handle()));
  EXPECT_TRUE(IsWindowEnabled(Application->Handle()));
  EXPECT_EQ(GetActiveWindow(), host->Handle());

  // Centred: each coordinate is half the screen minus half the dialog.
  const int width = seen.Bounds.right - seen.Bounds.left, height = seen.Bounds.bottom - seen.Bounds.top;
  EXPECT_EQ(seen.Bounds.left, screenWidth / 2 - width / 2);
  EXPECT_EQ(seen.Bounds.top, screenHeight / 2 - height / 2);

  // Three controls: the stop icon, the message, one OK button.
  ASSERT_EQ(seen.Children.size(), 3u);
  const TSeenChild &icon = seen.Children[0], &text = seen.Children[1], &button = seen.Children[2];
  EXPECT_EQ(_stricmp(icon.Class.c_str(), "Static"), 0);
  EXPECT_EQ(icon.Style & SS_TYPEMASK, SS_ICON);
  EXPECT_EQ(icon.Icon, LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_HAND)));
  EXPECT_EQ(icon.Rect.right - icon.Rect.left, 32);
  EXPECT_EQ(icon.Rect.bottom - icon.Rect.top, 32);

  // The message, whole, to the right of the icon, wrapped at no more than half the screen.
  EXPECT_EQ(_stricmp(text.Class.c_str(), "Static"), 0);
  EXPECT_EQ(text.Text, row.Text);
  EXPECT_EQ(text.Style & SS_TYPEMASK, SS_LEFT);
  EXPECT_TRUE(text.Style & SS_NOPREFIX);
  EXPECT_GT(text.LineWidth, screenWidth / 2) << "the text fits one line: its wrapping goes untested";
  EXPECT_LE(text.Rect.right - text.Rect.left, screenWidth / 2);
  EXPECT_GT(text.Rect.right - text.Rect.left, 0);
  EXPECT_LE(text.TextHeight, text.Rect.bottom - text.Rect.top) << "the wrapped text does not fit its control";
  EXPECT_GE(text.Rect.left, icon.Rect.right);
  EXPECT_EQ(text.Rect.top, icon.Rect.top);
  EXPECT_GT(icon.Rect.left, 0);
  EXPECT_LT(text.Rect.right, seen.Client.right);

  // The one button: "OK", the default button, with the focus, centred below icon and text.
  EXPECT_EQ(_stricmp(button.Class.c_str(), "Button"), 0);
  EXPECT_EQ(button.Text, "OK");
  EXPECT_EQ(button.Style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(seen.DefId, MAKELRESULT(button.Id, DC_HASDEFID));
  EXPECT_EQ(seen.FocusIndex, 2);
  EXPECT_GE(button.Rect.top, std::max(icon.Rect.bottom, text.Rect.bottom));
  EXPECT_LT(button.Rect.bottom, seen.Client.bottom);
  EXPECT_LE(std::abs(button.Rect.left - (seen.Client.right - button.Rect.right)), 1) << "not centred";
  delete host;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MessageDialog,
    testing::Values(
        TDialogCase{"viewer_message_closed_with_enter",
                    "The Zelko 97 Application could not be found on your system. Make certain that you have installed "
                    "it into the \"C:\\Zelko97\" directory or the same directory on another drive. If installed into a "
                    "different directory, you may run it from your Program Manager or your Start menu.",
                    VK_RETURN},
        TDialogCase{"viewer_message_closed_with_escape",
                    "The Zelko 97 Application could not be found on your system. Make certain that you have installed "
                    "it into the \"C:\\Zelko97\" directory or the same directory on another drive. If installed into a "
                    "different directory, you may run it from your Program Manager or your Start menu.",
                    VK_ESCAPE},
        TDialogCase{"mtropolis_message_closed_with_enter",
                    "The mTropolis sample could not be run. Run \"mtrop95\\mtplay95.exe\" from your CD-rom.",
                    VK_RETURN},
        TDialogCase{"mtropolis_message_closed_with_escape",
                    "The mTropolis sample could not be run. Run \"mtrop95\\mtplay95.exe\" from your CD-rom.",
                    VK_ESCAPE}),
    CaseName());
