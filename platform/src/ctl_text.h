// Text helpers of the control windows, and the layer's one conversion
// between the program's bytes and Qt's text: controls, window titles, menus,
// message boxes, the file dialogs' paths and printed text all go through
// ToQ and FromQ, so a text shows the same characters wherever it appears.
// The program's side is UTF-8 bytes (what GetWindowText hands out, what
// positions count; invalid bytes included, each one position); Qt's side is
// QString. Character positions handed to or by the program are byte offsets
// into the UTF-8 text, which for the program's ASCII texts is one per
// character.
#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

namespace ctl {

// Bytes that are not part of valid UTF-8 travel through Qt one by one as
// the lone low surrogates U+DC80..U+DCFF, which no valid text decodes to:
// Qt draws each as the replacement character, and FromQ gives the very same
// bytes back, so every byte sequence set into a control reads back unchanged.
QString ToQ(std::string_view s);
std::string FromQ(const QString& s);

// Byte offset of UTF-16 position `pos` of `s` (clamped to the text).
std::size_t Utf8OffsetOf(const QString& s, qsizetype pos);
// UTF-16 position of byte offset `offset` of the UTF-8 form of `s`; an offset
// inside a character counts as that character's start.
qsizetype Utf16PosOf(const QString& s, std::size_t offset);

// Letter case forced by ES_UPPERCASE / ES_LOWERCASE / CBS_UPPERCASE; keeps
// the length (character by character), so positions stay valid.
enum class CaseRule { Keep, Upper, Lower };
QString ApplyCase(const QString& s, CaseRule rule);
// The same rule on the program's bytes: the bytes the control hands back.
std::string ApplyCase(std::string_view bytes, CaseRule rule);

// Windows list order: letter case ignored. Compares the texts the bytes
// show (ASCII directly, anything else through Qt's case folding).
int CompareNoCase(std::string_view a, std::string_view b);
// Whether `text` begins with `prefix`, letter case ignored.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// What a static or button shows for its text: a single '&' marks the next
// letter as the mnemonic and is not shown, "&&" shows one '&'.
QString WithoutPrefixMarks(const QString& s);

// Copies `text` and a NUL to an unsized caller buffer (LB_GETTEXT,
// CB_GETLBTEXT): the caller promises room for the text length + 1.
int CopyItemText(const std::string& text, char* buffer);

// Line ends from outside (program text, clipboard) as the edit keeps them:
// CR LF. LF alone and CR CR LF (a soft break handed out earlier) become CR LF.
std::string NormalizeLineEnds(std::string_view text);

// The control's text as it goes to the clipboard: the system's line ends (LF).
QString ForClipboard(std::string_view text);

}  // namespace ctl
