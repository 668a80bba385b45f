#include "MPlayer.h"

#include "LayoutReader.h"

TMediaPlayer::TMediaPlayer(TComponent* owner) : TControl(owner) { SetBounds(0, 0, 253, 30); }

TMediaPlayer::~TMediaPlayer() = default;

const TClassInfo& TMediaPlayer::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i;
    i.Name = "TMediaPlayer";
    i.Parent = &TControl::StaticClassInfo();
    i.Create = [](TComponent* owner) -> TComponent* { return new TMediaPlayer(owner); };
    auto& p = i.Properties;
    p["DeviceType"] = EnumProperty<TMediaPlayer, TMPDeviceTypes>(
        &TMediaPlayer::SetDeviceType,
        {"dtAutoSelect", "dtAVIVideo", "dtCDAudio", "dtDAT", "dtDigitalVideo", "dtMMMovie", "dtOther", "dtOverlay",
         "dtScanner", "dtSequencer", "dtVCR", "dtVideodisc", "dtWaveAudio"});
    p["FileName"] = StringProperty<TMediaPlayer>(&TMediaPlayer::SetFileName);
    p["AutoOpen"] = BoolProperty<TMediaPlayer>(&TMediaPlayer::SetAutoOpen);
    p["AutoRewind"] = BoolProperty<TMediaPlayer>(&TMediaPlayer::SetAutoRewind);
    p["Shareable"] = BoolProperty<TMediaPlayer>(&TMediaPlayer::SetShareable);
    p["TabOrder"] = IntProperty<TMediaPlayer>(&TMediaPlayer::SetTabOrder);
    return i;
  }();
  return info;
}
