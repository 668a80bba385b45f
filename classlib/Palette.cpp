#include "Palette.h"

#include <windows.h>

#include "GdiScopes.h"

bool TPaletteDevice::PaletteBased() {
  if (!FKnown) FKnown = AskScreen(FPaletteBased);
  return FKnown && FPaletteBased;
}

bool TPaletteDevice::AskScreen(bool& paletteBased) {
  const TWindowDC screen(nullptr);
  if (!screen.Handle()) return false;
  paletteBased = (GetDeviceCaps(screen.Handle(), RASTERCAPS) & RC_PALETTE) != 0;
  return true;
}

HPALETTE TPaletteDevice::Select(HDC dc, HPALETTE palette, bool background) {
  return SelectPalette(dc, palette, background);
}

unsigned TPaletteDevice::Realize(HDC dc) {
  const UINT changed = RealizePalette(dc);
  return changed == GDI_ERROR ? 0 : changed;
}

namespace {
TPaletteDevice systemDevice;
TPaletteDevice* deviceInUse = &systemDevice;  // not owned
}  // namespace

TPaletteDevice& PaletteDevice() { return *deviceInUse; }

TPaletteDevice*& PaletteDeviceInUse() { return deviceInUse; }

std::span<const std::uint8_t> PicturePalette() {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC res = FindResourceA(module, "PICTUREPALETTE", reinterpret_cast<LPCSTR>(RT_RCDATA));
  if (!res) return {};
  const auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(module, res)));
  const std::size_t size = SizeofResource(module, res);
  if (!bytes || size < 4) return {};
  return {bytes, size / 4 * 4};
}

TRealizedPalette::TRealizedPalette(HDC dc, HPALETTE palette, bool background) : FDC(dc) {
  if (!palette) return;
  FPrevious = PaletteDevice().Select(dc, palette, background);
  FChanged = PaletteDevice().Realize(dc);
}

TRealizedPalette::~TRealizedPalette() {
  if (FPrevious) PaletteDevice().Select(FDC, FPrevious, true);
}
