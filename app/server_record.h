// One server-list entry.
#pragma once

#include <array>

#include "textrules/text_size.h"

// One server-list entry: four NUL-terminated 256-byte fields.
struct ServerRecord {
  std::array<char, kTextSize> name{};
  std::array<char, kTextSize> address{};
  std::array<char, kTextSize> port{};
  std::array<char, kTextSize> mailbox{};
};
