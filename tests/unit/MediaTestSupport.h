// Support of the media tests: a scripted MCI device, and a working folder with or without the
// click sound.
//
// The scripted device is a stand-in for mciSendCommandA: it records every command that media players send as
// one line of text and answers from a script (which commands fail, what the status items say).
// While it exists, every player created takes it as its command function.
#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "MPlayer.h"
#include "StandIn.h"

// The script of one device type ("WaveAudio", "CDAudio").
struct TScriptedDevice {
  std::map<unsigned, TMCIError> Fail;  // message -> error code that the device answers
  DWORD_PTR Position = 0, Length = 0;  // what MCI_STATUS reports
  // Runs before the answer, for a command of this device; may throw to stand for a fault of
  // another kind than a device error.
  std::function<void(unsigned message)> Before;
};

class TScriptedMci {
public:
  // The players made while it lives take its command (TMediaPlayer::DefaultCommand()).
  TScriptedMci();
  TScriptedMci(const TScriptedMci&) = delete;
  TScriptedMci& operator=(const TScriptedMci&) = delete;

  // The command function, for a player made before this object.
  TMCICommand Command();

  std::map<std::string, TScriptedDevice> Devices;
  // The recorded commands, one line each, for instance
  //   "0 OPEN WAIT|OPEN_TYPE|OPEN_ELEMENT type=WaveAudio element=Click.dat"
  //   "WaveAudio STATUS WAIT|STATUS_ITEM item=POSITION"
  //   "CDAudio PLAY NOTIFY callback=hidden window"
  // A failed command ends in " -> code"; a command to a device that is not open names it "closed".
  std::vector<std::string> Log;
  // The callback window of the last play.
  HWND LastCallback = nullptr;
  // The device identifier that the last successful open of the type gave.
  std::map<std::string, TMCIDeviceID> OpenedId;

  // Returns the log and clears it.
  std::vector<std::string> Take();
  // How many devices are open now.
  std::size_t OpenCount() const { return FOpen.size(); }

private:
  TMCIError Answer(TMCIDeviceID device, unsigned message, TMCIParam flags, TMCIParam params);
  TMCIDeviceID FNextId = 1;
  std::map<TMCIDeviceID, std::string> FOpen;  // open device -> type name
  TStandIn<TMCICommand> FInPlace;  // last: the command before comes back first
};

// While it exists, the current directory is a fresh folder of its own, holding a copy of
// Click.dat when asked (the build puts Click.dat beside launcher.exe, one folder above the test
// program), as the launcher runs in the disc's root.
class TSoundFolder {
public:
  explicit TSoundFolder(bool withClick);
  ~TSoundFolder();
  TSoundFolder(const TSoundFolder&) = delete;
  TSoundFolder& operator=(const TSoundFolder&) = delete;
  const std::filesystem::path& Path() const { return FPath; }

private:
  std::filesystem::path FPath, FPrevious;
};
