// The in-process tests run with an application object, as the launcher does, so that errors
// escaping handlers reach its error box. With --without-soak they leave out the soak (which has a
// test entry of its own), on top of any filter given (--gtest_filter or GTEST_FILTER); with --soak
// they run the soak alone. Started with
// --other-program-window it is another program beside the tests (TOtherProgramWindow); with
// --end-of-session, a launcher that meets the end of a Windows session (RunEndOfSession); with
// --record-start, a started program that records how it was started (RunRecordStart). A crash
// ends it with the exception's code (CrashStatus.h), never with status 0.
#include <gtest/gtest.h>

#include <string>

#include "ChildPrograms.h"
#include "CrashStatus.h"
#include "Forms.h"
#include "LauncherFixture.h"
#include "TestSupport.h"

int main(int argc, char** argv) {
  EndCrashesWithTheirCode();
  if (argc == 2 && std::string(argv[1]) == kOtherProgramWindowOption) return RunOtherProgramWindow();
  if (argc == 3 && std::string(argv[1]) == kEndOfSessionOption) return RunEndOfSession(std::string(argv[2]) == "1");
  if (argc == 3 && std::string(argv[1]) == kRecordStartOption) return RunRecordStart(argv[2]);
  testing::InitGoogleTest(&argc, argv);
  // The soak's tests, by the one pattern that names them.
  const std::string soak = "Soak*";
  for (int i = 1; i < argc; ++i) {
    std::string filter = GTEST_FLAG_GET(filter);
    if (std::string(argv[i]) == "--without-soak") {
      filter += (filter.find('-') == std::string::npos ? "-" : ":") + soak;
      GTEST_FLAG_SET(filter, filter);
    } else if (std::string(argv[i]) == "--soak") {
      GTEST_FLAG_SET(filter, soak);
    }
  }
  TApplication application;
  Application->SetTitle(kLauncherTitle);
  return RUN_ALL_TESTS();
}
