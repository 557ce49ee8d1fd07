#include "smtp/default_subject.h"

#include <cstring>

#include "smtp/text_format.h"

bool MakeMessageTitle(const char* sessionSubject, const char* path, std::array<char, kFieldSize>& title) {
  const std::size_t wordLength = sizeof(kDefaultSubjectWord) - 1;
  if (std::strncmp(sessionSubject, kDefaultSubjectWord, wordLength) != 0) {
    CopyText(title, sessionSubject);
    return false;
  }
  const char* slash = std::strrchr(path, '/');
  const char* name = slash != nullptr ? slash + 1 : path;
  const char* dot = std::strchr(name, '.');
  const std::size_t nameLength = dot != nullptr ? static_cast<std::size_t>(dot - name) : std::strlen(name);
  const std::size_t kept = Utf8CutLength(name, nameLength, title.size() - 1);
  std::memcpy(title.data(), name, kept);
  title[kept] = '\0';
  return true;
}
