// The application-modal state of a box or dialog that the program shows: while one is open, the
// program's other windows take no input.
#pragma once

#include <windows.h>

#include <vector>

// While it lives: any pointer capture has been cancelled (a control holding it would keep the
// pointer from the box), and every visible, enabled top-level window of the thread is disabled,
// with the child windows inside them. At its end those windows are enabled again (if Restore()
// has not done so already) and the window that was active is activated again.
// A box made after it (MessageBoxA, a dialog) is the only window of the thread that takes input.
class TModalScope {
public:
  // `boxOwner`, when given, is the owner of the box to come and is left alone: the system's box
  // disables its owner while it is open and enables it again before it goes, so that the system
  // hands the activation back to it. A box whose owner was disabled already leaves it disabled, and
  // the activation then goes to another program's window.
  explicit TModalScope(HWND boxOwner = nullptr);
  ~TModalScope();
  TModalScope(const TModalScope&) = delete;
  TModalScope& operator=(const TModalScope&) = delete;

  // Enables the windows again. A dialog calls it just before it ends, so that the system can
  // hand the activation to one of them rather than to another program.
  void Restore();

private:
  std::vector<HWND> FDisabled;  // not owned
  HWND FActive = nullptr;       // the active window before; not owned
};
