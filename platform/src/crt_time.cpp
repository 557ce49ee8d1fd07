// The layer's one clock and the run-time library's time conversions.
// Tests replace the clock and the local time zone through rt_test_seams.h.
#include "platform/crt.h"
#include "platform/rt_test_seams.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace win {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr __time64_t kLastConvertibleTime = 32535215999LL;  // 3000-12-31 23:59:59 UTC
constexpr std::size_t kAsctimeBuffer = kAsctimeLength + 2;  // LF and NUL

// When g_clockSet is true, Now returns g_clockValue instead of the system clock; the offset pair
// works the same way for local time.
std::atomic<bool> g_clockSet{false};
std::atomic<std::int64_t> g_clockValue{0};
std::atomic<bool> g_offsetSet{false};
std::atomic<int> g_offsetSeconds{0};

// Per-thread results, so the pointers returned below stay valid until the same thread converts
// again, and threads never overwrite each other's results.
thread_local std::tm t_gmtime{};
thread_local std::tm t_localtime{};
thread_local char t_asctime[kAsctimeBuffer];

const char* const kDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::int64_t SystemNow() {
  using namespace std::chrono;
  // Truncated to whole seconds.
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t Now() { return g_clockSet.load() ? g_clockValue.load() : SystemNow(); }

// Gregorian rule: 2000 is a leap year, 1900 is not.
bool IsLeap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Breaks seconds since 1970 (UTC or already shifted to local) into fields.
void BreakDown(std::int64_t t, std::tm* out) {
  std::int64_t days = t / kSecondsPerDay;
  std::int64_t rest = t % kSecondsPerDay;
  // Floors the division for negative times: t = -1 gives days = -1 and rest = 86399, which is
  // 23:59:59 of the previous day.
  if (rest < 0) {
    rest += kSecondsPerDay;
    --days;
  }
  // Days to a civil date (proleptic Gregorian), eras of 400 years.
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
  // The computed year starts in March, so mp 0 is March and mp 10 and 11 are January and February.
  // Those two months belong to the next calendar year, hence the +1 on the following line.
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  static constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  *out = {};
  out->tm_sec = static_cast<int>(rest % 60);
  out->tm_min = static_cast<int>((rest / 60) % 60);
  out->tm_hour = static_cast<int>(rest / 3600);
  out->tm_mday = static_cast<int>(day);
  out->tm_mon = static_cast<int>(month - 1);
  out->tm_year = static_cast<int>(year - 1900);
  // days % 7 lies in -6..6, so adding 11 keeps the result non-negative. Example: days = 0 gives 4,
  // Thursday.
  out->tm_wday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  // Example: 1 March 2024 gives 59 + 1 - 1 + 1 = 60.
  out->tm_yday = kDaysBefore[month - 1] + static_cast<int>(day) - 1 + (month > 2 && IsLeap(year) ? 1 : 0);
  // No daylight saving is ever reported here; a test offset already includes it.
  out->tm_isdst = 0;
}

// Rejects null and any time before 1970 as well as after the last convertible second.
bool InRange(const __time64_t* t) { return t != nullptr && *t >= 0 && *t <= kLastConvertibleTime; }

}  // namespace

__time64_t _time64(__time64_t* t) {
  const __time64_t now = Now();
  if (t != nullptr) *t = now;
  return now;
}

std::tm* _gmtime64(const __time64_t* t) {
  if (!InRange(t)) {
    errno = EINVAL;
    return nullptr;
  }
  BreakDown(*t, &t_gmtime);
  // Set after BreakDown, which zeroes the whole struct.
  t_gmtime.tm_gmtoff = 0;
  t_gmtime.tm_zone = "GMT";
  return &t_gmtime;
}

std::tm* _localtime64(const __time64_t* t) {
  if (!InRange(t)) {
    errno = EINVAL;
    return nullptr;
  }
  // With a test offset, the shifted time is broken down like UTC and tm_isdst stays 0.
  if (g_offsetSet.load()) {
    const int offset = g_offsetSeconds.load();
    BreakDown(*t + offset, &t_localtime);
    t_localtime.tm_gmtoff = offset;
    t_localtime.tm_zone = "LOC";
    return &t_localtime;
  }
  // Otherwise the host's localtime_r applies the process's time zone.
  const std::time_t plain = static_cast<std::time_t>(*t);
  if (::localtime_r(&plain, &t_localtime) == nullptr) return nullptr;
  return &t_localtime;
}

std::time_t time(std::time_t* t) {
  const std::time_t now = static_cast<std::time_t>(Now());
  if (t != nullptr) *t = now;
  return now;
}

std::tm* gmtime(const std::time_t* t) {
  // A null pointer returns null without setting errno, unlike a rejected value in _gmtime64.
  if (t == nullptr) return nullptr;
  const __time64_t wide = *t;
  return _gmtime64(&wide);
}

std::tm* localtime(const std::time_t* t) {
  if (t == nullptr) return nullptr;
  const __time64_t wide = *t;
  return _localtime64(&wide);
}

char* asctime(const std::tm* time) {
  // tm_year 0..8099 means years 1900..9999, so the year always prints as four digits.
  if (time == nullptr || time->tm_wday < 0 || time->tm_wday > 6 || time->tm_mon < 0 || time->tm_mon > 11 ||
      time->tm_mday < 1 || time->tm_mday > 31 || time->tm_hour < 0 || time->tm_hour > 23 ||
      time->tm_min < 0 || time->tm_min > 59 || time->tm_sec < 0 || time->tm_sec > 59 || time->tm_year < 0 ||
      time->tm_year > 8099) {
    errno = EINVAL;
    return nullptr;
  }
  // The fields are checked above, so the text has exactly 24 characters and the LF;
  // the wider scratch buffer only keeps the compiler's length analysis quiet.
  char scratch[64];
  std::snprintf(scratch, sizeof scratch, "%s %s %2d %02d:%02d:%02d %04d\n", kDayNames[time->tm_wday],
                kMonthNames[time->tm_mon], time->tm_mday, time->tm_hour, time->tm_min, time->tm_sec,
                time->tm_year + 1900);
  // Copies the text and its LF, then terminates it in the per-thread buffer.
  std::memcpy(t_asctime, scratch, kAsctimeBuffer - 1);
  t_asctime[kAsctimeBuffer - 1] = '\0';
  return t_asctime;
}

}  // namespace win

namespace seam {

void SetClock(std::int64_t utcSeconds) {
  // The value is stored before the flag, so a thread that sees the flag set reads this value.
  win::g_clockValue.store(utcSeconds);
  win::g_clockSet.store(true);
}

void AdvanceClock(std::int64_t seconds) {
  // Advancing an unset clock first freezes it at the system time; from then on it moves only by
  // advances.
  if (!win::g_clockSet.load()) SetClock(win::SystemNow());
  win::g_clockValue.fetch_add(seconds);
}

// Only the flag is cleared; the stored value stays but goes unused until SetClock.
void ResetClock() { win::g_clockSet.store(false); }

bool ClockIsSet() { return win::g_clockSet.load(); }

void SetLocalOffsetSeconds(int offsetSeconds) {
  win::g_offsetSeconds.store(offsetSeconds);
  win::g_offsetSet.store(true);
}

void ResetLocalOffset() { win::g_offsetSet.store(false); }

}  // namespace seam
