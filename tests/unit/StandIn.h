// The one shape of the tests' seams. Each seam of the program is a slot that the program reads
// for what it calls: the launch system's calls (LaunchSystem()), the command that new media
// players take (TMediaPlayer::DefaultCommand()), the palette device (PaletteDeviceInUse()), the
// display device (DisplayDeviceInUse()). While a TStandIn lives, its slot holds the stand-in; what
// the slot held before comes back when it ends, on every way out of the test (a failed assertion,
// an exception), and stand-ins nested in one another give back in turn.
#pragma once

#include <utility>

template <class T>
class TStandIn {
public:
  TStandIn(T& slot, T standIn) : FSlot(slot), FSaved(std::exchange(slot, std::move(standIn))) {}
  ~TStandIn() { FSlot = std::move(FSaved); }
  TStandIn(const TStandIn&) = delete;
  TStandIn& operator=(const TStandIn&) = delete;

private:
  T& FSlot;
  T FSaved;
};
