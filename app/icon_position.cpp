#include "app/icon_position.h"

#include <cstdint>

POINT MinimisedIconPosition(const RECT& client, int cxIcon, int cyIcon) {
  // Wrapping 32-bit arithmetic, as the window's own integers would give.
  const auto wrap = [](std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); };
  const std::int32_t w = wrap(std::int64_t{client.right} - client.left - cxIcon + 1);
  const std::int32_t h = wrap(std::int64_t{client.bottom} - client.top - cyIcon + 1);
  return POINT{w / 2, h / 2};
}
