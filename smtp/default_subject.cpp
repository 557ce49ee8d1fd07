/*
 * Picks a message's Subject title: the session Subject text, or the queued file's name when that
 * text begins with the default word.
 */
#include "smtp/default_subject.h"

#include <cstring>

#include <string_view>

#include "textrules/utf8_fit.h"

bool MakeMessageTitle(const char* sessionSubject, const char* path, std::array<char, kTextSize>& title) {
  const std::size_t wordLength = sizeof(kDefaultSubjectWord) - 1;
  if (std::strncmp(sessionSubject, kDefaultSubjectWord, wordLength) != 0) {
    CopyFitted(title, sessionSubject);
    return false;
  }
  const char* slash = std::strrchr(path, '/');
  const char* name = slash != nullptr ? slash + 1 : path;
  // The first dot, not the last, ends the name: "q/a.b.txt" gives "a".
  const char* dot = std::strchr(name, '.');
  const std::size_t nameLength = dot != nullptr ? static_cast<std::size_t>(dot - name) : std::strlen(name);
  CopyFitted(title, std::string_view(name, nameLength));
  return true;
}
