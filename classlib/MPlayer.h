// TMediaPlayer: a hidden component that drives one device of the Windows Media Control Interface.
#pragma once

#include <string>

#include "Controls.h"
#include "SysUtils.h"

enum TMPDeviceTypes : std::uint8_t {
  dtAutoSelect, dtAVIVideo, dtCDAudio, dtDAT, dtDigitalVideo, dtMMMovie, dtOther, dtOverlay,
  dtScanner, dtSequencer, dtVCR, dtVideodisc, dtWaveAudio
};

// A media device failed: the player is not open, or the device reported an error.
class EMCIDeviceError : public Exception {
public:
  using Exception::Exception;
  const char* ClassName() const override { return "EMCIDeviceError"; }
};

class TMediaPlayer : public TControl {
public:
  explicit TMediaPlayer(TComponent* owner);
  ~TMediaPlayer() override;

  TMPDeviceTypes DeviceType() const { return FDeviceType; }
  void SetDeviceType(TMPDeviceTypes type) { FDeviceType = type; }
  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& name) { FFileName = name; }
  bool AutoOpen() const { return FAutoOpen; }
  void SetAutoOpen(bool value) { FAutoOpen = value; }
  bool AutoRewind() const { return FAutoRewind; }
  void SetAutoRewind(bool value) { FAutoRewind = value; }
  bool Shareable() const { return FShareable; }
  void SetShareable(bool value) { FShareable = value; }
  int TabOrder() const { return FTabOrder; }
  void SetTabOrder(int value) { FTabOrder = value; }

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

private:
  TMPDeviceTypes FDeviceType = dtAutoSelect;
  std::string FFileName;
  bool FAutoOpen = false;
  bool FAutoRewind = true;
  bool FShareable = false;
  int FTabOrder = -1;
};
