// The tests run on today's systems, where the object-count calls of Windows 2000 are
// theirs to use; the program itself keeps to what Windows 95 and NT 4.0 have.
#undef WINVER
#undef _WIN32_WINNT
#define WINVER 0x0500
#define _WIN32_WINNT 0x0500

#include "ObjectCounts.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <winternl.h>

#include <cstddef>

namespace {
// One entry of Wine's GDI handle table, which the process environment block points to. Wine
// keeps the same 24-byte layout in 32-bit and 64-bit processes (its pointers are held as 64-bit
// numbers), unlike Windows' own 32-bit table. A non-zero type marks a live object.
struct TGdiHandleEntry {
  UINT64 Object;
  ULONG Owner;
  USHORT Unique;
  UCHAR Type;
  UCHAR Flags;
  UINT64 UserPointer;
};
static_assert(sizeof(TGdiHandleEntry) == 24, "Wine's GDI handle table entry is 24 bytes");
constexpr size_t kGdiHandleTableEntries = 0x10000;
constexpr UCHAR kGdiBrushType = 0x10;
#ifdef _WIN64
constexpr size_t kPebGdiSharedHandleTable = 0xF8;
#else
constexpr size_t kPebGdiSharedHandleTable = 0x94;
#endif

const TGdiHandleEntry* GdiHandleTable() {
  PEB* peb = NtCurrentTeb()->ProcessEnvironmentBlock;
  return *reinterpret_cast<TGdiHandleEntry* const*>(reinterpret_cast<const char*>(peb) + kPebGdiSharedHandleTable);
}

// True when the table reads as this layout says: a new brush's entry (its handle's low word is
// the index) is a live brush, and no longer live once the brush is deleted.
bool GdiHandleTableReadsRight(const TGdiHandleEntry* table) {
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  const TGdiHandleEntry& entry = table[LOWORD(reinterpret_cast<UINT_PTR>(brush))];
  const bool live = entry.Type == kGdiBrushType;
  DeleteObject(brush);
  return live && entry.Type == 0;
}

BOOL CALLBACK CountChild(HWND, LPARAM count) {
  ++*reinterpret_cast<unsigned*>(count);
  return TRUE;
}

BOOL CALLBACK CountWindow(HWND hwnd, LPARAM count) {
  ++*reinterpret_cast<unsigned*>(count);
  EnumChildWindows(hwnd, CountChild, count);
  return TRUE;
}
}  // namespace

unsigned GdiObjectCount() {
  if (DWORD n = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)) return n;
  const TGdiHandleEntry* table = GdiHandleTable();
  static const bool readsRight = table && GdiHandleTableReadsRight(table);
  if (!readsRight) {
    ADD_FAILURE() << "GDI objects cannot be counted here: the shared handle table does not read as Wine's layout";
    return 0;
  }
  unsigned live = 0;
  for (size_t i = 0; i < kGdiHandleTableEntries; ++i)
    if (table[i].Type) ++live;
  return live;
}

unsigned UserObjectCount() {
  if (DWORD n = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS)) return n;
  unsigned windows = 0;
  EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}
