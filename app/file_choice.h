// Turning the open-file dialog's answer into queue items.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

// The dialog's selection text: folder and names of a multiple choice.
inline constexpr std::size_t kSelectionSize = 6048;

struct FileChoice {
  std::vector<std::string> items;    // to append to the queue, in order
  std::vector<std::string> skipped;  // paths longer than a queue item holds
};

// `selection` is the dialog's file buffer after OK; `reportedName` is what
// the dialog reports as the chosen file's name (empty after a multiple
// choice). One file: the one item is the selection text. Several: the text
// holds the folder, a NUL, each name and a NUL, and a final NUL; each item is
// the folder, '/' and the name. An empty folder gives no items. Paths longer
// than 255 characters go to `skipped` instead.
FileChoice FileChoiceToQueueItems(std::span<const char> selection, const char* reportedName);

// The one message that names every skipped file.
std::string SkippedFilesMessage(const std::vector<std::string>& skipped);
inline constexpr char kSkippedFilesCaption[] = "Files not queued";
