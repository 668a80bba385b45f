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
#include "ModalBoxes.h"
#include "TestSupport.h"

namespace {

struct TDialogCase {
  const char* Name;
  const char* Text;
  WPARAM Key;  // the key that closes it
};

class MessageDialog : public testing::TestWithParam<TDialogCase> {};

// A key pressed where the dialog's keyboard input goes: its focused control, else the dialog.
void PressKey(HWND box, WPARAM key) {
  HWND focus = GetFocus();
  HWND target = focus && (focus == box || IsChild(box, focus)) ? focus : box;
  PostMessageA(target, WM_KEYDOWN, key, 0);
  PostMessageA(target, WM_KEYUP, key, 0);
}

// The window: the system's dialog class, "Error", a fixed dialog frame, no help context.
void ExpectErrorDialogWindow(const TSeenBox& seen) {
  EXPECT_EQ(seen.Class, "#32770");
  EXPECT_EQ(seen.Caption, "Error");
  EXPECT_TRUE(seen.Style & WS_POPUP);
  EXPECT_EQ(seen.Style & WS_CAPTION, static_cast<LONG_PTR>(WS_CAPTION));
  EXPECT_TRUE(seen.Style & WS_SYSMENU);
  EXPECT_TRUE(seen.Style & DS_MODALFRAME);
  EXPECT_FALSE(seen.Style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  EXPECT_TRUE(seen.ExStyle & WS_EX_DLGMODALFRAME);
  EXPECT_EQ(seen.HelpContext, 0u);
}

// Centred: each coordinate is half the screen minus half the dialog.
void ExpectCentred(const TSeenBox& seen) {
  const int width = seen.Bounds.right - seen.Bounds.left, height = seen.Bounds.bottom - seen.Bounds.top;
  EXPECT_EQ(seen.Bounds.left, Screen.Width() / 2 - width / 2);
  EXPECT_EQ(seen.Bounds.top, Screen.Height() / 2 - height / 2);
}

// Three controls: the stop icon; the message, whole, to the right of the icon, wrapped at no
// more than half the screen; one "OK" button, the default one, with the focus, centred below both.
void ExpectIconMessageAndButton(const TSeenBox& seen, const std::string& message) {
  ASSERT_EQ(seen.Children.size(), 3u);
  const TSeenChild &icon = seen.Children[0], &text = seen.Children[1], &button = seen.Children[2];
  EXPECT_EQ(_stricmp(icon.Class.c_str(), "Static"), 0);
  EXPECT_EQ(icon.Style & SS_TYPEMASK, SS_ICON);
  EXPECT_EQ(icon.Icon, LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_HAND)));
  EXPECT_EQ(icon.Rect.right - icon.Rect.left, 32);
  EXPECT_EQ(icon.Rect.bottom - icon.Rect.top, 32);

  const int halfScreen = Screen.Width() / 2;
  EXPECT_EQ(_stricmp(text.Class.c_str(), "Static"), 0);
  EXPECT_EQ(text.Text, message);
  EXPECT_EQ(text.Style & SS_TYPEMASK, SS_LEFT);
  EXPECT_TRUE(text.Style & SS_NOPREFIX);
  EXPECT_GT(text.LineWidth, halfScreen) << "the text fits one line: its wrapping goes untested";
  EXPECT_LE(text.Rect.right - text.Rect.left, halfScreen);
  EXPECT_GT(text.Rect.right - text.Rect.left, 0);
  EXPECT_LE(text.TextHeight, text.Rect.bottom - text.Rect.top) << "the wrapped text does not fit its control";
  EXPECT_GE(text.Rect.left, icon.Rect.right);
  EXPECT_EQ(text.Rect.top, icon.Rect.top);
  EXPECT_GT(icon.Rect.left, 0);
  EXPECT_LT(text.Rect.right, seen.Client.right);

  EXPECT_EQ(_stricmp(button.Class.c_str(), "Button"), 0);
  EXPECT_EQ(button.Text, "OK");
  EXPECT_EQ(button.Style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(seen.DefId, MAKELRESULT(button.Id, DC_HASDEFID));
  EXPECT_EQ(seen.FocusIndex, 2);
  EXPECT_GE(button.Rect.top, std::max(icon.Rect.bottom, text.Rect.bottom));
  EXPECT_LT(button.Rect.bottom, seen.Client.bottom);
  EXPECT_LE(std::abs(button.Rect.left - (seen.Client.right - button.Rect.right)), 1) << "not centred";
}

}  // namespace

// The dialog is read as it comes up; a key that is neither Enter nor Esc leaves it up, and the
// row's key then closes it.
TEST_P(MessageDialog, IsTheErrorDialogCentredModalAndClosedByItsKey) {
  const TDialogCase& row = GetParam();
  TForm* host = NewHostForm(10, 10, 200, 150);
  SetActiveWindow(host->Handle());
  int answers = 0;
  bool hostEnabled = true, stillUpAfterOtherKey = false;
  TModalBoxAnswerer answerer;
  answerer.Answer = [&](HWND box) {
    if (++answers == 1) {
      hostEnabled = IsWindowEnabled(host->Handle());
      PressKey(box, 'A');
    } else if (answers == 2) {
      stillUpAfterOtherKey = IsWindowVisible(box) != 0;
      PressKey(box, row.Key);
    }
  };
  const TModalResult result = MessageDlg(row.Text, mtError, {mbOK}, 0);

  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(answers, 2);
  EXPECT_TRUE(stillUpAfterOtherKey);
  ASSERT_FALSE(answerer.Seen.empty());
  const TSeenBox& seen = answerer.Seen[0];
  EXPECT_FALSE(IsWindow(seen.Box));
  ExpectErrorDialogWindow(seen);
  // Modal over the application: owned by the application window; the other windows take no
  // input while it is up, and do again afterwards, the host active again.
  EXPECT_EQ(seen.Owner, Application->Handle());
  EXPECT_FALSE(seen.OwnerEnabled);
  EXPECT_FALSE(hostEnabled);
  EXPECT_TRUE(IsWindowEnabled(host->Handle()));
  EXPECT_TRUE(IsWindowEnabled(Application->Handle()));
  EXPECT_EQ(GetActiveWindow(), host->Handle());
  ExpectCentred(seen);
  ExpectIconMessageAndButton(seen, row.Text);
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
