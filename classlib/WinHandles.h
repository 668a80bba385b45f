// Forward declarations of the Win32 handle types that the class library's headers name, so that
// headers need not include <windows.h>. They match the STRICT declarations of <windows.h>.
#pragma once

#include <cstdint>

struct HWND__;
struct HDC__;
struct HBITMAP__;
struct HFONT__;
struct HPEN__;
struct HBRUSH__;
struct HPALETTE__;
struct HICON__;
struct HINSTANCE__;
typedef HWND__* HWND;
typedef HDC__* HDC;
typedef HBITMAP__* HBITMAP;
typedef HFONT__* HFONT;
typedef HPEN__* HPEN;
typedef HBRUSH__* HBRUSH;
typedef HPALETTE__* HPALETTE;
typedef HICON__* HICON;
typedef HINSTANCE__* HINSTANCE;

// DeleteObject, for the owners below (defined where <windows.h> is).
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

// One window message as the class library dispatches it. The sizes match WPARAM, LPARAM, LRESULT.
struct TMessage {
  unsigned Msg = 0;
  std::uintptr_t WParam = 0;
  std::intptr_t LParam = 0;
  std::intptr_t Result = 0;
};
