#include "picture/baudot.h"

#include <platform/crt.h>

#include <array>
#include <string_view>

namespace {

// Every code a Baudot teleprinter prints (letters and figures of the US
// variant) and its two line controls; nothing above 127.
constexpr std::string_view kRepertoire = "\n\r !\"#$&'(),-./0123456789:;?ABCDEFGHIJKLMNOPQRSTUVWXYZ";

constexpr int kFirstNonAscii = 128;

constexpr std::array<bool, kFirstNonAscii> MakeRepertoireTable() {
  std::array<bool, kFirstNonAscii> table{};
  for (const char c : kRepertoire) table[static_cast<unsigned char>(c)] = true;
  return table;
}

constexpr std::array<bool, kFirstNonAscii> kInRepertoire = MakeRepertoireTable();

}  // namespace

int BaudotFilter(int c) {
  if (static_cast<unsigned int>(c) >= kFirstNonAscii) return 0;
  const int u = win::toupper(c);
  if (kInRepertoire[static_cast<unsigned int>(u)]) return u;
  if (u == kCrMark) return kBaudotCr;
  if (u == kLfMark) return kBaudotLf;
  return 0;
}
