// Pictures on a palette-based screen (256 colours or fewer): the palette of the program's
// pictures, stored in its resources (PICTUREPALETTE, made by the build); the screen's palette
// calls, behind one replaceable device; and the scope that selects and realises a palette for
// one block.
//
// On such a screen each 24-bit picture is loaded as an 8-bit one whose colour table is that
// palette (TBitmap), and the windows realise it by the system's rules (TWinControl): the
// top-level window in the foreground when it becomes active and again when another window changes
// the system palette, and every paint selects it before drawing, a child window's as a
// background palette.
#pragma once

#include <cstdint>
#include <span>

#include "WinHandles.h"

// The screen's palette calls. The program uses the one device that PaletteDevice() gives; a test
// may put another in its place (it is the only switch that makes a screen palette-based).
class TPaletteDevice {
public:
  virtual ~TPaletteDevice() = default;
  // Whether the screen shows colours through a palette: its RASTERCAPS has RC_PALETTE. Asked of
  // the screen once (every picture loaded asks) and kept until the display changes.
  virtual bool PaletteBased();
  // The display's mode has changed (WM_DISPLAYCHANGE, which every top-level window receives): the
  // next PaletteBased asks the screen again.
  void DisplayChanged() { FKnown = false; }
  // SelectPalette: the palette the DC had before.
  virtual HPALETTE Select(HDC dc, HPALETTE palette, bool background);
  // RealizePalette: how many entries of the system palette changed.
  virtual unsigned Realize(HDC dc);

protected:
  // Asks the screen through a screen DC; false when no DC can be had (nothing is kept then).
  virtual bool AskScreen(bool& paletteBased);

private:
  bool FKnown = false;
  bool FPaletteBased = false;
};

// The device in use: the system's unless a test has put another in its place.
TPaletteDevice& PaletteDevice();
// Where PaletteDevice() finds it (not owned; never nullptr): a test puts its own device there and
// restores the one before.
TPaletteDevice*& PaletteDeviceInUse();

// The palette of the program's pictures, as colour table entries (RGBQUAD, four bytes each): the
// resource PICTUREPALETTE where the loader mapped it; empty when the program has none.
std::span<const std::uint8_t> PicturePalette();

// A palette selected into a DC and realised there (nothing for a null palette); the DC's previous
// palette is selected back, in the background, at the end of the block.
class TRealizedPalette {
public:
  TRealizedPalette(HDC dc, HPALETTE palette, bool background);
  ~TRealizedPalette();
  TRealizedPalette(const TRealizedPalette&) = delete;
  TRealizedPalette& operator=(const TRealizedPalette&) = delete;
  // How many entries of the system palette the realisation changed.
  unsigned Changed() const { return FChanged; }

private:
  HDC FDC;
  HPALETTE FPrevious = nullptr;
  unsigned FChanged = 0;
};
