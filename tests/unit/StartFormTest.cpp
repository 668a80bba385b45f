// The launcher window read from the real stored layout.
#include <gtest/gtest.h>

#include "CaseName.h"
#include "ReadError.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "LauncherFixture.h"
#include "TestSupport.h"
#include "Unit1.h"

namespace {

// The fixture gives each test a launcher window of its own, loaded from the layout but not yet
// shown. Tests that read the screen or close the window call Show first.
class StartFormTest : public testing::Test {
protected:
  // GoogleTest builds a new fixture object for each test, so this initializer runs before each
  // test body and no test sees a window that another one changed. The pointer destroys the window
  // with the fixture.
  std::unique_ptr<TStartForm> Form = LoadLauncherWindow();
};

struct TExpectedComponent {
  const char* Name;
  const char* Class;
  int Left, Top, Width, Height;
  bool Visible;
};

// Row order matters: row i is compared with Components(i), so a component moved in the layout must
// move here too. Positions are in the form's client coordinates.
const TExpectedComponent kComponents[] = {
    {"BackgroundImage", "TImage", 0, 0, 600, 450, false},
    {"InstallButton", "THighlightButton", 504, 24, 73, 73, true},
    {"PlayMusicButton", "THighlightButton", 504, 216, 73, 73, true},
    {"ExitButton", "THighlightButton", 504, 352, 73, 73, true},
    {"RunButton", "THighlightButton", 504, 120, 73, 73, true},
    {"SoundPlayer", "TMediaPlayer", 112, 280, 253, 30, false},
    {"CDPlayer", "TMediaPlayer", 112, 328, 253, 30, false},
    {"MTROP", "THighlightButton", 24, 24, 73, 73, true},
};

}  // namespace

TEST_F(StartFormTest, ComponentsComeFromTheLayoutInItsOrder) {
  // Fatal on purpose: the loop below indexes both the form's components and the table up to 7.
  ASSERT_EQ(Form->ComponentCount(), 8);
  for (int i = 0; i < 8; ++i) {
    const TExpectedComponent& e = kComponents[i];
    SCOPED_TRACE(e.Name);
    auto* c = dynamic_cast<TControl*>(Form->Components(i));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Name(), e.Name);
    EXPECT_EQ(c->ClassName(), e.Class);
    EXPECT_EQ(c->Left(), e.Left);
    EXPECT_EQ(c->Top(), e.Top);
    EXPECT_EQ(c->Width(), e.Width);
    EXPECT_EQ(c->Height(), e.Height);
    EXPECT_EQ(c->Visible(), e.Visible);
    EXPECT_EQ(c->Parent(), Form.get());
  }
  // The form's members must point at the very objects in the component list, not at others of the
  // same name; the first and last are checked.
  EXPECT_EQ(Form->BackgroundImage, Form->Components(0));
  EXPECT_EQ(Form->MTROP, Form->Components(7));
  EXPECT_EQ(Form->BackgroundImage->Align(), alClient);
  // The picture is exactly as large as the client area, so a picture pixel and a window pixel have
  // the same coordinates. The painting test below relies on this.
  EXPECT_EQ(Form->BackgroundImage->Picture()->Width(), 600);
  EXPECT_EQ(Form->BackgroundImage->Picture()->Height(), 450);
  EXPECT_EQ(Form->SoundPlayer->DeviceType(), dtWaveAudio);
  EXPECT_EQ(Form->SoundPlayer->FileName(), "Click.dat");
  EXPECT_EQ(Form->CDPlayer->DeviceType(), dtCDAudio);
  EXPECT_EQ(Form->CDPlayer->FileName(), "");
  for (TMediaPlayer* p : {Form->SoundPlayer, Form->CDPlayer}) {
    EXPECT_TRUE(p->AutoRewind());
    EXPECT_FALSE(p->Shareable());
  }
}

TEST_F(StartFormTest, ButtonsCarryTheLauncherSettingsAndHandlers) {
  for (THighlightButton* b : LauncherButtons(*Form)) {
    SCOPED_TRACE(b->Name());
    EXPECT_FALSE(b->Selected());
    EXPECT_EQ(b->Mode(), hbmNormal);
    EXPECT_EQ(b->HighlightColor(), clRed);
    EXPECT_EQ(b->SelectedTextColor(), clSilver);
    EXPECT_EQ(b->Glyphs(), 1);
    EXPECT_EQ(b->GlyphXoff(), 0);
    EXPECT_EQ(b->GlyphYoff(), 0);
    EXPECT_FALSE(b->GlyphTransparent());  // construction value True: the layout's value wins
    EXPECT_TRUE(b->OffsetOnDown());
    EXPECT_FALSE(b->EraseBackground());  // construction value True: the layout's value wins
    EXPECT_TRUE(b->DrawFrame());
    EXPECT_EQ(b->TextXoff(), 10);
    EXPECT_EQ(b->TextYoff(), 0);
    EXPECT_FALSE(b->TextShadow());
    EXPECT_EQ(b->Alignment(), taLeftJustify);
    EXPECT_EQ(b->Caption(), "");
    // The glyph is as large as the button itself, 73 by 73.
    EXPECT_EQ(b->Glyph()->Width(), 73);
    EXPECT_EQ(b->Glyph()->Height(), 73);
    EXPECT_EQ(b->Glyph()->BitCount(), 24);
    // These only check that a handler is attached or absent, not which one it is.
    EXPECT_TRUE(b->OnClick());
    EXPECT_TRUE(b->OnMousePress());
    EXPECT_FALSE(b->OnHighlight());
    EXPECT_TRUE(b->ParentFont());
    EXPECT_EQ(b->Font()->Name(), "MS Sans Serif");
    // In Windows fonts a negative height gives the character height, without the internal leading
    // that a positive cell height includes.
    EXPECT_EQ(b->Font()->Height(), -11);
  }
  EXPECT_TRUE(Form->OnCreate());
  EXPECT_TRUE(Form->OnPaint());
  EXPECT_TRUE(Form->OnClose());
}

TEST_F(StartFormTest, WindowIsABorderlessPopupCentredBeforeItIsShown) {
  EXPECT_EQ(Form->Caption(), "StartForm");
  EXPECT_EQ(Form->BorderStyle(), bsNone);
  HWND hwnd = Form->Handle();
  EXPECT_FALSE(IsWindowVisible(hwnd));
  const LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE);
  EXPECT_TRUE(style & WS_POPUP);
  // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME, so a plain border alone fails this
  // check as well.
  EXPECT_FALSE(style & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU));
  EXPECT_EQ(GetWindow(hwnd, GW_OWNER), Application->Handle());
  RECT r, c;
  GetWindowRect(hwnd, &r);
  GetClientRect(hwnd, &c);
  const int sw = Screen.Width(), sh = Screen.Height();
  EXPECT_EQ(r.left, (sw - 600) / 2);
  // On a 1024 by 768 screen the window is expected at left (1024 - 600) / 2 = 212 and top (768 -
  // 450) / 2 - 13 = 146.
  EXPECT_EQ(r.top, (sh - 450) / 2 - 13);
  EXPECT_EQ(r.right - r.left, 600);
  EXPECT_EQ(r.bottom - r.top, 450);
  // A client area as large as the whole window shows that no frame takes any space.
  EXPECT_EQ(c.right, 600);
  EXPECT_EQ(c.bottom, 450);
  // The form's own record of its place must agree with where the system really put the window.
  EXPECT_EQ(Form->Left(), r.left);
  EXPECT_EQ(Form->Top(), r.top);
}

TEST_F(StartFormTest, NeverErasesAndPaintsTheBackgroundPicture) {
  // The erase answer: "erased", with nothing drawn.
  const TEraseProbe erase = ProbeErase(Form->Handle());
  // A nonzero answer to the erase message tells Windows that the background needs no further
  // erasing.
  EXPECT_EQ(erase.Answer, 1);
  EXPECT_TRUE(erase.PixelKept);

  // The window must be visible and its paint messages handled before the pixels are read back from
  // it.
  Form->Show();
  PumpMessages();
  HDC dc = GetDC(Form->Handle());
  TBitmap& picture = *Form->BackgroundImage->Picture();
  // The points include the first and last pixel of the picture, and all lie clear of the buttons,
  // which would cover it: 490 is left of the right-hand column, which starts at 504.
  for (POINT p : {POINT{0, 0}, POINT{300, 200}, POINT{599, 449}, POINT{490, 10}, POINT{110, 300}}) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    EXPECT_EQ(static_cast<std::uint32_t>(GetPixel(dc, p.x, p.y)), picture.Pixel(p.x, p.y));
  }
  ReleaseDC(Form->Handle(), dc);
}

TEST_F(StartFormTest, ExitPausesHalfASecondThenCloses) {
  using std::chrono::milliseconds;
  using std::chrono::steady_clock;
  Form->Show();
  PumpMessages();
  // The zero time point means "not closed yet"; the check after the click relies on it.
  steady_clock::time_point closed{};
  // This replaces the layout's own close handler. It leaves the close action as it was passed in,
  // so the form's default decides what the close does.
  Form->SetOnClose([&](TObject*, TCloseAction&) { closed = steady_clock::now(); });
  const auto start = steady_clock::now();
  // The handler is called directly and returns only after the pause and the close, so no message
  // loop is needed before the times are compared.
  Form->ExitButtonClick(Form->ExitButton);
  const auto elapsed = steady_clock::now() - start;
  ASSERT_NE(closed, steady_clock::time_point{}) << "the window was not closed";
  // The cast drops fractions, so 499.9 ms counts as 499 and fails.
  EXPECT_GE(std::chrono::duration_cast<milliseconds>(closed - start).count(), 500) << "closed before the pause ended";
  // The pause is half a second, not seconds: the bound leaves a loaded machine all the time it
  // may need; the time is printed.
  EXPECT_LT(elapsed, Scaled(std::chrono::seconds(5))) << "a pause of seconds";
  std::printf("exit: closed %lld ms after the click\n",
              static_cast<long long>(std::chrono::duration_cast<milliseconds>(elapsed).count()));
  // Not the main form here, so the close hides it instead of ending the program.
  EXPECT_FALSE(IsWindowVisible(Form->Handle()));
}

// --- damaged layouts --------------------------------------------------------------------------

namespace {

// Changes only the first match. Text that is not found is reported as a failure without ending the
// test, and the text comes back unchanged.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at == std::string::npos) ADD_FAILURE() << "fixture text not found: " << from;
  else text.replace(at, from.size(), to);
  return text;
}

// A damage of the stored layout: a piece of its text replaced, or a picture file read short.
struct TDamagedLayout {
  const char* Name;
  const char* From;  // the first place of this text in the layout ...
  const char* To;    // ... becomes this; no change of the text when From is null
  const char* Expected;
  // Rows that leave this out get null, and their picture files are read whole.
  const char* HalvedFile = nullptr;  // a picture file that reads as its first half only
};

class DamagedLayout : public testing::TestWithParam<TDamagedLayout> {};

}  // namespace

TEST_P(DamagedLayout, GivesAnErrorThatNamesTheProblem) {
  const TDamagedLayout& row = GetParam();
  TLayoutSource source = ResourceLayout("TSTARTFORM");
  if (row.From) source.Text = Replace(source.Text, row.From, row.To);
  if (row.HalvedFile) {
    // The old reader is captured by value before the assignment replaces it; a reference to
    // source.ReadFile would make the new reader call itself without end.
    source.ReadFile = [read = source.ReadFile, name = std::string(row.HalvedFile)](const std::string& file) {
      // The span only views the bytes, so halving it copies nothing and leaves the stored picture
      // unchanged.
      const std::span<const std::uint8_t> bytes = read(file);
      return file == name ? bytes.first(bytes.size() / 2) : bytes;
    };
  }
  auto* form = new TStartForm(Application);
  ExpectReadError([&] { form->Load(source); }, row.Expected);
  // The destructor has to cope with a form whose loading stopped part way.
  delete form;
}

// Because only the first match changes, the Glyphs row hits InstallButton, the first button in the
// layout. In the spelled-out pictures the first four bytes are the count, lowest byte first:
// 05000000 announces 5 bytes, but 01020304 is only 4, and 0102 is too short to hold a count. A
// component of the wrong class fails at the first property that class lacks, before its member is
// checked; the row with a TImage named ExitButton therefore gives it just Left, to reach the
// member check.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedLayout,
    testing::Values(
        TDamagedLayout{"unknown_class", "BackgroundImage: TImage", "BackgroundImage: TPicture",
                       "line 18: unknown class TPicture of BackgroundImage"},
        TDamagedLayout{"unknown_property", "    OnClick = ExitButtonClick", "    Colour = clRed",
                       "StartForm.ExitButton.Colour: THighlightButton has no property Colour"},
        TDamagedLayout{"bad_value", "    Glyphs = 1", "    Glyphs = True",
                       "StartForm.InstallButton.Glyphs: Integer expected, found an identifier"},
        TDamagedLayout{"alignment_not_supported", "Align = alClient", "Align = alTop",
                       "line 23: StartForm.BackgroundImage.Align: alTop is not supported"},
        TDamagedLayout{"bad_enumeration", "bsNone", "bsRound", "StartForm.BorderStyle: Invalid property value bsRound"},
        TDamagedLayout{"unknown_handler", "OnClick = MTROPClick", "OnClick = MTROPPress",
                       "StartForm.MTROP.OnClick: Unknown handler MTROPPress"},
        TDamagedLayout{"truncated_picture", nullptr, nullptr,
                       "StartForm.RunButton.Glyph.Data: Bad packed picture: data cut short", "glyph-run.bmp"},
        TDamagedLayout{"spelled_out_picture_count_too_large", "file 'glyph-exit.bmp'", "{0500000001020304}",
                       "StartForm.ExitButton.Glyph.Data: Bad picture: byte count 5 but 4 bytes follow"},
        TDamagedLayout{"spelled_out_picture_without_count", "file 'glyph-exit.bmp'", "{0102}",
                       "StartForm.ExitButton.Glyph.Data: Bad picture: no byte count"},
        TDamagedLayout{"missing_picture_file", "glyph-exit.bmp", "glyph-quit.bmp", "Resource glyph-quit.bmp not found"},
        TDamagedLayout{"missing_component", "object MTROP: THighlightButton", "object Demo: THighlightButton",
                       "The layout has no component MTROP"},
        TDamagedLayout{"wrong_class_for_member", "CDPlayer: TMediaPlayer", "CDPlayer: TImage",
                       "StartForm.CDPlayer.DeviceType: TImage has no property DeviceType"},
        // A picture holder where the form's button is, whose properties all read: the button's own
        // move to a component that the form has no member for.
        TDamagedLayout{"member_of_another_class", "  object ExitButton: THighlightButton\n",
                       "  object ExitButton: TImage\n    Left = 504\n  end\n  object ExitAside: THighlightButton\n",
                       "Component ExitButton is a TImage, not a THighlightButton"},
        // The root object's end: the only line that starts with "end".
        TDamagedLayout{"truncated_text", "\nend\n", "\n", "'end' expected before the end of the text"}),
    CaseName());
