// The cases of launcher.exe's own C functions (CRuntimeTest.cpp), run by runtime_tests.
#pragma once

#include <string>

// Prints the case's line and counts a failure (RuntimeTest.cpp).
void Check(bool ok, const std::string& name, const std::string& detail);
void RunCRuntimeCases();
