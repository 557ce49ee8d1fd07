// The activity log's file name and line layout for one moment.
#pragma once

#include <array>
#include <cstddef>
#include <ctime>

// One file line: the 8-character time stamp, " > ", the text, the LF and
// the NUL must fit in it.
inline constexpr std::size_t kLogLineSize = 256;
inline constexpr std::size_t kTimeStampSize = 16;
inline constexpr std::size_t kTimeStampLength = 8;
inline constexpr std::size_t kLogSeparatorLength = 3;  // " > "
// The most text one line holds: 256 - 8 - 3 - LF - NUL.
inline constexpr std::size_t kLogTextRoom = kLogLineSize - kTimeStampLength - kLogSeparatorLength - 2;
// "%04d%02d%02d.log": always 12 characters.
inline constexpr std::size_t kLogFileNameSize = 16;

inline constexpr char kNullReceived[] = "Null Received";
inline constexpr char kCannotOpenLog[] = "Cannot open LOG file,check for LOG directory.";

// "YYYYMMDD.log" of the local date in `local`.
std::array<char, kLogFileNameSize> LogFileName(const std::tm& local);

struct LogLine {
  std::array<char, kLogLineSize> fileLine{};  // "hh:mm:ss > text\n"
  std::array<char, kLogLineSize> listItem{};  // "hh:mm:ss > text"
};

// The two forms of one log line at local time `local`. A text longer than
// the line's room is cut to it, never inside a UTF-8 character.
LogLine FormatLogLine(const std::tm& local, const char* text);
