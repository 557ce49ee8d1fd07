#include "app/log_line.h"

#include "textrules/utf8_fit.h"

#include <cstdio>
#include <cstring>

std::array<char, kLogFileNameSize> LogFileName(const std::tm& local) {
  std::array<char, kLogFileNameSize> name{};
  std::snprintf(name.data(), name.size(), "%04d%02d%02d.log", (local.tm_year + 1900) % 10000,
                (local.tm_mon + 1) % 100, local.tm_mday % 100);
  return name;
}

LogLine FormatLogLine(const std::tm& local, const char* text) {
  std::array<char, kTimeStampSize> stamp{};
  std::snprintf(stamp.data(), stamp.size(), "%02d:%02d:%02d", local.tm_hour % 100, local.tm_min % 100,
                local.tm_sec % 100);
  std::array<char, kLogTextRoom + 1> fitted{};
  CopyFitted(fitted, text);

  // The stamp and the fitted text always fit the line's room. snprintf fails
  // only on an encoding error; the line is then empty.
  LogLine line;
  if (std::snprintf(line.fileLine.data(), line.fileLine.size(), "%s > %s\n", stamp.data(), fitted.data()) < 0)
    line.fileLine[0] = '\0';
  if (std::snprintf(line.listItem.data(), line.listItem.size(), "%s > %s", stamp.data(), fitted.data()) < 0)
    line.listItem[0] = '\0';
  return line;
}
