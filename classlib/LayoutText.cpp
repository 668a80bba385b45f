#include "LayoutText.h"

#include <cctype>
#include <cstdlib>
#include <limits>

#include "SysUtils.h"

namespace {

class TParser {
public:
  explicit TParser(std::string_view text) : FText(text) {}

  TLayoutObject ParseRoot() {
    SkipSpace();
    TLayoutObject root = ParseObject(1);
    SkipSpace();
    if (FPos < FText.size()) Fail("text after the end of the root object");
    return root;
  }

private:
  std::string_view FText;
  size_t FPos = 0;
  int FLine = 1;

  [[noreturn]] void Fail(const std::string& what) const {
    throw EReadError("Layout line " + std::to_string(FLine) + ": " + what);
  }

  bool AtEnd() const { return FPos >= FText.size(); }
  char Peek() const { return AtEnd() ? '\0' : FText[FPos]; }

  void SkipSpace() {
    while (!AtEnd()) {
      char c = FText[FPos];
      if (c == '\n') {
        ++FLine;
        ++FPos;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++FPos;
      } else if (c == '/' && FPos + 1 < FText.size() && FText[FPos + 1] == '/') {
        while (!AtEnd() && FText[FPos] != '\n') ++FPos;
      } else {
        break;
      }
    }
  }

  static bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
  static bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

  std::string Ident() {
    SkipSpace();
    if (!IsIdentStart(Peek())) Fail("identifier expected");
    size_t start = FPos;
    while (!AtEnd() && IsIdentChar(FText[FPos])) ++FPos;
    return std::string(FText.substr(start, FPos - start));
  }

  // A property name, possibly qualified (Font.Height).
  std::string QualifiedIdent() {
    std::string name = Ident();
    while (Peek() == '.') {
      ++FPos;
      name += '.';
      name += Ident();
    }
    return name;
  }

  void Expect(char c) {
    SkipSpace();
    if (Peek() != c) Fail(std::string("'") + c + "' expected");
    ++FPos;
  }

  static bool SameWord(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
      if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return i == a.size() && !b[i];
  }

  TLayoutObject ParseObject(int depth) {
    if (depth > kMaxLayoutDepth) Fail("objects nested too deeply");
    TLayoutObject obj;
    obj.Line = FLine;
    std::string keyword = Ident();
    if (!SameWord(keyword, "object")) Fail("'object' expected");
    obj.Name = Ident();
    Expect(':');
    obj.ClassName = Ident();
    for (;;) {
      SkipSpace();
      if (AtEnd()) Fail("'end' expected before the end of the text");
      size_t save = FPos;
      int saveLine = FLine;
      std::string word = Ident();
      if (SameWord(word, "end")) return obj;
      if (SameWord(word, "object")) {
        FPos = save;
        FLine = saveLine;
        obj.Children.push_back(ParseObject(depth + 1));
        continue;
      }
      FPos = save;
      FLine = saveLine;
      TLayoutProperty prop;
      prop.Line = FLine;
      prop.Name = QualifiedIdent();
      Expect('=');
      prop.Value = ParseValue();
      obj.Properties.push_back(std::move(prop));
    }
  }

  TLayoutValue ParseValue() {
    SkipSpace();
    TLayoutValue v;
    v.Line = FLine;
    char c = Peek();
    if (c == '-' || c == '$' || std::isdigit(static_cast<unsigned char>(c))) {
      v.Kind = TLayoutValue::vkInteger;
      v.Integer = ParseInteger();
    } else if (c == '\'' || c == '#') {
      v.Kind = TLayoutValue::vkString;
      v.Text = ParseString();
    } else if (c == '[') {
      v.Kind = TLayoutValue::vkSet;
      ++FPos;
      SkipSpace();
      if (Peek() != ']') {
        for (;;) {
          v.Items.push_back(Ident());
          SkipSpace();
          if (Peek() == ']') break;
          Expect(',');
        }
      }
      ++FPos;
    } else if (c == '{') {
      v.Kind = TLayoutValue::vkBinary;
      v.Bytes = ParseBinary();
    } else if (IsIdentStart(c)) {
      v.Text = Ident();
      SkipSpace();
      if (SameWord(v.Text, "file") && (Peek() == '\'' || Peek() == '#')) {
        v.Kind = TLayoutValue::vkFile;
        v.Text = ParseString();
      } else {
        v.Kind = TLayoutValue::vkIdent;
      }
    } else if (AtEnd()) {
      Fail("value expected before the end of the text");
    } else {
      Fail(std::string("unexpected character '") + c + "'");
    }
    return v;
  }

  std::int32_t ParseInteger() {
    bool negative = false;
    if (Peek() == '-') {
      negative = true;
      ++FPos;
    }
    int base = 10;
    if (Peek() == '$') {
      base = 16;
      ++FPos;
    }
    std::int64_t value = 0;
    size_t digits = 0;
    while (!AtEnd()) {
      char c = FText[FPos];
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else break;
      value = value * base + d;
      if (value > 0xFFFFFFFFll) Fail("integer out of range");
      ++digits;
      ++FPos;
    }
    if (digits == 0) Fail("digits expected");
    if (IsIdentChar(Peek())) Fail("bad integer");
    if (base == 16 && !negative) return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    if (negative) value = -value;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
      Fail("integer out of range");
    return static_cast<std::int32_t>(value);
  }

  // 'quoted' pieces and #nn character codes, optionally joined across lines with +.
  std::string ParseString() {
    std::string out;
    for (;;) {
      SkipSpace();
      char c = Peek();
      if (c == '\'') {
        ++FPos;
        for (;;) {
          if (AtEnd() || FText[FPos] == '\n') Fail("unterminated string");
          char s = FText[FPos++];
          if (s == '\'') {
            if (Peek() == '\'') {
              out += '\'';
              ++FPos;
            } else {
              break;
            }
          } else {
            out += s;
          }
        }
      } else if (c == '#') {
        ++FPos;
        int code = 0, digits = 0;
        while (std::isdigit(static_cast<unsigned char>(Peek()))) {
          code = code * 10 + (FText[FPos++] - '0');
          if (code > 255) Fail("character code out of range");
          ++digits;
        }
        if (digits == 0) Fail("character code expected after '#'");
        out += static_cast<char>(code);
      } else {
        Fail("string expected");
      }
      size_t save = FPos;
      int saveLine = FLine;
      SkipSpace();
      if (Peek() == '+') {
        ++FPos;
        continue;
      }
      if (Peek() == '\'' || Peek() == '#') continue;
      FPos = save;
      FLine = saveLine;
      return out;
    }
  }

  std::vector<std::uint8_t> ParseBinary() {
    ++FPos;  // '{'
    std::vector<std::uint8_t> bytes;
    int high = -1;
    for (;;) {
      SkipSpace();
      if (AtEnd()) Fail("'}' expected before the end of the text");
      char c = FText[FPos++];
      if (c == '}') break;
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else Fail(std::string("bad character '") + c + "' in binary data");
      if (high < 0) {
        high = d;
      } else {
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + d));
        high = -1;
      }
    }
    if (high >= 0) Fail("odd number of hex digits in binary data");
    return bytes;
  }
};

}  // namespace

TLayoutObject ParseLayoutText(std::string_view text) { return TParser(text).ParseRoot(); }

const char* LayoutValueKindName(TLayoutValue::TKind kind) {
  switch (kind) {
    case TLayoutValue::vkInteger: return "an integer";
    case TLayoutValue::vkString: return "a string";
    case TLayoutValue::vkIdent: return "an identifier";
    case TLayoutValue::vkSet: return "a set";
    case TLayoutValue::vkBinary: return "binary data";
    case TLayoutValue::vkFile: return "a file reference";
  }
  return "a value";
}
