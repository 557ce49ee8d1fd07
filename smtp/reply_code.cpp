#include "smtp/reply_code.h"

#include <climits>

namespace {

// The white space a decimal conversion skips, without the locale's help.
bool IsConversionSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int ParseReplyCode(const char* reply) {
  if (reply == nullptr) {
    return 0;
  }
  const char* p = reply;
  while (IsConversionSpace(*p)) {
    ++p;
  }
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = (*p == '-');
    ++p;
  }
  if (!IsDigit(*p)) {
    return 0;
  }
  // Accumulate as a negative number so that INT_MIN is reachable.
  long long value = 0;
  for (; IsDigit(*p); ++p) {
    value = value * 10 - (*p - '0');
    if (value < static_cast<long long>(INT_MIN)) {
      value = static_cast<long long>(INT_MIN) - 1;  // saturated; keep consuming digits
    }
  }
  if (negative) {
    return value < INT_MIN ? INT_MIN : static_cast<int>(value);
  }
  if (-value > INT_MAX) {
    return INT_MAX;
  }
  return static_cast<int>(-value);
}
