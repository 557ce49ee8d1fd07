// Folder search with the Windows wildcard rules. A search reads the folder's
// matching entries once, sorted as an NTFS folder lists them ("." and ".."
// first, then by name without regard to letter case), and hands them out one
// by one. Search handles are numbers that are never handed out twice.
#include "platform/crt.h"
#include "platform/try_grow.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {
namespace {

// Per-thread error code read by GetLastError. Each failure path below stores into it,
// FindFirstFileA resets it to ERROR_SUCCESS on success, and a successful FindNextFileA leaves it
// untouched.
thread_local DWORD t_lastError = ERROR_SUCCESS;

// Shifts Unix seconds onto the FILETIME epoch: Unix time 0 becomes 11644473600 * 10000000 ticks.
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600LL;
constexpr std::int64_t kFileTimeTicksPerSecond = 10000000LL;  // 100-ns ticks

// One matched entry captured whole when the search starts, so FindNextFileA only replays this
// snapshot and never touches the file system.
struct FoundEntry {
  std::string name;
  DWORD attributes = 0;
  std::uint64_t size = 0;
  FILETIME created{};
  FILETIME accessed{};
  FILETIME written{};
};

// The sorted snapshot of one search. `next` indexes the entry the next FindNextFileA call returns;
// entry 0 is handed out by FindFirstFileA itself.
struct Search {
  std::vector<FoundEntry> entries;
  std::size_t next = 0;
};

std::mutex g_searchMutex;
// Live searches keyed by handle value, guarded by g_searchMutex. Only FindClose removes one.
std::unordered_map<std::uintptr_t, Search> g_searches;
// Starting at 0x1000 and stepping by 4 keeps every id nonzero, and a closed id is not issued
// again, so a stale handle gets ERROR_INVALID_HANDLE instead of reaching another search.
std::uintptr_t g_nextSearch = 0x1000;  // steps of 4, never reused

// Uppercases ASCII letters only, so matching and sorting ignore the locale. Every other byte,
// including those above 127, stays as it is.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The pattern in the forms Windows hands its file systems: '?' becomes a
// "DOS question mark", a '.' before '?', '*' or the end a "DOS dot", a '*'
// before a '.' a "DOS star"; "*.*" is simply '*'.
enum class Tok : unsigned char { kLiteral, kStar, kDosStar, kDosQm, kDosDot };

struct Token {
  Tok kind;
  char c;
};

// Literals are stored uppercased so Matches can compare them against Upper(name[j]). Example:
// "a*.t?t" becomes A, DOS star (a '.' follows), '.', T, DOS question mark, T; "x." becomes X, DOS
// dot.
std::vector<Token> Tokenize(std::string_view pattern) {
  std::vector<Token> out;
  // A single star matches every name, with or without a dot.
  if (pattern == "*.*") {
    out.push_back({Tok::kStar, 0});
    return out;
  }
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    if (c == '*') {
      out.push_back({next == '.' ? Tok::kDosStar : Tok::kStar, 0});
    } else if (c == '?') {
      out.push_back({Tok::kDosQm, 0});
    } else if (c == '.' && (next == '?' || next == '*' || next == '\0')) {
      out.push_back({Tok::kDosDot, 0});
    } else {
      out.push_back({Tok::kLiteral, Upper(c)});
    }
  }
  return out;
}

// Table-driven match (no backtracking blow-up): can[i][j] tells whether
// tokens i.. match name characters j...
bool Matches(const std::vector<Token>& tokens, std::string_view name) {
  const std::size_t nt = tokens.size();
  const std::size_t nn = name.size();
  const std::size_t lastDot = name.rfind('.');
  std::vector<unsigned char> can((nt + 1) * (nn + 1), 0);
  auto at = [&](std::size_t i, std::size_t j) -> unsigned char& { return can[i * (nn + 1) + j]; };
  // Base case: no tokens left matches only an empty rest of the name. Both loops run backward, so
  // each cell reads only cells with a larger i or j, which are already filled; the cost is tokens
  // times characters.
  at(nt, nn) = 1;
  for (std::size_t i = nt; i-- > 0;) {
    for (std::size_t j = nn + 1; j-- > 0;) {
      const Token& t = tokens[i];
      bool ok = false;
      switch (t.kind) {
        case Tok::kLiteral:
          ok = j < nn && Upper(name[j]) == t.c && at(i + 1, j + 1);
          break;
        case Tok::kStar:
          // Either the star matches nothing and the next token continues at j, or it eats name[j]
          // and stays on the same token.
          ok = at(i + 1, j) || (j < nn && at(i, j + 1));
          break;
        case Tok::kDosStar: {
          // Any run of characters that does not pass the name's last dot.
          const bool mayTake = j < nn && j != lastDot;
          // Example: "*.txt" against "a.b.txt" gives lastDot = 3. The DOS star may eat "a.b" but
          // not index 3, so the literal '.' can only land on the last dot.
          ok = at(i + 1, j) || (mayTake && at(i, j + 1));
          break;
        }
        case Tok::kDosQm:
          // Example: "a?" matches "a" and "ab", but not "a.b", because at the dot the question
          // mark matches nothing and "a" must then be the whole name.
          if (j < nn && name[j] != '.') {
            ok = at(i + 1, j + 1);
          } else {
            ok = at(i + 1, j);  // at a dot or the end it matches nothing
          }
          break;
        case Tok::kDosDot:
          // A DOS dot matches a real dot or the end of the name, so "readme." matches "readme".
          ok = (j < nn && name[j] == '.' && at(i + 1, j + 1)) || (j == nn && at(i + 1, j));
          break;
      }
      at(i, j) = ok ? 1 : 0;
    }
  }
  return at(0, 0) != 0;
}

FILETIME ToFileTime(std::int64_t seconds, long nanoseconds) {
  const std::int64_t ticks = (seconds + kSecondsFrom1601To1970) * kFileTimeTicksPerSecond + nanoseconds / 100;
  // Times before 1601 clamp to tick 0. The tick count is then split into its low and high 32 bits,
  // in that order.
  const auto u = static_cast<std::uint64_t>(ticks < 0 ? 0 : ticks);
  return FILETIME{static_cast<DWORD>(u & 0xFFFFFFFFu), static_cast<DWORD>(u >> 32)};
}

bool IsDots(std::string_view n) { return n == "." || n == ".."; }

// Strict weak order for std::sort. Dot entries come first, "." before ".." by length. Other names
// compare case-insensitively byte by byte, with a shorter prefix first. Exact bytes break ties, so
// "ABC" always precedes "abc".
bool NtfsOrder(const FoundEntry& a, const FoundEntry& b) {
  const bool ad = IsDots(a.name);
  const bool bd = IsDots(b.name);
  if (ad != bd) return ad;
  if (ad) return a.name.size() < b.name.size();
  const std::size_t n = std::min(a.name.size(), b.name.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(Upper(a.name[i]));
    const auto cb = static_cast<unsigned char>(Upper(b.name[i]));
    if (ca != cb) return ca < cb;
  }
  if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
  return a.name < b.name;
}

void Fill(const FoundEntry& e, WIN32_FIND_DATAA* data) {
  *data = {};
  data->dwFileAttributes = e.attributes;
  data->ftCreationTime = e.created;
  data->ftLastAccessTime = e.accessed;
  data->ftLastWriteTime = e.written;
  data->nFileSizeHigh = static_cast<DWORD>(e.size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(e.size & 0xFFFFFFFFu);
  const std::size_t n = std::min(e.name.size(), sizeof(data->cFileName) - 1);
  std::memcpy(data->cFileName, e.name.data(), n);
  data->cFileName[n] = '\0';
}

FoundEntry Describe(int folderFd, const char* name) {
  FoundEntry e;
  e.name = name;
  struct stat st {};
  // Flag 0 makes fstatat follow links, so a link reports its target. A dangling link fails and is
  // listed as an empty file.
  if (::fstatat(folderFd, name, &st, 0) != 0) {
    e.attributes = FILE_ATTRIBUTE_ARCHIVE;  // a link to nothing: an empty file
    return e;
  }
  if (S_ISDIR(st.st_mode)) {
    e.attributes = FILE_ATTRIBUTE_DIRECTORY;
  } else {
    e.attributes = FILE_ATTRIBUTE_ARCHIVE;
    e.size = static_cast<std::uint64_t>(st.st_size);
  }
  if ((st.st_mode & S_IWUSR) == 0) e.attributes |= FILE_ATTRIBUTE_READONLY;
  // Dot-prefixed names other than "." and ".." are marked hidden.
  if (name[0] == '.' && !IsDots(name)) e.attributes |= FILE_ATTRIBUTE_HIDDEN;
  // The creation time is taken from st_ctim, the status-change time.
  e.created = ToFileTime(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
  e.accessed = ToFileTime(st.st_atim.tv_sec, st.st_atim.tv_nsec);
  e.written = ToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  return e;
}

HANDLE Fail(DWORD error) {
  t_lastError = error;
  return INVALID_HANDLE_VALUE;
}

}  // namespace

DWORD GetLastError() { return t_lastError; }

void SetLastError(DWORD error) { t_lastError = error; }

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data) {
  if (pattern == nullptr || data == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const std::string_view whole(pattern);
  // Over-long patterns are refused before any file system access.
  if (whole.size() >= static_cast<std::size_t>(MAX_PATH)) return Fail(ERROR_FILENAME_EXCED_RANGE);
  if (whole.empty()) return Fail(ERROR_PATH_NOT_FOUND);
  const std::size_t slash = whole.rfind('/');
  std::string folder = ".";
  std::string_view namePattern = whole;
  if (slash != std::string_view::npos) {
    folder = slash == 0 ? std::string("/") : std::string(whole.substr(0, slash));
    namePattern = whole.substr(slash + 1);
  }
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    // Only EACCES is told apart; every other opendir failure reads as path not found.
    return Fail(errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND);
  }
  if (namePattern.empty()) {  // "folder/": Windows finds nothing
    ::closedir(dir);
    return Fail(ERROR_FILE_NOT_FOUND);
  }
  const std::vector<Token> tokens = Tokenize(namePattern);
  Search search;
  const int folderFd = ::dirfd(dir);
  // Without memory for more entries the search gives those found so far.
  bool room = true;
  while (room) {
    const dirent* ent = ::readdir(dir);
    if (ent == nullptr) break;
    // Matching runs on the raw name first, so only matching entries cost an fstatat call.
    if (!Matches(tokens, ent->d_name)) continue;
    room = TryGrow(sizeof(FoundEntry) + std::strlen(ent->d_name),
                   [&] { search.entries.push_back(Describe(folderFd, ent->d_name)); });
  }
  ::closedir(dir);
  // No match allocates no handle.
  if (search.entries.empty()) return Fail(ERROR_FILE_NOT_FOUND);
  // Sorting happens once here, so FindNextFileA only walks the vector.
  std::sort(search.entries.begin(), search.entries.end(), NtfsOrder);
  Fill(search.entries[0], data);
  search.next = 1;
  // The lock covers registration only; the folder read above runs without it, so other threads'
  // searches do not wait on the disk.
  std::lock_guard<std::mutex> lock(g_searchMutex);
  const std::uintptr_t id = g_nextSearch;
  g_nextSearch += 4;
  g_searches.emplace(id, std::move(search));
  t_lastError = ERROR_SUCCESS;
  return reinterpret_cast<HANDLE>(id);
}

BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data) {
  // A null `data` is rejected before taking the lock.
  if (data == nullptr) {
    t_lastError = ERROR_INVALID_PARAMETER;
    return 0;
  }
  std::lock_guard<std::mutex> lock(g_searchMutex);
  const auto it = g_searches.find(reinterpret_cast<std::uintptr_t>(find));
  if (it == g_searches.end()) {
    t_lastError = ERROR_INVALID_HANDLE;
    return 0;
  }
  Search& s = it->second;
  // Once exhausted, every further call keeps returning ERROR_NO_MORE_FILES without advancing.
  if (s.next >= s.entries.size()) {
    t_lastError = ERROR_NO_MORE_FILES;
    return 0;
  }
  // Copying under the lock keeps a concurrent FindClose from erasing the entry mid-copy.
  Fill(s.entries[s.next++], data);
  return 1;
}

BOOL FindClose(HANDLE find) {
  std::lock_guard<std::mutex> lock(g_searchMutex);
  // Closing the same handle twice fails the second time.
  if (g_searches.erase(reinterpret_cast<std::uintptr_t>(find)) == 0) {
    t_lastError = ERROR_INVALID_HANDLE;
    return 0;
  }
  return 1;
}

}  // namespace win
