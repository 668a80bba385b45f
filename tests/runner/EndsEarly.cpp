// A GoogleTest program that ends before its last test, for the check of run_gtest.py: its second
// test ends the program, as given by --end: "crash" (a write through a null pointer), "exit" (the
// process ends with status 0), or nothing (it passes). The first and the last test pass.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "CrashStatus.h"

namespace {
std::string End;
}

TEST(EndsEarly, FirstPasses) { EXPECT_EQ(1 + 1, 2); }

TEST(EndsEarly, SecondEndsTheProgram) {
  if (End == "crash") {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
  }
  if (End == "exit") ExitProcess(0);
  EXPECT_TRUE(End.empty()) << "unknown --end=" << End;
}

TEST(EndsEarly, LastPasses) { EXPECT_EQ(2 * 2, 4); }

int main(int argc, char** argv) {
  EndCrashesWithTheirCode();
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--end=", 6) == 0) End = argv[i] + 6;
  return RUN_ALL_TESTS();
}
