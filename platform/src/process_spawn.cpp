// Starting outside programs as the Windows run-time library's _spawnvp does:
// the arguments become one command line, which the started program sees split
// by the Windows command-line rules. The split never runs across the caller's
// own argument boundaries, and an argument the caller enclosed in double
// quotes reaches the program as one argument, byte for byte: a Linux file
// name may hold quotes and backslashes, which must not turn one path into
// several arguments or into options. The program is found along PATH and
// started directly (posix_spawn, no shell), so nothing in an argument can run
// a command. Children started without waiting are reaped by a small thread
// each, which waits for that one process only, so other code that waits for
// its own children is not disturbed.
#include "platform/crt.h"
#include "platform/rt_test_seams.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace win {
namespace {

constexpr std::size_t kMaxRememberedExits = 256;

std::atomic<std::size_t> g_programsStarted{0};  // for seam::SpawnedProgramCount
constexpr const char* kDefaultSearchPath = "/usr/local/bin:/usr/bin:/bin";

// ---------------------------------------------------------------------------
// The Windows command-line rules

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The arguments after the program name, from position p of the line on.
void SplitArguments(std::string_view line, std::size_t p, std::vector<std::string>& args) {
  const std::size_t n = line.size();
  auto at = [&](std::size_t i) -> char { return i < n ? line[i] : '\0'; };
  bool inQuotes = false;
  for (;;) {
    while (p < n && IsBlank(line[p])) ++p;
    if (p >= n) break;
    std::string arg;
    for (;;) {
      bool copy = true;
      std::size_t backslashes = 0;
      while (at(p) == '\\') {
        ++p;
        ++backslashes;
      }
      if (at(p) == '"') {
        if (backslashes % 2 == 0) {
          if (inQuotes && at(p + 1) == '"') {
            ++p;  // "" inside quotes: one literal quote
          } else {
            copy = false;
            inQuotes = !inQuotes;
          }
        }
        backslashes /= 2;
      }
      arg.append(backslashes, '\\');
      if (p >= n || (!inQuotes && IsBlank(line[p]))) break;
      if (copy) arg += line[p];
      ++p;
    }
    args.push_back(std::move(arg));
  }
}

// The program name and its arguments from one command line.
std::vector<std::string> Split(std::string_view line) {
  std::vector<std::string> args;
  std::size_t p = 0;
  const std::size_t n = line.size();

  // The program name: quotes only group, backslashes are plain characters.
  std::string name;
  bool inQuotes = false;
  while (p < n && (inQuotes || !IsBlank(line[p]))) {
    if (line[p] == '"') {
      inQuotes = !inQuotes;
    } else {
      name += line[p];
    }
    ++p;
  }
  args.push_back(std::move(name));
  SplitArguments(line, p, args);
  return args;
}

// What the program receives for the caller's argument list: each entry is
// split on its own, and an entry that is one double-quoted text is that text.
std::vector<std::string> ArgumentsOf(const char* const* argv) {
  std::vector<std::string> args = Split(argv[0]);
  for (const char* const* a = argv + 1; *a != nullptr; ++a) {
    const std::string_view entry(*a);
    if (entry.size() >= 2 && entry.front() == '"' && entry.back() == '"') {
      args.emplace_back(entry.substr(1, entry.size() - 2));
    } else {
      SplitArguments(entry, 0, args);
    }
  }
  return args;
}

// ---------------------------------------------------------------------------
// Finding the program

bool IsRunnable(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The full path of a program name along PATH, or an empty text.
std::string FindOnPath(const std::string& name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return IsRunnable(name) ? name : std::string();
  const char* env = std::getenv("PATH");
  const std::string path = env != nullptr ? env : kDefaultSearchPath;
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = path.find(':', start);
    std::string dir = path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + name;
    if (IsRunnable(candidate)) return candidate;
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return {};
}

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (toupper(static_cast<unsigned char>(a[i])) != toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// How a stand-in is kept from reading a file name as one of its options
// (the caller's names come from queue items, and an item may be called
// "--version").
enum class NameGuard {
  // It takes "--" as the end of its options (GLib's and Qt's option
  // parsers): "--" goes before the names.
  EndOfOptions,
  // It is not known to take "--" (its own parser, or one that reads "--" as
  // a name): a relative name gets "./" in front, so that no name starts
  // with '-'; an absolute one starts with '/' already.
  RelativePrefix,
};

struct Equivalent {
  std::vector<std::string> command;  // program name and any leading arguments
  NameGuard guard;
};

const std::vector<Equivalent>& TextEditors() {
  static const std::vector<Equivalent> list = {
      {{"gnome-text-editor"}, NameGuard::EndOfOptions},
      {{"gedit"}, NameGuard::EndOfOptions},
      {{"mousepad"}, NameGuard::EndOfOptions},
      {{"kate"}, NameGuard::EndOfOptions},
      {{"kwrite"}, NameGuard::EndOfOptions},
      {{"xed"}, NameGuard::EndOfOptions},
      {{"pluma"}, NameGuard::EndOfOptions},
      {{"featherpad"}, NameGuard::RelativePrefix},
      {{"leafpad"}, NameGuard::RelativePrefix},
      // A shell script that refuses every argument starting with '-', "--"
      // among them; "./" also keeps a name such as "mailto:x" a file.
      {{"xdg-open"}, NameGuard::RelativePrefix},
  };
  return list;
}

const std::vector<Equivalent>& WordProcessors() {
  static const std::vector<Equivalent> list = [] {
    std::vector<Equivalent> l = {{{"libreoffice", "--writer"}, NameGuard::RelativePrefix},
                                 {{"lowriter"}, NameGuard::RelativePrefix},
                                 {{"abiword"}, NameGuard::RelativePrefix}};
    for (const Equivalent& e : TextEditors()) l.push_back(e);
    return l;
  }();
  return list;
}

const std::vector<Equivalent>& HexEditors() {
  static const std::vector<Equivalent> list = {{{"ghex"}, NameGuard::EndOfOptions},
                                               {{"okteta"}, NameGuard::EndOfOptions},
                                               {{"bless"}, NameGuard::RelativePrefix}};
  return list;
}

// The Linux programs that stand in for a Windows program of the given name.
const std::vector<Equivalent>* EquivalentsOf(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  if (slash != std::string_view::npos) name = name.substr(slash + 1);
  if (name.size() > 4 && SameLetters(name.substr(name.size() - 4), ".exe")) name.remove_suffix(4);
  if (SameLetters(name, "notepad")) return &TextEditors();
  if (SameLetters(name, "wordpad")) return &WordProcessors();
  if (SameLetters(name, "xvi32")) return &HexEditors();
  return nullptr;
}

struct Resolved {
  std::string path;                  // what to execute
  std::vector<std::string> leading;  // argv[0] and leading arguments in place of the given argv[0]
  std::optional<NameGuard> guard;    // a stand-in's; none for the program of the given name
};

bool Resolve(const std::string& name, Resolved* out) {
  std::string path = FindOnPath(name);
  if (!path.empty()) {
    out->path = path;
    return true;
  }
  if (const auto* list = EquivalentsOf(name)) {
    for (const Equivalent& e : *list) {
      path = FindOnPath(e.command.front());
      if (!path.empty()) {
        out->path = path;
        out->leading = e.command;
        out->guard = e.guard;
        return true;
      }
    }
  }
  return false;
}

// The arguments after the program's name are names for a stand-in, never
// its options.
void GuardNames(NameGuard guard, std::vector<std::string>& args) {
  if (args.size() < 2) return;
  if (guard == NameGuard::EndOfOptions) {
    args.insert(args.begin() + 1, "--");
    return;
  }
  for (auto a = args.begin() + 1; a != args.end(); ++a) {
    if (!a->empty() && a->front() != '/') a->insert(0, "./");
  }
}

// ---------------------------------------------------------------------------
// Reaping

struct Reaper {
  std::mutex mutex;
  std::condition_variable ended;
  std::set<pid_t> running;
  std::unordered_map<pid_t, int> exits;
  std::deque<pid_t> exitOrder;
  std::vector<pid_t> unwatched;  // children no thread could be started for
};

// Never destroyed: a reaping thread may still finish while the program exits.
Reaper& TheReaper() {
  static Reaper* reaper = new Reaper;
  return *reaper;
}

int ExitCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

void* ReapOne(void* arg) {
  const auto pid = static_cast<pid_t>(reinterpret_cast<std::intptr_t>(arg));
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  Reaper& reaper = TheReaper();
  {
    std::lock_guard<std::mutex> lock(reaper.mutex);
    reaper.running.erase(pid);
    reaper.exits[pid] = r == pid ? ExitCode(status) : -1;
    reaper.exitOrder.push_back(pid);
    while (reaper.exitOrder.size() > kMaxRememberedExits) {
      reaper.exits.erase(reaper.exitOrder.front());
      reaper.exitOrder.pop_front();
    }
  }
  reaper.ended.notify_all();
  return nullptr;
}

void StartReaping(pid_t pid) {
  Reaper& reaper = TheReaper();
  {
    std::lock_guard<std::mutex> lock(reaper.mutex);
    reaper.running.insert(pid);
    reaper.exits.erase(pid);
    // Children that got no thread are reaped here, once they have ended.
    auto& u = reaper.unwatched;
    u.erase(std::remove_if(u.begin(), u.end(),
                           [](pid_t p) {
                             int status = 0;
                             return ::waitpid(p, &status, WNOHANG) != 0;
                           }),
            u.end());
  }
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  if (pthread_create(&thread, &attr, ReapOne, reinterpret_cast<void*>(static_cast<std::intptr_t>(pid))) !=
      0) {
    std::lock_guard<std::mutex> lock(reaper.mutex);
    reaper.running.erase(pid);
    reaper.unwatched.push_back(pid);
  }
  pthread_attr_destroy(&attr);
}

pid_t Launch(const std::string& path, const std::vector<std::string>& args, int* error) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  *error = ::posix_spawn(&pid, path.c_str(), nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  return *error == 0 ? pid : -1;
}

}  // namespace

std::intptr_t _spawnvp(int mode, const char* name, const char* const* argv) {
  if (name == nullptr || argv == nullptr || argv[0] == nullptr ||
      (mode != _P_WAIT && mode != _P_NOWAIT && mode != _P_NOWAITO && mode != _P_DETACH)) {
    errno = EINVAL;
    return -1;
  }
  // The command line the arguments would make, blanks between them.
  std::size_t lineLength = 0;
  for (const char* const* a = argv; *a != nullptr; ++a) {
    lineLength += (a != argv ? 1 : 0) + std::strlen(*a);
    if (lineLength > kMaxCommandLine) {
      errno = E2BIG;
      return -1;
    }
  }
  std::vector<std::string> args = ArgumentsOf(argv);

  Resolved program;
  if (!Resolve(name, &program)) {
    errno = ENOENT;
    return -1;
  }
  if (program.guard) GuardNames(*program.guard, args);
  if (!program.leading.empty()) {
    args.erase(args.begin());
    args.insert(args.begin(), program.leading.begin(), program.leading.end());
  }
  int error = 0;
  const pid_t pid = Launch(program.path, args, &error);
  if (pid <= 0) {
    errno = error != 0 ? error : ENOEXEC;
    return -1;
  }
  g_programsStarted.fetch_add(1);
  if (mode == _P_WAIT) {
    int status = 0;
    pid_t r;
    do {
      r = ::waitpid(pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    return r == pid ? ExitCode(status) : -1;
  }
  StartReaping(pid);
  return pid;
}

}  // namespace win

namespace seam {

std::vector<std::string> SplitCommandLine(std::string_view commandLine) { return win::Split(commandLine); }

int WaitForSpawnedProcess(std::intptr_t pid, int timeoutMs) {
  win::Reaper& reaper = win::TheReaper();
  const auto key = static_cast<pid_t>(pid);
  std::unique_lock<std::mutex> lock(reaper.mutex);
  const bool known = reaper.ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    return reaper.exits.count(key) != 0 || reaper.running.count(key) == 0;
  });
  const auto it = reaper.exits.find(key);
  if (!known || it == reaper.exits.end()) return -1;
  return it->second;
}

std::size_t SpawnedProgramCount() { return win::g_programsStarted.load(); }

}  // namespace seam
