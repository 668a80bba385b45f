// TImage: a control without a window of its own that holds a picture and, when visible, draws it
// on its parent's canvas at its bounds.
#pragma once

#include "Controls.h"

class TImage : public TControl {
public:
  explicit TImage(TComponent* owner);
  ~TImage() override;

  TBitmap* Picture() { return FPicture; }
  void PaintControl(TCanvas& canvas) override;

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

private:
  TBitmap* FPicture;  // owned
};
