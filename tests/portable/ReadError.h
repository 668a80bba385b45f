// Checks that reading bad input ends in a clear error: `action` raises EReadError and its message
// contains `expected`.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "SysUtils.h"

template <class F>
void ExpectReadError(F&& action, const std::string& expected) {
  try {
    action();
    ADD_FAILURE() << "no error; expected one saying: " << expected;
  } catch (const EReadError& e) {
    EXPECT_NE(e.Message().find(expected), std::string::npos) << e.Message();
  }
}
