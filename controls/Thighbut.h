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

// The button's looks, one for each pair of Selected and the highlight: derived whenever either
// changes, and read by each drawing step (ThighbutPaint.cpp says what each shows).
enum THighlightButtonLook : std::uint8_t {
  hlPlain,       // neither selected nor lit
  hlLit,         // lit only: the pointer is over it
  hlPressed,     // selected only: from code, or held or latched with the pointer away
  hlPressedLit,  // selected and lit: held down under the pointer, or latched under it
};

class THighlightButton : public TCustomControl {
public:
  CLASS_INFO(THighlightButton);
  explicit THighlightButton(TComponent* owner);
  ~THighlightButton() override;

  // Each entry P gives the reader P() and the writer SetP(value) (PROPERTY_ACCESSORS).
#define THighlightButton_PROPERTIES(P, C)                      \
  P(C, Boolean, bool, Selected, false, SelectionChanged)       \
  P(C, Enum, THighlightButtonModes, Mode, hbmNormal, Stored)   \
  P(C, Color, TColor, HighlightColor, clRed, Stored)           \
  P(C, Color, TColor, SelectedTextColor, clSilver, Stored)     \
  P(C, Integer, int, GlyphXoff, 0, Invalidate)                 \
  P(C, Integer, int, GlyphYoff, 0, Invalidate)                 \
  P(C, Integer, int, Glyphs, 1, GlyphsChanged)                 \
  P(C, Boolean, bool, GlyphTransparent, true, Invalidate)      \
  P(C, Boolean, bool, OffsetOnDown, true, Stored)              \
  P(C, Boolean, bool, EraseBackground, true, Invalidate)       \
  P(C, Boolean, bool, DrawFrame, true, Invalidate)             \
  P(C, Integer, int, TextXoff, 10, Invalidate)                 \
  P(C, Integer, int, TextYoff, 0, Invalidate)                  \
  P(C, Boolean, bool, TextShadow, false, Invalidate)           \
  P(C, Enum, TAlignment, Alignment, taLeftJustify, Invalidate) \
  P(C, Notify, TNotifyEvent, OnClick, {}, Stored)              \
  P(C, Notify, TNotifyEvent, OnMousePress, {}, Stored)         \
  P(C, Notify, TNotifyEvent, OnHighlight, {}, Stored)
  THighlightButton_PROPERTIES(PROPERTY_ACCESSORS, THighlightButton)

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

  // The drawing steps, replaceable by a derived class; each draws only on the given canvas.
  virtual void PaintGlyph(TCanvas& canvas);
  virtual void PaintFrame(TCanvas& canvas);
  virtual void PaintCaption(TCanvas& canvas);

protected:
  void Paint() override;
  void MouseDown(TMouseButton button, int x, int y) override;
  void MouseMove(int x, int y) override;
  void MouseUp(TMouseButton button, int x, int y) override;
  HPALETTE GetPalette() override;

private:
  void UnselectRadioSiblings();
  // The selection rule, after a write of Selected: clearing the selection also clears the highlight.
  void SelectionChanged();
  // A count outside 1 to 3 is stored as 1.
  void GlyphsChanged();
  // Stores the selection and the highlight, then derives the look.
  void SetState(bool selected, bool highlighted);
  // Derives the look from the selection and the highlight; a new look is repainted.
  void LookChanged();

  THighlightButton_PROPERTIES(PROPERTY_FIELD, THighlightButton)
  bool FHighlighted = false;
  bool FMouseHeld = false;
  THighlightButtonLook FLook = hlPlain;
  TBitmap* FGlyph = nullptr;  // owned
};
