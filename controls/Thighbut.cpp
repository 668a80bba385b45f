// THighlightButton: construction, properties, the selection rule and the messages it answers.
// Painting is in ThighbutPaint.cpp, pointer handling in ThighbutPointer.cpp.
#include "Thighbut.h"

#include <windows.h>

THighlightButton::THighlightButton(TComponent* owner) : TCustomControl(owner) {
  // The caption does not follow the name, and the button is opaque: its repaint requests never
  // erase, and it answers the erase message without drawing.
  SetControlStyle((ControlStyle() & ~csSetCaption) | csOpaque);
  FGlyph = new TBitmap;
  SetBounds(Left(), Top(), 130, 33);
}

THighlightButton::~THighlightButton() {
  delete FGlyph;
  FGlyph = nullptr;
}

void THighlightButton::SelectionChanged() { SetState(FSelected, FSelected && FHighlighted); }

void THighlightButton::SetState(bool selected, bool highlighted) {
  FSelected = selected;
  FHighlighted = highlighted;
  LookChanged();
}

// Each look stands for one pair of selection and highlight, so the look changes exactly when
// either does.
void THighlightButton::LookChanged() {
  const THighlightButtonLook look =
      FSelected ? (FHighlighted ? hlPressedLit : hlPressed) : (FHighlighted ? hlLit : hlPlain);
  if (look == FLook) return;
  FLook = look;
  Invalidate();
}

void THighlightButton::SetGlyph(const TBitmap* glyph) {
  FGlyph->Assign(glyph);
  Invalidate();
}

void THighlightButton::SetCaption(const std::string& caption) {
  SetText(caption);
  Invalidate();  // also when the text did not change
}

void THighlightButton::SetFont(const TFont* font) {
  TControl::SetFont(font);
  Invalidate();
}

void THighlightButton::GlyphsChanged() {
  if (FGlyphs < 1 || FGlyphs > 3) FGlyphs = 1;
  Invalidate();
}

HPALETTE THighlightButton::GetPalette() { return FGlyph->Palette(); }

void THighlightButton::WndProc(TMessage& message) {
  if (message.Msg == WM_ERASEBKGND) {
    message.Result = 1;  // erased: the paint covers what it needs
    return;
  }
  TCustomControl::WndProc(message);
}

// The stored picture goes straight into the button's own bitmap.
DESCRIBE_CLASS(THighlightButton, TCustomControl, Allowed,
               THighlightButton_PROPERTIES(PUBLISH_PROPERTY, THighlightButton)
               Property<TPropertyKind::String, &THighlightButton::SetCaption>("Caption"),
               Property<TPropertyKind::Data, &THighlightButton::Glyph, Setter(&TBitmap::LoadPicture)>("Glyph.Data"));
