#include "composer/editor_rules.h"

#include "textrules/line_end.h"
#include "textrules/utf8_fit.h"

#include <cstdio>

std::string DefaultSubject(std::string_view mailFrom) {
  // Formatted in full, then cut: a long Mail From loses the end of the title.
  const std::string from(mailFrom);
  std::string subject(from.size() + sizeof kDefaultSubjectFormat, '\0');
  const int written = std::snprintf(subject.data(), subject.size(), kDefaultSubjectFormat, from.c_str());
  subject.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
  subject.resize(Utf8FitLength(subject, kMaxTextLength));
  return subject;
}

DefaultRecipients DefaultRecipientsFor(std::string_view serverText) {
  DefaultRecipients result;
  const std::size_t bang = serverText.find('!');
  result.to = bang != std::string_view::npos ? std::string(serverText.substr(0, bang)) : kGeneralDelivery;
  result.items.push_back(result.to);
  for (const char* item : kFixedRecipients) result.items.emplace_back(item);
  return result;
}

namespace {

// Bytes past a cut that decide it: a UTF-8 character of four bytes that
// starts before the limit ends at most three bytes after it.
constexpr std::size_t kCutLookahead = 3;

}  // namespace

bool EditorSettingsValues::GiveValue(std::string_view bytes, const Take& take) {
  std::array<char, kTextSize> value{};
  CopyFitted(value, bytes);
  TrimAtLineEnd(value.data());
  return take(std::string(value.data()));
}

bool EditorSettingsValues::GiveValues(bool lineEnded, const Take& take) {
  // A line of exactly 255 bytes is one value; only longer lines split, each
  // value as long as fits without cutting a UTF-8 character. Before the
  // line's end only the values no later byte can change go; at its end every
  // one, and at least one (an empty line is an empty value).
  const std::size_t undecided = lineEnded ? 0 : kMaxTextLength + kCutLookahead - 1;
  std::string_view rest = m_line;
  for (bool first = lineEnded; first || rest.size() > undecided; first = false) {
    const std::size_t cut = Utf8FitLength(rest, kMaxTextLength);
    if (!GiveValue(rest.substr(0, cut), take)) return false;
    rest.remove_prefix(cut);
  }
  m_line.erase(0, m_line.size() - rest.size());
  return true;
}

bool EditorSettingsValues::Feed(std::string_view piece, const Take& take) {
  while (!piece.empty()) {
    const std::size_t lf = piece.find('\n');
    const bool lineEnded = lf != std::string_view::npos;
    m_line.append(piece.substr(0, lf));
    if (!GiveValues(lineEnded, take)) return false;
    if (!lineEnded) return true;
    piece.remove_prefix(lf + 1);
  }
  return true;
}

bool EditorSettingsValues::Finish(const Take& take) {
  if (m_line.empty()) return true;
  return Feed("\n", take);
}

EditorSettings ParseEditorSettings(std::string_view text) {
  std::vector<std::string> values;
  EditorSettingsValues reader;
  const auto keep = [&values](std::string value) {
    values.push_back(std::move(value));
    return true;
  };
  reader.Feed(text, keep);
  reader.Finish(keep);

  EditorSettings settings;
  std::optional<std::string>* fields[] = {&settings.from, &settings.to, &settings.subject};
  std::size_t next = 0;
  for (std::optional<std::string>* field : fields) {
    if (next < values.size()) *field = values[next++];
  }
  settings.items.assign(values.begin() + static_cast<std::ptrdiff_t>(next), values.end());
  return settings;
}

bool PutEditorSettingsLines(std::string_view from, std::string_view to, std::string_view subject,
                            std::size_t itemCount, const ToListItem& item, bool toListed,
                            const PutLine& put) {
  if (!put(from) || !put(to) || !put(subject)) return false;
  for (std::size_t i = 0; i < itemCount; ++i) {
    if (!put(item(i))) return false;
  }
  return toListed || put(to);
}
