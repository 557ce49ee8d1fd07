/*
 * Turns the composer's fields into file names, paths and session texts, and file names back into
 * titles. Each result is first cut by Fitted, so it never splits a UTF-8 character, then mapped
 * byte for byte by FileNameChar or TitleChar. Both maps swap one ASCII byte for another, so
 * lengths and UTF-8 boundaries survive the mapping. The two maps do not undo each other: '"'
 * becomes '_' and then a blank.
 */
#include "composer/file_name_rules.h"

#include "res/folders_and_programs.h"
#include "textrules/utf8_fit.h"

#include <array>
#include <utility>

namespace {

// The file-name rule in table order; the first row whose left character
// matches decides.
constexpr std::array<std::pair<char, char>, 10> kFileNameRule = {{
    {' ', '_'},
    {'"', '_'},
    {'*', '#'},
    {'/', '/'},
    {':', ';'},
    {'<', '['},
    {'>', ']'},
    {'?', '_'},
    {'\\', '_'},
    {'|', '_'},
}};

// A linear scan of ten rows. '/' has its own row mapping to itself, so it is kept just as an
// unlisted byte would be.
char FileNameChar(char c) {
  for (const auto& [from, to] : kFileNameRule) {
    if (c == from) return to;
  }
  return c;
}

char TitleChar(char c) { return c == '_' ? ' ' : c; }

// `text` cut to at most `limit` bytes, never inside a UTF-8 character.
std::string_view Fitted(std::string_view text, std::size_t limit) {
  return text.substr(0, Utf8FitLength(text, limit));
}

constexpr std::size_t Length(const char* text) { return std::char_traits<char>::length(text); }

// The longest title whose queue path fits its buffer.
constexpr std::size_t kMaxQueueTitleLength =
    kQueuePathSize - 1 - Length(kQueueFolder) - 1 - Length(kTextFileExtension);

}  // namespace

void SanitizeFileName(char* text) {
  if (text == nullptr) return;
  for (char* p = text; *p != '\0'; ++p) *p = FileNameChar(*p);
}

void UnsanitizeFileName(char* text) {
  if (text == nullptr) return;
  for (char* p = text; *p != '\0'; ++p) *p = TitleChar(*p);
}

std::string SanitizedFileName(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = FileNameChar(c);
  return out;
}

std::string UnsanitizedFileName(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = TitleChar(c);
  return out;
}

std::string QueueTitle(std::string_view subject) {
  // The subject is cut twice: first to the 254-byte title buffer, then to what the path leaves
  // after the folder, its '/' and ".txt". Sanitizing afterwards keeps the length.
  return SanitizedFileName(Fitted(Fitted(subject, kQueueTitleSize - 1), kMaxQueueTitleLength));
}

std::string QueuePath(std::string_view title) {
  std::string path = kQueueFolder;
  path += '/';
  path += Fitted(title, kMaxQueueTitleLength);
  path += kTextFileExtension;
  return path;
}

std::string OpenFileTitle(std::string_view fileName) {
  // Only the last full stop counts: "a.b.txt" gives "a.b", and ".txt" gives an empty title.
  const std::size_t dot = fileName.rfind('.');
  const std::string_view base = dot == std::string_view::npos ? fileName : fileName.substr(0, dot);
  return UnsanitizedFileName(Fitted(base, kOpenTitleSize - 1));
}

std::string SavePageAsDefaultName(std::string_view subject) {
  // 507 bytes of SUBJECT plus the four of ".txt" make at most 511 bytes, leaving room for the NUL.
  std::string name(Fitted(subject, kSavePageNameSize - 1 - Length(kTextFileExtension)));
  name += kTextFileExtension;
  return SanitizedFileName(name);
}

std::string SendNowRecipient(std::string_view to, std::string_view server) {
  std::string recipient(Fitted(to, kSendNowFieldSize - 1));
  recipient += '!';
  recipient += Fitted(server, kSendNowFieldSize - 1);
  // Each part is at most 255 bytes, so 255 + 1 + 255 = 511 already fits. The '!' passes the
  // file-name rule unchanged.
  return SanitizedFileName(Fitted(recipient, kRecipientSize - 1));
}

std::string SendNowSender(std::string_view from) {
  return SanitizedFileName(Fitted(from, kSendNowFromSize - 1));
}
