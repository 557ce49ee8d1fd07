/*
 * Lowers the process's soft limit on file size for the object's life, ignoring SIGXFSZ meanwhile;
 * the destructor puts back the soft limit and the handler, but only when the constructor managed
 * to set the limit.
 */
#include "file_size_limit.h"

#include <csignal>
#include <sys/resource.h>

namespace pelmora_test {

FileSizeLimit::FileSizeLimit(std::size_t bytes) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return;
  previousSoft_ = limit.rlim_cur;
  // SIGXFSZ is ignored before the limit is lowered, so an oversized write fails with EFBIG rather
  // than killing the test process.
  previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  // The soft limit can never exceed the hard limit.
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_cur > limit.rlim_max) limit.rlim_cur = limit.rlim_max;
  active_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  if (!active_) std::signal(SIGXFSZ, previousHandler_);
}

FileSizeLimit::~FileSizeLimit() {
  if (!active_) return;
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = static_cast<rlim_t>(previousSoft_);
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, previousHandler_);
}

}  // namespace pelmora_test
