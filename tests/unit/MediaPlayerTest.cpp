// TMediaPlayer: the exact MCI command sequence of every operation against a scripted device,
// its completion reports, and the real wave-audio and CD-audio devices of Wine.
#include <gtest/gtest.h>

#include "CaseName.h"

#include <windows.h>
#include <mmsystem.h>

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "Forms.h"
#include "MPlayer.h"
#include "MediaTestSupport.h"
#include "TestSupport.h"

namespace {

std::string SystemText(TMCIError code) {
  char text[MAXERRORLENGTH + 1] = "";
  return mciGetErrorStringA(code, text, sizeof text) ? text : "";
}

// A player action, or a look at the player; the log records what it raised or saw.
using TStep = std::function<void(TMediaPlayer&, TScriptedMci&)>;

TStep Open() {
  return [](TMediaPlayer& p, TScriptedMci&) { p.Open(); };
}
TStep Play() {
  return [](TMediaPlayer& p, TScriptedMci&) { p.Play(); };
}
TStep Stop() {
  return [](TMediaPlayer& p, TScriptedMci&) { p.Stop(); };
}
TStep Close() {
  return [](TMediaPlayer& p, TScriptedMci&) { p.Close(); };
}
TStep SetWait() {
  return [](TMediaPlayer& p, TScriptedMci&) { p.SetWait(true); };
}
TStep NoteError() {
  return [](TMediaPlayer& p, TScriptedMci& m) { m.Log.push_back("Error=" + std::to_string(p.Error())); };
}
TStep NoteWait() {
  return [](TMediaPlayer& p, TScriptedMci& m) { m.Log.push_back(std::string("Wait=") + (p.Wait() ? "1" : "0")); };
}
// Changes the device's answers from here on.
TStep Script(std::function<void(TScriptedDevice&)> change) {
  return [change](TMediaPlayer& p, TScriptedMci& m) {
    change(m.Devices[p.DeviceType() == dtCDAudio ? "CDAudio" : "WaveAudio"]);
  };
}
TStep Fail(unsigned message, TMCIError code) {
  return Script([=](TScriptedDevice& d) { d.Fail[message] = code; });
}
TStep At(DWORD_PTR position, DWORD_PTR length) {
  return Script([=](TScriptedDevice& d) {
    d.Position = position;
    d.Length = length;
  });
}

struct TPlayerCase {
  std::string Name;
  TMPDeviceTypes Type;
  std::vector<TStep> Steps;
  // The recorded commands, what the steps raised or noted, and "destroy" where the player is
  // destroyed at the end.
  std::vector<std::string> Expected;
  std::function<void(TMediaPlayer&)> Setup = nullptr;
};

const std::string kOpenWave = "0 OPEN WAIT|OPEN_TYPE|OPEN_ELEMENT type=WaveAudio element=Click.dat";
const std::string kOpenCD = "0 OPEN WAIT|OPEN_TYPE type=CDAudio";
const std::string kSetTMSF = "CDAudio SET SET_TIME_FORMAT format=TMSF";
const std::string kPosition = "WaveAudio STATUS WAIT|STATUS_ITEM item=POSITION";
const std::string kLength = "WaveAudio STATUS WAIT|STATUS_ITEM item=LENGTH";
const std::string kRewind = "WaveAudio SEEK WAIT|SEEK_TO_START";
const std::string kPlay = "WaveAudio PLAY NOTIFY callback=hidden window";
const std::string kNotOpen = "raise EMCIDeviceError: No MCI device open";
// A driver-specific code: the system has no text for it.
constexpr TMCIError kCodeWithoutText = MCIERR_CUSTOM_DRIVER_BASE + 1;

std::vector<TPlayerCase> PlayerCases() {
  return {
      {"open_names_type_and_element_and_waits", dtWaveAudio, {Open()}, {kOpenWave, "destroy", "WaveAudio CLOSE WAIT"}},
      {"open_of_cd_audio_sets_tmsf_time_format",
       dtCDAudio,
       {Open()},
       {kOpenCD, kSetTMSF, "destroy", "CDAudio CLOSE WAIT"}},
      {"shareable_open_says_so",
       dtWaveAudio,
       {Open()},
       {"0 OPEN WAIT|OPEN_TYPE|OPEN_ELEMENT|OPEN_SHAREABLE type=WaveAudio element=Click.dat", "destroy",
        "WaveAudio CLOSE WAIT"},
       [](TMediaPlayer& p) { p.SetShareable(true); }},
      {"open_when_open_closes_first",
       dtCDAudio,
       {Open(), Open()},
       {kOpenCD, kSetTMSF, "CDAudio CLOSE WAIT", kOpenCD, kSetTMSF, "destroy", "CDAudio CLOSE WAIT"}},
      {"open_goes_ahead_when_the_close_fails",
       dtCDAudio,
       {Open(), Fail(MCI_CLOSE, MCIERR_HARDWARE), Open()},
       {kOpenCD, kSetTMSF, "CDAudio CLOSE WAIT -> 262", kOpenCD, kSetTMSF, "destroy", "CDAudio CLOSE WAIT -> 262"}},
      {"open_failure_raises_the_system_text",
       dtWaveAudio,
       {Fail(MCI_OPEN, MCIERR_FILE_NOT_FOUND), Open(), NoteError(), Play()},
       {kOpenWave + " -> 275", "raise EMCIDeviceError: " + SystemText(MCIERR_FILE_NOT_FOUND), "Error=275", kNotOpen,
        "destroy"}},
      {"open_failure_without_system_text",
       dtCDAudio,
       {Fail(MCI_OPEN, kCodeWithoutText), Open()},
       {kOpenCD + " -> " + std::to_string(kCodeWithoutText), "raise EMCIDeviceError: Unknown error code", "destroy"}},
      {"failed_reopen_leaves_the_player_closed",
       dtCDAudio,
       {Open(), Fail(MCI_OPEN, MCIERR_CANNOT_LOAD_DRIVER), Open(), Stop()},
       {kOpenCD, kSetTMSF, "CDAudio CLOSE WAIT", kOpenCD + " -> 266",
        "raise EMCIDeviceError: " + SystemText(MCIERR_CANNOT_LOAD_DRIVER), kNotOpen, "destroy"}},
      {"play_from_the_start_reports_to_the_hidden_window",
       dtWaveAudio,
       {Open(), At(0, 40), Play()},
       {kOpenWave, kPosition, kLength, kPlay, "destroy", "WaveAudio CLOSE WAIT"}},
      {"play_short_of_the_end_goes_on_without_seek",
       dtWaveAudio,
       {Open(), At(39, 40), Play()},
       {kOpenWave, kPosition, kLength, kPlay, "destroy", "WaveAudio CLOSE WAIT"}},
      {"play_at_the_end_rewinds_first",
       dtWaveAudio,
       {Open(), At(40, 40), Play()},
       {kOpenWave, kPosition, kLength, kRewind, kPlay, "destroy", "WaveAudio CLOSE WAIT"}},
      {"play_without_auto_rewind_asks_nothing",
       dtWaveAudio,
       {Open(), At(40, 40), Play()},
       {kOpenWave, kPlay, "destroy", "WaveAudio CLOSE WAIT"},
       [](TMediaPlayer& p) { p.SetAutoRewind(false); }},
      {"unreadable_position_rewinds_nothing",
       dtWaveAudio,
       {Open(), Fail(MCI_STATUS, MCIERR_HARDWARE), Play()},
       {kOpenWave, kPosition + " -> 262", kLength + " -> 262", kPlay, "destroy", "WaveAudio CLOSE WAIT"}},
      {"play_error_is_kept_not_raised",
       dtCDAudio,
       {Open(), Fail(MCI_PLAY, MCIERR_HARDWARE), Play(), NoteError()},
       {kOpenCD, kSetTMSF, "CDAudio STATUS WAIT|STATUS_ITEM item=POSITION",
        "CDAudio STATUS WAIT|STATUS_ITEM item=LENGTH", "CDAudio SEEK WAIT|SEEK_TO_START",
        "CDAudio PLAY NOTIFY callback=hidden window -> 262", "Error=262", "destroy", "CDAudio CLOSE WAIT"}},
      {"play_when_closed_raises", dtWaveAudio, {Play()}, {kNotOpen, "destroy"}},
      {"stop_waits_and_asks_no_report",
       dtCDAudio,
       {Open(), Stop()},
       {kOpenCD, kSetTMSF, "CDAudio STOP WAIT", "destroy", "CDAudio CLOSE WAIT"}},
      {"stop_error_is_kept_not_raised_and_the_device_stays_open",
       dtCDAudio,
       {Open(), Fail(MCI_STOP, MCIERR_HARDWARE), Stop(), NoteError()},
       {kOpenCD, kSetTMSF, "CDAudio STOP WAIT -> 262", "Error=262", "destroy", "CDAudio CLOSE WAIT"}},
      {"stop_when_closed_raises", dtCDAudio, {Stop()}, {kNotOpen, "destroy"}},
      {"wait_flag_makes_the_next_play_wait_once",
       dtWaveAudio,
       {Open(), At(0, 40), SetWait(), Play(), NoteWait(), Play()},
       {kOpenWave, kPosition, kLength, "WaveAudio PLAY NOTIFY|WAIT callback=hidden window", "Wait=0", kPosition,
        kLength, kPlay, "destroy", "WaveAudio CLOSE WAIT"}},
      {"wait_flag_pending_after_a_failed_stop_is_taken_by_the_next_open",
       dtCDAudio,
       {SetWait(), Stop(), NoteWait(), Open(), NoteWait(), Play()},
       {kNotOpen, "Wait=1", kOpenCD, kSetTMSF, "Wait=0", "CDAudio STATUS WAIT|STATUS_ITEM item=POSITION",
        "CDAudio STATUS WAIT|STATUS_ITEM item=LENGTH", "CDAudio SEEK WAIT|SEEK_TO_START",
        "CDAudio PLAY NOTIFY callback=hidden window", "destroy", "CDAudio CLOSE WAIT"}},
      {"wait_flag_is_taken_by_a_stop",
       dtCDAudio,
       {Open(), SetWait(), Stop(), NoteWait()},
       {kOpenCD, kSetTMSF, "CDAudio STOP WAIT", "Wait=0", "destroy", "CDAudio CLOSE WAIT"}},
      {"close_closes_once_and_destruction_has_nothing_left",
       dtWaveAudio,
       {Open(), Close(), Close(), Play()},
       {kOpenWave, "WaveAudio CLOSE WAIT", kNotOpen, "destroy"}},
  };
}

class PlayerCommands : public testing::TestWithParam<TPlayerCase> {};

}  // namespace

TEST(MediaPlayerErrors, ScriptedCodeHasNoSystemText) {
  // The "Unknown error code" row needs a code that the system has no text for.
  EXPECT_EQ(SystemText(kCodeWithoutText), "");
  EXPECT_NE(SystemText(MCIERR_FILE_NOT_FOUND), "");
}

TEST_P(PlayerCommands, SendsExactlyTheseCommands) {
  const TPlayerCase& row = GetParam();
  TScriptedMci mci;
  auto player = std::make_unique<TMediaPlayer>(nullptr);
  player->SetDeviceType(row.Type);
  if (row.Type == dtWaveAudio) player->SetFileName("Click.dat");
  if (row.Setup) row.Setup(*player);
  for (const TStep& step : row.Steps) {
    try {
      step(*player, mci);
    } catch (const EMCIDeviceError& e) {
      mci.Log.push_back("raise EMCIDeviceError: " + e.Message());
    }
  }
  mci.Log.push_back("destroy");
  player.reset();
  EXPECT_EQ(mci.Log, row.Expected);
}

INSTANTIATE_TEST_SUITE_P(Operations, PlayerCommands, testing::ValuesIn(PlayerCases()), CaseName());

TEST(MediaPlayer, CompletionReportsOfItsOwnDeviceReachItsHiddenWindow) {
  TScriptedMci mci;
  TMediaPlayer player(nullptr);
  player.SetDeviceType(dtWaveAudio);
  player.SetFileName("Click.dat");
  player.Open();
  player.Play();
  ASSERT_NE(mci.LastCallback, nullptr);
  EXPECT_EQ(player.NotifyValue(), nvNone);
  // A report of another device changes nothing.
  PostMessageA(mci.LastCallback, MM_MCINOTIFY, MCI_NOTIFY_FAILURE, player.DeviceID() + 1);
  PumpMessages();
  EXPECT_EQ(player.NotifyValue(), nvNone);
  for (auto [code, value] : {std::pair{MCI_NOTIFY_SUPERSEDED, nvSuperseded},
                             {MCI_NOTIFY_ABORTED, nvAborted},
                             {MCI_NOTIFY_FAILURE, nvFailure},
                             {MCI_NOTIFY_SUCCESSFUL, nvSuccessful}}) {
    PostMessageA(mci.LastCallback, MM_MCINOTIFY, code, player.DeviceID());
    PumpMessages();
    EXPECT_EQ(player.NotifyValue(), value) << code;
  }
}

// The hidden windows of this thread's players.
BOOL CALLBACK AddReportWindow(HWND hwnd, LPARAM list) {
  char name[64] = "";
  GetClassNameA(hwnd, name, sizeof name);
  if (std::string(name) == "TMediaPlayerWindow") reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
  return TRUE;
}
std::vector<HWND> ReportWindows() {
  std::vector<HWND> found;
  EnumThreadWindows(GetCurrentThreadId(), AddReportWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

// A player makes its hidden window at its first play, not before (a player that never plays
// costs no window), keeps that one for every later play, and destroys it with itself.
TEST(MediaPlayer, MakesItsHiddenWindowAtItsFirstPlayAndKeepsIt) {
  TScriptedMci mci;
  {
    TMediaPlayer player(nullptr);
    player.SetDeviceType(dtWaveAudio);
    player.SetFileName("Click.dat");
    player.Open();
    player.Stop();
    EXPECT_EQ(ReportWindows(), std::vector<HWND>{});
    player.Play();
    const std::vector<HWND> made = ReportWindows();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(mci.LastCallback, made[0]);
    EXPECT_FALSE(IsWindowVisible(made[0]));
    player.Play();
    EXPECT_EQ(ReportWindows(), made);
    EXPECT_EQ(mci.LastCallback, made[0]);
  }
  EXPECT_EQ(ReportWindows(), std::vector<HWND>{});
}

TEST(MediaPlayer, TakesTheDefaultCommandWhenCreated) {
  {
    TScriptedMci first;
    TMediaPlayer before(nullptr);
    before.SetDeviceType(dtCDAudio);
    {
      TScriptedMci second;
      TMediaPlayer during(nullptr);
      during.SetDeviceType(dtCDAudio);
      during.Open();
      EXPECT_EQ(second.Take(), (std::vector<std::string>{kOpenCD, kSetTMSF}));
    }
    // The first script's player keeps its own command.
    before.Open();
    EXPECT_EQ(first.Take(), (std::vector<std::string>{kOpenCD, kSetTMSF}));
    // When the second script ends, new players take the first's command again.
    TMediaPlayer between(nullptr);
    between.SetDeviceType(dtCDAudio);
    between.Open();
    EXPECT_EQ(first.Take(), (std::vector<std::string>{kOpenCD, kSetTMSF}));
  }
  // When the last script ends, new players take mciSendCommandA again: Wine has no CD drive here.
  TMediaPlayer after(nullptr);
  after.SetDeviceType(dtCDAudio);
  EXPECT_THROW(after.Open(), EMCIDeviceError);
}

// --- the real devices of Wine ------------------------------------------------------------------

namespace {

DWORD_PTR Status(TMCIDeviceID device, DWORD_PTR item) {
  MCI_STATUS_PARMS status{};
  status.dwItem = item;
  EXPECT_EQ(mciSendCommandA(device, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&status)), 0u);
  return status.dwReturn;
}

}  // namespace

// In a folder of its own with Click.dat, as the launcher runs in the disc's root.
class MediaPlayerOnWine : public testing::Test {
protected:
  TSoundFolder folder{true};
};

TEST_F(MediaPlayerOnWine, ClickDatOpensAsWaveAudioAndPlaysToItsEnd) {
  TMediaPlayer player(nullptr);
  player.SetDeviceType(dtWaveAudio);
  player.SetFileName("Click.dat");
  player.Open();
  ASSERT_NE(player.DeviceID(), 0u);
  const DWORD_PTR length = Status(player.DeviceID(), MCI_STATUS_LENGTH);
  EXPECT_GT(length, 0u);
  EXPECT_EQ(Status(player.DeviceID(), MCI_STATUS_POSITION), 0u);
  player.Play();
  EXPECT_EQ(player.Error(), 0u);
  // The null sound device plays in real time: the position reaches the end and the device
  // reports the completion to the player's window.
  EXPECT_TRUE(PumpUntil([&] { return player.NotifyValue() == nvSuccessful; }, "the play's end reported"));
  EXPECT_EQ(Status(player.DeviceID(), MCI_STATUS_POSITION), length);
}

// The device then stays with the first player; the second gets the system's text.
TEST_F(MediaPlayerOnWine, ASecondOpenOfTheSameSoundIsRefused) {
  TMediaPlayer first(nullptr), second(nullptr);
  for (TMediaPlayer* p : {&first, &second}) {
    p->SetDeviceType(dtWaveAudio);
    p->SetFileName("Click.dat");
  }
  first.Open();
  try {
    second.Open();
    ADD_FAILURE() << "the second open succeeded";
  } catch (const EMCIDeviceError& e) {
    EXPECT_EQ(second.Error(), static_cast<TMCIError>(MCIERR_DEVICE_OPEN));
    EXPECT_EQ(e.Message(), SystemText(MCIERR_DEVICE_OPEN));
  }
  EXPECT_EQ(second.DeviceID(), 0u);
  EXPECT_NE(first.DeviceID(), 0u);
}

TEST_F(MediaPlayerOnWine, AMissingSoundFileFailsToOpenWithTheSystemText) {
  std::filesystem::remove(folder.Path() / "Click.dat");
  TMediaPlayer player(nullptr);
  player.SetDeviceType(dtWaveAudio);
  player.SetFileName("Click.dat");
  try {
    player.Open();
    ADD_FAILURE() << "opened without the file";
  } catch (const EMCIDeviceError& e) {
    EXPECT_EQ(player.Error(), static_cast<TMCIError>(MCIERR_FILE_NOT_FOUND));
    EXPECT_EQ(e.Message(), SystemText(MCIERR_FILE_NOT_FOUND));
  }
}

TEST_F(MediaPlayerOnWine, CDAudioWithoutADriveFailsToOpenAndStaysClosed) {
  TMediaPlayer player(nullptr);
  player.SetDeviceType(dtCDAudio);
  try {
    player.Open();
    ADD_FAILURE() << "a CD-audio device opened";
  } catch (const EMCIDeviceError& e) {
    EXPECT_NE(player.Error(), 0u);
    EXPECT_EQ(e.Message(), SystemText(player.Error()));
  }
  EXPECT_EQ(player.DeviceID(), 0u);
  try {
    player.SetWait(true);
    player.Stop();
    ADD_FAILURE() << "stopped a closed player";
  } catch (const EMCIDeviceError& e) {
    EXPECT_EQ(e.Message(), "No MCI device open");
  }
}

namespace {

// An error whose text is looked up when read, as a device error's is; it counts its look-ups,
// and the first `failures` of them run out of memory.
class ELookedUpError : public Exception {
public:
  ELookedUpError(int& lookUps, int failures) : FLookUps(lookUps), FFailures(failures) {}

protected:
  std::string LookUpMessage() const override {
    if (++FLookUps <= FFailures) throw std::bad_alloc();
    return "The device is not ready";
  }

private:
  int& FLookUps;
  int FFailures;
};

// Made here, so that its code address lies in this function.
__attribute__((noinline)) ELookedUpError RaiseLookedUpError(int& lookUps) { return ELookedUpError(lookUps, 0); }

}  // namespace

// A refused open's error carries the code, and its text is looked up only when someone reads it:
// the launcher drops these errors unread. Read once, the text stays, through Message, what and
// the error box's report alike; a look-up that runs out of memory reads as no text and is tried
// again at the next read.
TEST(DeviceErrorText, IsLookedUpAtTheFirstReadAndOnlyThen) {
  int lookUps = 0;
  std::optional<ELookedUpError> kept;
  try {
    throw RaiseLookedUpError(lookUps);
  } catch (const ELookedUpError& e) {
    kept.emplace(e);
  }
  EXPECT_EQ(lookUps, 0) << "raising and catching looked the text up";
  const auto address = reinterpret_cast<std::uintptr_t>(kept->ExceptAddr());
  const auto function = reinterpret_cast<std::uintptr_t>(&RaiseLookedUpError);
  EXPECT_TRUE(address > function && address < function + 256) << std::hex << address << " is not in " << function;
  EXPECT_EQ(kept->Message(), "The device is not ready");
  EXPECT_STREQ(kept->what(), "The device is not ready");
  EXPECT_NE(LastChanceText(*kept).find("\n\nThe device is not ready."), std::string::npos);
  EXPECT_EQ(lookUps, 1);

  int failing = 0;
  const ELookedUpError starved(failing, 1);
  EXPECT_STREQ(starved.what(), "");
  EXPECT_EQ(starved.Message(), "The device is not ready");
  EXPECT_EQ(failing, 2);

  for (const TMCIError code : {TMCIError{MCIERR_FILE_NOT_FOUND}, TMCIError{MCIERR_CUSTOM_DRIVER_BASE + 1}}) {
    const EMCIDeviceError error(code);
    const std::string expected = code == MCIERR_FILE_NOT_FOUND ? SystemText(code) : "Unknown error code";
    EXPECT_STREQ(error.what(), expected.c_str()) << code;
    EXPECT_EQ(EMCIDeviceError(error).Message(), expected) << code;
  }
}
