// The application: the error box for errors escaping handlers, and the last-chance report text.
#include <gtest/gtest.h>

#include <windows.h>

#include "Forms.h"
#include "TestSupport.h"
#include "Thighbut.h"

TEST(ErrorBox, ShowsTheMessageCancelsTheCaptureAndTheProgramGoesOn) {
  TForm* host = NewHostForm();
  auto* button = new THighlightButton(host);
  button->SetParent(host);
  button->SetBounds(0, 0, 73, 73);
  int clicks = 0;
  button->SetOnMousePress([&](TObject*) {
    ++clicks;
    throw Exception("Drive E: is not ready");
  });
  PumpMessages();
  HWND captureDuringBox = reinterpret_cast<HWND>(1);
  TModalBoxAnswerer answerer;
  answerer.Answer = [&](HWND box) {
    captureDuringBox = GetCapture();
    PostMessageA(box, WM_COMMAND, IDOK, 0);
  };
  // A real press through the window's message dispatch.
  SendMessageA(button->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  ASSERT_EQ(answerer.Seen.size(), 1u);
  const TSeenBox& box = answerer.Seen[0];
  EXPECT_EQ(box.Caption, "Computer Zelko & Kolm 97");
  EXPECT_EQ(box.Text, "Drive E: is not ready.");
  EXPECT_TRUE(box.HasStopIcon);
  EXPECT_EQ(box.Buttons, std::vector<std::string>{"OK"});
  EXPECT_EQ(box.Owner, Application->Handle());
  EXPECT_EQ(captureDuringBox, nullptr);
  // The program goes on: the next message is handled as usual.
  SendMessageA(button->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_FALSE(button->MouseHeld());
  EXPECT_EQ(clicks, 1);
  delete host;
}

TEST(LastChanceReport, NamesTheClassTheProgramTheAddressAndTheMessage) {
  const std::string text = LastChanceText(EReadError("Layout line 3: unknown class TButton of Wrong"));
  EXPECT_EQ(text.rfind("Exception EReadError in module unit_tests.exe at ", 0), 0u) << text;
  EXPECT_NE(text.find("\n\nLayout line 3: unknown class TButton of Wrong."), std::string::npos) << text;
}
