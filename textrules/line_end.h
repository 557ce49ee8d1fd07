// Cutting a line read from a file at its line end.
#pragma once

// Replaces the first LF of `line` by a NUL, then the first CR of what is
// left, so that the text ends before its first line end. Null is left alone.
void TrimAtLineEnd(char* line);
