#include "MPlayer.h"

#include <windows.h>
#include <mmsystem.h>

#include <type_traits>

static_assert(sizeof(TMCIParam) == sizeof(DWORD_PTR), "MCI flags and parameter blocks are DWORD_PTR");
static_assert(std::is_same_v<TMCIError, MCIERROR>, "MCI results are MCIERROR");
static_assert(sizeof(TMCIDeviceID) == sizeof(MCIDEVICEID), "MCI device identifiers are MCIDEVICEID");

namespace {

TMCIError SystemCommand(TMCIDeviceID device, unsigned message, TMCIParam flags, TMCIParam params) {
  return mciSendCommandA(device, message, static_cast<DWORD_PTR>(flags), static_cast<DWORD_PTR>(params));
}


// The system's text for an MCI error code; codes that it has no text for (driver-specific ones,
// for instance) get "Unknown error code".
std::string ErrorText(TMCIError code) {
  char text[MAXERRORLENGTH + 1] = "";
  if (mciGetErrorStringA(code, text, sizeof text) && text[0]) return text;
  return "Unknown error code";
}

const char kNotOpen[] = "No MCI device open";

}  // namespace

std::string EMCIDeviceError::LookUpMessage() const { return ErrorText(FCode); }

// The player's own hidden window, to which the device posts MM_MCINOTIFY when a play that asked
// for a report ends. The report is noted in the player and changes nothing visible. A top-level
// window that is never shown: Windows 95 and NT 4.0 have no message-only windows. It is made at
// the player's first play, the first command that asks for a report: a top-level window costs the
// system about as much to make as the launcher's own window, and a player that never plays (the
// CD player, mostly) needs none.
class TMediaPlayer::TReportWindow : public TWindow {
public:
  explicit TReportWindow(TMediaPlayer& player) : FPlayer(player) {
    TWindowParams params;
    params.ClassName = "TMediaPlayerWindow";
    params.Style = WS_POPUP;
    CreateWindowHandle(params);  // without the window, plays simply go unreported
  }
  HWND Handle() const { return FHandle; }

protected:
  void WndProc(TMessage& m) override {
    if (m.Msg != MM_MCINOTIFY) return DefaultHandler(m);
    FPlayer.Notified(static_cast<TMCIDeviceID>(m.LParam), static_cast<unsigned>(m.WParam));
  }

private:
  TMediaPlayer& FPlayer;
};

TMediaPlayer::TMediaPlayer(TComponent* owner) : TControl(owner) {
  SetBounds(0, 0, 253, 30);
  SetCommand(DefaultCommand());
}

TMediaPlayer::~TMediaPlayer() {
  if (FDeviceID != 0) {
    MCI_GENERIC_PARMS params{};
    Send(MCI_CLOSE, MCI_WAIT, &params);
  }
}

void TMediaPlayer::SetCommand(TMCICommand command) {
  FCommand = command ? std::move(command) : TMCICommand(SystemCommand);
}

// The command that players take when they are created; empty means mciSendCommandA.
TMCICommand& TMediaPlayer::DefaultCommand() {
  static TMCICommand command;
  return command;
}

TMCIError TMediaPlayer::Send(unsigned message, TMCIParam flags, void* params) {
  FError = FCommand(FDeviceID, message, flags, reinterpret_cast<TMCIParam>(params));
  return FError;
}

TMCIParam TMediaPlayer::TakeWait() {
  const TMCIParam flag = FWait ? MCI_WAIT : 0;
  FWait = false;
  return flag;
}

void TMediaPlayer::CheckOpen() const {
  if (FDeviceID == 0) throw EMCIDeviceError(kNotOpen);
}

void TMediaPlayer::Open() {
  TakeWait();  // the open waits in any case
  if (FDeviceID != 0) {
    // Whatever the close gives, the device is given up and the new open goes ahead.
    MCI_GENERIC_PARMS close{};
    Send(MCI_CLOSE, MCI_WAIT, &close);
    FDeviceID = 0;
  }
  MCI_OPEN_PARMSA params{};
  TMCIParam flags = MCI_WAIT;
  if (FDeviceType != dtAutoSelect) {
    flags |= MCI_OPEN_TYPE;
    params.lpstrDeviceType = kDeviceTypeNames[FDeviceType] + 2;  // the name without "dt"
  }
  if (!FFileName.empty()) {
    flags |= MCI_OPEN_ELEMENT;
    params.lpstrElementName = FFileName.c_str();
  }
  if (FShareable) flags |= MCI_OPEN_SHAREABLE;
  if (const TMCIError error = Send(MCI_OPEN, flags, &params)) throw EMCIDeviceError(error);
  FDeviceID = params.wDeviceID;
  if (FDeviceType == dtCDAudio) {
    // Positions in tracks/minutes/seconds/frames. A device that refuses keeps its own format;
    // the refusal stays in Error().
    MCI_SET_PARMS set{};
    set.dwTimeFormat = MCI_FORMAT_TMSF;
    Send(MCI_SET, MCI_SET_TIME_FORMAT, &set);
  }
}

void TMediaPlayer::Close() {
  if (FDeviceID == 0) return;
  TakeWait();  // the close waits in any case
  MCI_GENERIC_PARMS params{};
  Send(MCI_CLOSE, MCI_WAIT, &params);
  FDeviceID = 0;
}

void TMediaPlayer::Play() {
  CheckOpen();
  const TMCIParam wait = TakeWait();
  if (FAutoRewind) {
    // A medium played to its end starts again from its beginning; one still playing (or
    // stopped part-way) goes on from where it is. Positions that cannot be read rewind nothing.
    MCI_STATUS_PARMS position{};
    position.dwItem = MCI_STATUS_POSITION;
    const TMCIError positionError = Send(MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, &position);
    MCI_STATUS_PARMS length{};
    length.dwItem = MCI_STATUS_LENGTH;
    const TMCIError lengthError = Send(MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, &length);
    if (positionError == 0 && lengthError == 0 && position.dwReturn == length.dwReturn) {
      MCI_SEEK_PARMS seek{};
      Send(MCI_SEEK, MCI_SEEK_TO_START | MCI_WAIT, &seek);
    }
  }
  if (!FReportWindow) FReportWindow = std::make_unique<TReportWindow>(*this);
  MCI_PLAY_PARMS params{};
  params.dwCallback = reinterpret_cast<DWORD_PTR>(FReportWindow->Handle());
  Send(MCI_PLAY, MCI_NOTIFY | wait, &params);
}

void TMediaPlayer::Stop() {
  CheckOpen();
  TakeWait();  // the stop waits in any case
  MCI_GENERIC_PARMS params{};
  Send(MCI_STOP, MCI_WAIT, &params);
}

void TMediaPlayer::Notified(TMCIDeviceID device, unsigned code) {
  if (device != FDeviceID) return;  // a report of a device that this player has since closed
  switch (code) {
    case MCI_NOTIFY_SUCCESSFUL: FNotifyValue = nvSuccessful; break;
    case MCI_NOTIFY_SUPERSEDED: FNotifyValue = nvSuperseded; break;
    case MCI_NOTIFY_ABORTED: FNotifyValue = nvAborted; break;
    case MCI_NOTIFY_FAILURE: FNotifyValue = nvFailure; break;
    default: break;
  }
}

// AutoOpen is accepted and dropped: the launcher opens its players itself.
DESCRIBE_CLASS(TMediaPlayer, TControl, Allowed,
               TMediaPlayer_PROPERTIES(PUBLISH_PROPERTY, TMediaPlayer)
               Property<TPropertyKind::Boolean, Ignored<bool>>("AutoOpen"),
               Property<TPropertyKind::Integer, Ignored<int>>("TabOrder"));
