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

EditorSettings ParseEditorSettings(std::string_view text) {
  std::vector<std::string> values;
  std::size_t lineStart = 0;
  while (lineStart < text.size()) {
    const std::size_t lf = text.find('\n', lineStart);
    const std::size_t lineEnd = lf == std::string_view::npos ? text.size() : lf;
    std::string_view rest = text.substr(lineStart, lineEnd - lineStart);
    // A line of exactly 255 bytes is one value; only longer lines split.
    do {
      std::size_t take = Utf8FitLength(rest, kMaxTextLength);
      if (take == 0) take = std::min<std::size_t>(rest.size(), kMaxTextLength);
      std::array<char, kTextSize> value{};
      CopyFitted(value, rest.substr(0, take));
      TrimAtLineEnd(value.data());
      values.emplace_back(value.data());
      rest.remove_prefix(take);
    } while (!rest.empty());
    lineStart = lf == std::string_view::npos ? text.size() : lf + 1;
  }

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
