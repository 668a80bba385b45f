// Basic types shared by the whole class library: the root object, colours, events, geometry.
// Nothing here needs <windows.h>, so code that only computes (layout text, pictures, centring)
// also builds natively.
#pragma once

#include <cstdint>
#include <functional>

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

enum TAlignment : std::uint8_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };
enum TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum class TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };

// Rectangle (left, top, right, bottom); right and bottom are exclusive.
struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};

// What closing a form does, chosen by its close handler.
enum TCloseAction : std::uint8_t { caNone, caHide };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
