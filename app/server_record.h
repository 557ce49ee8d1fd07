// One server-list entry and the dialog's text sizes.
#pragma once

#include <array>

// Fixed sizes of the dialog's texts.
inline constexpr int kTextSize = 256;  // 255 characters and a NUL
inline constexpr int kMaxTextLength = kTextSize - 1;

// One server-list entry: four NUL-terminated 256-byte fields.
struct ServerRecord {
  std::array<char, kTextSize> name{};
  std::array<char, kTextSize> address{};
  std::array<char, kTextSize> port{};
  std::array<char, kTextSize> mailbox{};
};
