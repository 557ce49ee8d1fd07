// The one clock and the time conversions.
#include "rt_test_util.h"

#include <string>
#include <vector>

namespace {

// The fixture gives a fresh folder, and the tests drive the clock through seam.
class CrtTimeTest : public rt_test::TempDirTest {};

TEST_F(CrtTimeTest, AsctimeOfUtcTimesHasTheTwentyFourCharacterForm) {
  struct Case {
    std::int64_t utc;
    const char* text;
    int yday;
  };
  const std::vector<Case> cases = {
      {315626635, "Wed Jan  2 02:03:55 1980\n", 1},    // a one-digit day: padded with a blank
      {1709208000, "Thu Feb 29 12:00:00 2024\n", 59},  // a leap day
      {978307199, "Sun Dec 31 23:59:59 2000\n", 365},  // the last second of a leap year
      {0, "Thu Jan  1 00:00:00 1970\n", 0},
      {32535215999, "Wed Dec 31 23:59:59 3000\n", 364},  // the last convertible second
  };
  for (const Case& c : cases) {
    // SetClock fixes the clock. _time64 returns that value and also stores it through its
    // argument.
    seam::SetClock(c.utc);
    win::__time64_t now = 0;
    EXPECT_EQ(win::_time64(&now), c.utc);
    EXPECT_EQ(now, c.utc);
    const std::tm* tm = win::_gmtime64(&now);
    ASSERT_NE(tm, nullptr);
    // tm_yday counts from 0. Feb 29 follows 31 January days and 28 February days, giving 59, and
    // Dec 31 of the leap year 2000 gives 365.
    EXPECT_EQ(tm->tm_yday, c.yday) << c.text;
    const char* text = win::asctime(tm);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, c.text);
    // kAsctimeLength covers the text, and the +1 is the trailing newline.
    EXPECT_EQ(std::string(text).size(), static_cast<std::size_t>(win::kAsctimeLength) + 1);
  }
}

TEST_F(CrtTimeTest, LocalTimeFollowsTheOffsetAcrossMidnight) {
  // With a +2 h offset, the UTC clock is set two hours earlier than the local time wanted. For the
  // same instant, _gmtime64 then reports hour 21.
  seam::SetLocalOffsetSeconds(2 * 3600);
  seam::SetClock(1793577599 - 2 * 3600);  // 2026-11-01 23:59:59 local
  win::__time64_t now = win::_time64(nullptr);
  std::tm local = *win::_localtime64(&now);
  EXPECT_EQ(local.tm_year + 1900, 2026);
  EXPECT_EQ(local.tm_mon + 1, 11);
  EXPECT_EQ(local.tm_mday, 1);
  EXPECT_EQ(local.tm_hour, 23);
  EXPECT_EQ(local.tm_min, 59);
  EXPECT_EQ(local.tm_sec, 59);
  EXPECT_EQ(win::_gmtime64(&now)->tm_hour, 21);

  // One second later, local time crosses midnight into Nov 2. tm_wday counts Sunday as 0, so a
  // Monday is 1.
  seam::AdvanceClock(1);
  now = win::_time64(nullptr);
  local = *win::_localtime64(&now);
  EXPECT_EQ(local.tm_mon + 1, 11);
  EXPECT_EQ(local.tm_mday, 2);
  EXPECT_EQ(local.tm_hour, 0);
  EXPECT_EQ(local.tm_min, 0);
  EXPECT_EQ(local.tm_sec, 0);
  EXPECT_EQ(local.tm_wday, 1);  // a Monday

  // The plain names read the same clock.
  const std::time_t plain = win::time(nullptr);
  EXPECT_EQ(plain, now);
  EXPECT_EQ(win::localtime(&plain)->tm_mday, 2);
}

TEST_F(CrtTimeTest, ResetClockReturnsToTheSystemTime) {
  seam::SetClock(1000);
  EXPECT_EQ(win::_time64(nullptr), 1000);
  seam::ResetClock();
  const auto system =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  // After ResetClock, the clock is compared with the system time within 5 seconds to allow for the
  // gap between the two reads.
  EXPECT_NEAR(static_cast<double>(win::_time64(nullptr)), static_cast<double>(system), 5.0);
}

TEST_F(CrtTimeTest, TimesOutsideTheConvertibleRangeGiveNull) {
  // -1 lies before the epoch, and 32535216000 is one past the last convertible second, so both
  // give null.
  for (win::__time64_t t : {win::__time64_t{-1}, win::__time64_t{32535216000}}) {
    EXPECT_EQ(win::_gmtime64(&t), nullptr) << t;
    EXPECT_EQ(win::_localtime64(&t), nullptr) << t;
  }
  EXPECT_EQ(win::_gmtime64(nullptr), nullptr);
  EXPECT_EQ(win::asctime(nullptr), nullptr);
  std::tm bad{};
  bad.tm_mday = 1;
  // tm_mon runs 0..11, so 12 is out of range and asctime gives null.
  bad.tm_mon = 12;  // no thirteenth month
  EXPECT_EQ(win::asctime(&bad), nullptr);
}

}  // namespace
