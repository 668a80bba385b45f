// The rows of a table-driven test, named after their Name fields: in the instances' names
// (CaseName) and wherever GoogleTest prints a row, as it does for a failed case (PrintTo).
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

struct CaseName {
  template <class T>
  std::string operator()(const testing::TestParamInfo<T>& row) const {
    return row.param.Name;
  }
};

// In the unnamed namespace, where each test file keeps its rows, so that GoogleTest's lookup of a
// PrintTo beside the row's type finds this one.
namespace {
template <class TRow>
requires requires(const TRow& row) { row.Name; }
void PrintTo(const TRow& row, std::ostream* out) { *out << row.Name; }
}  // namespace
