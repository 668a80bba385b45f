// What the benchmark's floors are made of, shared by launcher_bench.exe (the start and repaint
// floors, in-process) and bench_floor.exe (the memory floor): the places of the launcher's
// buttons, a 600 x 450, 24-bit picture held in a memory DC, and the two MCI devices opened as the
// launcher opens them.
#pragma once

#include <windows.h>
#include <mmsystem.h>

// The launcher window's size, and its five buttons' places and size in it. launcher_bench.exe
// checks them against the stored layout before it measures anything.
constexpr int kFloorWidth = 600, kFloorHeight = 450, kFloorButtonSize = 73;
constexpr POINT kFloorButtonPlaces[5] = {{504, 24}, {504, 120}, {504, 216}, {504, 352}, {24, 24}};

// A 600 x 450, 24-bit DIB section (times a whole display scale), every page of it written as a
// loaded picture's, selected into a memory DC. A blit copies the same bytes whatever they hold.
class TFloorPicture {
 public:
  explicit TFloorPicture(int scale = 1) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kFloorWidth * scale;
    info.bmiHeader.biHeight = kFloorHeight * scale;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    FBitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Written at memory speed, as a program copies a picture in from its resources.
    if (bits) FillMemory(bits, size_t{kFloorWidth} * 3 * kFloorHeight * scale * scale, 0x80);
    FDC = CreateCompatibleDC(nullptr);
    FSaved = SelectObject(FDC, FBitmap);
  }
  ~TFloorPicture() {
    SelectObject(FDC, FSaved);
    DeleteDC(FDC);
    DeleteObject(FBitmap);
  }
  TFloorPicture(const TFloorPicture&) = delete;
  TFloorPicture& operator=(const TFloorPicture&) = delete;
  HDC DC() const { return FDC; }

 private:
  HBITMAP FBitmap = nullptr;
  HDC FDC = nullptr;
  HGDIOBJ FSaved = nullptr;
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
