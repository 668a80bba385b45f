// Scoped owners of what drawing code borrows from Windows for one block: each gives back in its
// destructor what its constructor took, on every way out of the block (a null handle, where the
// taking failed, is given back as a no-op). For the sources of the class library, its tests and the
// benchmark (the header includes <windows.h>).
#pragma once

#include <windows.h>

// A window's DC, the screen's for no window: GetDC, then ReleaseDC.
class TWindowDC {
public:
  explicit TWindowDC(HWND window) : FWindow(window), FHandle(GetDC(window)) {}
  ~TWindowDC() { ReleaseDC(FWindow, FHandle); }
  TWindowDC(const TWindowDC&) = delete;
  TWindowDC& operator=(const TWindowDC&) = delete;
  HDC Handle() const { return FHandle; }

private:
  HWND FWindow;
  HDC FHandle;
};

// The DC of one WM_PAINT: BeginPaint, then EndPaint.
class TPaintDC {
public:
  explicit TPaintDC(HWND window) : FWindow(window), FHandle(BeginPaint(window, &FPaint)) {}
  ~TPaintDC() { EndPaint(FWindow, &FPaint); }
  TPaintDC(const TPaintDC&) = delete;
  TPaintDC& operator=(const TPaintDC&) = delete;
  HDC Handle() const { return FHandle; }

private:
  HWND FWindow;
  PAINTSTRUCT FPaint;
  HDC FHandle;
};

// A GDI object made for one block (a brush, a bitmap): DeleteObject at the end.
template <class THandle>
class TGdiObject {
public:
  explicit TGdiObject(THandle handle) : FHandle(handle) {}
  ~TGdiObject() { DeleteObject(FHandle); }
  TGdiObject(const TGdiObject&) = delete;
  TGdiObject& operator=(const TGdiObject&) = delete;
  THandle Handle() const { return FHandle; }

private:
  THandle FHandle;
};

// An object selected into a DC, and the DC's previous object selected back.
class TSelection {
public:
  TSelection(HDC dc, HGDIOBJ object) : FDC(dc), FPrevious(SelectObject(dc, object)) {}
  ~TSelection() { SelectObject(FDC, FPrevious); }
  TSelection(const TSelection&) = delete;
  TSelection& operator=(const TSelection&) = delete;

private:
  HDC FDC;
  HGDIOBJ FPrevious;
};

// A memory DC with a bitmap selected into it, for drawing on the bitmap or copying from it:
// CreateCompatibleDC (compatible with `like`, the screen for nullptr) and SelectObject, then the
// DC's own bitmap selected back and DeleteDC. The bitmap stays its owner's, who deletes it after
// this ends; a null bitmap is not selected. Handle() is nullptr where the DC could not be made.
class TMemoryDC {
public:
  explicit TMemoryDC(HBITMAP bitmap, HDC like = nullptr)
      : FHandle(CreateCompatibleDC(like)), FPrevious(FHandle && bitmap ? SelectObject(FHandle, bitmap) : nullptr) {}
  ~TMemoryDC() {
    if (FPrevious) SelectObject(FHandle, FPrevious);
    if (FHandle) DeleteDC(FHandle);
  }
  TMemoryDC(const TMemoryDC&) = delete;
  TMemoryDC& operator=(const TMemoryDC&) = delete;
  HDC Handle() const { return FHandle; }

private:
  HDC FHandle;
  HGDIOBJ FPrevious;
};
