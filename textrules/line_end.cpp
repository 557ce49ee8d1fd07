/*
 * Cuts a C string in place at its first LF or CR.
 */
#include "textrules/line_end.h"

#include <cstring>

void TrimAtLineEnd(char* line) {
  if (line == nullptr) return;
  if (char* lf = std::strchr(line, '\n')) *lf = '\0';
  // Searched after the LF cut, so a CR past the LF is never reached.
  if (char* cr = std::strchr(line, '\r')) *cr = '\0';
}
