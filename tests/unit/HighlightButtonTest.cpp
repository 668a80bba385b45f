// THighlightButton: construction, properties and their repaint rule, the selection rule.
#include <gtest/gtest.h>

#include "CaseName.h"
#include "TestBmp.h"

#include <windows.h>

#include "Forms.h"
#include "TestSupport.h"
#include "Thighbut.h"

namespace {

// A button on a shown host form, with no pending repaint at the start of each test.
class ButtonTest : public testing::Test {
protected:
  void SetUp() override {
    Host = NewHostForm();
    button = NewChildButton<THighlightButton>(Host);
    ClearRepaint(button->Handle());
  }
  void TearDown() override { delete Host; }
  bool Repainted() { return RepaintPending(button->Handle()); }
  // Lights the button as the pointer does, and clears the repaint that it asked for.
  void Light() {
    MoveOnto(button);
    ClearRepaint(button->Handle());
  }
  TForm* Host = nullptr;
  THighlightButton* button = nullptr;
};

}  // namespace

TEST(HighlightButton, ConstructionValues) {
  THighlightButton b(nullptr);
  EXPECT_EQ(b.Left(), 0);
  EXPECT_EQ(b.Top(), 0);
  EXPECT_EQ(b.Width(), 130);
  EXPECT_EQ(b.Height(), 33);
  EXPECT_EQ(b.Caption(), "");
  EXPECT_TRUE(b.Glyph()->Empty());
  EXPECT_EQ(b.Glyphs(), 1);
  EXPECT_EQ(b.TextXoff(), 10);
  EXPECT_EQ(b.TextYoff(), 0);
  EXPECT_EQ(b.GlyphXoff(), 0);
  EXPECT_EQ(b.GlyphYoff(), 0);
  EXPECT_EQ(b.HighlightColor(), clRed);
  EXPECT_EQ(b.SelectedTextColor(), clSilver);
  EXPECT_TRUE(b.GlyphTransparent());
  EXPECT_TRUE(b.EraseBackground());
  EXPECT_TRUE(b.DrawFrame());
  EXPECT_TRUE(b.OffsetOnDown());
  EXPECT_FALSE(b.TextShadow());
  EXPECT_FALSE(b.Selected());
  EXPECT_FALSE(b.Highlighted());
  EXPECT_FALSE(b.MouseHeld());
  EXPECT_EQ(b.Mode(), hbmNormal);
  EXPECT_EQ(b.Alignment(), taLeftJustify);
  EXPECT_FALSE(b.OnClick());
  EXPECT_FALSE(b.OnMousePress());
  EXPECT_FALSE(b.OnHighlight());
  EXPECT_FALSE(b.HandleAllocated());
}

TEST(HighlightButton, NameDoesNotBecomeTheCaption) {
  THighlightButton b(nullptr);
  b.SetName("InstallButton");
  EXPECT_EQ(b.Caption(), "");
}

TEST(HighlightButton, GlyphsOutsideOneToThreeStoreOne) {
  THighlightButton b(nullptr);
  for (auto [given, stored] : {std::pair{0, 1}, {-5, 1}, {4, 1}, {3, 3}, {2, 2}, {1, 1}}) {
    b.SetGlyphs(given);
    EXPECT_EQ(b.Glyphs(), stored) << given;
  }
}

TEST(HighlightButton, GlyphIsCopiedOnWriteAndNoneEmptiesIt) {
  THighlightButton b(nullptr);
  TBitmap source;
  source.SetSize(20, 10);
  b.SetGlyph(&source);
  EXPECT_EQ(b.Glyph()->Width(), 20);
  EXPECT_NE(b.Glyph(), &source);
  source.SetSize(5, 5);
  EXPECT_EQ(b.Glyph()->Width(), 20);
  EXPECT_EQ(b.Glyph()->Height(), 10);
  b.SetGlyph(nullptr);
  EXPECT_TRUE(b.Glyph()->Empty());
}

namespace {

struct TWriteCase {
  const char* Name;
  std::function<void(THighlightButton&)> Write;
  bool Repaints;
};

class PropertyWrite : public ButtonTest, public testing::WithParamInterface<TWriteCase> {};

}  // namespace

TEST_P(PropertyWrite, RepaintsOnlyThroughASetter) {
  GetParam().Write(*button);
  EXPECT_EQ(Repainted(), GetParam().Repaints);
}

INSTANTIATE_TEST_SUITE_P(
    Properties, PropertyWrite,
    testing::Values(TWriteCase{"GlyphXoff", [](auto& b) { b.SetGlyphXoff(3); }, true},
                    TWriteCase{"GlyphYoff", [](auto& b) { b.SetGlyphYoff(-2); }, true},
                    TWriteCase{"Glyphs", [](auto& b) { b.SetGlyphs(2); }, true},
                    TWriteCase{"Glyphs_out_of_range", [](auto& b) { b.SetGlyphs(7); }, true},
                    TWriteCase{"GlyphTransparent", [](auto& b) { b.SetGlyphTransparent(false); }, true},
                    TWriteCase{"EraseBackground", [](auto& b) { b.SetEraseBackground(false); }, true},
                    TWriteCase{"DrawFrame", [](auto& b) { b.SetDrawFrame(false); }, true},
                    TWriteCase{"TextXoff", [](auto& b) { b.SetTextXoff(4); }, true},
                    TWriteCase{"TextYoff", [](auto& b) { b.SetTextYoff(4); }, true},
                    TWriteCase{"TextShadow", [](auto& b) { b.SetTextShadow(true); }, true},
                    TWriteCase{"Alignment", [](auto& b) { b.SetAlignment(taCenter); }, true},
                    TWriteCase{"Glyph",
                               [](auto& b) {
                                 TBitmap g;
                                 g.SetSize(4, 4);
                                 b.SetGlyph(&g);
                               },
                               true},
                    TWriteCase{"Caption", [](auto& b) { b.SetCaption("Play"); }, true},
                    TWriteCase{"Caption_same_text", [](auto& b) { b.SetCaption(""); }, true},
                    TWriteCase{"Font",
                               [](auto& b) {
                                 TFont f;
                                 f.SetHeight(-20);
                                 b.SetFont(&f);
                               },
                               true},
                    TWriteCase{"Mode", [](auto& b) { b.SetMode(hbmRadio); }, false},
                    TWriteCase{"HighlightColor", [](auto& b) { b.SetHighlightColor(clBlack); }, false},
                    TWriteCase{"SelectedTextColor", [](auto& b) { b.SetSelectedTextColor(clBlack); }, false},
                    TWriteCase{"OffsetOnDown", [](auto& b) { b.SetOffsetOnDown(false); }, false},
                    TWriteCase{"OnClick", [](auto& b) { b.SetOnClick([](TObject*) {}); }, false}),
    CaseName());

namespace {

struct TSelectionCase {
  const char* Name;
  bool Selected, Highlighted;  // before
  bool Write;
  bool Repaints;
};

class SelectionRule : public ButtonTest, public testing::WithParamInterface<TSelectionCase> {};

}  // namespace

TEST_P(SelectionRule, ClearingClearsTheHighlightAndOnlyChangesRepaint) {
  const TSelectionCase& c = GetParam();
  if (c.Highlighted) Light();
  if (c.Selected) button->SetSelected(true);  // keeps the highlight
  ClearRepaint(button->Handle());
  ASSERT_EQ(button->Highlighted(), c.Highlighted);
  button->SetSelected(c.Write);
  EXPECT_EQ(button->Selected(), c.Write);
  EXPECT_EQ(button->Highlighted(), c.Write && c.Highlighted);
  EXPECT_EQ(Repainted(), c.Repaints);
  EXPECT_FALSE(button->MouseHeld());
}

INSTANTIATE_TEST_SUITE_P(Cases, SelectionRule,
                         testing::Values(TSelectionCase{"clear_when_only_lit", false, true, false, true},
                                         TSelectionCase{"clear_when_plain", false, false, false, false},
                                         TSelectionCase{"set_when_selected", true, false, true, false},
                                         TSelectionCase{"set_when_plain", false, false, true, true},
                                         TSelectionCase{"set_when_lit_keeps_the_highlight", false, true, true, true},
                                         TSelectionCase{"clear_when_selected_and_lit", true, true, false, true}),
                         CaseName());

TEST_F(ButtonTest, OpaqueWindowThatAcceptsDoubleClicks) {
  HWND hwnd = button->Handle();
  EXPECT_TRUE(GetClassLongPtrA(hwnd, GCL_STYLE) & CS_DBLCLKS);
  const TEraseProbe erase = ProbeErase(hwnd);
  EXPECT_EQ(erase.Answer, 1);
  EXPECT_TRUE(erase.PixelKept);
}

TEST_F(ButtonTest, FontFollowsTheParentUntilAssigned) {
  Host->Font()->SetHeight(-15);
  EXPECT_EQ(button->Font()->Height(), -15);
  EXPECT_TRUE(button->ParentFont());
  TFont own;
  own.SetName("Arial");
  button->SetFont(&own);
  EXPECT_FALSE(button->ParentFont());
  Host->Font()->SetHeight(-20);
  EXPECT_EQ(button->Font()->Height(), -11);
  EXPECT_EQ(button->Font()->Name(), "Arial");
}

namespace {
// Exposes the palette query, as a derived class may.
class TPaletteProbe : public THighlightButton {
public:
  using THighlightButton::THighlightButton;
  HPALETTE Palette() { return GetPalette(); }
};

std::vector<std::uint8_t> EightBitBmp() {
  // 2 x 1 pixels, 8 bits, a two-colour table.
  std::vector<std::uint8_t> b = BlankBmp(2, 1, 8, 2);
  b[54 + 2] = 0xFF;  // entry 0: red
  b[58 + 0] = 0xFF;  // entry 1: blue
  b[63] = 1;
  return b;
}
}  // namespace

TEST(HighlightButton, PaletteComesFromTheGlyphColourTable) {
  TPaletteProbe b(nullptr);
  EXPECT_EQ(b.Palette(), nullptr);  // empty glyph
  auto bytes = EightBitBmp();
  b.Glyph()->LoadFromBmp(bytes.data(), bytes.size());
  HPALETTE palette = b.Palette();
  ASSERT_NE(palette, nullptr);
  PALETTEENTRY entries[2];
  ASSERT_EQ(GetPaletteEntries(palette, 0, 2, entries), 2u);
  EXPECT_EQ(entries[0].peRed, 0xFF);
  EXPECT_EQ(entries[1].peBlue, 0xFF);
  TBitmap truecolor;
  truecolor.SetSize(3, 3);
  b.SetGlyph(&truecolor);
  EXPECT_EQ(b.Palette(), nullptr);
}
