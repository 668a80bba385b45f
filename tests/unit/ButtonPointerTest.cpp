// THighlightButton pointer handling, driven by real pointer messages sent to the button's real
// window on a shown form. Coordinates outside the button are sent too, as the capture routes
// them while the button holds it. After every step the walk checks the three state flags, the
// capture, the update region (not a count of requests) and the exact sequence of events.
#include <gtest/gtest.h>

#include "CaseName.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ExtCtrls.h"
#include "Forms.h"
#include "LauncherFixture.h"
#include "ModalBoxes.h"
#include "SysUtils.h"
#include "TestSupport.h"
#include "Thighbut.h"

namespace {

// What one step does: a pointer message, or something that is not pointer input.
enum TInput {
  kMove,
  kLeftDown,
  kLeftUp,
  kLeftDouble,
  kRightDown,
  kRightUp,
  kRightDouble,
  kMiddleDown,
  kMiddleUp,
  kMiddleDouble,
  kCodeSelects,        // code writes Selected := True
  kCodeUnselects,      // code writes Selected := False
  kOtherTakesCapture,  // the host form takes the capture
};

const char* InputName(TInput input) {
  static const char* const names[] = {"move",
                                      "left down",
                                      "left up",
                                      "left double",
                                      "right down",
                                      "right up",
                                      "right double",
                                      "middle down",
                                      "middle up",
                                      "middle double",
                                      "code selects",
                                      "code unselects",
                                      "other window takes the capture"};
  return names[input];
}

// One step of a walk and what must hold after it.
//   State:   Selected, highlighted (Lit), held, as "SLH" with '-' for False
//   Capture: "btn" (the button), "other" (the host form), "none"
//   Repaint: 'R' a repaint is pending, '-' none, '?' not checked (an error box's own message
//            loop has painted the button meanwhile)
//   Events:  the events raised, in order, comma-separated; in a detailed walk each carries the
//            state seen by its handler: "click(SL- none -)" = state, capture, repaint pending
struct TStep {
  TInput Input;
  int X, Y;
  const char* State;
  const char* Capture;
  char Repaint;
  const char* Events;
};

struct TWalk {
  const char* Name;
  THighlightButtonModes Mode;
  std::vector<TStep> Steps;
  bool Detailed = false;
  const char* Throws = nullptr;  // the event whose handler raises an Exception
};

std::string StateOf(const THighlightButton& b) {
  return {b.Selected() ? 'S' : '-', b.Highlighted() ? 'L' : '-', b.MouseHeld() ? 'H' : '-'};
}

// WM_CAPTURECHANGED messages that the watched window received: a capture given up and taken
// again within one step shows here although GetCapture looks the same before and after.
HWND gWatched = nullptr;
int gCaptureLosses = 0;

LRESULT CALLBACK WatchCaptureChanges(int code, WPARAM wParam, LPARAM lParam) {
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && call->hwnd == gWatched && call->message == WM_CAPTURECHANGED) ++gCaptureLosses;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A button on a shown host form, its events recorded, with no pending repaint at the start.
class PointerTest : public testing::Test {
protected:
  void SetUp() override {
    Host = NewHostForm();
    button = NewChildButton<THighlightButton>(Host);
    hwnd = button->Handle();
    gWatched = hwnd;
    hook = SetWindowsHookExA(WH_CALLWNDPROC, WatchCaptureChanges, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    Record();
    ClearRepaint(hwnd);
  }
  void TearDown() override {
    UnhookWindowsHookEx(hook);
    gWatched = nullptr;
    delete Host;
    PumpMessages();
  }

  std::string CaptureName() const {
    const HWND capture = GetCapture();
    if (!capture) return "none";
    if (capture == hwnd) return "btn";
    return capture == Host->Handle() ? "other" : "elsewhere";
  }
  std::string Snapshot() const {
    std::string text = "(";
    text += StateOf(*button);
    text += " ";
    text += CaptureName();
    text += RepaintPending(hwnd) ? " R)" : " -)";
    return text;
  }

  // Each handler appends its event's name (with the state it sees, in a detailed walk) and,
  // when it is the failing one, raises an error.
  void Record(bool detailed = false, const std::string& throws = "") {
    auto handler = [this, detailed, throws](const std::string& name) {
      return [this, detailed, throws, name](TObject* sender) {
        EXPECT_EQ(sender, button) << name;
        events.push_back(detailed ? name + Snapshot() : name);
        if (name == throws) throw Exception("Handler of " + name + " failed");
      };
    };
    button->SetOnMousePress(handler("press"));
    button->SetOnClick(handler("click"));
    button->SetOnHighlight(handler("highlight"));
  }

  void Apply(const TStep& step) {
    UINT msg = 0;
    WPARAM keys = 0;
    switch (step.Input) {
      case kCodeSelects: button->SetSelected(true); return;
      case kCodeUnselects: button->SetSelected(false); return;
      case kOtherTakesCapture: SetCapture(Host->Handle()); return;
      case kMove: msg = WM_MOUSEMOVE; break;
      case kLeftDown:
        msg = WM_LBUTTONDOWN;
        keys = MK_LBUTTON;
        break;
      case kLeftUp: msg = WM_LBUTTONUP; break;
      case kLeftDouble:
        msg = WM_LBUTTONDBLCLK;
        keys = MK_LBUTTON;
        break;
      case kRightDown:
        msg = WM_RBUTTONDOWN;
        keys = MK_RBUTTON;
        break;
      case kRightUp: msg = WM_RBUTTONUP; break;
      case kRightDouble:
        msg = WM_RBUTTONDBLCLK;
        keys = MK_RBUTTON;
        break;
      case kMiddleDown:
        msg = WM_MBUTTONDOWN;
        keys = MK_MBUTTON;
        break;
      case kMiddleUp: msg = WM_MBUTTONUP; break;
      case kMiddleDouble:
        msg = WM_MBUTTONDBLCLK;
        keys = MK_MBUTTON;
        break;
    }
    SendMessageA(hwnd, msg, keys, MAKELPARAM(step.X, step.Y));
  }

  std::string Events() const {
    std::string joined;
    for (const std::string& e : events) joined += (joined.empty() ? "" : ",") + e;
    return joined;
  }

  TForm* Host = nullptr;
  THighlightButton* button = nullptr;
  HWND hwnd = nullptr;
  HHOOK hook = nullptr;
  std::vector<std::string> events;
};

int Count(const std::string& text, const std::string& word) {
  int n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

class PointerWalk : public PointerTest, public testing::WithParamInterface<TWalk> {};

}  // namespace

TEST_P(PointerWalk, EachStepLeavesTheStateTheTablesGive) {
  const TWalk& walk = GetParam();
  button->SetMode(walk.Mode);
  Record(walk.Detailed, walk.Throws ? walk.Throws : "");
  std::unique_ptr<TModalBoxAnswerer> errorBoxes;
  if (walk.Throws) errorBoxes = std::make_unique<TModalBoxAnswerer>();
  size_t boxes = 0;
  for (size_t i = 0; i < walk.Steps.size(); ++i) {
    const TStep& step = walk.Steps[i];
    SCOPED_TRACE(testing::Message() << "step " << i + 1 << ": " << InputName(step.Input) << " at (" << step.X << ","
                                    << step.Y << ")");
    ClearRepaint(hwnd);
    events.clear();
    gCaptureLosses = 0;
    const bool heldBefore = GetCapture() == hwnd;
    Apply(step);
    EXPECT_EQ(StateOf(*button), step.State);
    EXPECT_EQ(CaptureName(), step.Capture);
    if (step.Repaint != '?') {
      EXPECT_EQ(RepaintPending(hwnd), step.Repaint == 'R');
    }
    EXPECT_EQ(Events(), step.Events);
    const bool heldAfter = GetCapture() == hwnd;
    if (heldBefore && heldAfter) {
      EXPECT_EQ(gCaptureLosses, 0) << "the capture was given up and taken again";
    }
    if (heldBefore && !heldAfter) {
      EXPECT_EQ(gCaptureLosses, 1);
    }
    // A failing handler's error reaches the error box, once per failure.
    if (walk.Throws) {
      boxes += Count(Events(), std::string(walk.Throws) + "(");
      ASSERT_EQ(errorBoxes->Seen.size(), boxes);
      if (boxes) {
        const TSeenBox& box = errorBoxes->Seen.back();
        EXPECT_EQ(box.Text, std::string("Handler of ") + walk.Throws + " failed.");
        EXPECT_EQ(box.Caption, kLauncherTitle);
        EXPECT_TRUE(box.HasStopIcon);
      }
    }
  }
}

// Inside the 73 x 73 button: (5,5), (36,36), edges 0 and 72. Outside: -1, 73, (80,5), (90,90).
INSTANTIATE_TEST_SUITE_P(
    Normal, PointerWalk,
    testing::Values(TWalk{"press_move_out_move_back_release",
                          hbmNormal,
                          {{kMove, 5, 5, "-L-", "btn", 'R', "highlight"},
                           {kLeftDown, 5, 5, "SLH", "btn", 'R', "press"},
                           {kMove, 80, 5, "--H", "btn", 'R', ""},          // pressed look off, no event
                           {kMove, 90, 90, "--H", "btn", '-', ""},         // held outside: nothing
                           {kMove, 5, 5, "SLH", "btn", 'R', "highlight"},  // back: pressed and lit again
                           {kMove, 6, 6, "SLH", "btn", '-', ""},
                           {kLeftUp, 6, 6, "---", "none", 'R', "click"},   // plain although still over it
                           {kMove, 6, 6, "-L-", "btn", 'R', "highlight"},  // the next move lights it again
                           {kMove, -1, 5, "---", "none", 'R', ""}}},
                    TWalk{"release_outside_runs_nothing",
                          hbmNormal,
                          {{kMove, 5, 5, "-L-", "btn", 'R', "highlight"},
                           {kLeftDown, 5, 5, "SLH", "btn", 'R', "press"},
                           {kMove, 73, 5, "--H", "btn", 'R', ""},
                           {kLeftUp, 73, 5, "---", "none", '-', ""}}},
                    TWalk{"pass_over_without_press",
                          hbmNormal,
                          {{kMove, 0, 36, "-L-", "btn", 'R', "highlight"},
                           {kMove, 36, 36, "-L-", "btn", '-', ""},
                           {kMove, 72, 72, "-L-", "btn", '-', ""},
                           {kMove, 73, 36, "---", "none", 'R', ""},
                           {kMove, 80, 36, "---", "none", '-', ""}}},
                    TWalk{"lit_release_keeps_the_highlight_without_capture",
                          hbmNormal,
                          {{kMove, 5, 5, "-L-", "btn", 'R', "highlight"},
                           {kLeftUp, 5, 5, "-L-", "none", '-', ""},
                           {kMove, 5, 5, "-L-", "btn", '-', ""},  // capture taken again, quietly
                           {kMove, 80, 5, "---", "none", 'R', ""}}},
                    TWalk{"press_without_move_starts_unlit",
                          hbmNormal,
                          {{kLeftDown, 5, 5, "S-H", "btn", 'R', "press"},
                           {kLeftUp, 5, 5, "---", "none", 'R', ""},  // unlit: no click
                           {kLeftDown, 5, 5, "S-H", "btn", 'R', "press"},
                           {kMove, 5, 5, "SLH", "btn", 'R', "highlight"},
                           {kLeftUp, 5, 5, "---", "none", 'R', "click"}}},
                    TWalk{"pressed_unlit_moves_out_and_back",
                          hbmNormal,
                          {{kLeftDown, 5, 5, "S-H", "btn", 'R', "press"},
                           {kMove, 80, 5, "--H", "btn", 'R', ""},
                           {kMove, 5, 5, "SLH", "btn", 'R', "highlight"},
                           {kLeftUp, 80, 5, "---", "none", 'R', "click"}}},  // the release point is not read
                    TWalk{"right_button_like_left",
                          hbmNormal,
                          {{kMove, 5, 5, "-L-", "btn", 'R', "highlight"},
                           {kRightDown, 5, 5, "SLH", "btn", 'R', "press"},
                           {kMove, 80, 5, "--H", "btn", 'R', ""},
                           {kMove, 5, 5, "SLH", "btn", 'R', "highlight"},
                           {kRightUp, 5, 5, "---", "none", 'R', "click"}}},
                    TWalk{"middle_button_like_left",
                          hbmNormal,
                          {{kMiddleDown, 5, 5, "S-H", "btn", 'R', "press"},
                           {kMove, 5, 5, "SLH", "btn", 'R', "highlight"},
                           {kMiddleUp, 5, 5, "---", "none", 'R', "click"}}},
                    TWalk{"double_click_standing_still",
                          hbmNormal,
                          {{kMove, 5, 5, "-L-", "btn", 'R', "highlight"},
                           {kLeftDown, 5, 5, "SLH", "btn", 'R', "press"},
                           {kLeftUp, 5, 5, "---", "none", 'R', "click"},
                           {kLeftDouble, 5, 5, "S-H", "btn", 'R', "press"},  // starts unlit
                           {kLeftUp, 5, 5, "---", "none", 'R', ""}}},
                    TWalk{"double_click_with_a_move_between",
                          hbmNormal,
                          {{kMove, 5, 5, "-L-", "btn", 'R', "highlight"},
                           {kLeftDown, 5, 5, "SLH", "btn", 'R', "press"},
                           {kLeftUp, 5, 5, "---", "none", 'R', "click"},
                           {kMove, 5, 5, "-L-", "btn", 'R', "highlight"},
                           {kLeftDouble, 5, 5, "SLH", "btn", 'R', "press"},
                           {kLeftUp, 5, 5, "---", "none", 'R', "click"}}},
                    TWalk{"right_double_click_standing_still",
                          hbmNormal,
                          {{kMove, 5, 5, "-L-", "btn", 'R', "highlight"},
                           {kRightDown, 5, 5, "SLH", "btn", 'R', "press"},
                           {kRightUp, 5, 5, "---", "none", 'R', "click"},
                           {kRightDouble, 5, 5, "S-H", "btn", 'R', "press"},
                           {kRightUp, 5, 5, "---", "none", 'R', ""}}},
                    TWalk{"middle_double_click_with_a_move_between",
                          hbmNormal,
                          {{kMiddleDown, 5, 5, "S-H", "btn", 'R', "press"},
                           {kMiddleUp, 5, 5, "---", "none", 'R', ""},
                           {kMove, 5, 5, "-L-", "btn", 'R', "highlight"},
                           {kMiddleDouble, 5, 5, "SLH", "btn", 'R', "press"},
                           {kMiddleUp, 5, 5, "---", "none", 'R', "click"}}},
                    TWalk{"second_button_while_pressed",
                          hbmNormal,
                          {{kMove, 5, 5, "-L-", "btn", 'R', "highlight"},
                           {kLeftDown, 5, 5, "SLH", "btn", 'R', "press"},
                           {kRightDown, 5, 5, "SLH", "none", '-', ""},  // capture given up, press kept
                           {kMiddleDown, 5, 5, "SLH", "none", '-', ""},
                           {kLeftUp, 5, 5, "---", "none", 'R', "click"},  // the first release ends it
                           {kRightUp, 5, 5, "---", "none", '-', ""},      // later ones find nothing
                           {kMiddleUp, 5, 5, "---", "none", '-', ""}}},
                    TWalk{"second_button_released_first",
                          hbmNormal,
                          {{kMove, 5, 5, "-L-", "btn", 'R', "highlight"},
                           {kLeftDown, 5, 5, "SLH", "btn", 'R', "press"},
                           {kRightDown, 5, 5, "SLH", "none", '-', ""},
                           {kRightUp, 5, 5, "---", "none", 'R', "click"},
                           {kLeftUp, 5, 5, "---", "none", '-', ""}}},
                    TWalk{"second_button_while_held_outside",
                          hbmNormal,
                          {{kMove, 5, 5, "-L-", "btn", 'R', "highlight"},
                           {kLeftDown, 5, 5, "SLH", "btn", 'R', "press"},
                           {kMove, 80, 5, "--H", "btn", 'R', ""},
                           {kRightDown, 80, 5, "--H", "none", '-', ""},
                           {kLeftUp, 5, 5, "---", "none", '-', ""}}},  // no click, no repaint
                    TWalk{"second_button_while_pressed_unlit",
                          hbmNormal,
                          {{kLeftDown, 5, 5, "S-H", "btn", 'R', "press"},
                           {kRightDown, 5, 5, "S-H", "none", '-', ""},
                           {kMove, 5, 5, "SLH", "none", 'R', "highlight"},  // selected: capture not taken
                           {kRightUp, 5, 5, "---", "none", 'R', "click"}}},
                    TWalk{"latched_by_code_ignores_the_pointer",
                          hbmNormal,
                          {{kCodeSelects, 0, 0, "S--", "none", 'R', ""},
                           {kMove, 5, 5, "S--", "none", '-', ""},
                           {kLeftDown, 5, 5, "S--", "none", '-', ""},  // no event, no repaint, no capture
                           {kLeftUp, 5, 5, "S--", "none", '-', ""},
                           {kRightDown, 5, 5, "S--", "none", '-', ""},
                           {kLeftDouble, 5, 5, "S--", "none", '-', ""},
                           {kCodeUnselects, 0, 0, "---", "none", 'R', ""},
                           {kMove, 5, 5, "-L-", "btn", 'R', "highlight"}}},
                    TWalk{"latched_while_lit_keeps_the_capture_until_a_press",
                          hbmNormal,
                          {{kMove, 5, 5, "-L-", "btn", 'R', "highlight"},
                           {kCodeSelects, 0, 0, "SL-", "btn", 'R', ""},
                           {kMove, 80, 5, "SL-", "btn", '-', ""},
                           {kMove, 5, 5, "SL-", "btn", '-', ""},
                           {kLeftDown, 80, 5, "SL-", "none", '-', ""}}},
                    TWalk{"latched_while_lit_gives_up_the_capture_on_a_release",
                          hbmNormal,
                          {{kMove, 5, 5, "-L-", "btn", 'R', "highlight"},
                           {kCodeSelects, 0, 0, "SL-", "btn", 'R', ""},
                           {kRightUp, 80, 5, "SL-", "none", '-', ""}}},
                    TWalk{"unselected_by_code_while_pressed_acts_as_held_outside",
                          hbmNormal,
                          {{kMove, 5, 5, "-L-", "btn", 'R', "highlight"},
                           {kLeftDown, 5, 5, "SLH", "btn", 'R', "press"},
                           {kCodeUnselects, 0, 0, "--H", "btn", 'R', ""},
                           {kMove, 80, 5, "--H", "btn", '-', ""},
                           {kMove, 5, 5, "SLH", "btn", 'R', "highlight"},
                           {kLeftUp, 5, 5, "---", "none", 'R', "click"}}},
                    TWalk{"a_move_takes_the_capture_from_another_window",
                          hbmNormal,
                          {{kOtherTakesCapture, 0, 0, "---", "other", '-', ""},
                           {kMove, 5, 5, "-L-", "btn", 'R', "highlight"}}},
                    TWalk{"pressed_button_losing_the_capture_clicks_on_a_release_over_it",
                          hbmNormal,
                          {{kMove, 5, 5, "-L-", "btn", 'R', "highlight"},
                           {kLeftDown, 5, 5, "SLH", "btn", 'R', "press"},
                           {kOtherTakesCapture, 0, 0, "SLH", "other", '-', ""},
                           {kLeftUp, 5, 5, "---", "other", 'R', "click"}}},  // another's capture is left alone
                    TWalk{"lit_button_losing_the_capture_stays_lit",
                          hbmNormal,
                          {{kMove, 5, 5, "-L-", "btn", 'R', "highlight"},
                           {kOtherTakesCapture, 0, 0, "-L-", "other", '-', ""},
                           {kMove, 5, 5, "-L-", "btn", '-', ""},
                           {kMove, 80, 5, "---", "none", 'R', ""}}},
                    // Only a left press makes the base take the capture: right and middle presses and every
                    // release leave another window's capture alone.
                    TWalk{"latched_button_and_another_windows_capture",
                          hbmNormal,
                          {{kCodeSelects, 0, 0, "S--", "none", 'R', ""},
                           {kOtherTakesCapture, 0, 0, "S--", "other", '-', ""},
                           {kRightDown, 5, 5, "S--", "other", '-', ""},
                           {kMiddleDown, 5, 5, "S--", "other", '-', ""},
                           {kRightDouble, 5, 5, "S--", "other", '-', ""},
                           {kRightUp, 5, 5, "S--", "other", '-', ""},
                           {kLeftUp, 5, 5, "S--", "other", '-', ""},
                           {kLeftDown, 5, 5, "S--", "none", '-', ""}}}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Radio, PointerWalk,
    testing::Values(TWalk{"radio_press_latches_with_the_highlight_it_had",
                          hbmRadio,
                          {{kMove, 5, 5, "-L-", "btn", 'R', "highlight"},
                           {kLeftDown, 5, 5, "SLH", "btn", 'R', "press,click"},
                           {kMove, 80, 5, "SLH", "btn", '-', ""},  // moves while held: ignored
                           {kMove, 5, 5, "SLH", "btn", '-', ""},
                           {kLeftUp, 80, 5, "SL-", "none", '-', ""},  // nothing raised, stays selected
                           {kMove, 5, 5, "SL-", "none", '-', ""},
                           {kLeftDown, 5, 5, "SL-", "none", '-', ""},  // pressing again does nothing
                           {kLeftUp, 5, 5, "SL-", "none", '-', ""},
                           {kRightDown, 5, 5, "SL-", "none", '-', ""}}},
                    TWalk{"radio_press_without_move_latches_unlit",
                          hbmRadio,
                          {{kLeftDown, 5, 5, "S-H", "btn", 'R', "press,click"},
                           {kMove, 5, 5, "S-H", "btn", '-', ""},
                           {kLeftUp, 5, 5, "S--", "none", '-', ""},
                           {kMove, 5, 5, "S--", "none", '-', ""}}},
                    TWalk{"radio_second_button_while_held",
                          hbmRadio,
                          {{kMiddleDown, 5, 5, "S-H", "btn", 'R', "press,click"},
                           {kRightDown, 5, 5, "S-H", "none", '-', ""},
                           {kRightUp, 5, 5, "S--", "none", '-', ""},
                           {kMiddleUp, 5, 5, "S--", "none", '-', ""}}},
                    TWalk{"radio_lit_moves_out",
                          hbmRadio,
                          {{kMove, 5, 5, "-L-", "btn", 'R', "highlight"}, {kMove, 80, 5, "---", "none", 'R', ""}}},
                    TWalk{"radio_unselected_by_code_lights_again",
                          hbmRadio,
                          {{kLeftDown, 5, 5, "S-H", "btn", 'R', "press,click"},
                           {kLeftUp, 5, 5, "S--", "none", '-', ""},
                           {kCodeUnselects, 0, 0, "---", "none", 'R', ""},
                           {kMove, 5, 5, "-L-", "btn", 'R', "highlight"}}}),
    CaseName());

// Order of effects: each handler sees the state stored before its event was raised.
INSTANTIATE_TEST_SUITE_P(
    Order, PointerWalk,
    testing::Values(TWalk{"normal_press_and_release",
                          hbmNormal,
                          {{kMove, 5, 5, "-L-", "btn", 'R', "highlight(-L- btn R)"},
                           {kLeftDown, 5, 5, "SLH", "btn", 'R', "press(SLH btn R)"},
                           {kMove, 80, 5, "--H", "btn", 'R', ""},
                           {kMove, 5, 5, "SLH", "btn", 'R', "highlight(SLH btn R)"},
                           // still selected and lit while OnClick runs; plain only after it returns
                           {kLeftUp, 5, 5, "---", "none", 'R', "click(SL- none -)"}},
                          true},
                    TWalk{"radio_press_and_release",
                          hbmRadio,
                          {{kMove, 5, 5, "-L-", "btn", 'R', "highlight(-L- btn R)"},
                           {kLeftDown, 5, 5, "SLH", "btn", 'R', "press(SLH btn R),click(SLH btn R)"},
                           {kLeftUp, 5, 5, "SL-", "none", '-', ""}},
                          true}),
    CaseName());

// A handler that raises: the operation stops there, the fields keep what they held when the
// handler was called, and the error reaches the error box (which cancels the capture).
INSTANTIATE_TEST_SUITE_P(Failure, PointerWalk,
                         testing::Values(TWalk{"press_handler_fails",
                                               hbmNormal,
                                               {{kMove, 5, 5, "-L-", "btn", 'R', "highlight(-L- btn R)"},
                                                {kLeftDown, 5, 5, "SLH", "none", '?', "press(SLH btn R)"},
                                                {kLeftUp, 5, 5, "---", "none", 'R', "click(SL- none -)"}},
                                               true,
                                               "press"},
                                         TWalk{"press_handler_fails_in_radio_mode",
                                               hbmRadio,
                                               {{kLeftDown, 5, 5, "S-H", "none", '?', "press(S-H btn R)"},  // no click
                                                {kLeftUp, 5, 5, "S--", "none", '-', ""}},
                                               true,
                                               "press"},
                                         TWalk{"click_handler_fails_on_a_release",
                                               hbmNormal,
                                               {{kMove, 5, 5, "-L-", "btn", 'R', "highlight(-L- btn R)"},
                                                {kLeftDown, 5, 5, "SLH", "btn", 'R', "press(SLH btn R)"},
                                                {kLeftUp, 5, 5, "SL-", "none", '?', "click(SL- none -)"},  // latched
                                                {kMove, 5, 5, "SL-", "none", '-', ""},
                                                {kLeftDown, 5, 5, "SL-", "none", '-', ""},
                                                {kLeftUp, 5, 5, "SL-", "none", '-', ""},
                                                {kCodeUnselects, 0, 0, "---", "none", 'R', ""},
                                                {kMove, 5, 5, "-L-", "btn", 'R', "highlight(-L- btn R)"}},
                                               true,
                                               "click"},
                                         TWalk{"click_handler_fails_on_a_radio_press",
                                               hbmRadio,
                                               {{kMove, 5, 5, "-L-", "btn", 'R', "highlight(-L- btn R)"},
                                                {kLeftDown, 5, 5, "SLH", "none", '?',
                                                 "press(SLH btn R),click(SLH btn R)"},
                                                {kLeftUp, 5, 5, "SL-", "none", '-', ""}},
                                               true,
                                               "click"},
                                         TWalk{"highlight_handler_fails",
                                               hbmNormal,
                                               {{kMove, 5, 5, "-L-", "none", '?', "highlight(-L- btn R)"},
                                                {kMove, 6, 6, "-L-", "btn", '-', ""},
                                                {kMove, 80, 5, "---", "none", 'R', ""}},
                                               true,
                                               "highlight"}),
                         CaseName());

// --- the inside test: signed comparisons against the current size -------------------------

namespace {

struct TBoundaryCase {
  const char* Name;
  int Width, Height;
  int X, Y;
  bool Inside;
};

class Boundary : public PointerTest, public testing::WithParamInterface<TBoundaryCase> {};

}  // namespace

TEST_P(Boundary, LightsAndSelectsOnlyInside) {
  const TBoundaryCase& p = GetParam();
  button->SetBounds(10, 10, p.Width, p.Height);
  // A hovering pointer, from the centre (the capture routes points outside to the button).
  SendMessageA(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(p.Width / 2, p.Height / 2));
  SendMessageA(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(p.X, p.Y));
  EXPECT_EQ(button->Highlighted(), p.Inside);
  EXPECT_EQ(GetCapture() == hwnd, p.Inside);
  // A held press, from the centre.
  SendMessageA(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(p.Width / 2, p.Height / 2));
  SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.Width / 2, p.Height / 2));
  SendMessageA(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
  EXPECT_EQ(button->Selected(), p.Inside);
  EXPECT_EQ(button->Highlighted(), p.Inside);
  EXPECT_EQ(GetCapture(), hwnd);
  SendMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
  EXPECT_EQ(events.back(), p.Inside ? "click" : "press");
}

INSTANTIATE_TEST_SUITE_P(
    Points, Boundary,
    testing::Values(TBoundaryCase{"left_edge", 73, 73, 0, 36, true}, TBoundaryCase{"right_edge", 73, 73, 72, 36, true},
                    TBoundaryCase{"left_of_it", 73, 73, -1, 36, false}, TBoundaryCase{"right_of_it", 73, 73, 73, 36, false},
                    TBoundaryCase{"top_edge", 73, 73, 36, 0, true}, TBoundaryCase{"bottom_edge", 73, 73, 36, 72, true},
                    TBoundaryCase{"above_it", 73, 73, 36, -1, false}, TBoundaryCase{"below_it", 73, 73, 36, 73, false},
                    TBoundaryCase{"far_above_left", 73, 73, -300, -300, false},
                    TBoundaryCase{"resized_right_edge", 100, 40, 99, 39, true},
                    TBoundaryCase{"resized_right_of_it", 100, 40, 100, 20, false},
                    TBoundaryCase{"resized_below_it", 100, 40, 50, 40, false}),
    CaseName());

// --- radio groups ---------------------------------------------------------------------------

namespace {

// A class derived from THighlightButton: not a member of THighlightButton radio groups.
class TDerivedButton : public THighlightButton {
public:
  using THighlightButton::THighlightButton;
};

struct TRadioCase {
  const char* Name;
  const char* Throws;  // the failing handler of the pressed button, if any
  const char* Events;
  bool SiblingsUnselected;
};

class RadioGroup : public testing::TestWithParam<TRadioCase> {
protected:
  void TearDown() override {
    delete other;
    delete Host;
    PumpMessages();
  }
  THighlightButton* Add(THighlightButton* b, TWinControl* parent, int left, THighlightButtonModes mode, bool selected) {
    b->SetParent(parent);
    b->SetBounds(left, 10, 30, 30);
    b->SetMode(mode);
    b->SetSelected(selected);
    return b;
  }
  TForm* Host = nullptr;
  TForm* other = nullptr;
};

}  // namespace

TEST_P(RadioGroup, PressUnselectsTheOtherRadioButtonsOfTheSameParentOnly) {
  const TRadioCase& c = GetParam();
  Host = NewHostForm(0, 0, 320, 100);
  other = NewHostForm(0, 120, 100, 60);
  auto* image = new TImage(Host);  // a child without a window comes first in the parent's order
  image->SetParent(Host);
  image->SetVisible(false);
  THighlightButton* lit = Add(new THighlightButton(Host), Host, 0, hbmRadio, false);
  THighlightButton* normal = Add(new THighlightButton(Host), Host, 40, hbmNormal, true);
  THighlightButton* pressed = Add(new THighlightButton(Host), Host, 80, hbmRadio, false);
  THighlightButton* derived = Add(new TDerivedButton(Host), Host, 120, hbmRadio, true);
  THighlightButton* unselected = Add(new THighlightButton(Host), Host, 160, hbmRadio, false);
  THighlightButton* later = Add(new THighlightButton(Host), Host, 200, hbmRadio, true);
  THighlightButton* elsewhere = Add(new THighlightButton(other), other, 0, hbmRadio, true);
  // The first radio sibling was chosen while lit: selected and highlighted.
  SendMessageA(lit->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  lit->SetSelected(true);
  ASSERT_EQ(StateOf(*lit), "SL-");
  PumpMessages();

  std::vector<std::string> log;
  auto watch = [&](THighlightButton* b, const std::string& name) {
    auto record = [&, b, name](const std::string& event) {
      return [&, b, name, event](TObject*) {
        log.push_back(name + "." + event + "(first:" + StateOf(*lit).substr(0, 2) +
                      " later:" + StateOf(*later).substr(0, 2) + ")");
        if (b == pressed && c.Throws && event == c.Throws) throw Exception("Handler failed");
      };
    };
    b->SetOnMousePress(record("press"));
    b->SetOnClick(record("click"));
    b->SetOnHighlight(record("highlight"));
  };
  const std::vector<std::pair<THighlightButton*, const char*>> all = {
      {lit, "first"},   {normal, "normal"},      {pressed, "pressed"}, {derived, "derived"}, {unselected, "unselected"},
      {later, "later"}, {elsewhere, "elsewhere"}};
  for (auto [b, name] : all) {
    watch(b, name);
    ClearRepaint(b->Handle());
  }
  std::unique_ptr<TModalBoxAnswerer> errorBox;
  if (c.Throws) errorBox = std::make_unique<TModalBoxAnswerer>();

  SendMessageA(pressed->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  std::string joined;
  for (const std::string& e : log) joined += (joined.empty() ? "" : ",") + e;
  EXPECT_EQ(joined, c.Events);
  if (c.Throws) {
    EXPECT_EQ(errorBox->Seen.size(), 1u);
  }
  EXPECT_EQ(StateOf(*pressed), "S-H");
  const std::string siblingState = c.SiblingsUnselected ? "---" : "SL-";
  EXPECT_EQ(StateOf(*lit), siblingState);
  EXPECT_EQ(StateOf(*later), c.SiblingsUnselected ? "---" : "S--");
  if (!c.Throws) {  // an error box's own loop paints, so the update regions tell only here
    EXPECT_TRUE(RepaintPending(lit->Handle()));
    EXPECT_TRUE(RepaintPending(later->Handle()));
  }
  for (THighlightButton* b : {normal, derived, elsewhere}) {
    EXPECT_TRUE(b->Selected()) << b->Left();
    EXPECT_FALSE(RepaintPending(b->Handle())) << b->Left();
  }
  EXPECT_FALSE(unselected->Selected());
  EXPECT_FALSE(RepaintPending(unselected->Handle()));

  // The release raises nothing and leaves it selected; a new press does nothing.
  log.clear();
  SendMessageA(pressed->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(StateOf(*pressed), "S--");
  SendMessageA(pressed->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageA(pressed->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(StateOf(*pressed), "S--");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(StateOf(*lit), siblingState);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RadioGroup,
    testing::Values(TRadioCase{"siblings_unselected_between_press_and_click", nullptr,
                               "pressed.press(first:SL later:S-),pressed.click(first:-- later:--)", true},
                    TRadioCase{"failing_press_handler_leaves_the_siblings_selected", "press",
                               "pressed.press(first:SL later:S-)", false},
                    TRadioCase{"failing_click_handler_after_the_siblings_are_unselected", "click",
                               "pressed.press(first:SL later:S-),pressed.click(first:-- later:--)", true}),
    CaseName());

// --- a modal loop inside OnClick ----------------------------------------------------------

namespace {

constexpr TColor kGlyphColor = 0xFF0000;   // blue
constexpr TColor kMarkerColor = 0x00FF00;  // green, one pixel at (20, 20) of the glyph

}  // namespace

TEST_F(PointerTest, ModalBoxInClickHandlerFindsTheButtonLatchedInItsPressedLook) {
  TBitmap glyph;
  glyph.SetSize(73, 73);
  glyph.Canvas().Brush()->SetColor(kGlyphColor);
  glyph.Canvas().FillRect(TRect{0, 0, 73, 73});
  glyph.Canvas().Brush()->SetColor(kMarkerColor);
  glyph.Canvas().FillRect(TRect{20, 20, 21, 21});
  button->SetGlyph(&glyph);
  button->SetGlyphTransparent(false);
  button->SetEraseBackground(false);
  PumpMessages();

  std::vector<std::string> during;
  TModalBoxAnswerer answerer;
  answerer.Answer = [&](HWND box) {
    // Messages posted before the box opened have been dispatched by its loop by now.
    during.push_back("box" + Snapshot());
    InvalidateRect(hwnd, nullptr, FALSE);  // paint the look of the state as it is now
    UpdateWindow(hwnd);
    HDC dc = GetDC(hwnd);
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    EXPECT_EQ(GetPixel(dc, 72, 36), highlight) << "pressed frame: light right edge";
    EXPECT_EQ(GetPixel(dc, 1, 36), RGB(0, 0, 0)) << "pressed frame: dark inner left edge";
    EXPECT_EQ(GetPixel(dc, 21, 21), RGB(0, 255, 0)) << "glyph one pixel right and down";
    EXPECT_EQ(GetPixel(dc, 20, 20), RGB(0, 0, 255));
    ReleaseDC(hwnd, dc);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
  };
  button->SetOnHighlight([&](TObject*) { events.push_back("highlight"); });
  button->SetOnMousePress([&](TObject*) { events.push_back("press"); });
  button->SetOnClick([&](TObject*) {
    events.push_back("click" + Snapshot());
    // A move out of the button, a press on it and its release, dispatched by the box's loop.
    PostMessageA(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(80, 5));
    PostMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    MessageBoxA(Host->Handle(), "Working", "Box", MB_OK);
    events.push_back("box closed" + Snapshot());
  });

  SendMessageA(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  PumpMessages();  // painted in its pressed look, as the message loop would
  SendMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));

  ASSERT_EQ(answerer.Seen.size(), 1u);
  EXPECT_EQ(during, std::vector<std::string>{"box(SL- none -)"});
  EXPECT_EQ(Events(), "highlight,press,click(SL- none -),box closed(SL- none -)");
  EXPECT_EQ(StateOf(*button), "---");
  EXPECT_TRUE(RepaintPending(hwnd));
}

// --- a disabled button ----------------------------------------------------------------------

// The button's operations never test Enabled: what keeps input from a disabled button is that
// its window is disabled, so the system routes no pointer input to it. A second, enabled button
// shows when the input sent before has been routed.
TEST_F(PointerTest, DisabledButtonGetsNoPointerInputFromTheSystem) {
  auto* sentinel = new THighlightButton(Host);
  sentinel->SetParent(Host);
  sentinel->SetBounds(120, 10, 73, 73);
  PumpMessages();
  button->SetEnabled(false);
  EXPECT_FALSE(IsWindowEnabled(hwnd));
  const POINT overButton = CentreOnScreen(hwnd), overSentinel = CentreOnScreen(sentinel->Handle());
  // Off both buttons over the host form: a hover capture gets that move on every system
  // (ClearPointOnScreen).
  const POINT away = ClearPointOnScreen(Host->Handle());

  MovePointerTo(overButton);
  PressMouseButton();
  ReleaseMouseButton();
  PressMouseButton(MOUSEEVENTF_RIGHTDOWN);
  ReleaseMouseButton(MOUSEEVENTF_RIGHTUP);
  MovePointerTo(overSentinel);
  ASSERT_TRUE(PumpUntil([&] { return sentinel->Highlighted(); }, "the enabled button lit: input does not arrive at all"));
  EXPECT_EQ(StateOf(*button), "---");
  EXPECT_EQ(Events(), "");
  EXPECT_NE(GetCapture(), hwnd);

  // The same input reaches it once it is enabled again.
  MovePointerTo(away);
  ASSERT_TRUE(PumpUntil([&] { return !sentinel->Highlighted(); }, "the enabled button unlit"));
  button->SetEnabled(true);
  ASSERT_EQ(WindowFromPoint(away), Host->Handle()) << "the point away lies over the host form, off both buttons";
  MovePointerTo(overButton);
  EXPECT_TRUE(PumpUntil([&] { return button->Highlighted(); }, "the button lit once enabled"));
  PressMouseButton();
  EXPECT_TRUE(PumpUntil([&] { return button->MouseHeld(); }, "the button held"));
  ReleaseMouseButton();
  EXPECT_TRUE(PumpUntil([&] { return !button->MouseHeld(); }, "the button released"));
  // Wine may follow the release with a move at the same point, which lights the button again.
  EXPECT_EQ(Events().substr(0, 21), "highlight,press,click");
  MovePointerTo(away);
  EXPECT_TRUE(PumpUntil([&] { return !button->Highlighted() && GetCapture() == nullptr; }, "the button unlit, no capture"));
}

// --- the pointer leaving the launcher window ----------------------------------------------------

// What every system promises when the pointer jumps from a lit button straight onto the desktop:
// that move may not reach the button at all (on Windows a hover capture, taken with no mouse button
// down, gets no input over another thread's window; Wine routes it to the capture all the same),
// but the next move over the launcher's picture reaches it, and it unlights and lets the capture
// go. Each button of the launcher window in turn.
TEST(LauncherHover, AfterAMoveOntoTheDesktopTheNextMoveOverThePictureUnlightsTheButton) {
  auto form = LoadLauncherWindow();
  form->Show();
  PumpMessages();
  const POINT desktop{Screen.Width() - 1, Screen.Height() - 1};
  const POINT picture = ClearPointOnScreen(form->Handle());
  ASSERT_EQ(WindowFromPoint(picture), form->Handle()) << "the point lies over the picture, off every button";
  for (THighlightButton* button : LauncherButtons(*form)) {
    SCOPED_TRACE(button->Name());
    MovePointerTo(CentreOnScreen(button->Handle()));
    ASSERT_TRUE(PumpUntil([&] { return button->Highlighted() && button->HoldsCapture(); }, "the button lit"));
    MovePointerTo(desktop);
    PumpMessages();
    MovePointerTo(picture);
    EXPECT_TRUE(PumpUntil([&] { return !button->Highlighted() && GetCapture() == nullptr; },
                          "the button unlit, no capture"));
  }
}
