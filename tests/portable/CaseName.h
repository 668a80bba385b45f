// Names the instances of a table-driven test after the rows' Name fields.
#pragma once

#include <gtest/gtest.h>

#include <string>

struct CaseName {
  template <class T>
  std::string operator()(const testing::TestParamInfo<T>& row) const {
    return row.param.Name;
  }
};
