// Basic types shared by the whole class library: the root object, colours, events, geometry.
// Nothing here needs <windows.h>, so code that only computes (layout text, pictures, centring)
// also builds natively.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

class TObject {
public:
  TObject() = default;
  virtual ~TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
};

// A colour: $00BBGGRR, or a system colour (high bit set, low byte the GetSysColor index),
// which is turned into RGB when it is drawn (ColorToRGB in Graphics.h).
using TColor = std::int32_t;

constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clWindowText = clSystemColor | 8;     // COLOR_WINDOWTEXT
constexpr TColor clBtnFace = clSystemColor | 15;       // COLOR_BTNFACE
constexpr TColor clBtnShadow = clSystemColor | 16;     // COLOR_BTNSHADOW
constexpr TColor clBtnHighlight = clSystemColor | 20;  // COLOR_BTNHIGHLIGHT

// An event slot: a handler that receives the object that raised the event. Empty when unassigned.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// The stored names of an enumeration's values, in the order of their numbers, or of a set's
// members, member i being bit i: declared beside the enumeration as an overload
// ValueNames(const E*) made with EnumNames or SetNames, which check at compile time that every
// value has its name. Other types have none.
template <class T>
constexpr std::span<const char* const> ValueNames(const T*) {
  return {};
}
template <auto Last, std::size_t N>
constexpr std::span<const char* const> EnumNames(const char* const (&names)[N]) {
  static_assert(N == static_cast<std::size_t>(Last) + 1, "every value from 0 to the last needs its name");
  return names;
}
template <auto Last, std::size_t N>
constexpr std::span<const char* const> SetNames(const char* const (&names)[N]) {
  static_assert(1u << (N - 1) == static_cast<unsigned>(Last), "every member, bit 0 to the last, needs its name");
  return names;
}

enum TAlignment : std::uint8_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };
inline constexpr const char* kAlignmentNames[] = {"taLeftJustify", "taRightJustify", "taCenter"};
constexpr std::span<const char* const> ValueNames(const TAlignment*) { return EnumNames<taCenter>(kAlignmentNames); }

enum TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };
inline constexpr const char* kAlignNames[] = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"};
constexpr std::span<const char* const> ValueNames(const TAlign*) { return EnumNames<alClient>(kAlignNames); }

enum class TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };

// Rectangle (left, top, right, bottom); right and bottom are exclusive.
struct TPoint {
  int X = 0, Y = 0;
};

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};

// What closing a form does, chosen by its close handler.
enum TCloseAction : std::uint8_t { caNone, caHide };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

// A picture's stored bytes: a BMP file or a packed picture (PackedBmp.h), and the palette form
// stored apart from it (none when empty), which only a palette-based screen reads.
struct TPictureFile {
  std::span<const std::uint8_t> Bytes;
  std::span<const std::uint8_t> PaletteForm;
};
