#include "ExtCtrls.h"

TImage::TImage(TComponent* owner) : TControl(owner), FPicture(new TBitmap) { SetBounds(0, 0, 105, 105); }

TImage::~TImage() { delete FPicture; }

void TImage::PaintControl(TCanvas& canvas) { canvas.Draw(Left(), Top(), *FPicture); }

DESCRIBE_CLASS(TImage, TControl, Allowed,
               Property<TPropertyKind::Data, &TImage::Picture, Setter(&TBitmap::LoadPicture)>("Picture.Data"));
