// A damaged "Click.dat" on the disc, with the system's real wave-audio device: the launcher starts,
// stays silent and keeps working; nothing about the sound is ever shown.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "CaseName.h"
#include "LauncherFixture.h"
#include "MediaTestSupport.h"
#include "ModalBoxes.h"
#include "TestSupport.h"
#include "Unit1.h"

namespace {

struct TDamagedClick {
  const char* Name;
  std::function<void(const std::filesystem::path& click, const std::string& good)> Make;
  bool Opens = false;  // what is left still plays: the device may open it
};

class DamagedClick : public testing::TestWithParam<TDamagedClick> {};

void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

TEST_P(DamagedClick, LeavesTheLauncherSilentAndUsable) {
  // The good click, beside the test program's launcher.exe, to damage.
  TSoundFolder good(true);
  std::string bytes;
  {
    std::ifstream in(good.Path() / "Click.dat", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(bytes.size(), 100u);
  TSoundFolder folder(false);
  GetParam().Make(folder.Path() / "Click.dat", bytes);

  TLaunchSystemSwap launch;
  std::vector<std::string> started;
  launch->Start = [&](const std::string& commandLine, int) {
    started.push_back(commandLine);
    return 0ul;
  };
  TModalBoxAnswerer answerer;
  const auto form = LoadLauncherWindow();
  form->Show();
  PumpMessages();
  // Pressed and released over Install with the pointer: the press would click, the release
  // starts the installer.
  ClickOn(form->InstallButton, 10, 10);
  PumpMessages();
  EXPECT_EQ(started, std::vector<std::string>{"Setup.exe"});
  EXPECT_TRUE(answerer.Seen.empty()) << answerer.Seen[0].Caption << ": " << answerer.Seen[0].Text;
  // Silent: the sound device did not open, so no press ever plays. A file cut short in its samples
  // still plays what is there, which is not an error either.
  if (!GetParam().Opens) {
    EXPECT_EQ(form->SoundPlayer->DeviceID(), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedClick,
    testing::Values(
        TDamagedClick{"truncated_inside_the_header",
                      [](const auto& p, const std::string& b) { Write(p, b.substr(0, 20)); }},
        TDamagedClick{"truncated_inside_the_samples",
                      [](const auto& p, const std::string& b) { Write(p, b.substr(0, b.size() / 2)); }, true},
        TDamagedClick{"empty", [](const auto& p, const std::string&) { Write(p, ""); }},
        TDamagedClick{"not_a_wave_file",
                      [](const auto& p, const std::string& b) { Write(p, std::string(b.size(), '\x5a')); }},
        TDamagedClick{
            "riff_of_another_kind",
            [](const auto& p, const std::string& b) { Write(p, "RIFF" + b.substr(4, 4) + "AVI " + b.substr(12)); }},
        TDamagedClick{"a_directory", [](const auto& p, const std::string&) { std::filesystem::create_directory(p); }}),
    CaseName());
