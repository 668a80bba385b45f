// The text is read in two steps. The word reader turns characters into words (identifiers,
// integers, string pieces, binary data and single symbols), each with the line it starts on, and
// skips space and // comments. The structure reader on top asks for one word at a time and looks
// one word ahead, never back.
//
// A word's kind shows in its first character, so the word reader tells the kind of the next word
// before reading it: the value of an integer, a string piece or binary data is read only when the
// structure reader takes that word as a value. Where the text is wrong, the error is therefore the
// structure's ("identifier expected") unless the structure wanted that word, and then the word's
// own ("unterminated string"), on the line where the reading stopped.
#include "LayoutText.h"

#include <cctype>
#include <limits>

EReadError LayoutError(int line, const std::string& what) {
  return EReadError("Layout line " + std::to_string(line) + ": " + what);
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The value of a hexadecimal digit, or -1.
int HexDigit(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A keyword of the text (object, end, file), whatever the case of the word.
bool SameWord(const std::string& word, const char* keyword) {
  size_t i = 0;
  for (; i < word.size() && keyword[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(word[i])) != keyword[i]) return false;
  return i == word.size() && !keyword[i];
}

// The next word as the word reader sees it before it is taken: its kind and where it stands, and
// the word itself where that is known at once (an identifier, a symbol). The value of an integer,
// a string piece or binary data comes from the taker of that kind.
struct TWord {
  enum TKind { wkEndOfText, wkIdent, wkInteger, wkString, wkBinary, wkSymbol };
  TKind Kind = wkEndOfText;
  int Line = 0;         // the line it starts on
  bool Spaced = false;  // space or a comment stands before it
  char Symbol = 0;      // wkSymbol
  std::string Text;     // wkIdent
};

class TWordReader {
public:
  explicit TWordReader(std::string_view text) : FText(text) { Advance(); }

  // The next word: its kind and line, and an identifier's or a symbol's text.
  const TWord& Peek() const { return FNext; }

  // Takes the next word. Each kind of word has its taker; an integer's, a string piece's or
  // binary data's reads the value now. Skip takes a symbol or an identifier that is a keyword,
  // TakeText an identifier or a string piece.
  void Skip() { Advance(); }
  std::string TakeText() {
    std::string text = FNext.Kind == TWord::wkString ? ReadStringPiece() : std::move(FNext.Text);
    Advance();
    return text;
  }
  std::int32_t TakeInteger() {
    const std::int32_t value = ReadInteger();
    Advance();
    return value;
  }
  std::vector<std::uint8_t> TakeBytes() {
    std::vector<std::uint8_t> bytes = ReadBinary();
    Advance();
    return bytes;
  }

private:
  std::string_view FText;
  size_t FPos = 0;
  int FLine = 1;
  TWord FNext;

  [[noreturn]] void Fail(const std::string& what) const { throw LayoutError(FLine, what); }

  bool AtEnd() const { return FPos >= FText.size(); }
  char Char(size_t ahead = 0) const { return FPos + ahead < FText.size() ? FText[FPos + ahead] : '\0'; }

  void SkipSpace() {
    while (!AtEnd()) {
      const char c = FText[FPos];
      if (c == '\n') {
        ++FLine;
        ++FPos;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++FPos;
      } else if (c == '/' && Char(1) == '/') {
        while (!AtEnd() && FText[FPos] != '\n') ++FPos;
      } else {
        break;
      }
    }
  }

  // Finds the next word and its kind. An identifier or a symbol is read at once; an integer, a
  // string piece or binary data is left at its first character until it is taken.
  void Advance() {
    const size_t before = FPos;
    SkipSpace();
    FNext.Kind = TWord::wkEndOfText;
    FNext.Line = FLine;
    FNext.Spaced = FPos != before;
    if (AtEnd()) return;
    const char c = FText[FPos];
    if (IsIdentStart(c)) {
      FNext.Kind = TWord::wkIdent;
      const size_t start = FPos;
      while (!AtEnd() && IsIdentChar(FText[FPos])) ++FPos;
      FNext.Text.assign(FText.data() + start, FPos - start);
    } else if (c == '-' || c == '$' || IsDigit(c)) {
      FNext.Kind = TWord::wkInteger;
    } else if (c == '\'' || c == '#') {
      FNext.Kind = TWord::wkString;
    } else if (c == '{') {
      FNext.Kind = TWord::wkBinary;
    } else {
      FNext.Kind = TWord::wkSymbol;
      FNext.Symbol = c;
      ++FPos;
    }
  }

  // Decimal or $hex, optionally negative. $hex spells the 32 bits as they are ($FFFFFFFF is -1).
  std::int32_t ReadInteger() {
    bool negative = false;
    if (Char() == '-') {
      negative = true;
      ++FPos;
    }
    int base = 10;
    if (Char() == '$') {
      base = 16;
      ++FPos;
    }
    std::int64_t value = 0;
    size_t digits = 0;
    for (;;) {
      const int d = HexDigit(Char());
      if (d < 0 || d >= base) break;
      value = value * base + d;
      if (value > 0xFFFFFFFFll) Fail("integer out of range");
      ++digits;
      ++FPos;
    }
    if (digits == 0) Fail("digits expected");
    if (IsIdentChar(Char())) Fail("bad integer");
    if (base == 16 && !negative) return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    if (negative) value = -value;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
      Fail("integer out of range");
    return static_cast<std::int32_t>(value);
  }

  // 'quoted' (a quote doubled inside) or #nn, a character's code.
  std::string ReadStringPiece() {
    std::string out;
    if (Char() == '\'') {
      ++FPos;
      for (;;) {
        if (AtEnd() || FText[FPos] == '\n') Fail("unterminated string");
        const char s = FText[FPos++];
        if (s != '\'') {
          out += s;
        } else if (Char() == '\'') {
          out += '\'';
          ++FPos;
        } else {
          return out;
        }
      }
    }
    ++FPos;  // '#'
    int code = 0, digits = 0;
    for (; IsDigit(Char()); ++digits) {
      code = code * 10 + (FText[FPos++] - '0');
      if (code > 255) Fail("character code out of range");
    }
    if (digits == 0) Fail("character code expected after '#'");
    out += static_cast<char>(code);
    return out;
  }

  // { hex digits }, two to a byte, with space and comments anywhere between them.
  std::vector<std::uint8_t> ReadBinary() {
    ++FPos;  // '{'
    std::vector<std::uint8_t> bytes;
    int high = -1;
    for (;;) {
      SkipSpace();
      if (AtEnd()) Fail("'}' expected before the end of the text");
      const char c = FText[FPos++];
      if (c == '}') break;
      const int d = HexDigit(c);
      if (d < 0) Fail(std::string("bad character '") + c + "' in binary data");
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

// The grammar, one word of lookahead:
//   object   = "object" ident ":" ident { property | object } "end"
//   property = ident { "." ident } "=" value      (no space before a ".")
//   value    = integer | string | binary | "[" [ ident { "," ident } ] "]" | "file" string | ident
//   string   = piece { [ "+" ] piece }
class TStructureReader {
public:
  explicit TStructureReader(std::string_view text) : FWords(text) {}

  TLayoutObject Root() {
    TLayoutObject root = Object(1);
    if (Next().Kind != TWord::wkEndOfText) Fail(Next(), "text after the end of the root object");
    return root;
  }

private:
  TWordReader FWords;

  [[noreturn]] static void Fail(const TWord& at, const std::string& what) { throw LayoutError(at.Line, what); }

  const TWord& Next() const { return FWords.Peek(); }
  bool NextIs(char symbol) const { return Next().Kind == TWord::wkSymbol && Next().Symbol == symbol; }

  std::string Ident() {
    if (Next().Kind != TWord::wkIdent) Fail(Next(), "identifier expected");
    return FWords.TakeText();
  }

  void Expect(char symbol) {
    if (!NextIs(symbol)) Fail(Next(), std::string("'") + symbol + "' expected");
    FWords.Skip();
  }

  TLayoutObject Object(int depth) {
    if (depth > kMaxLayoutDepth) Fail(Next(), "objects nested too deeply");
    TLayoutObject obj;
    obj.Line = Next().Line;
    if (!SameWord(Ident(), "object")) throw LayoutError(obj.Line, "'object' expected");
    obj.Name = Ident();
    Expect(':');
    obj.ClassName = Ident();
    for (;;) {
      const TWord& word = Next();
      if (word.Kind == TWord::wkEndOfText) Fail(word, "'end' expected before the end of the text");
      if (word.Kind != TWord::wkIdent) Fail(word, "identifier expected");
      if (SameWord(word.Text, "end")) {
        FWords.Skip();
        return obj;
      }
      if (SameWord(word.Text, "object")) {
        obj.Children.push_back(Object(depth + 1));
        continue;
      }
      TLayoutProperty prop;
      prop.Line = word.Line;
      prop.Name = Ident();
      while (NextIs('.') && !Next().Spaced) {  // a qualified name: Font.Height
        FWords.Skip();
        prop.Name += '.';
        prop.Name += Ident();
      }
      Expect('=');
      prop.Value = Value();
      obj.Properties.push_back(std::move(prop));
    }
  }

  TLayoutValue Value() {
    TLayoutValue v;
    switch (Next().Kind) {
      case TWord::wkInteger:
        v.Kind = TLayoutValue::vkInteger;
        v.Integer = FWords.TakeInteger();
        break;
      case TWord::wkString:
        v.Kind = TLayoutValue::vkString;
        v.Text = String();
        break;
      case TWord::wkBinary:
        v.Kind = TLayoutValue::vkBinary;
        v.Bytes = FWords.TakeBytes();
        break;
      case TWord::wkIdent:
        v.Text = FWords.TakeText();
        if (SameWord(v.Text, "file") && Next().Kind == TWord::wkString) {
          v.Kind = TLayoutValue::vkFile;
          v.Text = String();
        } else {
          v.Kind = TLayoutValue::vkIdent;
        }
        break;
      case TWord::wkSymbol:
        if (!NextIs('[')) Fail(Next(), std::string("unexpected character '") + Next().Symbol + "'");
        v.Kind = TLayoutValue::vkSet;
        FWords.Skip();
        if (!NextIs(']')) {
          for (;;) {
            v.Items.push_back(Ident());
            if (NextIs(']')) break;
            Expect(',');
          }
        }
        FWords.Skip();  // ']'
        break;
      case TWord::wkEndOfText: Fail(Next(), "value expected before the end of the text");
    }
    return v;
  }

  // Pieces joined with + or written side by side, across lines too.
  std::string String() {
    std::string out = FWords.TakeText();
    for (;;) {
      if (NextIs('+')) {
        FWords.Skip();
        if (Next().Kind != TWord::wkString) Fail(Next(), "string expected");
      } else if (Next().Kind != TWord::wkString) {
        return out;
      }
      out += FWords.TakeText();
    }
  }
};

}  // namespace

TLayoutObject ParseLayoutText(std::string_view text) { return TStructureReader(text).Root(); }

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
