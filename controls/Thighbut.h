// THighlightButton: a picture push button. It shows a glyph (one picture, or a strip of up to
// three state pictures), an optional bevelled frame and an optional caption; it lights up while
// the pointer is over it, shows a pressed look while pressed, can be one member of a radio group,
// and reports presses, clicks and highlights through events. It knows nothing of the launcher.
#pragma once

#include <cstdint>
#include <string>

#include "Controls.h"

enum THighlightButtonModes : std::uint8_t {
  hbmNormal = 0,  // push button: pressed while held, activated on the release over it
  hbmRadio = 1,   // one of the radio-mode buttons of its parent: activated on the press, stays selected
};

class THighlightButton : public TCustomControl {
public:
  explicit THighlightButton(TComponent* owner);
  ~THighlightButton() override;

  bool Selected() const { return FSelected; }
  void SetSelected(bool value);
  THighlightButtonModes Mode() const { return FMode; }
  void SetMode(THighlightButtonModes mode) { FMode = mode; }
  TColor HighlightColor() const { return FHighlightColor; }
  void SetHighlightColor(TColor color) { FHighlightColor = color; }
  TColor SelectedTextColor() const { return FSelectedTextColor; }
  void SetSelectedTextColor(TColor color) { FSelectedTextColor = color; }
  // The button's own bitmap; writing copies the given picture into it (nullptr empties it).
  TBitmap* Glyph() const { return FGlyph; }
  void SetGlyph(const TBitmap* glyph);
  const std::string& Caption() const { return Text(); }
  void SetCaption(const std::string& caption);
  // Font is the base control's font; writing copies the given font into it.
  void SetFont(const TFont* font);
  int GlyphXoff() const { return FGlyphXoff; }
  void SetGlyphXoff(int value);
  int GlyphYoff() const { return FGlyphYoff; }
  void SetGlyphYoff(int value);
  int Glyphs() const { return FGlyphs; }
  void SetGlyphs(int value);
  bool GlyphTransparent() const { return FGlyphTransparent; }
  void SetGlyphTransparent(bool value);
  bool OffsetOnDown() const { return FOffsetOnDown; }
  void SetOffsetOnDown(bool value) { FOffsetOnDown = value; }
  bool EraseBackground() const { return FEraseBackground; }
  void SetEraseBackground(bool value);
  bool DrawFrame() const { return FDrawFrame; }
  void SetDrawFrame(bool value);
  int TextXoff() const { return FTextXoff; }
  void SetTextXoff(int value);
  int TextYoff() const { return FTextYoff; }
  void SetTextYoff(int value);
  bool TextShadow() const { return FTextShadow; }
  void SetTextShadow(bool value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);

  TNotifyEvent OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent handler) { FOnClick = std::move(handler); }
  TNotifyEvent OnMousePress() const { return FOnMousePress; }
  void SetOnMousePress(TNotifyEvent handler) { FOnMousePress = std::move(handler); }
  TNotifyEvent OnHighlight() const { return FOnHighlight; }
  void SetOnHighlight(TNotifyEvent handler) { FOnHighlight = std::move(handler); }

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
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  HPALETTE GetPalette() override;

private:
  void UnselectRadioSiblings();

  bool FHighlighted = false;
  bool FSelected = false;
  bool FMouseHeld = false;
  THighlightButtonModes FMode = hbmNormal;
  bool FEraseBackground = false;
  bool FDrawFrame = false;
  bool FTextShadow = false;
  TColor FSelectedTextColor = 0;
  TColor FHighlightColor = 0;
  TBitmap* FGlyph = nullptr;  // owned
  int FGlyphXoff = 0;
  int FGlyphYoff = 0;
  int FGlyphs = 0;
  bool FGlyphTransparent = false;
  int FTextXoff = 0;
  int FTextYoff = 0;
  TAlignment FAlignment = taLeftJustify;
  bool FOffsetOnDown = false;
  TNotifyEvent FOnClick;
  TNotifyEvent FOnMousePress;
  TNotifyEvent FOnHighlight;
};
