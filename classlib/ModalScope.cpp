#include "ModalScope.h"

#include <algorithm>
#include <new>

namespace {

struct TCollection {
  std::vector<HWND>& Windows;
  bool Failed = false;
};

// An enumeration callback: no exception may leave it through the system's frames, so a failed
// allocation stops the walk and is raised by the caller.
BOOL CALLBACK CollectEnabledWindow(HWND hwnd, LPARAM param) {
  auto& collection = *reinterpret_cast<TCollection*>(param);
  try {
    if (IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) collection.Windows.push_back(hwnd);
    return TRUE;
  } catch (...) {
    collection.Failed = true;
    return FALSE;
  }
}

}  // namespace

TModalScope::TModalScope(HWND boxOwner) : FActive(GetActiveWindow()) {
  if (HWND capture = GetCapture()) SendMessageA(capture, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  TCollection collection{FDisabled};
  EnumThreadWindows(GetCurrentThreadId(), CollectEnabledWindow, reinterpret_cast<LPARAM>(&collection));
  if (collection.Failed) throw std::bad_alloc();
  FDisabled.erase(std::remove(FDisabled.begin(), FDisabled.end(), boxOwner), FDisabled.end());
  for (HWND hwnd : FDisabled) EnableWindow(hwnd, FALSE);
}

TModalScope::~TModalScope() {
  Restore();
  if (FActive && IsWindow(FActive) && IsWindowVisible(FActive) && IsWindowEnabled(FActive)) SetActiveWindow(FActive);
}

void TModalScope::Restore() {
  for (HWND hwnd : FDisabled)
    if (IsWindow(hwnd)) EnableWindow(hwnd, TRUE);
  FDisabled.clear();
}
