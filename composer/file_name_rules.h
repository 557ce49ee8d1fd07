// Titles and file names of the composer's texts: the character rules that
// turn a title into a file name and back, and the names, paths and session
// texts that Save to Queue, Send Now, Open File and Save Page As make from
// the composer's fields. Plain texts in, plain texts out; no window.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr char kTextFileExtension[] = ".txt";

// Buffer sizes of the texts, NUL included: each holds one byte fewer.
inline constexpr std::size_t kQueueTextSize = 32000;      // compose text, Save to Queue
inline constexpr std::size_t kQueueTitleSize = 255;       // SUBJECT as the title
inline constexpr std::size_t kQueuePathSize = 255;        // "AutoStartMail/<title>.txt"
inline constexpr std::size_t kSendNowFieldSize = 256;     // TO, and the kept main-dialog texts
inline constexpr std::size_t kSendNowFromSize = 245;      // FROM
inline constexpr std::size_t kRecipientSize = 512;        // "<TO>!<Server>"
inline constexpr std::size_t kOpenFileBufferSize = 6048;  // the Open dialog's file-name buffer
inline constexpr std::size_t kOpenTitleSize = 256;        // the title of an opened file
inline constexpr std::size_t kLoadedTextSize = 64000;     // a file read into the composer
inline constexpr std::size_t kSavePageNameSize = 512;     // the Save dialog's file-name buffer
inline constexpr std::size_t kSavePageTextSize = 64000;   // compose text, Save Page As
inline constexpr std::size_t kWorkingDirectorySize = 256;

// The file-name rule, in place: blank, double quote, question mark, backslash
// and vertical bar become '_'; '*' becomes '#', ':' ';', '<' '[' and '>' ']';
// a slash stays a slash, and every other byte stays as it is. Null or empty
// is left alone; the length never changes.
void SanitizeFileName(char* text);
// The title rule, in place: each '_' becomes a blank. Null or empty is left alone.
void UnsanitizeFileName(char* text);

// The same rules on a copy.
std::string SanitizedFileName(std::string_view text);
std::string UnsanitizedFileName(std::string_view text);

// Save to Queue's title: the SUBJECT (at most 254 bytes) by the file-name
// rule, cut (never inside a UTF-8 character) so that its queue path fits.
std::string QueueTitle(std::string_view subject);
// "AutoStartMail/<title>.txt", at most 254 bytes: a longer title is cut.
std::string QueuePath(std::string_view title);

// Open File's SUBJECT from the chosen file's name (without its folder): the
// name before its last full stop (the whole name without one), by the title
// rule, at most 255 bytes.
std::string OpenFileTitle(std::string_view fileName);

// Save Page As's default name: the SUBJECT, cut so that ".txt" fits the
// 512-byte buffer with it, then ".txt", all by the file-name rule.
std::string SavePageAsDefaultName(std::string_view subject);

// Send Now's texts for the main dialog during its session: the recipient
// "<TO>!<Server>" and the sender FROM, each by the file-name rule and cut to
// its buffer.
std::string SendNowRecipient(std::string_view to, std::string_view server);
std::string SendNowSender(std::string_view from);
