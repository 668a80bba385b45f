#include "Graphics.h"

#include <windows.h>
#undef TextOut

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <optional>

#include "Adler32.h"
#include "BmpFile.h"
#include "GdiScopes.h"
#include "PackedBmp.h"
#include "Palette.h"
#include "PaletteMap.h"
#include "SysUtils.h"

std::uint32_t ColorToRGB(TColor color) {
  if (color < 0) return GetSysColor(color & 0xFF);
  return static_cast<std::uint32_t>(color) & 0xFFFFFF;
}

int MulDivRound(int a, int b, int c) {
  if (c == 0) return -1;
  long long p = static_cast<long long>(a) * b;
  long long half = (c > 0 ? c : -c) / 2;
  long long q = ((p < 0) != (c < 0)) ? (p - (c > 0 ? half : -half)) / c : (p + (c > 0 ? half : -half)) / c;
  return static_cast<int>(q);
}

void DeleteGdiObject(void* object) { DeleteObject(static_cast<HGDIOBJ>(object)); }

namespace {

// Every drawing call of a canvas needs the device context it is bound to.
void RequireDC(HDC dc) {
  if (!dc) throw Exception("Canvas does not allow drawing");
}
}  // namespace

// --- TFont ---------------------------------------------------------------------------------

TFont::TFont() = default;
TFont::~TFont() = default;

void TFont::Changed(bool faceChanged) {
  // The colour is no part of the GDI font: only a change of the face makes a new one.
  if (faceChanged) FHandle.Retire();
  if (OnChange) OnChange();
}

void TFont::SetName(const std::string& name) {
  if (name != FName) {
    FName = name;
    Changed();
  }
}
void TFont::SetHeight(int height) {
  if (height != FHeight) {
    FHeight = height;
    Changed();
  }
}
int TFont::Size() const { return -MulDivRound(FHeight, 72, FPixelsPerInch); }
void TFont::SetColor(TColor color) {
  if (color != FColor) {
    FColor = color;
    Changed(false);
  }
}
void TFont::SetStyle(unsigned style) {
  if (style != FStyle) {
    FStyle = style;
    Changed();
  }
}
void TFont::SetPitch(TFontPitch pitch) {
  if (pitch != FPitch) {
    FPitch = pitch;
    Changed();
  }
}

bool TFont::SameAs(const TFont& o) const {
  return FName == o.FName && FHeight == o.FHeight && FColor == o.FColor && FStyle == o.FStyle && FPitch == o.FPitch &&
         FPixelsPerInch == o.FPixelsPerInch;
}

void TFont::Assign(const TFont& o) {
  if (SameAs(o)) return;
  const bool faceChanged = FName != o.FName || FHeight != o.FHeight || FStyle != o.FStyle || FPitch != o.FPitch ||
                           FPixelsPerInch != o.FPixelsPerInch;
  FName = o.FName;
  FHeight = o.FHeight;
  FColor = o.FColor;
  FStyle = o.FStyle;
  FPitch = o.FPitch;
  FPixelsPerInch = o.FPixelsPerInch;
  Changed(faceChanged);
}

HFONT TFont::Handle() {
  if (!FHandle.Get()) {
    DWORD pitch = FPitch == fpFixed ? FIXED_PITCH : FPitch == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
    FHandle.Set(CreateFontA(FHeight, 0, 0, 0, (FStyle & fsBold) ? FW_BOLD : FW_NORMAL, (FStyle & fsItalic) != 0,
                          (FStyle & fsUnderline) != 0, (FStyle & fsStrikeOut) != 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, pitch | FF_DONTCARE, FName.c_str()));
  }
  return FHandle.Get();
}

// --- TPen, TBrush ----------------------------------------------------------------------------

namespace {
// The pens of the program: one solid, one-pixel pen a resolved colour, made when first drawn
// with and kept while the program runs (a button's frame takes a handful of colours; a changed
// system colour adds its new value). Kept pens are never deleted under a canvas that holds one
// selected, and no paint makes or deletes a pen once its colours have been drawn with.
class TPenCache {
public:
  TPenCache() = default;
  ~TPenCache() {
    for (const TEntry& pen : FPens) DeleteObject(pen.Handle);
  }
  TPenCache(const TPenCache&) = delete;
  TPenCache& operator=(const TPenCache&) = delete;
  HPEN Pen(COLORREF rgb) {
    for (const TEntry& pen : FPens)
      if (pen.Color == rgb) return pen.Handle;
    HPEN pen = CreatePen(PS_SOLID, 1, rgb);
    if (pen) FPens.push_back({rgb, pen});
    return pen;
  }

private:
  struct TEntry {
    COLORREF Color;
    HPEN Handle;  // owned
  };
  std::vector<TEntry> FPens;
};
}  // namespace

HPEN TPen::Handle() const {
  static TPenCache pens;
  return pens.Pen(ColorToRGB(FColor));
}

TBrush::~TBrush() = default;
void TBrush::SetColor(TColor color) {
  if (color == FColor) return;
  FColor = color;
  FHandle.Retire();
}
HBRUSH TBrush::Handle() {
  if (!FHandle.Get()) FHandle.Set(CreateSolidBrush(ColorToRGB(FColor)));
  return FHandle.Get();
}

// --- TCanvas --------------------------------------------------------------------------------

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() { SetHandle(nullptr); }

void TCanvas::SetHandle(HDC dc) {
  if (dc == FHandle) return;
  Unbind();
  FHandle = dc;
}

namespace {
// Selects the object into the DC unless the canvas has it selected there already; the DC's own
// object, replaced the first time, is kept for Unbind.
template <class TSelected>
void SelectOnce(HDC dc, HGDIOBJ object, TSelected& selected) {
  if (object == selected.Current) return;
  HGDIOBJ previous = SelectObject(dc, object);
  if (!selected.Saved) selected.Saved = previous;
  selected.Current = object;
}
}  // namespace

// Each drawing call selects only what it draws with: the pen for lines, the brush for fills, the
// font for text, nothing for copies. What it selects stays selected until the canvas lets go of
// the DC, when the DC's own objects go back. A brush or font that changes keeps its old object
// alive until the canvas has selected the new one in its place (TGdiHandle::FreeRetired); pens
// are kept for good.
void TCanvas::SelectPen() {
  RequireDC(FHandle);
  SelectOnce(FHandle, FPen.Handle(), FPenSelected);
}

void TCanvas::SelectBrush() {
  RequireDC(FHandle);
  SelectOnce(FHandle, FBrush.Handle(), FBrushSelected);
  FBrush.FHandle.FreeRetired();
}

void TCanvas::SelectFont() {
  RequireDC(FHandle);
  SelectOnce(FHandle, FFont.Handle(), FFontSelected);
  FFont.FHandle.FreeRetired();
}

void TCanvas::Unbind() {
  if (!FHandle) return;
  for (TSelected* selected : {&FPenSelected, &FBrushSelected, &FFontSelected}) {
    if (selected->Saved) SelectObject(FHandle, static_cast<HGDIOBJ>(selected->Saved));
    *selected = TSelected{};
  }
  FBrush.FHandle.FreeRetired();
  FFont.FHandle.FreeRetired();
}

void TCanvas::FillRect(const TRect& r) {
  SelectBrush();
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  ::FillRect(FHandle, &rc, FBrush.Handle());
}

// The points go to GDI as they are: a TPoint is laid out as a POINT.
static_assert(sizeof(TPoint) == sizeof(POINT) && offsetof(TPoint, Y) == offsetof(POINT, y));

void TCanvas::Polyline(std::initializer_list<TPoint> points, std::initializer_list<unsigned long> runs) {
  // Every line needs two points at least; the runs must share out the points exactly.
  std::size_t inRuns = runs.size() == 0 ? points.size() : 0;
  for (unsigned long run : runs) inRuns += run < 2 ? points.size() + 1 : run;
  if (points.size() < 2 || inRuns != points.size()) return;
  SelectPen();
  // PolyPolyline draws each line as Polyline does: each segment as LineTo draws it, its end point
  // left out; it neither uses nor moves the DC's current position. Without runs, all the points
  // are one line.
  const DWORD all = static_cast<DWORD>(points.size());
  ::PolyPolyline(FHandle, reinterpret_cast<const POINT*>(points.begin()), runs.size() ? runs.begin() : &all,
                 runs.size() ? static_cast<DWORD>(runs.size()) : 1);
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  RequireDC(FHandle);
  if (text.empty()) return;  // draws nothing, and needs no font made for it
  SelectFont();
  SetTextColor(FHandle, ColorToRGB(FFont.Color()));
  if (FBrush.Style() == bsClear) {
    SetBkMode(FHandle, TRANSPARENT);
  } else {
    SetBkMode(FHandle, OPAQUE);
    SetBkColor(FHandle, ColorToRGB(FBrush.Color()));
  }
  SetTextAlign(FHandle, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  TextOutA(FHandle, x, y, text.data(), static_cast<int>(text.size()));
}

int TCanvas::TextWidth(const std::string& text) {
  if (text.empty()) return 0;
  SelectFont();
  SIZE size{};
  const bool measured = GetTextExtentPoint32A(FHandle, text.data(), static_cast<int>(text.size()), &size);
  return measured ? size.cx : 0;
}

void TCanvas::Draw(int x, int y, TBitmap& bitmap) {
  if (bitmap.Empty()) return;
  CopyRect(TRect{x, y, x + bitmap.Width(), y + bitmap.Height()}, bitmap, TRect{0, 0, bitmap.Width(), bitmap.Height()});
}

void TCanvas::CopyRect(const TRect& dest, TBitmap& bitmap, const TRect& source) {
  RequireDC(FHandle);
  BitBlt(FHandle, dest.Left, dest.Top, dest.Width(), dest.Height(), bitmap.Canvas().Handle(), source.Left, source.Top,
         SRCCOPY);
}

namespace {
// The 32-bit surface on which transparent copies replace their key colour: one for the program,
// in a memory DC of its own, grown to the largest copy asked for and kept while the program
// runs. Making and deleting a section and a DC for each copy cost about 120 us under Wine, as
// much as the rest of a button's paint together.
class TScratchSurface {
public:
  TScratchSurface() = default;
  ~TScratchSurface() { Release(); }
  TScratchSurface(const TScratchSurface&) = delete;
  TScratchSurface& operator=(const TScratchSurface&) = delete;
  // The DC, with a surface of at least w x h selected; nullptr when it cannot be made.
  HDC Fit(int w, int h) {
    assert(w > 0 && h > 0);  // else a surface never made would be handed out
    if (w > FWidth || h > FHeight) {
      Release();
      const int width = std::max(w, FWidth), height = std::max(h, FHeight);
      BITMAPINFO bi{};
      bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      bi.bmiHeader.biWidth = width;
      bi.bmiHeader.biHeight = -height;  // top-down: row y at FBits + y * width
      bi.bmiHeader.biPlanes = 1;
      bi.bmiHeader.biBitCount = 32;
      void* bits = nullptr;
      FBitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
      if (FBitmap) FDC.emplace(FBitmap);
      if (!FDC || !FDC->Handle()) {
        Release();
        return nullptr;
      }
      FBits = static_cast<std::uint32_t*>(bits);
      FWidth = width;
      FHeight = height;
    }
    return FDC->Handle();
  }
  // Row y of the surface.
  std::uint32_t* Row(int y) const { return FBits + static_cast<std::size_t>(y) * FWidth; }

private:
  void Release() {
    FDC.reset();
    if (FBitmap) DeleteObject(FBitmap);
    FBitmap = nullptr;
    FBits = nullptr;
    FWidth = FHeight = 0;
  }
  std::optional<TMemoryDC> FDC;  // with FBitmap selected
  HBITMAP FBitmap = nullptr;
  std::uint32_t* FBits = nullptr;
  int FWidth = 0, FHeight = 0;
};
TScratchSurface scratch;
}  // namespace

void TCanvas::BrushCopy(const TRect& dest, TBitmap& bitmap, const TRect& source, std::uint32_t keyRGB) {
  RequireDC(FHandle);
  const int w = source.Width(), h = source.Height();
  if (w <= 0 || h <= 0) return;
  // The source rectangle goes onto the 32-bit scratch surface with the key colour replaced, and
  // from there onto the canvas in one blit: exact for every colour depth of the bitmap.
  HDC dc = scratch.Fit(w, h);
  if (!dc) return;
  // DIB pixels are 0x00RRGGBB; COLORREF-style values are 0x00BBGGRR.
  auto toDib = [](std::uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); };
  const std::uint32_t key = toDib(keyRGB), fill = toDib(ColorToRGB(FBrush.Color()));
  // The surface's last copy to a canvas, and drawing on the bitmap, are done before its bits are
  // touched.
  GdiFlush();
  // A 24-bit picture (a glyph on a true-colour screen) is read from its rows, with no DC; any
  // other is first copied onto the surface, whose pixels are then read where they lie.
  const bool fromRows =
      bitmap.Pixel24(source.Left, source.Top) && bitmap.Pixel24(source.Right - 1, source.Bottom - 1);
  if (!fromRows) {
    BitBlt(dc, 0, 0, w, h, bitmap.Canvas().Handle(), source.Left, source.Top, SRCCOPY);
    GdiFlush();
  }
  const int step = fromRows ? 3 : 4;
  for (int y = 0; y < h; ++y) {
    std::uint32_t* px = scratch.Row(y);
    const std::uint8_t* p =
        fromRows ? bitmap.Pixel24(source.Left, source.Top + y) : reinterpret_cast<const std::uint8_t*>(px);
    for (int x = 0; x < w; ++x, p += step) {
      const std::uint32_t c = p[0] | p[1] << 8 | p[2] << 16;
      px[x] = c == key ? fill : c;
    }
  }
  BitBlt(FHandle, dest.Left, dest.Top, w, h, dc, 0, 0, SRCCOPY);
}

std::uint32_t TCanvas::Pixel(int x, int y) const {
  COLORREF c = GetPixel(FHandle, x, y);
  return c == CLR_INVALID ? 0xFFFFFFFFu : static_cast<std::uint32_t>(c);
}

void Frame3D(TCanvas& canvas, TRect& rect, TColor topColor, TColor bottomColor, int width) {
  for (int i = 0; i < width; ++i) {
    const int l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
    // Each colour's two lines in one call: a button repaint draws its frame with no more calls.
    canvas.Pen()->SetColor(topColor);
    canvas.Polyline({{l, b - 2}, {l, t - 1}, {l, t}, {r - 1, t}}, {2, 2});
    canvas.Pen()->SetColor(bottomColor);
    canvas.Polyline({{r - 1, t}, {r - 1, b}, {l, b - 1}, {r - 1, b - 1}}, {2, 2});
    rect = TRect{l + 1, t + 1, r - 1, b - 1};
  }
}

// --- TBitmap --------------------------------------------------------------------------------

struct TBitmap::TMemoryCanvas {
  explicit TMemoryCanvas(HBITMAP picture) : DC(picture) { Canvas.SetHandle(DC.Handle()); }
  TMemoryDC DC;
  TCanvas Canvas;  // ends first, while its DC is still there
};

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() { Clear(); }

void TBitmap::Clear() {
  delete FCanvas;
  FCanvas = nullptr;
  if (FHandle) DeleteObject(FHandle);
  if (FPalette) DeleteObject(FPalette);
  FHandle = nullptr;
  FPalette = nullptr;
  FBits = nullptr;
  FBitsSize = 0;
  FInfo.clear();
  FWidth = FHeight = FBitCount = 0;
}

void TBitmap::Create(const std::vector<std::uint8_t>& info, std::size_t bitsSize,
                     const std::function<void(std::uint8_t* bits)>& fill) {
  HBITMAP handle = nullptr;
  void* dib = nullptr;
  if (!info.empty()) {
    handle =
        CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &dib, nullptr, 0);
    if (!handle) throw EReadError("Out of GDI resources for a picture");
    try {
      fill(static_cast<std::uint8_t*>(dib));
    } catch (...) {
      DeleteObject(handle);
      throw;
    }
  }
  Clear();
  if (!handle) return;
  const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(info.data());
  FInfo = info;
  FHandle = handle;
  FBits = dib;
  FBitsSize = bitsSize;
  FWidth = h->biWidth;
  FHeight = h->biHeight < 0 ? -h->biHeight : h->biHeight;
  FBitCount = h->biBitCount;
}

namespace {
// The DIB header of a checked BMP file's headers: a plain 40-byte header (later header versions
// only add colour-space fields) and the colour table.
std::vector<std::uint8_t> DibInfo(const std::uint8_t* data, const TBmpInfo& bmp) {
  std::vector<std::uint8_t> info(data + bmp.InfoOffset, data + bmp.InfoOffset + sizeof(BITMAPINFOHEADER));
  info.resize(sizeof(BITMAPINFOHEADER) + 4 * bmp.PaletteCount);
  reinterpret_cast<BITMAPINFOHEADER*>(info.data())->biSize = sizeof(BITMAPINFOHEADER);
  reinterpret_cast<BITMAPINFOHEADER*>(info.data())->biClrUsed = static_cast<DWORD>(bmp.PaletteCount);
  std::copy(data + bmp.PaletteOffset, data + bmp.PaletteOffset + 4 * bmp.PaletteCount,
            info.begin() + sizeof(BITMAPINFOHEADER));
  return info;
}

// Where each 24-bit row of a picture goes on a palette-based screen: its pixels' nearest entries
// of the palette, into the same row of the 8-bit picture.
struct TRowMapping {
  TPaletteMap Map;
  std::uint8_t* Bits;
  std::size_t Stride;
  int Width;
  static void MapRow(void* context, std::size_t index, const std::uint8_t* row) {
    auto* self = static_cast<TRowMapping*>(context);
    self->Map.MapRow(row, static_cast<std::size_t>(self->Width), self->Bits + index * self->Stride);
  }
};
}  // namespace

// On a palette-based screen a 24-bit picture is drawn through the palette realised for the
// window: the picture becomes an 8-bit one of the pictures' palette as it loads. A picture given
// its palette form for this palette (stored apart from it, worked out when it was packed) has that
// form inflated; any other has each row mapped to the nearest colours as it arrives, so that the
// 24-bit pixels are never held whole.
bool TBitmap::LoadWithPicturePalette(const TPackedPicture& picture, std::span<const std::uint8_t> paletteForm) {
  const TBmpInfo& bmp = picture.Info;
  if (bmp.BitCount != 24 || !PaletteDevice().PaletteBased()) return false;
  const std::span<const std::uint8_t> palette = PicturePalette();
  if (palette.empty()) return false;
  std::vector<std::uint8_t> info(picture.Head + bmp.InfoOffset,
                                 picture.Head + bmp.InfoOffset + sizeof(BITMAPINFOHEADER));
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  h->biSize = sizeof(BITMAPINFOHEADER);
  h->biBitCount = 8;
  h->biCompression = BI_RGB;
  h->biSizeImage = 0;
  h->biClrUsed = h->biClrImportant = static_cast<DWORD>(palette.size() / 4);
  info.insert(info.end(), palette.begin(), palette.end());
  const std::size_t stride = (static_cast<std::size_t>(bmp.Width) + 3) & ~std::size_t{3};
  TPaletteForm form;
  if (!paletteForm.empty()) form = ReadPaletteForm(picture, paletteForm.data(), paletteForm.size());
  Create(info, stride * bmp.Height, [&](std::uint8_t* bits) {
    if (!paletteForm.empty() && form.PaletteCheck == Adler32(1, palette.data(), palette.size())) {
      InflatePackedRows(form.Rows, bits);
      return;
    }
    TRowMapping rows{TPaletteMap(palette.data(), palette.size() / 4), bits, stride, bmp.Width};
    StreamPackedRows(picture, TRowMapping::MapRow, &rows);
  });
  return true;
}

void TBitmap::LoadFromBmp(const std::uint8_t* data, std::size_t size) { LoadPicture({{data, size}, {}}); }

void TBitmap::LoadPicture(TPictureFile file) {
  // The section's rows are laid out as the file's (the same stride, the same order), so the
  // rows go straight into it: inflated there from a packed picture, copied from a BMP file.
  const TPackedPicture picture = ReadStoredPicture(file.Bytes.data(), file.Bytes.size());
  if (LoadWithPicturePalette(picture, file.PaletteForm)) return;
  Create(DibInfo(picture.Head, picture.Info), picture.RowsSize(),
         [&picture](std::uint8_t* bits) { InflatePackedRows(picture, bits); });
}

void TBitmap::SetSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    Clear();
    return;
  }
  std::vector<std::uint8_t> info(sizeof(BITMAPINFOHEADER));
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  h->biSize = sizeof(BITMAPINFOHEADER);
  h->biWidth = width;
  h->biHeight = height;
  h->biPlanes = 1;
  h->biBitCount = 24;
  const std::size_t bitsSize = static_cast<std::size_t>((width * 3 + 3) & ~3) * height;
  Create(info, bitsSize, [bitsSize](std::uint8_t* bits) { std::memset(bits, 0, bitsSize); });
}

void TBitmap::Assign(const TBitmap* other) {
  if (other == this) return;
  if (!other || other->Empty()) {
    Clear();
    return;
  }
  GdiFlush();  // pending drawing on the other bitmap reaches its pixels first
  Create(other->FInfo, other->FBitsSize,
         [other](std::uint8_t* bits) { std::memcpy(bits, other->FBits, other->FBitsSize); });
}

const std::uint8_t* TBitmap::Pixel24(int x, int y) const {
  if (!FHandle || FBitCount != 24 || x < 0 || y < 0 || x >= FWidth || y >= FHeight) return nullptr;
  const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(FInfo.data());
  if (h->biHeight < 0 || h->biCompression != BI_RGB) return nullptr;
  const std::size_t stride = FBitsSize / FHeight;
  return static_cast<const std::uint8_t*>(FBits) + (FHeight - 1 - y) * stride + x * 3;
}

std::uint32_t TBitmap::Pixel(int x, int y) {
  const std::uint8_t* p = Pixel24(x, y);
  if (!p) return Canvas().Pixel(x, y);
  GdiFlush();  // drawing on the picture reaches its rows first
  return RGB(p[2], p[1], p[0]);
}

TCanvas& TBitmap::Canvas() {
  if (!FCanvas) FCanvas = new TMemoryCanvas(FHandle);
  return FCanvas->Canvas;
}

HPALETTE TBitmap::Palette() {
  if (!FPalette && FBitCount <= 8 && FBitCount > 0) {
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(FInfo.data());
    const int count = static_cast<int>(h->biClrUsed);
    if (count == 0) return nullptr;
    std::vector<std::uint8_t> buf(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
    auto* pal = reinterpret_cast<LOGPALETTE*>(buf.data());
    pal->palVersion = 0x300;
    pal->palNumEntries = static_cast<WORD>(count);
    const auto* quads = reinterpret_cast<const RGBQUAD*>(FInfo.data() + sizeof(BITMAPINFOHEADER));
    for (int i = 0; i < count; ++i)
      pal->palPalEntry[i] = PALETTEENTRY{quads[i].rgbRed, quads[i].rgbGreen, quads[i].rgbBlue, 0};
    FPalette = CreatePalette(pal);
  }
  return FPalette;
}
