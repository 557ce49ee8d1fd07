// The composer's rules over plain texts: the default subject, the TO
// defaults without a settings file, and reading and writing Vantrel.INI.
#pragma once

#include "textrules/text_size.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr char kEditorSettingsFileName[] = "Vantrel.INI";
inline constexpr char kDefaultSubjectFormat[] = "%s forgot to give this a Title";
inline constexpr char kGeneralDelivery[] = "General Delivery";
// The TO field after Clear All (the default TO text as the field shows it).
inline constexpr char kGeneralDeliveryShown[] = "GENERAL DELIVERY";
// The TO list's items after the default TO text, in the order they are added.
inline constexpr std::array<const char*, 5> kFixedRecipients = {"QST QST QST", "NEWS", "ALL HAMS", "XYL'S",
                                                                "SENIOR CITIZENS"};

// The default subject of a Mail From text: the text and " forgot to give
// this a Title", cut to 255 bytes of whole UTF-8 characters.
std::string DefaultSubject(std::string_view mailFrom);

// The TO text and the TO list items, in the order they are added, that a
// composer takes without a settings file: the main dialog's Server text up
// to its first '!', or "General Delivery" without one.
struct DefaultRecipients {
  std::string to;
  std::vector<std::string> items;
};
DefaultRecipients DefaultRecipientsFor(std::string_view serverText);

// The values of Vantrel.INI as the composer reads them: FROM, TO and SUBJECT
// when their lines are there, then the TO list items. Each line is cut at
// its first CR; a line of more than 255 bytes arrives as several values of
// at most 255 bytes (whole UTF-8 characters), the rest counting as further
// lines; a NUL byte ends its value, not its line. `text` is the file as a
// text-mode stream reads it (LF line ends).
struct EditorSettings;
EditorSettings ParseEditorSettings(std::string_view text);

// The same values of Vantrel.INI, one at a time as its text arrives in
// pieces, so that reading the file holds no more than a line's worth of it.
class EditorSettingsValues {
 public:
  // Hands `take` each value the text so far completes, in file order; stops
  // and gives false as soon as `take` gives false.
  using Take = std::function<bool(std::string value)>;
  bool Feed(std::string_view piece, const Take& take);
  // The end of the text: the value of a last line without its line end.
  bool Finish(const Take& take);

 private:
  // The values the line so far settles (every one once it has ended).
  bool GiveValues(bool lineEnded, const Take& take);
  bool GiveValue(std::string_view bytes, const Take& take);
  std::string m_line;  // the part of the current line not yet given; empty: no line begun
};

// The log line of a TO list the combo box cannot hold whole: the file and
// the number of the first list line left out.
inline constexpr char kToListCutFormat[] = "TO list of \"%s\" cut at item %zu";

struct EditorSettings {
  std::optional<std::string> from;
  std::optional<std::string> to;
  std::optional<std::string> subject;
  std::vector<std::string> items;
};

// The lines of Vantrel.INI, one at a time, each without its line end:
// FROM, TO, SUBJECT, the `itemCount` TO list items in list order, and the TO
// text once more when the list holds no item equal to it (`toListed`
// false). `item` gives the item of an index, asked for once each, in order,
// and read before the next is asked for; `put` takes each line in turn and
// gives false when it cannot. So the lines go out with no more memory than
// one of them, whatever the list's length. False as soon as `put` gives false
// (no later item is asked for), true when every line went out.
using ToListItem = std::function<std::string_view(std::size_t index)>;
using PutLine = std::function<bool(std::string_view line)>;
bool PutEditorSettingsLines(std::string_view from, std::string_view to, std::string_view subject,
                            std::size_t itemCount, const ToListItem& item, bool toListed, const PutLine& put);
