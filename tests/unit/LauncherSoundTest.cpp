// The launcher window's click sound and CD audio: the window read from the real stored layout,
// its buttons pressed through real pointer messages, against a scripted MCI device and against
// Wine's own devices.
#include <gtest/gtest.h>

#include "CaseName.h"

#include <windows.h>
#include <mmsystem.h>

#include "LauncherFixture.h"
#include "MediaTestSupport.h"
#include "ModalBoxes.h"
#include "TestSupport.h"
#include "Unit1.h"

namespace {

using TLog = std::vector<std::string>;

// While it lives, every program is found and its start is recorded (the command line) in Started.
struct TRecordedStarts {
  TRecordedStarts() {
    FSwap->FileExists = [](const std::string&) { return true; };
    FSwap->Start = [this](const std::string& commandLine, int) {
      Started.push_back(commandLine);
      return 0ul;
    };
  }
  TRecordedStarts(const TRecordedStarts&) = delete;
  TRecordedStarts& operator=(const TRecordedStarts&) = delete;
  TLog Started;

private:
  TLaunchSystemSwap FSwap;
};

const std::string kOpenWave = "0 OPEN WAIT|OPEN_TYPE|OPEN_ELEMENT type=WaveAudio element=Click.dat";
const std::string kOpenCD = "0 OPEN WAIT|OPEN_TYPE type=CDAudio";
const std::string kSetTMSF = "CDAudio SET SET_TIME_FORMAT format=TMSF";
const std::string kStopCD = "CDAudio STOP WAIT";
const std::string kCloseCD = "CDAudio CLOSE WAIT";
const TLog kClick = {"WaveAudio STATUS WAIT|STATUS_ITEM item=POSITION", "WaveAudio STATUS WAIT|STATUS_ITEM item=LENGTH",
                     "WaveAudio PLAY NOTIFY callback=hidden window"};
const TLog kPlayCD = {"CDAudio STATUS WAIT|STATUS_ITEM item=POSITION", "CDAudio STATUS WAIT|STATUS_ITEM item=LENGTH",
                      "CDAudio PLAY NOTIFY callback=hidden window"};

TLog Join(std::initializer_list<TLog> parts) {
  TLog all;
  for (const TLog& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The launcher window over a scripted MCI. The script is set before Create(), which reads the
// stored layout (whose players take the scripted device) and runs FormCreate.
class LauncherSound : public testing::Test {
protected:
  void Create() { Form = LoadLauncherWindow(); }
  TScriptedDevice& Wave() { return Mci.Devices["WaveAudio"]; }
  TScriptedDevice& CD() { return Mci.Devices["CDAudio"]; }
  // Error boxes (captioned with the application title) seen by the answerer.
  static int ErrorBoxes(const TModalBoxAnswerer& answerer) {
    int n = 0;
    for (const TSeenBox& box : answerer.Seen) n += box.Caption == Application->Title();
    return n;
  }

  TScriptedMci Mci;
  std::unique_ptr<TStartForm> Form;
};

struct TPressCase {
  std::string Name;
  THighlightButton* TStartForm::*Button;
  DWORD_PTR Position, Length;
  TLog Expected;
};

class ButtonPress : public LauncherSound, public testing::WithParamInterface<TPressCase> {};

TEST_P(ButtonPress, Clicks) {
  const TPressCase& row = GetParam();
  Create();
  EXPECT_EQ(Mci.Take(), (TLog{kOpenWave, kOpenCD, kSetTMSF}));
  Wave().Position = row.Position;
  Wave().Length = row.Length;
  PressAndLeave(Form.get()->*row.Button);
  EXPECT_EQ(Mci.Take(), row.Expected);
}

const TLog kRewoundClick = {"WaveAudio STATUS WAIT|STATUS_ITEM item=POSITION",
                            "WaveAudio STATUS WAIT|STATUS_ITEM item=LENGTH", "WaveAudio SEEK WAIT|SEEK_TO_START",
                            "WaveAudio PLAY NOTIFY callback=hidden window"};

INSTANTIATE_TEST_SUITE_P(
    Launcher, ButtonPress,
    testing::Values(TPressCase{"first", &TStartForm::RunButton, 0, 40, kClick},
                    TPressCase{"during_the_click_it_goes_on", &TStartForm::RunButton, 39, 40, kClick},
                    TPressCase{"after_the_click_ended_it_starts_again", &TStartForm::RunButton, 40, 40, kRewoundClick}),
    CaseName());

// Every button of the window clicks at its press, and does nothing else when released away.
TEST_F(LauncherSound, EveryButtonClicksAtItsPress) {
  Create();
  Wave().Length = 40;
  for (THighlightButton* b : LauncherButtons(*Form)) {
    SCOPED_TRACE(b->Name());
    Mci.Take();
    PressAndLeave(b);
    EXPECT_EQ(Mci.Take(), kClick);
  }
}

struct TClickCase {
  std::string Name;
  THighlightButton* TStartForm::*Button;
  TLog Expected;  // after the press's click
  TLog Started;   // the programs started, every probed file being there
};

class ButtonClick : public LauncherSound, public testing::WithParamInterface<TClickCase> {};

// A whole click with CD audio open: the click at the press, then the button's action. An action
// that starts a program stops CD audio, waiting, before it does anything else (any box it shows
// comes after the stop). Which program starts tells the buttons' actions apart.
TEST_P(ButtonClick, RunsItsMediaSteps) {
  const TClickCase& row = GetParam();
  TRecordedStarts launch;
  const TLog& started = launch.Started;
  Create();
  Wave().Length = 40;
  CD().Length = 1000;
  Mci.Take();
  TModalBoxAnswerer answerer;
  std::vector<size_t> logAtBox;
  answerer.Answer = [&](HWND box) {
    logAtBox.push_back(Mci.Log.size());
    PostMessageA(box, WM_COMMAND, IDOK, 0);
  };
  ClickOn(Form.get()->*row.Button);
  EXPECT_EQ(Mci.Log, Join({kClick, row.Expected}));
  for (size_t at : logAtBox) EXPECT_EQ(at, Mci.Log.size()) << "a box came before the media steps ended";
  EXPECT_EQ(ErrorBoxes(answerer), 0);
  EXPECT_EQ(started, row.Started);
}

INSTANTIATE_TEST_SUITE_P(
    Launcher, ButtonClick,
    testing::Values(TClickCase{"install_stops_cd_audio", &TStartForm::InstallButton, {kStopCD}, {"Setup.exe"}},
                    TClickCase{"run_stops_cd_audio", &TStartForm::RunButton, {kStopCD},
                               {"C:\\Zelko97\\viwin.exe zelko97.app"}},
                    TClickCase{"mtropolis_stops_cd_audio", &TStartForm::MTROP, {kStopCD},
                               {"C:\\mtrop95\\mtplay95.exe"}},
                    TClickCase{"exit_closes_and_the_close_stops_cd_audio", &TStartForm::ExitButton, {kStopCD}, {}},
                    TClickCase{"play_cd_reopens_and_plays_without_a_stop", &TStartForm::PlayMusicButton,
                               Join({{kCloseCD, kOpenCD, kSetTMSF}, kPlayCD}), {}}),
    CaseName());

TEST_F(LauncherSound, PlayCDWhilePlayingClosesReopensAndPlaysAgain) {
  Create();
  CD().Length = 1000;
  Form->PlayMusicButtonClick(Form->PlayMusicButton);
  CD().Position = 120;  // playing
  Mci.Take();
  Form->PlayMusicButtonClick(Form->PlayMusicButton);
  EXPECT_EQ(Mci.Take(), Join({{kCloseCD, kOpenCD, kSetTMSF}, kPlayCD}));
}

TEST_F(LauncherSound, CloseStopsCDAudioAndDestructionClosesBothDevices) {
  Create();
  Mci.Take();
  Form->Close();
  EXPECT_EQ(Mci.Take(), TLog{kStopCD});
  Form.reset();
  // The window destroys its components newest first: CDPlayer before SoundPlayer.
  EXPECT_EQ(Mci.Take(), (TLog{kCloseCD, "WaveAudio CLOSE WAIT"}));
}

// A scripted walk: the CD-audio device is missing at start-up and comes later.
TEST_F(LauncherSound, CDAudioMissingAtStartThenAvailable) {
  CD().Fail[MCI_OPEN] = MCIERR_CANNOT_LOAD_DRIVER;
  Wave().Length = 40;
  TModalBoxAnswerer answerer;
  Create();
  EXPECT_EQ(Mci.Take(), (TLog{kOpenWave, kOpenCD + " -> 266"}));

  // The sound opened all the same: a press clicks. The stops of Install and of the close meet
  // a closed player and their failure is dropped: no command, no box.
  ClickOn(Form->InstallButton);
  EXPECT_EQ(Mci.Take(), kClick);
  Form->Close();
  EXPECT_EQ(Mci.Take(), TLog{});
  // The stop asked to wait: the stop itself waits in any case, so the request shows only here, in
  // the wait flag that a stop without a device leaves pending.
  EXPECT_TRUE(Form->CDPlayer->Wait()) << "the CD stop did not ask to wait before the start";

  // The drive is back: Play CD opens and plays. The wait flag that the failed stops left
  // pending goes with the open, so the play does not wait.
  CD().Fail.clear();
  CD().Length = 1000;
  Form->PlayMusicButtonClick(Form->PlayMusicButton);
  EXPECT_EQ(Mci.Take(), Join({{kOpenCD, kSetTMSF}, kPlayCD}));
  // From then on, a program start stops it.
  ClickOn(Form->InstallButton);
  EXPECT_EQ(Mci.Take(), Join({kClick, {kStopCD}}));
  EXPECT_EQ(ErrorBoxes(answerer), 0);
}

TEST_F(LauncherSound, WaveAudioMissingAtStartLeavesEveryPressSilent) {
  Wave().Fail[MCI_OPEN] = MCIERR_FILE_NOT_FOUND;
  CD().Length = 1000;
  TModalBoxAnswerer answerer;
  Create();
  // The CD-audio open does not depend on the sound's.
  EXPECT_EQ(Mci.Take(), (TLog{kOpenWave + " -> 275", kOpenCD, kSetTMSF}));
  Wave().Fail.clear();  // a later chance changes nothing: the sound is never opened again
  for (THighlightButton* b : LauncherButtons(*Form)) PressAndLeave(b);
  EXPECT_EQ(Mci.Take(), TLog{});
  Form->PlayMusicButtonClick(Form->PlayMusicButton);
  EXPECT_EQ(Mci.Take(), Join({{kCloseCD, kOpenCD, kSetTMSF}, kPlayCD}));
  EXPECT_EQ(ErrorBoxes(answerer), 0);
}

TEST_F(LauncherSound, PlayCDFailuresShowNothing) {
  TModalBoxAnswerer answerer;
  Create();
  CD().Length = 1000;
  // The play fails: kept in the player, nothing shown.
  CD().Fail[MCI_PLAY] = MCIERR_HARDWARE;
  Mci.Take();
  Form->PlayMusicButtonClick(Form->PlayMusicButton);
  EXPECT_EQ(Mci.Take().back(), "CDAudio PLAY NOTIFY callback=hidden window -> 262");
  EXPECT_EQ(Form->CDPlayer->Error(), static_cast<TMCIError>(MCIERR_HARDWARE));
  // The disc is gone: the reopen fails after the close, so the play is skipped and the player
  // is closed; the next stop has nothing to stop.
  CD().Fail[MCI_OPEN] = MCIERR_CANNOT_LOAD_DRIVER;
  Form->PlayMusicButtonClick(Form->PlayMusicButton);
  EXPECT_EQ(Mci.Take(), (TLog{kCloseCD, kOpenCD + " -> 266"}));
  Form->Close();
  EXPECT_EQ(Mci.Take(), TLog{});
  // Each click tries the open again.
  Form->PlayMusicButtonClick(Form->PlayMusicButton);
  EXPECT_EQ(Mci.Take(), TLog{kOpenCD + " -> 266"});
  EXPECT_EQ(ErrorBoxes(answerer), 0);
}

TEST_F(LauncherSound, OtherErrorsOfAHandlerReachTheErrorBox) {
  Create();
  Wave().Before = [](unsigned message) {
    if (message == MCI_PLAY) throw Exception("The sound card is on fire");
  };
  TModalBoxAnswerer answerer;
  PressOn(Form->InstallButton);
  ReleaseOn(Form->InstallButton);
  ASSERT_EQ(ErrorBoxes(answerer), 1);
  EXPECT_EQ(answerer.Seen[0].Text, "The sound card is on fire.");
  // The button stays held through the failed press, so the release still clicks: Install stops
  // CD audio.
  EXPECT_EQ(Mci.Log.back(), kStopCD);
}

// While the error box is open the program's other windows take no input: a press that the
// system routes to a button (a real pointer press) neither clicks nor starts anything. A window
// made while the box is open shows when that press has been routed. After the box, all is
// enabled again and the next press clicks.
TEST_F(LauncherSound, WhileTheErrorBoxIsOpenTheLauncherTakesNoInput) {
  TRecordedStarts launch;
  const TLog& started = launch.Started;
  Wave().Length = 40;
  Create();
  Form->Show();
  PumpMessages();
  CD().Before = [](unsigned message) {
    if (message == MCI_OPEN) throw Exception("Out of drive letters");
  };
  const POINT overRun = CentreOnScreen(Form->RunButton->Handle());
  const POINT away{Screen.Width() - 1, Screen.Height() - 1};
  struct TDuringBox {
    bool FormEnabled = true, ApplicationEnabled = true, Routed = false;
    TLog Media;
  } during;
  TModalBoxAnswerer answerer;
  answerer.Answer = [&](HWND box) {
    during.FormEnabled = IsWindowEnabled(Form->Handle());
    during.ApplicationEnabled = IsWindowEnabled(Application->Handle());
    Mci.Take();
    TForm* sentinelHost = NewHostForm(0, 0, 90, 90);
    auto* sentinel = NewChildButton<THighlightButton>(sentinelHost);
    // Pressed on Run and released away from it: where the press reaches the button, it clicks,
    // and nothing starts.
    MovePointerTo(overRun);
    PressMouseButton();
    MovePointerTo(away);
    ReleaseMouseButton();
    MovePointerTo(CentreOnScreen(sentinel->Handle()));
    during.Routed = PumpUntil([&] { return sentinel->Highlighted(); }, "the sentinel lit", std::chrono::seconds(5));
    during.Media = Mci.Take();
    // Off the sentinel over its own window, where the move reaches the sentinel's hover capture
    // on every system (ClearPointOnScreen).
    MovePointerTo(ClearPointOnScreen(sentinelHost->Handle()));
    PumpUntil([&] { return GetCapture() == nullptr; }, "no capture", std::chrono::seconds(5));
    delete sentinelHost;
    PostMessageA(box, WM_COMMAND, IDOK, 0);
  };
  ClickOn(Form->PlayMusicButton);
  ASSERT_EQ(ErrorBoxes(answerer), 1);
  EXPECT_EQ(answerer.Seen[0].Text, "Out of drive letters.");
  EXPECT_EQ(answerer.Seen[0].Owner, Application->Handle());
  EXPECT_FALSE(during.FormEnabled);
  EXPECT_FALSE(during.ApplicationEnabled);
  ASSERT_TRUE(during.Routed) << "the pointer input did not arrive at all";
  EXPECT_EQ(during.Media, TLog{}) << "a press on a button of the launcher clicked under the box";
  EXPECT_FALSE(Form->RunButton->MouseHeld());

  EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
  EXPECT_TRUE(IsWindowEnabled(Application->Handle()));
  Mci.Take();
  MovePointerTo(overRun);
  PressMouseButton();
  EXPECT_TRUE(PumpUntil([&] { return Form->RunButton->MouseHeld(); }, "Run held"));
  EXPECT_EQ(Mci.Take(), kClick);
  // Released away from the button: no program starts.
  MovePointerTo(away);
  ReleaseMouseButton();
  EXPECT_TRUE(PumpUntil([&] { return !Form->RunButton->MouseHeld() && GetCapture() == nullptr; }, "Run released, no capture"));
  EXPECT_EQ(ErrorBoxes(answerer), 1);
  EXPECT_EQ(started, TLog{});
}

TEST_F(LauncherSound, OtherErrorsOfTheOpeningStepsReachTheErrorBoxAndSkipTheCentring) {
  CD().Before = [](unsigned message) {
    if (message == MCI_OPEN) throw Exception("Out of drive letters");
  };
  Wave().Length = 40;
  TModalBoxAnswerer answerer;
  Create();
  ASSERT_EQ(ErrorBoxes(answerer), 1);
  EXPECT_EQ(answerer.Seen[0].Text, "Out of drive letters.");
  // Shown at its stored place, not centred.
  EXPECT_EQ(Form->Left(), 17);
  EXPECT_EQ(Form->Top(), 5);
  // The sound had opened before: presses click.
  Mci.Take();
  PressAndLeave(Form->ExitButton);
  EXPECT_EQ(Mci.Take(), kClick);
}

TEST_F(LauncherSound, CompletionReportsChangeNothingVisible) {
  Create();
  Wave().Length = 40;
  Form->Show();
  PumpMessages();
  Mci.Take();
  PressAndLeave(Form->RunButton);
  ASSERT_NE(Mci.LastCallback, nullptr);
  PumpMessages();
  std::vector<HWND> windows = {Form->Handle()};
  for (THighlightButton* b : LauncherButtons(*Form)) windows.push_back(b->Handle());
  for (HWND w : windows) ClearRepaint(w);
  PostMessageA(Mci.LastCallback, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, Mci.OpenedId["WaveAudio"]);
  PumpMessages();
  EXPECT_EQ(Form->SoundPlayer->NotifyValue(), nvSuccessful);
  for (HWND w : windows) EXPECT_FALSE(RepaintPending(w));
  EXPECT_EQ(Mci.Take(), kClick);
}

}  // namespace

// --- Wine's own devices -------------------------------------------------------------------------

namespace {

class LauncherSoundOnWine : public testing::Test {
protected:
  void Create() { Form = LoadLauncherWindow(); }
  std::unique_ptr<TStartForm> Form;
};

}  // namespace

TEST_F(LauncherSoundOnWine, PressClicksAndPlayCDWithoutADriveShowsNothing) {
  TSoundFolder folder(true);
  TModalBoxAnswerer answerer;
  Create();
  // No CD drive under Wine: that open failed silently.
  EXPECT_EQ(Form->CDPlayer->DeviceID(), 0u);
  ASSERT_NE(Form->SoundPlayer->DeviceID(), 0u);
  PressAndLeave(Form->PlayMusicButton);
  EXPECT_TRUE(PumpUntil([&] { return Form->SoundPlayer->NotifyValue() == nvSuccessful; }, "the click's end reported"))
      << "the click did not play to its end";
  ClickOn(Form->PlayMusicButton);
  ClickOn(Form->InstallButton);
  Form->Close();
  EXPECT_EQ(Form->CDPlayer->DeviceID(), 0u);
  for (const TSeenBox& box : answerer.Seen) EXPECT_NE(box.Caption, Application->Title()) << box.Text;
}

TEST_F(LauncherSoundOnWine, WithoutClickDatEveryButtonWorksSilently) {
  TSoundFolder folder(false);
  TModalBoxAnswerer answerer;
  TRecordedStarts launch;
  const TLog& started = launch.Started;
  Create();
  EXPECT_EQ(Form->SoundPlayer->DeviceID(), 0u);
  Form->Show();
  PumpMessages();
  for (THighlightButton* b : LauncherButtons(*Form))
    if (b != Form->ExitButton) ClickOn(b);
  PumpMessages();
  EXPECT_EQ(Form->SoundPlayer->NotifyValue(), nvNone);
  for (const TSeenBox& box : answerer.Seen) EXPECT_NE(box.Caption, Application->Title()) << box.Text;
  EXPECT_EQ(started, (TLog{"Setup.exe", "C:\\Zelko97\\viwin.exe zelko97.app", "C:\\mtrop95\\mtplay95.exe"}));
  // Exit still closes the window (here it is not the main window, so it hides).
  ClickOn(Form->ExitButton);
  EXPECT_FALSE(IsWindowVisible(Form->Handle()));
}
