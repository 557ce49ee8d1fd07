// The picture editor's message boxes have no owner; tests expect exactly one.
#pragma once

#include <platform/test_seams.h>

#include <gtest/gtest.h>

#include <string>

namespace picture_test {

// The boxes shown since the last look are exactly one, with this text,
// caption and style, and without an owner.
inline void ExpectOneBox(const std::string& text, const std::string& caption, UINT type) {
  const auto boxes = seam::TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, text);
  EXPECT_EQ(boxes[0].caption, caption);
  EXPECT_EQ(boxes[0].type, type);
  EXPECT_EQ(boxes[0].owner, nullptr);
}

}  // namespace picture_test
