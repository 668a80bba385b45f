// TMediaPlayer: a hidden component that drives one device of the Windows Media Control Interface.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Controls.h"
#include "SysUtils.h"

enum TMPDeviceTypes : std::uint8_t {
  dtAutoSelect,
  dtAVIVideo,
  dtCDAudio,
  dtDAT,
  dtDigitalVideo,
  dtMMMovie,
  dtOther,
  dtOverlay,
  dtScanner,
  dtSequencer,
  dtVCR,
  dtVideodisc,
  dtWaveAudio
};
// Each stored name is "dt" and the MCI device type's name, but for dtAutoSelect, which names no
// type: MCI then chooses the device from the element's file extension.
inline constexpr const char* kDeviceTypeNames[] = {
    "dtAutoSelect", "dtAVIVideo", "dtCDAudio",   "dtDAT", "dtDigitalVideo", "dtMMMovie",  "dtOther",
    "dtOverlay",    "dtScanner",  "dtSequencer", "dtVCR", "dtVideodisc",    "dtWaveAudio"};
constexpr std::span<const char* const> ValueNames(const TMPDeviceTypes*) {
  return EnumNames<dtWaveAudio>(kDeviceTypeNames);
}

// The last completion report that reached the player's window (nvNone before the first).
enum TMPNotifyValues : std::uint8_t { nvNone, nvSuccessful, nvSuperseded, nvAborted, nvFailure };

// The parameters of mciSendCommandA without <windows.h>: the device (MCIDEVICEID) and message
// (UINT) are 32 bits, flags and parameter block are DWORD_PTR (pointer-sized on both targets),
// the result is the MCI error code (MCIERROR, 0 for success).
using TMCIDeviceID = unsigned;
using TMCIParam = std::uintptr_t;
using TMCIError = unsigned long;
// How a player sends each of its MCI commands; mciSendCommandA unless told otherwise.
using TMCICommand = std::function<TMCIError(TMCIDeviceID device, unsigned message, TMCIParam flags, TMCIParam params)>;

// A media device failed: the player is not open, or the device refused to open.
class EMCIDeviceError : public Exception {
public:
  using Exception::Exception;
  // The device refused with this MCI error code. The message is the system's text for the code,
  // looked up when it is first read: the launcher drops these errors unread.
  explicit EMCIDeviceError(TMCIError code) : FCode(code) {}
  const char* ClassName() const override { return "EMCIDeviceError"; }

protected:
  std::string LookUpMessage() const override;

private:
  TMCIError FCode = 0;
};

class TMediaPlayer : public TControl {
public:
  CLASS_INFO(TMediaPlayer);
  explicit TMediaPlayer(TComponent* owner);
  // Closes the device if it is open (MCI_CLOSE, waiting).
  ~TMediaPlayer() override;

#define TMediaPlayer_PROPERTIES(P, C)                          \
  P(C, Enum, TMPDeviceTypes, DeviceType, dtAutoSelect, Stored) \
  P(C, String, std::string, FileName, {}, Stored)              \
  P(C, Boolean, bool, AutoRewind, true, Stored)                \
  P(C, Boolean, bool, Shareable, false, Stored)
  TMediaPlayer_PROPERTIES(PROPERTY_ACCESSORS, TMediaPlayer)

  // Opens the device by its type name, with FileName as element when it is set, and waits for
  // the open. An open player is closed first; the open goes ahead whatever that close gave. A
  // CD-audio device is then set to the tracks/minutes/seconds/frames time format. A failed open
  // raises EMCIDeviceError with the system's text for the error code.
  void Open();
  // Closes the device, waiting; the player is closed afterwards even if the device complained.
  // Nothing to do when it is not open.
  void Close();
  // Plays from the current position to the end and returns at once; the device reports the
  // completion to the player's window. With AutoRewind, a position at the end of the medium is
  // first moved back to its start. Raises EMCIDeviceError "No MCI device open" when closed; a
  // device error is kept in Error() and not raised.
  void Play();
  // Stops, waiting until the device has stopped; the device stays open. Raises "No MCI device
  // open" when closed; a device error is kept in Error() and not raised.
  void Stop();

  // One-shot wait: the next Open, Close, Play or Stop that sends its command waits for it, and
  // clears the flag. Play and Stop on a closed player leave it pending.
  bool Wait() const { return FWait; }
  void SetWait(bool wait) { FWait = wait; }

  // The open device's MCI identifier, 0 while closed.
  TMCIDeviceID DeviceID() const { return FDeviceID; }
  // The MCI error code of the last command sent, 0 when it succeeded.
  TMCIError Error() const { return FError; }
  // The last completion report of this player's device (nothing else reacts to it).
  TMPNotifyValues NotifyValue() const { return FNotifyValue; }

  // The command function of this player. Players take the default one when they are created:
  // what DefaultCommand() holds, mciSendCommandA while it is empty. A test puts its own there
  // (which reaches the players that a stored layout makes) and restores the one before.
  void SetCommand(TMCICommand command);
  static TMCICommand& DefaultCommand();

private:
  class TReportWindow;
  TMCIError Send(unsigned message, TMCIParam flags, void* params);
  TMCIParam TakeWait();
  void CheckOpen() const;
  void Notified(TMCIDeviceID device, unsigned code);

  TMediaPlayer_PROPERTIES(PROPERTY_FIELD, TMediaPlayer)

  TMCICommand FCommand;
  TMCIDeviceID FDeviceID = 0;
  TMCIError FError = 0;
  bool FWait = false;
  TMPNotifyValues FNotifyValue = nvNone;
  std::unique_ptr<TReportWindow> FReportWindow;  // the hidden window that receives completion reports
};
