// Stored properties read into a form of its own: settings that are accepted and ignored (the
// value must still be well formed), properties declared in one line, the form's members bound by
// their names, and the creation handler run before the form's window is made.
#include <gtest/gtest.h>

#include "CaseName.h"
#include "ReadError.h"

#include <windows.h>

#include <string>

#include "Forms.h"
#include "MPlayer.h"
#include "Thighbut.h"

namespace {

class TPropertyForm : public TForm {
public:
  using TForm::TForm;
  PUBLISHED_COMPONENT(TMediaPlayer, Player);
  PUBLISHED_COMPONENT(THighlightButton, Button);
  PUBLISHED_HANDLER(ButtonClick);
  PUBLISHED_HANDLER(FormCreate);
  PUBLISHED_CLOSE_HANDLER(FormClose);
  int Clicks = 0;
  int Closes = 0;
  bool WindowAtCreate = true;

  CLASS_INFO(TPropertyForm);
};
DESCRIBE_CLASS(TPropertyForm, TForm, Refused);

void TPropertyForm::ButtonClick(TObject*) { ++Clicks; }
// Sets the form's bounds, as the launcher's creation handler centres its window.
void TPropertyForm::FormCreate(TObject*) {
  WindowAtCreate = HandleAllocated();
  SetBounds(30, 40, 200, 100);
}
void TPropertyForm::FormClose(TObject*, TCloseAction& action) {
  ++Closes;
  action = caNone;
}

// A layout of the form with one extra line in the form, the player or the button.
enum TWhere { kInForm, kInPlayer, kInButton };

TLayoutSource Layout(TWhere where, const std::string& line) {
  auto in = [&](TWhere w) { return where == w ? "    " + line + "\n" : std::string(); };
  TLayoutSource source;
  source.Text =
      "object PropertyForm: TPropertyForm\n"
      "  OnClose = FormClose\n" +
      in(kInForm) + "  object Player: TMediaPlayer\n" + in(kInPlayer) +
      "  end\n"
      "  object Button: THighlightButton\n"
      "    OnClick = ButtonClick\n"
      "    GlyphXoff = 7\n" +
      in(kInButton) +
      "  end\n"
      "end\n";
  return source;
}

struct TIgnoredCase {
  const char* Name;
  TWhere Where;
  const char* Line;
  const char* Error;  // nullptr: accepted
};

class IgnoredProperty : public testing::TestWithParam<TIgnoredCase> {};

}  // namespace

TEST_P(IgnoredProperty, IsAcceptedWhenWellFormedAndRefusedOtherwise) {
  const TIgnoredCase& c = GetParam();
  TPropertyForm form(nullptr);
  const TLayoutSource source = Layout(c.Where, c.Line);
  if (c.Error) {
    ExpectReadError([&] { form.Load(source); }, c.Error);
    return;
  }
  form.Load(source);
  // Read on past the ignored line: the rest of the layout is in.
  ASSERT_NE(form.Button, nullptr);
  EXPECT_EQ(form.Button->GlyphXoff(), 7);
  EXPECT_EQ(form.Player, form.Components(0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IgnoredProperty,
    testing::Values(TIgnoredCase{"Scaled", kInForm, "Scaled = False", nullptr},
                    TIgnoredCase{"PixelsPerInch", kInForm, "PixelsPerInch = 120", nullptr},
                    TIgnoredCase{"TextHeight", kInForm, "TextHeight = 13", nullptr},
                    TIgnoredCase{"TabOrder", kInPlayer, "TabOrder = 4", nullptr},
                    TIgnoredCase{"AutoOpen", kInPlayer, "AutoOpen = True", nullptr},
                    TIgnoredCase{"Position", kInForm, "Position = poScreenCenter", nullptr},
                    TIgnoredCase{"Cursor", kInButton, "Cursor = -21", nullptr},
                    TIgnoredCase{"Hint", kInButton, "Hint = 'Starts the program'", nullptr},
                    TIgnoredCase{"HelpContext", kInButton, "HelpContext = 12", nullptr},
                    TIgnoredCase{"Font_Charset_by_name", kInForm, "Font.Charset = DEFAULT_CHARSET", nullptr},
                    TIgnoredCase{"Font_Charset_by_number", kInButton, "Font.Charset = 0", nullptr},
                    TIgnoredCase{"Scaled_not_a_boolean", kInForm, "Scaled = 1",
                                 "line 3: PropertyForm.Scaled: True or False expected, found an integer"},
                    TIgnoredCase{"TextHeight_not_a_number", kInForm, "TextHeight = '13'",
                                 "PropertyForm.TextHeight: Integer expected, found a string"},
                    TIgnoredCase{"AutoOpen_not_a_boolean", kInPlayer, "AutoOpen = 1",
                                 "PropertyForm.Player.AutoOpen: True or False expected, found an integer"},
                    TIgnoredCase{"Position_not_a_position", kInForm, "Position = poCentre",
                                 "PropertyForm.Position: Invalid property value poCentre"},
                    TIgnoredCase{"TabOrder_not_a_number", kInPlayer, "TabOrder = First",
                                 "PropertyForm.Player.TabOrder: Integer expected, found an identifier"},
                    TIgnoredCase{"Hint_not_a_string", kInButton, "Hint = 3",
                                 "PropertyForm.Button.Hint: String expected, found an integer"},
                    TIgnoredCase{"Font_Charset_not_a_name_or_number", kInButton, "Font.Charset = 'x'",
                                 "PropertyForm.Button.Font.Charset: Integer expected, found a string"},
                    // Only where a class accepts the setting: a button has no tab order here.
                    TIgnoredCase{"TabOrder_of_a_button", kInButton, "TabOrder = 1",
                                 "PropertyForm.Button.TabOrder: THighlightButton has no property TabOrder"}),
    CaseName());

TEST(PublishedMembers, AreBoundByNameAndTheirHandlersCallTheMethods) {
  TPropertyForm form(nullptr);
  form.Load(Layout(kInButton, "OnMousePress = ButtonClick"));
  ASSERT_NE(form.Player, nullptr);
  ASSERT_NE(form.Button, nullptr);
  EXPECT_EQ(form.Player->Name(), "Player");
  EXPECT_EQ(form.Button->Name(), "Button");
  form.Button->OnClick()(form.Button);
  form.Button->OnMousePress()(form.Button);
  EXPECT_EQ(form.Clicks, 2);
  form.Close();
  EXPECT_EQ(form.Closes, 1);
}

// The creation handler runs before the window is made, and the window is made where it put the
// bounds, so that a centred window is never first made at its stored place and then moved.
TEST(FormCreation, RunsTheCreationHandlerFirstAndMakesTheWindowAtTheBoundsItSets) {
  TPropertyForm form(nullptr);
  form.Load(Layout(kInForm, "OnCreate = FormCreate"));
  EXPECT_FALSE(form.WindowAtCreate);
  ASSERT_TRUE(form.HandleAllocated());
  EXPECT_FALSE(IsWindowVisible(form.Handle()));
  RECT r;
  GetWindowRect(form.Handle(), &r);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.right - r.left, 200);
  EXPECT_EQ(r.bottom - r.top, 100);
}

TEST(PublishedProperties, ReadTheirConstructionValuesAndWriteThroughTheirSetters) {
  // The form's one-line properties: construction values, then each write.
  TForm form(nullptr);
  EXPECT_EQ(form.BorderStyle(), bsSizeable);
  EXPECT_EQ(form.Color(), clBtnFace);
  EXPECT_FALSE(form.OnCreate());
  form.SetBorderStyle(bsDialog);
  form.SetColor(clRed);
  form.SetOnPaint([](TObject*) {});
  EXPECT_EQ(form.BorderStyle(), bsDialog);
  EXPECT_EQ(form.Color(), clRed);
  EXPECT_TRUE(form.OnPaint());
}
