// The text form of a stored layout: the classic object text
//
//   object StartForm: TStartForm
//     Caption = 'StartForm'
//     Font.Height = -11
//     object ExitButton: THighlightButton
//       Glyph.Data = file 'glyph-exit.bmp'
//     end
//   end
//
// Values: integers (decimal, or $hex), strings ('it''s', #13 codes, joined with +), identifiers
// (True, clRed, bsNone, handler names), sets ([fsBold]), binary data ({ hex digits }) and picture
// file references (file 'name.bmp'), which the reader resolves to the same bytes that binary data
// would spell out. Parsing needs no Windows, so it also builds natively.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "SysUtils.h"

struct TLayoutValue {
  enum TKind { vkInteger, vkString, vkIdent, vkSet, vkBinary, vkFile };
  TKind Kind = vkInteger;
  std::int32_t Integer = 0;
  std::string Text;                 // string, identifier or file name
  std::vector<std::string> Items;   // set members
  std::vector<std::uint8_t> Bytes;  // binary data
};

struct TLayoutProperty {
  std::string Name;  // may be qualified: Font.Height, Glyph.Data
  TLayoutValue Value;
  int Line = 0;
};

struct TLayoutObject {
  std::string Name;
  std::string ClassName;
  int Line = 0;
  std::vector<TLayoutProperty> Properties;
  std::vector<TLayoutObject> Children;
};

// Deepest nesting of objects that the parser accepts.
constexpr int kMaxLayoutDepth = 16;

// Parses a whole layout text with one root object. Throws EReadError naming the line and the fault.
TLayoutObject ParseLayoutText(std::string_view text);

// The error for a fault at a line of the layout text: "Layout line N: what".
EReadError LayoutError(int line, const std::string& what);

const char* LayoutValueKindName(TLayoutValue::TKind kind);
