#include <gtest/gtest.h>

#include "CaseName.h"
#include "ReadError.h"

#include "LayoutText.h"
#include "SysUtils.h"

TEST(LayoutText, ReadsObjectsPropertiesAndEveryKindOfValue) {
  const TLayoutObject root = ParseLayoutText(
      "object Main: TMain\n"
      "  Left = -17\n"
      "  Color = $00FF8000\n"
      "  Caption = 'it''s' + #13#10'two'\n"
      "  Font.Style = [fsBold, fsItalic]\n"
      "  Empty = []\n"
      "  Visible = False\n"
      "  Glyph.Data = {\n    0400 0000\n  41424344}\n"
      "  Picture.Data = file 'background.bmp'\n"
      "  object Child: TChild\n"
      "    Tag = 7\n"
      "  end\n"
      "end\n");
  EXPECT_EQ(root.Name, "Main");
  EXPECT_EQ(root.ClassName, "TMain");
  ASSERT_EQ(root.Properties.size(), 8u);
  EXPECT_EQ(root.Properties[0].Value.Integer, -17);
  EXPECT_EQ(root.Properties[1].Value.Integer, 0x00FF8000);
  EXPECT_EQ(root.Properties[2].Value.Text, "it's\r\ntwo");
  EXPECT_EQ(root.Properties[3].Name, "Font.Style");
  EXPECT_EQ(root.Properties[3].Value.Items, (std::vector<std::string>{"fsBold", "fsItalic"}));
  EXPECT_TRUE(root.Properties[4].Value.Items.empty());
  EXPECT_EQ(root.Properties[5].Value.Kind, TLayoutValue::vkIdent);
  EXPECT_EQ(root.Properties[6].Value.Bytes, (std::vector<std::uint8_t>{4, 0, 0, 0, 'A', 'B', 'C', 'D'}));
  EXPECT_EQ(root.Properties[7].Value.Kind, TLayoutValue::vkFile);
  EXPECT_EQ(root.Properties[7].Value.Text, "background.bmp");
  ASSERT_EQ(root.Children.size(), 1u);
  EXPECT_EQ(root.Children[0].Name, "Child");
  EXPECT_EQ(root.Children[0].Line, 12);
}

namespace {

struct TBadText {
  const char* Name;
  const char* Text;
  const char* Expected;  // part of the error message
};

class LayoutTextErrors : public testing::TestWithParam<TBadText> {};

}  // namespace

TEST_P(LayoutTextErrors, NameTheLineAndTheFault) {
  ExpectReadError([&] { ParseLayoutText(GetParam().Text); }, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutTextErrors,
    testing::Values(TBadText{"empty", "", "line 1: identifier expected"},
                    TBadText{"missing_end", "object A: TA\n  Left = 1\n", "line 3: 'end' expected"},
                    TBadText{"no_value", "object A: TA\n  Left = )\nend", "line 2: unexpected character ')'"},
                    TBadText{"huge_integer", "object A: TA\n  Left = 99999999999\nend", "line 2: integer out of range"},
                    TBadText{"unterminated_string", "object A: TA\n  Caption = 'abc\nend",
                             "line 2: unterminated string"},
                    TBadText{"odd_hex", "object A: TA\n  D = {ABC}\nend", "odd number of hex digits"},
                    TBadText{"bad_hex", "object A: TA\n  D = {AZ}\nend", "bad character 'Z'"},
                    TBadText{"trailing_text", "object A: TA\nend\nobject B: TB\nend", "line 3: text after the end"},
                    TBadText{"too_deep",
                             "object A: TA object A: TA object A: TA object A: TA object A: TA object A: TA "
                             "object A: TA object A: TA object A: TA object A: TA object A: TA object A: TA "
                             "object A: TA object A: TA object A: TA object A: TA object A: TA end",
                             "nested too deeply"}),
    CaseName());
