// The modal boxes that the code under test shows, seen from inside their own loop: what each box
// shows, read from its window, and an answerer that records each box and presses one of its
// buttons.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// The text of a window (a caption, a control's text).
std::string WindowText(HWND hwnd);

// One child control of a box as it was seen.
struct TSeenChild {
  std::string Class, Text;
  LONG_PTR Style = 0;
  int Id = 0;
  RECT Rect{};  // in the box's client coordinates
  HICON Icon = nullptr;
  int TextHeight = 0;  // the height that the text needs at the control's width, in its font
  int LineWidth = 0;   // the width of the text on one line, in the control's font
};

// A modal box (dialog class) as it was seen while it was up: by TModalBoxAnswerer, or by SeeBox.
struct TSeenBox {
  HWND Box = nullptr;
  std::string Class, Caption;
  std::string Text;  // the message text (the static controls' texts)
  std::vector<std::string> Buttons;  // their captions, without the '&' of their access keys
  HWND Owner = nullptr;
  bool OwnerEnabled = true;
  LONG_PTR Style = 0, ExStyle = 0;
  RECT Bounds{}, Client{};
  DWORD HelpContext = 1;
  std::vector<TSeenChild> Children;  // in the box's child order
  int FocusIndex = -1;               // the child that had the focus
  LRESULT DefId = 0;
  bool HasStopIcon = false;
};

// Everything that a box shows, read from its window.
TSeenBox SeeBox(HWND box);

// While it exists, answers each modal box (dialog class) that this thread shows: records it,
// then presses the button with the given text (or runs `answer`, which may send keys instead).
class TModalBoxAnswerer {
public:
  explicit TModalBoxAnswerer(std::string button = "OK");
  ~TModalBoxAnswerer();
  std::vector<TSeenBox> Seen;
  std::function<void(HWND box)> Answer;  // replaces pressing the button when set

private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
  void Check();
  std::string FButton;
  UINT_PTR FTimer;
  bool FBusy = false;  // an answer is running
};
