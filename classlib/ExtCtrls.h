// TImage: a control without a window of its own that holds a picture and, when visible, draws it
// on its parent's canvas at its bounds.
#pragma once

#include "Controls.h"

class TImage : public TControl {
public:
  CLASS_INFO(TImage);
  explicit TImage(TComponent* owner);
  ~TImage() override;

  TBitmap* Picture() { return FPicture; }
  void PaintControl(TCanvas& canvas) override;

protected:
  // The picture's palette: an 8-bit picture's, from its colour table; none for a 24-bit one.
  HPALETTE GetPalette() override { return FPicture->Palette(); }

private:
  TBitmap* FPicture;  // owned
};
