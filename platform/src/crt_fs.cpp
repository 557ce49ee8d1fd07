// Folders and file status with the Windows run-time library's results.
#include "platform/crt.h"

#include <cstdint>

#ifdef st_mtime
#error "<sys/stat.h> must come after FillWinStat"
#endif

namespace win {
namespace {

// What the POSIX status call found, in plain values.
struct StatValues {
  bool directory;
  bool regular;
  bool characterDevice;
  bool fifo;
  bool writable;
  bool executable;
  std::int64_t size;
  unsigned long links;
  std::int64_t atimeSec, mtimeSec, ctimeSec;
  long atimeNsec, mtimeNsec, ctimeNsec;
};

// Filled before <sys/stat.h> is included below, whose macros would rename the
// st_mtime member.
void FillWinStat(const StatValues& v, struct _stat* out) {
  unsigned short mode = 0;
  // File types are tested in this order. Any other type leaves the type bits zero, with only
  // permissions set.
  if (v.directory)
    mode = _S_IFDIR;
  else if (v.regular)
    mode = _S_IFREG;
  else if (v.characterDevice)
    mode = _S_IFCHR;
  else if (v.fifo)
    mode = _S_IFIFO;
  // Windows has one set of permission bits and copies it to group and other.
  unsigned short perm = _S_IREAD;
  if (v.writable) perm |= _S_IWRITE;
  if (v.directory || v.executable) perm |= _S_IEXEC;
  // Shifting by 3 and 6 repeats the owner bits in the group and other triads. Example: a writable,
  // non-executable file gets read and write in all three.
  mode |= static_cast<unsigned short>(perm | (perm >> 3) | (perm >> 6));
  *out = {};
  out->st_mode = mode;
  // Link counts are clamped to 32767, the largest short.
  out->st_nlink = static_cast<short>(v.links > 32767 ? 32767 : v.links);
  out->st_size = static_cast<long>(v.size);
  out->st_atime = v.atimeSec;
  out->st_mtime = v.mtimeSec;
  out->st_ctime = v.ctimeSec;
  out->st_atim = {v.atimeSec, v.atimeNsec};
  out->st_mtim = {v.mtimeSec, v.mtimeNsec};
  out->st_ctim = {v.ctimeSec, v.ctimeNsec};
}

}  // namespace
}  // namespace win

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

int _mkdir(const char* path) {
  if (path == nullptr) {
    errno = EINVAL;
    return -1;
  }
  // mkdir applies the process umask to 0777 and leaves its own errno on failure.
  return ::mkdir(path, 0777) == 0 ? 0 : -1;
}

int _chdir(const char* path) {
  if (path == nullptr) {
    errno = EINVAL;
    return -1;
  }
  return ::chdir(path) == 0 ? 0 : -1;
}

char* _getcwd(char* buffer, int size) {
  // The path is read into a local PATH_MAX buffer first, so `needed` is known before any copy.
  std::array<char, PATH_MAX> here{};
  if (::getcwd(here.data(), here.size()) == nullptr) return nullptr;
  const std::size_t needed = std::strlen(here.data()) + 1;
  if (buffer == nullptr) {
    // With a null buffer, the block is the larger of `size` and `needed`, allocated with malloc
    // for the caller to free. Example: cwd "/home" needs 6 bytes; size 4 with a real buffer gives
    // ERANGE.
    const std::size_t blockSize =
        size > 0 && static_cast<std::size_t>(size) > needed ? static_cast<std::size_t>(size) : needed;
    auto* block = static_cast<char*>(std::malloc(blockSize));
    if (block == nullptr) {
      errno = ENOMEM;
      return nullptr;
    }
    std::memcpy(block, here.data(), needed);
    return block;
  }
  if (size <= 0) {
    errno = EINVAL;
    return nullptr;
  }
  if (needed > static_cast<std::size_t>(size)) {
    errno = ERANGE;
    return nullptr;
  }
  std::memcpy(buffer, here.data(), needed);
  return buffer;
}

int _stat(const char* path, struct _stat* result) {
  if (path == nullptr || result == nullptr) {
    errno = EINVAL;
    return -1;
  }
  struct ::stat st {};
  if (::stat(path, &st) != 0) {
    if (errno == ENOTDIR) errno = ENOENT;  // "file.txt/x": Windows says not found
    return -1;
  }
  // The host stat result is copied into plain values because the Windows struct can only be filled
  // by FillWinStat, before the macros of <sys/stat.h>.
  StatValues v{};
  v.directory = S_ISDIR(st.st_mode);
  v.regular = S_ISREG(st.st_mode);
  v.characterDevice = S_ISCHR(st.st_mode);
  v.fifo = S_ISFIFO(st.st_mode);
  v.writable = (st.st_mode & S_IWUSR) != 0;
  v.executable = (st.st_mode & S_IXUSR) != 0;
  v.size = static_cast<std::int64_t>(st.st_size);
  v.links = static_cast<unsigned long>(st.st_nlink);
  v.atimeSec = st.st_atim.tv_sec;
  v.mtimeSec = st.st_mtim.tv_sec;
  v.ctimeSec = st.st_ctim.tv_sec;
  v.atimeNsec = st.st_atim.tv_nsec;
  v.mtimeNsec = st.st_mtim.tv_nsec;
  v.ctimeNsec = st.st_ctim.tv_nsec;
  FillWinStat(v, result);
  return 0;
}

}  // namespace win
