// The fixed log texts of Winsock error codes.
#pragma once

#include <array>
#include <span>

#include "smtp/smtp_limits.h"

struct WinsockErrorText {
  int code;
  const char* text;
};

// The 34 codes that have a text of their own, in ascending order. Every text
// begins with the code's Winsock constant name; blanks inside and at the end
// are part of the text and reach the log as they are.
std::span<const WinsockErrorText> WinsockErrorTexts();

// The text of a code from the table, or nullptr when the table has no row.
const char* FindWinsockErrorText(int code);

// The log line of a code: its text from the table, or "Error Code %d" with
// the code in decimal for every other code.
void FormatWinsockError(int code, std::array<char, kWinsockTextSize>& line);
