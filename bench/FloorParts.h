// What the benchmark's floors are made of, shared by launcher_bench.exe (the start and repaint
// floors, in-process) and bench_floor.exe (the memory floor): the places of the launcher's
// buttons, a 600 x 450, 24-bit picture held in a memory DC, and the two MCI devices opened as the
// launcher opens them.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <optional>

#include "GdiScopes.h"

// The launcher window's size, and its five buttons' places and size in it. launcher_bench.exe
// checks them against the stored layout before it measures anything.
constexpr int kFloorWidth = 600, kFloorHeight = 450, kFloorButtonSize = 73;
constexpr POINT kFloorButtonPlaces[5] = {{504, 24}, {504, 120}, {504, 216}, {504, 352}, {24, 24}};

// A 600 x 450, 24-bit DIB section (times a whole display scale), every page of it written as a
// loaded picture's, selected into a memory DC. A blit copies the same bytes whatever they hold.
// Given a colour table (four bytes an entry, at most 256), an 8-bit one of those colours instead:
// the floor of a palette-based screen, where the launcher's pictures load as 8-bit ones of their
// palette.
class TFloorPicture {
 public:
  explicit TFloorPicture(int scale = 1, const BYTE* colours = nullptr, int entries = 0) {
    struct {
      BITMAPINFOHEADER Header;
      RGBQUAD Colours[256];
    } info{};
    info.Header.biSize = sizeof(BITMAPINFOHEADER);
    info.Header.biWidth = kFloorWidth * scale;
    info.Header.biHeight = kFloorHeight * scale;
    info.Header.biPlanes = 1;
    info.Header.biBitCount = colours ? 8 : 24;
    info.Header.biClrUsed = colours ? static_cast<DWORD>(entries) : 0;
    if (colours) CopyMemory(info.Colours, colours, 4 * static_cast<size_t>(entries));
    void* bits = nullptr;
    FBitmap = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    // Written at memory speed, as a program copies a picture in from its resources.
    if (bits) FillMemory(bits, size_t{kFloorWidth} * (colours ? 1 : 3) * kFloorHeight * scale * scale, colours ? 0x10 : 0x80);
    FDC.emplace(FBitmap);
  }
  ~TFloorPicture() {
    FDC.reset();
    DeleteObject(FBitmap);
  }
  TFloorPicture(const TFloorPicture&) = delete;
  TFloorPicture& operator=(const TFloorPicture&) = delete;
  HDC DC() const { return FDC->Handle(); }

 private:
  HBITMAP FBitmap = nullptr;
  std::optional<TMemoryDC> FDC;  // with FBitmap selected
};

// The launcher's two media devices, opened as its players open them (waiting, by type, the wave
// device with Click.dat from the current folder) and closed again. A device or file that is
// missing leaves its ID 0: a floor does what the launcher does, failure included.
class TFloorDevices {
 public:
  TFloorDevices() : FWave(Open("WaveAudio", "Click.dat")), FCD(Open("CDAudio", nullptr)) {
    MCI_SET_PARMS set{};
    set.dwTimeFormat = MCI_FORMAT_TMSF;  // as the launcher's CD player sets it
    if (FCD) mciSendCommandA(FCD, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&set));
  }
  ~TFloorDevices() {
    for (MCIDEVICEID id : {FWave, FCD})
      if (id) mciSendCommandA(id, MCI_CLOSE, MCI_WAIT, 0);
  }
  TFloorDevices(const TFloorDevices&) = delete;
  TFloorDevices& operator=(const TFloorDevices&) = delete;

 private:
  static MCIDEVICEID Open(const char* type, const char* element) {
    MCI_OPEN_PARMSA params{};
    DWORD flags = MCI_OPEN_TYPE | MCI_WAIT;
    params.lpstrDeviceType = type;
    if (element) {
      flags |= MCI_OPEN_ELEMENT;
      params.lpstrElementName = element;
    }
    return mciSendCommandA(0, MCI_OPEN, flags, reinterpret_cast<DWORD_PTR>(&params)) == 0 ? params.wDeviceID : 0;
  }
  MCIDEVICEID FWave, FCD;
};
