// The in-process tests run with an application object, as the launcher does, so that errors
// escaping handlers reach its error box.
#include <gtest/gtest.h>

#include "Forms.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  TApplication application;
  Application->SetTitle("Computer Zelko & Kolm 97");
  return RUN_ALL_TESTS();
}
