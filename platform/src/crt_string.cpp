// 8-bit text helpers that change only the ASCII letters, whatever the locale.
#include "platform/crt.h"

#include <cerrno>

namespace win {
namespace {

int Lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

}  // namespace

int toupper(int character) {
  return (character >= 'a' && character <= 'z') ? character - 'a' + 'A' : character;
}

int tolower(int character) {
  return (character >= 'A' && character <= 'Z') ? character - 'A' + 'a' : character;
}

// Compares as the Windows library does: both texts lower-cased, byte by byte.
int _strnicmp(const char* a, const char* b, std::size_t count) {
  if (a == nullptr || b == nullptr) {
    errno = EINVAL;
    return _NLSCMPERROR;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const int ca = Lower(static_cast<unsigned char>(a[i]));
    const int cb = Lower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca - cb;
    if (ca == 0) return 0;
  }
  return 0;
}

int _stricmp(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) {
    errno = EINVAL;
    return _NLSCMPERROR;
  }
  for (std::size_t i = 0;; ++i) {
    const int ca = Lower(static_cast<unsigned char>(a[i]));
    const int cb = Lower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca - cb;
    if (ca == 0) return 0;
  }
}

}  // namespace win
