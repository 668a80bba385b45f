#include <gtest/gtest.h>

#include "CaseName.h"
#include "ReadError.h"

#include "LayoutText.h"
#include "SysUtils.h"

#include <cstdint>
#include <limits>
#include <vector>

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
                    TBadText{"no_value_after_crlf", "object A: TA\r\n  Left = )\r\nend", "line 2: unexpected character ')'"},
                    TBadText{"no_value_after_a_comment", "object A: TA // x\n  Left = )\nend",
                             "line 2: unexpected character ')'"},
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

namespace {

// Text written in any of the forms that a layout file may take: CRLF line ends (a checkout on
// Windows), hexadecimal digits in either case, hexadecimal values with the top bit set (system
// colours are written so), comments, keywords in any case. Each row has a property Left, binary
// data D and a child object, whose line must be counted right.
struct TTextForm {
  const char* Name;
  const char* Text;
  std::int32_t Left;
  std::vector<std::uint8_t> Data;
  int ChildLine;
};

class LayoutTextForms : public testing::TestWithParam<TTextForm> {};

}  // namespace

TEST_P(LayoutTextForms, AreReadAsTheirPlainForm) {
  const TTextForm& row = GetParam();
  const TLayoutObject root = ParseLayoutText(row.Text);
  ASSERT_EQ(root.Properties.size(), 2u);
  EXPECT_EQ(root.Properties[0].Name, "Left");
  EXPECT_EQ(root.Properties[0].Value.Integer, row.Left);
  EXPECT_EQ(root.Properties[1].Name, "D");
  EXPECT_EQ(root.Properties[1].Value.Bytes, row.Data);
  ASSERT_EQ(root.Children.size(), 1u);
  EXPECT_EQ(root.Children[0].Name, "B");
  EXPECT_EQ(root.Children[0].Line, row.ChildLine);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutTextForms,
    testing::Values(
        TTextForm{"plain", "object A: TA\n  Left = 12\n  D = {0A0B}\n  object B: TB\n  end\nend\n", 12, {10, 11}, 4},
        TTextForm{"crlf_line_ends", "object A: TA\r\n  Left = 12\r\n  D = {0A0B}\r\n  object B: TB\r\n  end\r\nend\r\n",
                  12, {10, 11}, 4},
        TTextForm{"lowercase_hex", "object A: TA\n  Left = $00ff80e0\n  D = {0a0b\n  fe}\n  object B: TB\n  end\nend",
                  0x00FF80E0, {10, 11, 0xFE}, 5},
        TTextForm{"top_bit_set", "object A: TA\n  Left = $80000000\n  D = {}\n  object B: TB\n  end\nend",
                  std::numeric_limits<std::int32_t>::min(), {}, 4},
        TTextForm{"all_bits_set_is_minus_one", "object A: TA\n  Left = $FFFFFFFF\n  D = {FF}\n  object B: TB\n  end\nend",
                  -1, {0xFF}, 4},
        TTextForm{"system_colour_in_hex", "object A: TA\n  Left = $FF000005\n  D = {}\n  object B: TB\n  end\nend",
                  static_cast<std::int32_t>(0xFF000005u), {}, 4},
        TTextForm{"comments_keep_their_line_ends",
                  "// the window\nobject A: TA // its class\n  Left = 12 // pixels\n  //\n  D = {0A0B}\n"
                  "  object B: TB\n  end\nend // last",
                  12, {10, 11}, 6},
        TTextForm{"keywords_in_any_case", "Object A: TA\n  Left = 12\n  D = {0A0B}\n  OBJECT B: TB\n  End\nEND", 12,
                  {10, 11}, 4}),
    CaseName());
