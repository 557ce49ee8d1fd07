/*
 * Checks the message boxes recorded by the test seam. Each call takes all records gathered since
 * the previous take and compares them with what the caller expects.
 */
#include "expect_box.h"

#include <platform/test_seams.h>

#include <gtest/gtest.h>

namespace pelmora_test {

namespace {

std::string Shown(const std::vector<seam::MessageBoxRecord>& boxes) {
  std::string shown;
  for (const seam::MessageBoxRecord& box : boxes)
    shown += "\n  \"" + box.caption + "\": \"" + box.text + "\"";
  // An empty list prints as " none", so the failure reads "boxes shown: none".
  return shown.empty() ? " none" : shown;
}

}  // namespace

void ExpectBox(const std::string& text, const std::string& caption, UINT type, std::optional<HWND> owner,
               std::source_location where) {
  // The trace tags every failure below with the caller's file and line, taken from the defaulted
  // source_location.
  const ::testing::ScopedTrace trace(where.file_name(), static_cast<int>(where.line()), "ExpectBox");
  const std::vector<seam::MessageBoxRecord> boxes = seam::TakeMessageBoxes();
  // ASSERT leaves the function when the count is not one, so boxes[0] is read only when it exists;
  // the message lists every box shown.
  ASSERT_EQ(boxes.size(), 1u) << "boxes shown:" << Shown(boxes);
  EXPECT_EQ(boxes[0].text, text);
  EXPECT_EQ(boxes[0].caption, caption);
  EXPECT_EQ(boxes[0].type, type);
  // With no owner given, the owner goes unchecked; an owner of nullptr still checks for a box
  // without one.
  if (owner) {
    EXPECT_EQ(boxes[0].owner, *owner);
  }
}

void ExpectNoBox(std::source_location where) {
  const ::testing::ScopedTrace trace(where.file_name(), static_cast<int>(where.line()), "ExpectNoBox");
  const std::vector<seam::MessageBoxRecord> boxes = seam::TakeMessageBoxes();
  EXPECT_TRUE(boxes.empty()) << "boxes shown:" << Shown(boxes);
}

}  // namespace pelmora_test
