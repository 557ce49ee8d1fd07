// Makes writes fail for a while as a full disk does: while an object lives,
// no file of the process can grow past `bytes` bytes (a write beyond that
// fails with EFBIG instead of raising SIGXFSZ). The limit and the signal's
// handling go back to what they were when it ends.
#pragma once

#include <cstddef>

namespace pelmora_test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::size_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  // False when the limit could not be set (the test cannot run then).
  bool Active() const { return active_; }

 private:
  bool active_ = false;
  unsigned long long previousSoft_ = 0;
  void (*previousHandler_)(int) = nullptr;
};

}  // namespace pelmora_test
