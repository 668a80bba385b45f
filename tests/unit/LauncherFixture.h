// The launcher under test: its window read from the real stored layout, its launch actions'
// system calls put in a test's hands, and the list of its buttons (LauncherButtons.h). Only the
// tests of the launcher include it; the tests of the class library and the button see nothing of
// the launcher.
#pragma once

#include <memory>

#include "LaunchSystem.h"
#include "LauncherButtons.h"
#include "StandIn.h"
#include "Unit1.h"

// The launcher window read from the real stored layout (its window made, hidden), owned by the
// application as the program's is; the pointer destroys it, so that a failed assertion leaks nothing.
std::unique_ptr<TStartForm> LoadLauncherWindow();

// While it lives, the launch actions' system calls (LaunchSystem()) may be replaced at will; the
// calls in use before it come back when it ends, whatever happened in between.
class TLaunchSystemSwap : public TStandIn<TLaunchSystem> {
public:
  TLaunchSystemSwap() : TStandIn(LaunchSystem(), LaunchSystem()) {}
  TLaunchSystem* operator->() const { return &LaunchSystem(); }
};
