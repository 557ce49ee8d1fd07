// Streams with the Windows run-time library's text and binary modes, on POSIX
// file descriptors. The translation is done here, byte by byte, so that a
// CR LF pair split between two reads of the file system still arrives as one LF.
#include "platform/crt.h"
#include "platform/rt_test_seams.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

namespace {

constexpr unsigned char kCarriageReturn = '\r';
constexpr unsigned char kLineFeed = '\n';
constexpr unsigned char kCtrlZ = 26;  // ends the text of a text-mode stream
constexpr std::size_t kFormatStackBuffer = 512;

enum class LastOp { kNone, kRead, kWrite };

}  // namespace

struct FILE {
  int fd = -1;
  bool text = true;
  bool canRead = false;
  bool canWrite = false;
  bool atEnd = false;  // a read met the end of the file or a Ctrl-Z
  bool failed = false;
  bool ctrlZ = false;  // the text has ended at a Ctrl-Z
  LastOp last = LastOp::kNone;
  std::array<unsigned char, kStreamBufferSize> in{};
  std::size_t inPos = 0;
  std::size_t inEnd = 0;
  std::array<char, kStreamBufferSize> out{};
  std::size_t outLen = 0;
  // A stream of fopen_replace: the file it replaces when it is closed, and
  // the temporary file it writes until then.
  std::string replaceTarget;
  std::string tempPath;
};

namespace {

// Bytes the file system still takes before writes fail as on a full disk
// (the test seam); negative: no limit.
std::atomic<std::int64_t> g_writeRoom{-1};

// Takes the test seam's room for `length` bytes; false when the disk is "full".
bool TakeWriteRoom(std::size_t length) {
  std::int64_t room = g_writeRoom.load();
  while (room >= 0) {
    if (static_cast<std::uint64_t>(room) < length) {
      g_writeRoom.store(0);
      errno = ENOSPC;
      return false;
    }
    if (g_writeRoom.compare_exchange_weak(room, room - static_cast<std::int64_t>(length))) break;
  }
  return true;
}

bool WriteAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    if (!TakeWriteRoom(length)) return false;
    const ssize_t n = ::write(fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

bool FlushOut(FILE* f) {
  if (f->outLen == 0) return true;
  const bool ok = WriteAll(f->fd, f->out.data(), f->outLen);
  f->outLen = 0;
  if (!ok) f->failed = true;
  return ok;
}

// Gives the bytes read ahead but not yet handed out back to the file, so that
// a write after a read lands where the reader stopped.
void DropReadAhead(FILE* f) {
  const std::size_t unread = f->inEnd - f->inPos;
  if (unread > 0) ::lseek(f->fd, -static_cast<off_t>(unread), SEEK_CUR);
  f->inPos = f->inEnd = 0;
}

bool PrepareRead(FILE* f) {
  if (!f->canRead) {
    f->failed = true;
    errno = EBADF;
    return false;
  }
  if (f->last == LastOp::kWrite && !FlushOut(f)) return false;
  f->last = LastOp::kRead;
  return true;
}

bool PrepareWrite(FILE* f) {
  if (!f->canWrite) {
    f->failed = true;
    errno = EBADF;
    return false;
  }
  if (f->last == LastOp::kRead) DropReadAhead(f);
  f->last = LastOp::kWrite;
  return true;
}

// Reads the next block from the file system; false at the end or on an error.
bool Refill(FILE* f) {
  for (;;) {
    const ssize_t n = ::read(f->fd, f->in.data(), f->in.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      f->failed = true;
      return false;
    }
    if (n == 0) {
      f->atEnd = true;
      return false;
    }
    f->inPos = 0;
    f->inEnd = static_cast<std::size_t>(n);
    return true;
  }
}

// The next character after text-mode translation, or -1 at the end.
int ReadChar(FILE* f) {
  if (f->ctrlZ) {
    f->atEnd = true;
    return -1;
  }
  if (f->inPos == f->inEnd && !Refill(f)) return -1;
  const unsigned char c = f->in[f->inPos++];
  if (!f->text) return c;
  if (c == kCtrlZ) {
    f->ctrlZ = true;
    f->atEnd = true;
    --f->inPos;  // stays unread, as the end of the text
    return -1;
  }
  if (c == kCarriageReturn) {
    // The LF that makes a pair with this CR may come with the next read.
    if (f->inPos == f->inEnd && !Refill(f)) return kCarriageReturn;
    if (f->in[f->inPos] == kLineFeed) {
      ++f->inPos;
      return kLineFeed;
    }
    return kCarriageReturn;
  }
  return c;
}

// Writes length bytes, translating LF into CR LF on a text stream; gives the
// number of source bytes taken.
std::size_t WriteBytes(FILE* f, const char* data, std::size_t length) {
  if (!PrepareWrite(f)) return 0;
  for (std::size_t i = 0; i < length; ++i) {
    const bool crlf = f->text && static_cast<unsigned char>(data[i]) == kLineFeed;
    const std::size_t need = crlf ? 2 : 1;
    if (f->outLen + need > f->out.size() && !FlushOut(f)) return i;
    if (crlf) f->out[f->outLen++] = static_cast<char>(kCarriageReturn);
    f->out[f->outLen++] = data[i];
  }
  return length;
}

struct ModeFlags {
  int openFlags = 0;
  bool text = true;
  bool read = false;
  bool write = false;
};

bool ParseMode(const char* mode, ModeFlags* flags) {
  if (mode == nullptr) return false;
  bool plus = false;
  bool exclusive = false;
  bool sawText = false;
  bool sawBinary = false;
  const char kind = mode[0];
  if (kind != 'r' && kind != 'w' && kind != 'a') return false;
  for (const char* p = mode + 1; *p != '\0'; ++p) {
    switch (*p) {
      case '+':
        if (plus) return false;
        plus = true;
        break;
      case 'b':
        if (sawBinary || sawText) return false;
        sawBinary = true;
        break;
      case 't':
        if (sawBinary || sawText) return false;
        sawText = true;
        break;
      case 'x':
        if (kind != 'w' || exclusive) return false;
        exclusive = true;
        break;
      default:
        return false;
    }
  }
  flags->text = !sawBinary;
  if (kind == 'r') {
    flags->read = true;
    flags->write = plus;
    flags->openFlags = plus ? O_RDWR : O_RDONLY;
  } else if (kind == 'w') {
    flags->write = true;
    flags->read = plus;
    flags->openFlags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC | (exclusive ? O_EXCL : 0);
  } else {
    flags->write = true;
    flags->read = plus;
    flags->openFlags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
  }
  flags->openFlags |= O_CLOEXEC;
  return true;
}

constexpr int kReplaceAttempts = 100;  // temporary names tried before giving up
constexpr int kMaxLinksFollowed = 40;  // links in a row before a path counts as a loop (ELOOP)

// Puts a rename in the folder on the disk too; a failure here loses nothing.
void SyncFolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

FILE* fopen(const char* path, const char* mode) {
  ModeFlags flags;
  if (path == nullptr || path[0] == '\0' || !ParseMode(mode, &flags)) {
    errno = EINVAL;
    return nullptr;
  }
  // Only a regular file is a file here: a FIFO, device or socket would block
  // the open or every read, so such a path fails as a file that cannot be
  // opened does. It is looked at before the open, so that no device is ever
  // opened, and again after, with the open itself unable to block.
  struct stat st {};
  if (::stat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
    errno = EACCES;
    return nullptr;
  }
  int fd;
  do {
    fd = ::open(path, flags.openFlags | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EACCES;
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* f = new (std::nothrow) FILE;
  if (f == nullptr) {
    ::close(fd);
    errno = ENOMEM;
    return nullptr;
  }
  f->fd = fd;
  f->text = flags.text;
  f->canRead = flags.read;
  f->canWrite = flags.write;
  return f;
}

int fclose(FILE* stream) {
  if (stream == nullptr) {
    errno = EINVAL;
    return -1;
  }
  const bool replacing = !stream->replaceTarget.empty();
  // A replacement with any failed write is not put in place.
  bool ok = !(replacing && stream->failed);
  if (stream->canWrite && !FlushOut(stream)) ok = false;
  // A replacement is on the disk before it takes the old file's name.
  if (replacing && ok && ::fsync(stream->fd) != 0) ok = false;
  if (::close(stream->fd) != 0 && errno != EINTR) ok = false;
  if (replacing) {
    if (ok && ::rename(stream->tempPath.c_str(), stream->replaceTarget.c_str()) != 0) ok = false;
    if (ok) {
      SyncFolderOf(stream->replaceTarget);
    } else {
      const int kept = errno;
      ::unlink(stream->tempPath.c_str());
      errno = kept;
    }
  }
  delete stream;
  return ok ? 0 : -1;
}

int fclose_discard(FILE* stream) {
  if (stream == nullptr) {
    errno = EINVAL;
    return -1;
  }
  if (stream->replaceTarget.empty()) return fclose(stream);
  // What is still buffered is dropped with the temporary file.
  bool ok = ::close(stream->fd) == 0 || errno == EINTR;
  int kept = errno;
  if (::unlink(stream->tempPath.c_str()) != 0) {
    ok = false;
    kept = errno;
  }
  delete stream;
  errno = kept;
  return ok ? 0 : -1;
}

namespace {

// Whether the existing file at `path` opens for writing (it is not changed:
// nothing is truncated or written); errno tells why not.
bool MayOpenForWriting(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// The path of the file that `path` names once every link in its last part is
// followed, whether that file exists or not (a dangling link names the file
// "w" would create). False, with errno, on a loop or an unreadable link.
bool FollowLinks(const std::string& path, std::string* target) {
  std::string current = path;
  for (int followed = 0;; ++followed) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    if (followed == kMaxLinksFollowed) {
      errno = ELOOP;
      return false;
    }
    std::array<char, PATH_MAX> link{};
    const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) {
      if (n >= 0) errno = ENAMETOOLONG;
      return false;
    }
    const std::string named(link.data(), static_cast<std::size_t>(n));
    // A relative link is read from the folder that holds it.
    const std::size_t slash = current.rfind('/');
    current =
        named.front() == '/' || slash == std::string::npos ? named : current.substr(0, slash + 1) + named;
  }
  *target = std::move(current);
  return true;
}

// A temporary name of its own beside `target`, in the same folder, that fits
// the file system's limit on one name however long the target's is.
std::string TemporaryNameFor(const std::string& target, unsigned serial) {
  const std::size_t slash = target.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::string suffix = ".~" + std::to_string(::getpid()) + "-" + std::to_string(serial);
  std::string name = target.substr(nameStart);
  if (name.size() + suffix.size() > NAME_MAX) name.resize(NAME_MAX - suffix.size());
  return target.substr(0, nameStart) + name + suffix;
}

}  // namespace

FILE* fopen_replace(const char* path, const char* mode) {
  ModeFlags flags;
  if (path == nullptr || path[0] == '\0' || mode == nullptr || mode[0] != 'w' || !ParseMode(mode, &flags) ||
      flags.read) {
    errno = EINVAL;
    return nullptr;
  }
  // Through a link the file it names is replaced (or made), not the link,
  // and the temporary file lies in that file's folder.
  std::string target;
  if (!FollowLinks(path, &target)) return nullptr;
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    errno = EACCES;
    return nullptr;
  }
  // A file that may not be opened for writing (read-only, another user's) is
  // not replaced either: the rename would need only the folder's rights.
  if (exists && !MayOpenForWriting(target)) return nullptr;
  FILE* f = new (std::nothrow) FILE;
  if (f == nullptr) {
    errno = ENOMEM;
    return nullptr;
  }
  // A name of its own beside the file, in the same folder, so the rename
  // cannot cross file systems.
  static std::atomic<unsigned> s_serial{0};
  int fd = -1;
  for (int attempt = 0; attempt < kReplaceAttempts && fd < 0; ++attempt) {
    f->tempPath = TemporaryNameFor(target, s_serial++);
    do {
      fd = ::open(f->tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int kept = errno;
    delete f;
    errno = kept;
    return nullptr;
  }
  if (exists) ::fchmod(fd, st.st_mode & 07777);  // the new file keeps the old one's permissions
  f->fd = fd;
  f->text = flags.text;
  f->canWrite = true;
  f->replaceTarget = std::move(target);
  return f;
}

int fflush(FILE* stream) {
  if (stream == nullptr) return 0;
  if (stream->last == LastOp::kWrite) return FlushOut(stream) ? 0 : -1;
  return 0;
}

int feof(FILE* stream) { return (stream != nullptr && stream->atEnd) ? 1 : 0; }

int ferror(FILE* stream) { return (stream != nullptr && stream->failed) ? 1 : 0; }

void clearerr(FILE* stream) {
  if (stream == nullptr) return;
  stream->failed = false;
  stream->atEnd = false;
}

int fgetc(FILE* stream) {
  if (stream == nullptr) {
    errno = EINVAL;
    return -1;
  }
  if (!PrepareRead(stream)) return -1;
  return ReadChar(stream);
}

char* fgets(char* buffer, int count, FILE* stream) {
  if (buffer == nullptr || count <= 0 || stream == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  if (!PrepareRead(stream)) return nullptr;
  const std::size_t limit = static_cast<std::size_t>(count) - 1;
  std::size_t n = 0;
  while (n < limit) {
    const int c = ReadChar(stream);
    if (c < 0) break;
    buffer[n++] = static_cast<char>(c);
    if (c == kLineFeed) break;
  }
  if (n == 0 && limit > 0) return nullptr;  // nothing left to read
  if (stream->failed && n == 0) return nullptr;
  buffer[n] = '\0';
  return buffer;
}

std::size_t fread(void* buffer, std::size_t size, std::size_t count, FILE* stream) {
  if (size == 0 || count == 0) return 0;
  if (buffer == nullptr || stream == nullptr || count > std::numeric_limits<std::size_t>::max() / size) {
    errno = EINVAL;
    return 0;
  }
  if (!PrepareRead(stream)) return 0;
  auto* out = static_cast<unsigned char*>(buffer);
  const std::size_t wanted = size * count;
  std::size_t got = 0;
  if (!stream->text) {
    while (got < wanted) {
      if (stream->inPos == stream->inEnd && !Refill(stream)) break;
      const std::size_t take = std::min(wanted - got, stream->inEnd - stream->inPos);
      std::memcpy(out + got, stream->in.data() + stream->inPos, take);
      stream->inPos += take;
      got += take;
    }
  } else {
    while (got < wanted) {
      if (stream->ctrlZ) {
        stream->atEnd = true;
        break;
      }
      if (stream->inPos == stream->inEnd && !Refill(stream)) break;
      // The bytes up to the next CR or Ctrl-Z need no translation and go
      // across as one run; those two take the byte-wise way.
      const unsigned char* from = stream->in.data() + stream->inPos;
      const std::size_t avail = std::min(wanted - got, stream->inEnd - stream->inPos);
      std::size_t run = avail;
      if (const void* cr = std::memchr(from, kCarriageReturn, run))
        run = static_cast<std::size_t>(static_cast<const unsigned char*>(cr) - from);
      if (const void* end = std::memchr(from, kCtrlZ, run))
        run = static_cast<std::size_t>(static_cast<const unsigned char*>(end) - from);
      if (run > 0) {
        std::memcpy(out + got, from, run);
        stream->inPos += run;
        got += run;
        continue;
      }
      const int c = ReadChar(stream);
      if (c < 0) break;
      out[got++] = static_cast<unsigned char>(c);
    }
  }
  return got / size;
}

std::size_t fwrite(const void* buffer, std::size_t size, std::size_t count, FILE* stream) {
  if (size == 0 || count == 0) return 0;
  if (buffer == nullptr || stream == nullptr || count > std::numeric_limits<std::size_t>::max() / size) {
    errno = EINVAL;
    return 0;
  }
  const std::size_t taken = WriteBytes(stream, static_cast<const char*>(buffer), size * count);
  return taken / size;
}

int fputs(const char* text, FILE* stream) {
  if (text == nullptr || stream == nullptr) {
    errno = EINVAL;
    return -1;
  }
  const std::size_t length = std::strlen(text);
  return WriteBytes(stream, text, length) == length ? 0 : -1;
}

int fputc(int character, FILE* stream) {
  if (stream == nullptr) {
    errno = EINVAL;
    return -1;
  }
  const char c = static_cast<char>(static_cast<unsigned char>(character));
  return WriteBytes(stream, &c, 1) == 1 ? static_cast<unsigned char>(c) : -1;
}

int vfprintf(FILE* stream, const char* format, std::va_list args) {
  if (stream == nullptr || format == nullptr) {
    errno = EINVAL;
    return -1;
  }
  std::array<char, kFormatStackBuffer> small{};
  std::va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(small.data(), small.size(), format, args);
  if (n < 0) {
    va_end(again);
    stream->failed = true;
    return -1;
  }
  const std::size_t length = static_cast<std::size_t>(n);
  std::size_t taken;
  if (length < small.size()) {
    taken = WriteBytes(stream, small.data(), length);
  } else {
    std::string large(length + 1, '\0');
    std::vsnprintf(large.data(), large.size(), format, again);
    taken = WriteBytes(stream, large.data(), length);
  }
  va_end(again);
  return taken == length ? n : -1;
}

int fprintf(FILE* stream, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const int n = vfprintf(stream, format, args);
  va_end(args);
  return n;
}

}  // namespace win

namespace seam {

void FailFileWritesAfter(std::int64_t bytes) { win::g_writeRoom.store(bytes < 0 ? -1 : bytes); }

}  // namespace seam
