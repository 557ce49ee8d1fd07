// Parameterised cases named by their row: a case struct with a `name` (a
// C identifier) shows up in test output as Suite/Test/name, the same in
// every build.
#pragma once

#include <gtest/gtest.h>

#include <string>

struct RowName {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};
