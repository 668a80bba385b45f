// A handler may destroy the button that raised its event, or the button's form: the button then
// leaves itself untouched. A destroyed button's memory is kept, unchanged, until the test ends,
// so that a write to it after its destruction shows as a changed byte, and an event raised from
// it shows in the recorded sequence, instead of going unnoticed in freed memory.
#include <gtest/gtest.h>

#include "CaseName.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "Forms.h"
#include "TestSupport.h"
#include "Thighbut.h"

namespace {

// A button whose memory outlives it: the deallocation keeps the bytes as the destructors left
// them, with a copy to compare against, until Bury releases them.
class TKeptButton : public THighlightButton {
public:
  using THighlightButton::THighlightButton;
  struct TGrave {
    void* Memory;
    std::vector<unsigned char> Bytes;  // the memory as it was when the button was freed
  };
  static std::vector<TGrave>& Graves() {
    static std::vector<TGrave> graves;
    return graves;
  }
  static void operator delete(void* memory, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(memory);
    Graves().push_back({memory, std::vector<unsigned char>(bytes, bytes + size)});
  }
  // Whether every freed button's memory is as it was freed; then releases it.
  static bool Bury() {
    bool untouched = true;
    for (TGrave& g : Graves()) {
      if (std::memcmp(g.Memory, g.Bytes.data(), g.Bytes.size()) != 0) untouched = false;
      ::operator delete(g.Memory);
    }
    Graves().clear();
    return untouched;
  }
};

enum TFrees { kFreesButton, kFreesForm };

struct TFreeCase {
  const char* Name;
  THighlightButtonModes Mode;
  const char* FreeingEvent;  // the event whose handler frees
  TFrees Frees;
  const char* Events;  // every event raised, in order
};

class HandlerFrees : public testing::TestWithParam<TFreeCase> {
protected:
  void SetUp() override {
    Host = NewHostForm();
    button = NewChildButton<TKeptButton>(Host);
    hwnd = button->Handle();
    const TFreeCase& c = GetParam();
    button->SetMode(c.Mode);
    auto handler = [this](const char* name) {
      return [this, name](TObject* sender) {
        EXPECT_EQ(sender, button);
        if (!events.empty()) events += ",";
        events += name;
        if (name != std::string(GetParam().FreeingEvent)) return;
        if (GetParam().Frees == kFreesButton) {
          delete button;
        } else {
          delete Host;
          Host = nullptr;
        }
        button = nullptr;
      };
    };
    button->SetOnHighlight(handler("highlight"));
    button->SetOnMousePress(handler("press"));
    button->SetOnClick(handler("click"));
  }
  void TearDown() override {
    delete Host;
    PumpMessages();
    EXPECT_TRUE(TKeptButton::Bury()) << "the button wrote to itself after it was destroyed";
  }

  // Sends the walk's pointer messages one by one, as long as the button's window exists.
  void Walk() {
    const LPARAM inside = MAKELPARAM(5, 5);
    const std::pair<UINT, WPARAM> steps[] = {
        {WM_MOUSEMOVE, 0}, {WM_LBUTTONDOWN, MK_LBUTTON}, {WM_MOUSEMOVE, MK_LBUTTON}, {WM_LBUTTONUP, 0}};
    for (const auto& [message, keys] : steps) {
      if (!IsWindow(hwnd)) break;
      SendMessageA(hwnd, message, keys, inside);
    }
  }

  TForm* Host = nullptr;
  THighlightButton* button = nullptr;
  HWND hwnd = nullptr;
  std::string events;
};

}  // namespace

TEST_P(HandlerFrees, TheButtonStopsTouchingItselfAndRaisesNothingMore) {
  Walk();
  EXPECT_EQ(events, GetParam().Events);
  EXPECT_EQ(button, nullptr) << "the freeing event was not raised";
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(GetCapture(), nullptr) << "a destroyed button's capture stays";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HandlerFrees,
    testing::Values(TFreeCase{"highlight_frees_the_button", hbmNormal, "highlight", kFreesButton, "highlight"},
                    TFreeCase{"press_frees_the_button", hbmNormal, "press", kFreesButton, "highlight,press"},
                    TFreeCase{"press_frees_the_form", hbmNormal, "press", kFreesForm, "highlight,press"},
                    TFreeCase{"click_frees_the_button", hbmNormal, "click", kFreesButton, "highlight,press,click"},
                    TFreeCase{"click_frees_the_form", hbmNormal, "click", kFreesForm, "highlight,press,click"},
                    // A radio-mode press raises its click right after the press: not once the press freed it.
                    TFreeCase{"radio_press_frees_the_button", hbmRadio, "press", kFreesButton, "highlight,press"},
                    TFreeCase{"radio_press_frees_the_form", hbmRadio, "press", kFreesForm, "highlight,press"},
                    TFreeCase{"radio_click_frees_the_button", hbmRadio, "click", kFreesButton, "highlight,press,click"},
                    TFreeCase{"radio_click_frees_the_form", hbmRadio, "click", kFreesForm, "highlight,press,click"}),
    CaseName());

// --- the weak reference beneath ------------------------------------------------------------

struct TWeakCase {
  const char* Name;
  bool DestroyOwner;    // destroy the component's owner instead of the component
  bool SecondRefFirst;  // a second reference to it ends before the component does
  bool Destroy;         // destroy at all (otherwise the references see it to the end)
};

class WeakReference : public testing::TestWithParam<TWeakCase> {};

TEST_P(WeakReference, TurnsNullExactlyWhenTheComponentIsDestroyed) {
  const TWeakCase& c = GetParam();
  auto* owner = new TComponent(nullptr);
  auto* component = new TComponent(owner);
  TWeakComponent ref(component);
  {
    TWeakComponent second(component);
    EXPECT_EQ(second.Get(), component);
    if (!c.SecondRefFirst && c.Destroy) {
      delete (c.DestroyOwner ? owner : component);
      if (c.DestroyOwner) owner = nullptr;
      component = nullptr;
      EXPECT_FALSE(second);
    }
  }
  if (c.SecondRefFirst && c.Destroy) {
    delete (c.DestroyOwner ? owner : component);
    if (c.DestroyOwner) owner = nullptr;
    component = nullptr;
  }
  EXPECT_EQ(static_cast<bool>(ref), !c.Destroy);
  EXPECT_EQ(ref.Get(), component);
  delete owner;
  EXPECT_FALSE(ref);
}

INSTANTIATE_TEST_SUITE_P(Cases, WeakReference,
                         testing::Values(TWeakCase{"component_destroyed", false, false, true},
                                         TWeakCase{"owner_destroyed", true, false, true},
                                         TWeakCase{"second_reference_ends_first", false, true, true},
                                         TWeakCase{"second_reference_ends_first_owner_destroyed", true, true, true},
                                         TWeakCase{"component_lives_on", false, true, false}),
                         CaseName());
