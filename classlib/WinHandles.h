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

// One window message as the class library dispatches it. The sizes match WPARAM, LPARAM, LRESULT.
struct TMessage {
  unsigned Msg = 0;
  std::uintptr_t WParam = 0;
  std::intptr_t LParam = 0;
  std::intptr_t Result = 0;
};
