// Reading a number the way the run-time library's atoi does.
#pragma once

// Leading white space, an optional sign, then the leading decimal digits;
// 0 when there are none (or for null). Whatever follows the digits does not
// matter. A number beyond int is held at INT_MAX (INT_MIN).
int DecimalValue(const char* text);
