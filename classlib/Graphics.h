// Drawing: fonts, pens, brushes, bitmaps, and the canvas that draws with them on a device context.
// Each GDI object has one owner here that deletes it: a font's and a brush's their TGdiHandle, the
// pens a cache of one pen a colour. A canvas selects for each drawing call only what that call
// draws with, keeps it selected while it is bound to the DC, and leaves the DC as it found it when
// it lets go; an object replaced meanwhile lives until the canvas has selected its successor.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "Types.h"
#include "WinHandles.h"

// DeleteObject, for the owners below (Graphics.cpp defines it, where <windows.h> is).
void DeleteGdiObject(void* object);

// The one owner of a drawing object (font, pen, brush) that a canvas may hold selected in a DC.
// Windows does not delete an object that is selected into a DC (it would stay allocated for
// good), so an object that is replaced is retired: it lives until the canvas has selected its
// successor (FreeRetired), or until the owner ends. An object made after the last retirement and
// never selected since goes at once.
template <class H>
class TGdiHandle {
public:
  TGdiHandle() = default;
  ~TGdiHandle() {
    Retire();
    FreeRetired();
  }
  TGdiHandle(const TGdiHandle&) = delete;
  TGdiHandle& operator=(const TGdiHandle&) = delete;

  H Get() const { return FHandle; }
  // Takes a new object; there must be none (Retire first).
  void Set(H handle) { FHandle = handle; }
  void Retire() {
    if (!FHandle) return;
    if (FRetired) DeleteGdiObject(FHandle);
    else FRetired = FHandle;
    FHandle = nullptr;
  }
  void FreeRetired() {
    if (FRetired) DeleteGdiObject(FRetired);
    FRetired = nullptr;
  }

private:
  H FHandle = nullptr;
  H FRetired = nullptr;
};

// <windows.h> maps TextOut to TextOutA; the canvas method keeps its own name.
#ifdef TextOut
#undef TextOut
#endif

// The RGB value of a colour; system colours are looked up now (GetSysColor).
std::uint32_t ColorToRGB(TColor color);

// a * b / c rounded to the nearest integer, halves away from zero, as Win32 MulDiv.
int MulDivRound(int a, int b, int c);

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
inline constexpr const char* kFontStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
constexpr std::span<const char* const> ValueNames(const TFontStyle*) { return SetNames<fsStrikeOut>(kFontStyleNames); }

enum TFontPitch : std::uint8_t { fpDefault, fpVariable, fpFixed };
inline constexpr const char* kFontPitchNames[] = {"fpDefault", "fpVariable", "fpFixed"};
constexpr std::span<const char* const> ValueNames(const TFontPitch*) { return EnumNames<fpFixed>(kFontPitchNames); }

class TFont : public TObject {
public:
  TFont();
  ~TFont() override;

  const std::string& Name() const { return FName; }
  void SetName(const std::string& name);
  int Height() const { return FHeight; }
  void SetHeight(int height);
  // Point size: -Height * 72 / PixelsPerInch, rounded as MulDiv.
  int Size() const;
  TColor Color() const { return FColor; }
  void SetColor(TColor color);
  unsigned Style() const { return FStyle; }
  void SetStyle(unsigned style);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch pitch);
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int ppi) { FPixelsPerInch = ppi; }

  void Assign(const TFont& other);
  bool SameAs(const TFont& other) const;
  HFONT Handle();  // created on first use after a change; owned

  std::function<void()> OnChange;

private:
  void Changed(bool faceChanged = true);
  std::string FName = "MS Sans Serif";
  int FHeight = -11;
  TColor FColor = clWindowText;
  unsigned FStyle = 0;
  TFontPitch FPitch = fpDefault;
  int FPixelsPerInch = 96;
  TGdiHandle<HFONT> FHandle;
  friend class TCanvas;
};

class TPen : public TObject {
public:
  TColor Color() const { return FColor; }
  void SetColor(TColor color) { FColor = color; }
  // Solid, one pixel wide, of the colour as it resolves now (a system colour is looked up at every
  // call, so a changed one shows at the next paint). Pens are shared, one a resolved colour, and
  // live as long as the program; not owned.
  HPEN Handle() const;

private:
  TColor FColor = clBlack;
};

enum TBrushStyle : std::uint8_t { bsSolid, bsClear };

class TBrush : public TObject {
public:
  ~TBrush() override;
  TColor Color() const { return FColor; }
  void SetColor(TColor color);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle style) { FStyle = style; }
  HBRUSH Handle();  // solid brush of the colour; owned

private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
  TGdiHandle<HBRUSH> FHandle;
  friend class TCanvas;
};

class TBitmap;
struct TPackedPicture;
struct TBmpInfo;

class TCanvas : public TObject {
public:
  TCanvas();
  ~TCanvas() override;

  HDC Handle() const { return FHandle; }
  // Binds the canvas to a device context that it does not own; nullptr unbinds it.
  void SetHandle(HDC dc);

  TPen* Pen() { return &FPen; }
  TBrush* Brush() { return &FBrush; }
  TFont* Font() { return &FFont; }

  // Every pixel of the rectangle takes the brush colour.
  void FillRect(const TRect& rect);
  // A line in the pen colour from the pen position to (x, y), the end point not drawn; the pen
  // position is the canvas's own (PenPos), and the line moves it to (x, y).
  void MoveTo(int x, int y) { FPenPos = TPoint{x, y}; }
  void LineTo(int x, int y) {
    Polyline({FPenPos, TPoint{x, y}});
    MoveTo(x, y);
  }
  TPoint PenPos() const { return FPenPos; }
  // Lines in the pen colour through the points, as MoveTo to the first and LineTo to each
  // following one, in one call; the pen position stays. With `runs`, the points are several
  // such lines of that many points each, one after the other. A line of fewer than two points,
  // or runs that do not add up to the points, draw nothing.
  void Polyline(std::initializer_list<TPoint> points, std::initializer_list<unsigned long> runs = {});
  // Text with (x, y) the top-left of its cell; with a clear brush the background stays as it is.
  void TextOut(int x, int y, const std::string& text);
  int TextWidth(const std::string& text);
  // The bitmap at (x, y), at its own size, copied opaquely.
  void Draw(int x, int y, TBitmap& bitmap);
  // The source rectangle of the bitmap copied to the destination (same size).
  void CopyRect(const TRect& dest, TBitmap& bitmap, const TRect& source);
  // As CopyRect, but source pixels of the key colour are painted in the brush colour.
  void BrushCopy(const TRect& dest, TBitmap& bitmap, const TRect& source, std::uint32_t keyRGB);
  // The RGB colour of one pixel.
  std::uint32_t Pixel(int x, int y) const;

private:
  // Each selects the one object into the DC (nothing when it is selected already). While the
  // canvas is bound, it alone selects pens, brushes and fonts into the DC.
  void SelectPen();
  void SelectBrush();
  void SelectFont();
  void Unbind();
  HDC FHandle = nullptr;
  TPen FPen;
  TBrush FBrush;
  TFont FFont;
  // Of each kind: what the canvas has selected into the DC, and the DC's own object that it
  // replaced, selected back when the canvas lets go.
  struct TSelected {
    void* Current = nullptr;
    void* Saved = nullptr;
  };
  TSelected FPenSelected, FBrushSelected, FFontSelected;
  TPoint FPenPos;
};

// A canvas drawing on a DC for one block, and let go of it at the end.
class TCanvasBinding {
public:
  TCanvasBinding(TCanvas& canvas, HDC dc) : FCanvas(canvas) { canvas.SetHandle(dc); }
  ~TCanvasBinding() { FCanvas.SetHandle(nullptr); }
  TCanvasBinding(const TCanvasBinding&) = delete;
  TCanvasBinding& operator=(const TCanvasBinding&) = delete;

private:
  TCanvas& FCanvas;
};

// A bevel ring: the top colour on the left column and top row, the bottom colour on the right
// column and bottom row, `width` rings deep; the rectangle then shrinks by `width` on each side.
void Frame3D(TCanvas& canvas, TRect& rect, TColor topColor, TColor bottomColor, int width);

// A device-independent bitmap: a picture read from a BMP file, or an empty drawing surface.
class TBitmap : public TObject {
public:
  TBitmap();
  ~TBitmap() override;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool Empty() const { return FWidth == 0 || FHeight == 0; }
  int BitCount() const { return FBitCount; }

  // Replaces the picture with a complete BMP file, or with a packed one (PackedBmp.h), whose rows
  // are inflated straight into the new picture's pixels. Throws EReadError when it is damaged;
  // the picture then stays as it was.
  void LoadFromBmp(const std::uint8_t* data, std::size_t size);
  void LoadFromBmp(std::span<const std::uint8_t> file) { LoadFromBmp(file.data(), file.size()); }
  // The same, with the palette form stored apart from the picture (PackedBmp.h), which is read
  // on a palette-based screen only: a damaged one is an EReadError too, one made for another
  // palette is not used (the rows are mapped to the nearest colours instead).
  void LoadPicture(TPictureFile file);
  // A new 24-bit picture of the given size, filled with black; 0 x 0 empties it.
  void SetSize(int width, int height);
  // Copies the other bitmap's picture; nullptr empties this one.
  void Assign(const TBitmap* other);

  HBITMAP Handle() const { return FHandle; }
  // A memory canvas that draws on the picture (created on first use).
  TCanvas& Canvas();
  // The palette built from the colour table; nullptr when the picture has none. Owned.
  HPALETTE Palette();
  // The RGB colour of one pixel, as the canvas's Pixel gives it.
  std::uint32_t Pixel(int x, int y);
  // The bytes (blue, green, red) of pixel (x, y), the next pixel of its row 3 bytes on, in a
  // picture of 24 bits a pixel stored bottom-up, as the program's pictures are on a true-colour
  // screen: for reading straight from memory (after GdiFlush) with no DC. nullptr for a point
  // outside the picture, and for any other picture.
  const std::uint8_t* Pixel24(int x, int y) const;
  // Every byte of the picture's pixels, as the DIB section holds them (after GdiFlush).
  std::span<const std::uint8_t> Bits() const { return {static_cast<const std::uint8_t*>(FBits), FBitsSize}; }

private:
  void Clear();
  // A new DIB section of the header (and colour table) in `info`, its bitsSize bytes of pixels
  // filled by `fill`; when filling fails (a damaged packed picture) the picture stays as it was.
  // Empty `info` empties it.
  void Create(const std::vector<std::uint8_t>& info, std::size_t bitsSize,
              const std::function<void(std::uint8_t* bits)>& fill);
  // On a palette-based screen, loads a 24-bit picture (packed, or a BMP file) as an 8-bit one of
  // the pictures' palette (Palette.h), from the palette form stored for it when there is one (read
  // here only); false, with nothing done, elsewhere.
  bool LoadWithPicturePalette(const TPackedPicture& picture, std::span<const std::uint8_t> paletteForm);
  int FWidth = 0, FHeight = 0, FBitCount = 0;
  std::vector<std::uint8_t> FInfo;  // BITMAPINFOHEADER and colour table
  HBITMAP FHandle = nullptr;
  void* FBits = nullptr;  // the DIB section's pixels (owned by FHandle)
  std::size_t FBitsSize = 0;
  struct TMemoryCanvas;  // the canvas and the memory DC it draws on, with the picture selected
  TMemoryCanvas* FCanvas = nullptr;  // owned
  HPALETTE FPalette = nullptr;
};
