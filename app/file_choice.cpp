#include "app/file_choice.h"

#include "textrules/text_size.h"

#include <string_view>

namespace {

// The text of `selection` that starts at `from`, up to its NUL (or the end
// of the buffer, whichever comes first).
std::string_view TextAt(std::span<const char> selection, std::size_t from) {
  std::size_t end = from;
  while (end < selection.size() && selection[end] != '\0') ++end;
  return std::string_view(selection.data() + from, end - from);
}

void Add(FileChoice& choice, std::string path) {
  if (path.size() > static_cast<std::size_t>(kMaxTextLength)) {
    choice.skipped.push_back(std::move(path));
  } else {
    choice.items.push_back(std::move(path));
  }
}

}  // namespace

FileChoice FileChoiceToQueueItems(std::span<const char> selection, const char* reportedName) {
  FileChoice choice;
  if (selection.empty()) return choice;
  const std::string_view first = TextAt(selection, 0);
  if (reportedName != nullptr && reportedName[0] != '\0') {
    Add(choice, std::string(first));
    return choice;
  }
  if (first.empty()) return choice;
  std::size_t at = first.size() + 1;
  while (at < selection.size()) {
    const std::string_view name = TextAt(selection, at);
    if (name.empty()) break;
    std::string path(first);
    path += '/';
    path += name;
    Add(choice, std::move(path));
    at += name.size() + 1;
  }
  return choice;
}

std::string SkippedFilesMessage(const std::vector<std::string>& skipped) {
  std::string text =
      skipped.size() == 1
          ? "This file was not added to the queue, its path is longer than 255 characters:"
          : "These files were not added to the queue, their paths are longer than 255 characters:";
  for (const std::string& path : skipped) {
    text += '\n';
    text += path;
  }
  return text;
}
