#include "textrules/decimal_value.h"

#include <climits>

namespace {

// The white space atoi skips, without the locale's help.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

int DecimalValue(const char* text) {
  if (text == nullptr) return 0;
  const char* p = text;
  while (IsSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  // Held just past INT_MAX, so that INT_MIN is reachable and larger numbers
  // saturate either way.
  constexpr long long kHeld = static_cast<long long>(INT_MAX) + 1;
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > kHeld) value = kHeld;
  }
  if (negative) return value == kHeld ? INT_MIN : static_cast<int>(-value);
  return value == kHeld ? INT_MAX : static_cast<int>(value);
}
