// The title of a message's Subject header line.
#pragma once

#include <array>

#include "smtp/smtp_limits.h"

// The file-name title is chosen by a session Subject text that begins with
// this word, in this letter case, at its very start.
inline constexpr char kDefaultSubjectWord[] = "Default";

// Makes the title from the session Subject text and the message's path.
// A Subject text beginning with "Default" gives the path's file name (the
// part after its last '/', the whole path when it has none) cut before its
// first '.'; any other Subject text is itself the title. Returns true when
// the title is the file-name title, which the Subject edit shows while the
// session runs. The title is cut to fit its 256 bytes.
bool MakeMessageTitle(const char* sessionSubject, const char* path, std::array<char, kTextSize>& title);
