// THighlightButton painting. The button always redraws all of itself: the erase, then three steps
// (glyph, frame, caption), each reading only the properties and the look (FLook, derived from
// Selected and the highlight as they change). No step leaves anything on the canvas for another.
//
//   look          frame, DrawFrame                 frame, no DrawFrame  glyph cell            glyph and caption
//   hlPlain       raised frame                     none                 0                     in place, Font.Color
//   hlLit         raised frame and highlight ring  highlight ring       2 of three, else 0    in place, Font.Color
//   hlPressed     pressed frame                    none                 0                     in place, Font.Color
//   hlPressedLit  pressed frame                    none                 1 of two or three, 0  one pixel right and down
//                                                                                             (OffsetOnDown), SelectedTextColor
//
// The raised frame: black right column and bottom row, btnshadow top row and left column, then a
// btnhighlight/btnshadow bevel inside. The pressed frame: btnhighlight right and bottom, btnshadow
// top and left, then a black/btnshadow bevel and a btnshadow line inside its top and left. The
// highlight ring: a one-pixel ring in HighlightColor, inside the raised frame (whose bevel then
// moves in by one) or, without DrawFrame, at the button's edge.
#include "Thighbut.h"

void THighlightButton::Paint() {
  TCanvas& canvas = *Canvas();
  if (FEraseBackground) {
    canvas.Brush()->SetColor(clBtnFace);
    canvas.FillRect(TRect{0, 0, Width(), Height()});
  }
  PaintGlyph(canvas);
  PaintFrame(canvas);
  PaintCaption(canvas);
}

void THighlightButton::PaintGlyph(TCanvas& canvas) {
  const int w = Width(), h = Height();
  if (FGlyph->Width() == 0 || FGlyph->Height() == 0) {
    canvas.Brush()->SetColor(clBtnFace);
    canvas.FillRect(TRect{0, 0, w, h});
    return;
  }
  const int cellWidth = FGlyph->Width() / FGlyphs;
  const int glyphHeight = FGlyph->Height();
  if (cellWidth == 0) return;
  int x = FGlyphXoff;
  int y = (h - glyphHeight) / 2 + FGlyphYoff;
  int index = 0;
  if (FLook == hlPressedLit) index = FGlyphs >= 2 ? 1 : 0;
  else if (FLook == hlLit) index = FGlyphs == 3 ? 2 : 0;
  if (FLook == hlPressedLit && FOffsetOnDown) {
    ++x;
    ++y;
  }
  const TRect source{index * cellWidth, 0, index * cellWidth + cellWidth, glyphHeight};
  const TRect dest{x, y, x + cellWidth, y + glyphHeight};
  if (FGlyphTransparent) {
    // The key colour is the bottom-left pixel of the whole strip, whichever cell is drawn; its
    // pixels show the face on an erased button, and white on one that is not erased.
    canvas.Brush()->SetColor(FEraseBackground ? clBtnFace : clWhite);
    canvas.BrushCopy(dest, *FGlyph, source, FGlyph->Pixel(0, glyphHeight - 1));
  } else {
    canvas.CopyRect(dest, *FGlyph, source);
  }
}

namespace {
// The outer ring of the raised and pressed frames: the right column and bottom row in the given
// colour, then the left column and top row in clBtnShadow.
void PaintOuterRing(TCanvas& canvas, int w, int h, TColor rightAndBottom) {
  canvas.Pen()->SetColor(rightAndBottom);
  canvas.Polyline({{w - 1, 0}, {w - 1, h - 1}, {0, h - 1}});
  canvas.Pen()->SetColor(clBtnShadow);
  canvas.Polyline({{0, h - 1}, {0, 0}, {w, 0}});
}
}  // namespace

void THighlightButton::PaintFrame(TCanvas& canvas) {
  const int w = Width(), h = Height();
  const bool pressed = FLook == hlPressed || FLook == hlPressedLit;
  if (FDrawFrame && !pressed) {  // the raised frame, with the highlight ring when lit
    PaintOuterRing(canvas, w, h, clBlack);
    TRect r{1, 1, w - 1, h - 1};
    if (FLook == hlLit) Frame3D(canvas, r, FHighlightColor, FHighlightColor, 1);
    Frame3D(canvas, r, clBtnHighlight, clBtnShadow, 1);
  } else if (FDrawFrame) {  // the pressed frame
    PaintOuterRing(canvas, w, h, clBtnHighlight);
    TRect r{1, 1, w - 1, h - 1};
    Frame3D(canvas, r, clBlack, clBtnShadow, 1);
    canvas.Pen()->SetColor(clBtnShadow);
    canvas.Polyline({{w - 3, 2}, {2, 2}, {2, h - 3}});
  } else if (FLook == hlLit) {  // the highlight ring alone
    TRect r{0, 0, w, h};
    Frame3D(canvas, r, FHighlightColor, FHighlightColor, 1);
  }
}

void THighlightButton::PaintCaption(TCanvas& canvas) {
  const int w = Width(), h = Height();
  const std::string& caption = Caption();
  int y = (Font()->Size() + h) / 2 + Font()->Height() + FTextYoff;
  canvas.Brush()->SetStyle(bsClear);
  canvas.Font()->Assign(*Font());
  int x = FTextXoff;
  if (FAlignment == taRightJustify) {
    x = w - 1 - canvas.TextWidth(caption) - FTextXoff;
  } else if (FAlignment == taCenter) {
    // Signed halving: a caption wider than the button is centred with both ends cut off.
    x = FTextXoff + (w - canvas.TextWidth(caption)) / 2;
  }
  TColor textColor = Font()->Color();
  if (FLook == hlPressedLit) {
    if (FOffsetOnDown) {
      ++x;
      ++y;
    }
    textColor = FSelectedTextColor;
  }
  if (FTextShadow) {
    canvas.Font()->SetColor(clBlack);
    canvas.TextOut(x + 1, y + 1, caption);
  }
  canvas.Font()->SetColor(textColor);
  canvas.TextOut(x, y, caption);
}
