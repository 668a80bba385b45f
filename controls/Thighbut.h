// THighlightButton: a picture push button. It shows a glyph (one picture, or a strip of up to
// three state pictures), an optional bevelled frame and an optional caption; it lights up while
// the pointer is over it, shows a pressed look while pressed, can be one member of a radio group,
// and reports presses, clicks and highlights through events. It knows nothing of the launcher.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Controls.h"

enum THighlightButtonModes : std::uint8_t {
  hbmNormal = 0,  // push button: pressed while held, activated on the release over it
  hbmRadio = 1,   // one of the radio-mode buttons of its parent: activated on the press, stays selected
};
inline constexpr const char* kHighlightButtonModeNames[] = {"hbmNormal", "hbmRadio"};
constexpr std::span<const char* const> ValueNames(const THighlightButtonModes*) {
  return EnumNames<hbmRadio>(kHighlightButtonModeNames);
}

// What the button shows, one of four: derived from Selected and the highlight whenever either
// changes, and read by each drawing step.
enum THighlightButtonLook : std::uint8_t {
  hlPlain,       // neither selected nor lit
  hlLit,         // lit only: the pointer is over it
  hlPressed,     // selected only (from code, or latched after the pointer left)
  hlPressedLit,  // selected and lit: held down under the pointer
};

class THighlightButton : public TCustomControl {
public:
  explicit THighlightButton(TComponent* owner);
  ~THighlightButton() override;

  // The published properties (DECLARE_PROPERTY in Classes.h): kind of stored value, type, name,
  // value at construction, and what a write does besides storing the value. The two Custom
  // setters: Selected keeps the selection rule, Glyphs stores 1 for a count outside 1 to 3.
#define THighlightButton_PROPERTIES(P)                   \
  P(Boolean, bool, Selected, false, Custom)              \
  P(Enum, THighlightButtonModes, Mode, hbmNormal, Store) \
  P(Color, TColor, HighlightColor, clRed, Store)         \
  P(Color, TColor, SelectedTextColor, clSilver, Store)   \
  P(Integer, int, GlyphXoff, 0, Repaint)                 \
  P(Integer, int, GlyphYoff, 0, Repaint)                 \
  P(Integer, int, Glyphs, 1, Custom)                     \
  P(Boolean, bool, GlyphTransparent, true, Repaint)      \
  P(Boolean, bool, OffsetOnDown, true, Store)            \
  P(Boolean, bool, EraseBackground, true, Repaint)       \
  P(Boolean, bool, DrawFrame, true, Repaint)             \
  P(Integer, int, TextXoff, 10, Repaint)                 \
  P(Integer, int, TextYoff, 0, Repaint)                  \
  P(Boolean, bool, TextShadow, false, Repaint)           \
  P(Enum, TAlignment, Alignment, taLeftJustify, Repaint) \
  P(Notify, TNotifyEvent, OnClick, {}, Store)            \
  P(Notify, TNotifyEvent, OnMousePress, {}, Store)       \
  P(Notify, TNotifyEvent, OnHighlight, {}, Store)
  THighlightButton_PROPERTIES(DECLARE_PROPERTY)

  // The button's own bitmap; writing copies the given picture into it (nullptr empties it).
  // Stored as Glyph.Data.
  TBitmap* Glyph() const { return FGlyph; }
  void SetGlyph(const TBitmap* glyph);
  const std::string& Caption() const { return Text(); }
  void SetCaption(const std::string& caption);
  // Font is the base control's font; writing copies the given font into it.
  void SetFont(const TFont* font);

  // The highlight and held-press state (read-only outside the pointer handling).
  bool Highlighted() const { return FHighlighted; }
  bool MouseHeld() const { return FMouseHeld; }

  void WndProc(TMessage& message) override;

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // The drawing steps, replaceable by a derived class; each draws only on the given canvas.
  virtual void PaintGlyph(TCanvas& canvas);
  virtual TRect PaintFrame(TCanvas& canvas);  // returns the rectangle left inside the frame
  virtual void PaintCaption(TCanvas& canvas);

protected:
  void Paint() override;
  void MouseDown(TMouseButton button, int x, int y) override;
  void MouseMove(int x, int y) override;
  void MouseUp(TMouseButton button, int x, int y) override;
  HPALETTE GetPalette() override;

private:
  void UnselectRadioSiblings();
  // Stores the selection and the highlight, derives the look from them and, when either
  // changed, requests a repaint. The only writer of the three.
  void SetState(bool selected, bool highlighted);

  bool FHighlighted = false;
  bool FMouseHeld = false;
  THighlightButtonLook FLook = hlPlain;
  TBitmap* FGlyph = nullptr;  // owned
};
