#include "composer/editor_rules.h"

#include "textrules/line_end.h"
#include "textrules/utf8_fit.h"

#include <algorithm>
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

bool EditorSettingsValues::GiveLead(const Take& take) {
  // A line of exactly 255 bytes is one value; only longer lines split, each
  // value as long as fits without cutting a UTF-8 character.
  std::size_t given = 0;
  while (m_line.size() - given >= kMaxTextLength + kCutLookahead) {
    const std::string_view rest = std::string_view(m_line).substr(given);
    std::size_t cut = Utf8FitLength(rest, kMaxTextLength);
    if (cut == 0) cut = kMaxTextLength;
    if (!GiveValue(rest.substr(0, cut), take)) return false;
    given += cut;
  }
  m_line.erase(0, given);
  return true;
}

bool EditorSettingsValues::Feed(std::string_view piece, const Take& take) {
  while (!piece.empty()) {
    const std::size_t lf = piece.find('\n');
    m_line.append(piece.substr(0, lf));
    m_lineStarted = true;
    if (!GiveLead(take)) return false;
    if (lf == std::string_view::npos) return true;
    piece.remove_prefix(lf + 1);
    // The line's end: what is left of it, at least one value.
    std::string_view rest = m_line;
    do {
      std::size_t cut = Utf8FitLength(rest, kMaxTextLength);
      if (cut == 0) cut = std::min<std::size_t>(rest.size(), kMaxTextLength);
      if (!GiveValue(rest.substr(0, cut), take)) return false;
      rest.remove_prefix(cut);
    } while (!rest.empty());
    m_line.clear();
    m_lineStarted = false;
  }
  return true;
}

bool EditorSettingsValues::Finish(const Take& take) {
  if (!m_lineStarted) return true;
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

std::vector<std::string> EditorSettingsLines(std::string_view from, std::string_view to,
                                             std::string_view subject, const std::vector<std::string>& items,
                                             bool toListed) {
  std::vector<std::string> lines = {std::string(from), std::string(to), std::string(subject)};
  lines.insert(lines.end(), items.begin(), items.end());
  if (!toListed) lines.emplace_back(to);
  return lines;
}
