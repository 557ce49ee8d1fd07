// Starting outside programs: recording scripts on a temporary PATH.
#include "rt_test_util.h"
#include "support/only_on_path.h"
#include "support/wait_until.h"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using rt_test::ReadFileBytes;
using rt_test::WriteFileBytes;

struct SplitCase {
  const char* line;
  std::vector<std::string> args;
};

TEST(ProcessCommandLineTest, SplitFollowsTheWindowsRules) {
  const std::vector<SplitCase> cases = {
      {"prog a b", {"prog", "a", "b"}},
      {"prog  \t a   b ", {"prog", "a", "b"}},
      {R"(prog "a b" c)", {"prog", "a b", "c"}},
      {R"(prog x"a b"y)", {"prog", "xa by"}},      // quotes group inside a word
      {R"(prog a\\b\c)", {"prog", R"(a\\b\c)"}},   // backslashes not before a quote stay
      {R"(prog a\\"b c")", {"prog", R"(a\b c)"}},  // 2n backslashes + quote: n and a toggle
      {R"(prog a\\\"b)", {"prog", R"(a\"b)"}},     // 2n+1 + quote: n and a literal quote
      {R"(prog \"a)", {"prog", R"("a)"}},
      {R"(prog "a""b")", {"prog", R"(a"b)"}},  // "" inside quotes: a literal quote
      {R"(prog "")", {"prog", ""}},
      {R"(prog "unterminated arg)", {"prog", "unterminated arg"}},
      {R"("C:\Program Files\x.exe" arg)", {R"(C:\Program Files\x.exe)", "arg"}},  // the name: quotes only
      {R"(notepad.exe "/home/op/My Mail/AutoStartMail/QST.txt")",
       {"notepad.exe", "/home/op/My Mail/AutoStartMail/QST.txt"}},
      {"", {""}},
  };
  for (const SplitCase& c : cases) EXPECT_EQ(seam::SplitCommandLine(c.line), c.args) << c.line;
}

class ProcessSpawnTest : public rt_test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    m_bin = Dir() / "bin";
    std::filesystem::create_directory(m_bin);
    m_path.emplace(m_bin);  // only our programs can be found
  }
  void TearDown() override {
    m_path.reset();
    TempDirTest::TearDown();
  }

  // A program that records its name and arguments, one per line in
  // brackets, into record.txt (written whole by a final rename).
  void MakeRecorder(const std::string& name, int exitCode = 0) {
    const std::string record = (Dir() / "record.txt").string();
    MakeScript(name,
               "{ printf '%s\\n' \"${0##*/}\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > '" +
                   record + ".tmp' && /bin/mv '" + record + ".tmp' '" + record + "'\nexit " +
                   std::to_string(exitCode) + "\n");
  }
  void MakeScript(const std::string& name, const std::string& body,
                  const std::string& shebang = "#!/bin/sh") {
    const auto file = m_bin / name;
    WriteFileBytes(file, shebang + "\n" + body);
    std::filesystem::permissions(file, std::filesystem::perms::owner_all |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
  }
  // Starts the program and waits for it; gives what it recorded.
  std::string RunAndRecord(const char* program, std::vector<const char*> args) {
    args.push_back(nullptr);
    const std::intptr_t pid = win::_spawnvp(win::_P_NOWAIT, program, args.data());
    EXPECT_GT(pid, 0) << program;
    if (pid <= 0) return {};
    EXPECT_EQ(seam::WaitForSpawnedProcess(pid, 10000), 0);
    return ReadFileBytes(Dir() / "record.txt");
  }

  std::filesystem::path m_bin;
  std::optional<pelmora_test::OnlyOnPath> m_path;
};

TEST_F(ProcessSpawnTest, QuotedPathWithBlanksArrivesAsOneArgument) {
  MakeRecorder("recorder");
  EXPECT_EQ(RunAndRecord("recorder", {"recorder", "\"/home/op/My Mail/QST 1.txt\""}),
            "recorder\n[/home/op/My Mail/QST 1.txt]\n");
}

TEST_F(ProcessSpawnTest, UnquotedPathWithBlanksArrivesAsSeveralArguments) {
  MakeRecorder("recorder");
  EXPECT_EQ(RunAndRecord("recorder", {"recorder", "/home/op/My Mail/QST 1.txt"}),
            "recorder\n[/home/op/My]\n[Mail/QST]\n[1.txt]\n");
}

// An entry the caller encloses in double quotes arrives as one argument with
// the bytes between the quotes unchanged, though they would split or change
// under the command-line rules; entries without quotes around them are still
// split by the rules, each on its own.
TEST_F(ProcessSpawnTest, AQuotedEntryArrivesAsOneArgumentWhateverItHolds) {
  MakeRecorder("recorder");
  struct Entry {
    const char* name;
    std::string inside;
  };
  const std::vector<Entry> entries = {
      {"QuoteAndOption", R"(/tmp/q/a" --new-window "b.txt)"},
      {"BackslashQuote", R"(back\"quote.txt)"},
      {"TrailingBackslash", R"(/q/dir\)"},
      {"TwoBackslashesAndQuotes", R"(a\\"b c"\\)"},
      {"OnlyAQuote", R"(")"},
      {"Empty", ""},
      {"BlanksAndTab", " a \t b "},
  };
  for (const Entry& e : entries) {
    const std::string quoted = "\"" + e.inside + "\"";
    EXPECT_EQ(RunAndRecord("recorder", {"recorder", quoted.c_str()}), "recorder\n[" + e.inside + "]\n")
        << e.name;
  }
}

TEST_F(ProcessSpawnTest, AQuoteInOneEntryNeverReachesIntoTheNext) {
  MakeRecorder("recorder");
  EXPECT_EQ(RunAndRecord("recorder", {"recorder", R"(a"b c)", "next", "x y"}),
            "recorder\n[ab c]\n[next]\n[x]\n[y]\n");
  EXPECT_EQ(RunAndRecord("recorder", {"recorder", R"("a" "b)", "\"c d\""}), "recorder\n[a]\n[b]\n[c d]\n");
}

TEST_F(ProcessSpawnTest, ShellCharactersInAPathRunNothing) {
  MakeRecorder("recorder");
  const std::string m1 = (Dir() / "marker1").string();
  const std::string m2 = (Dir() / "marker2").string();
  const std::string m3 = (Dir() / "marker3").string();
  const std::string quotedSemicolon = "\"a.txt; touch " + m1 + "\"";
  const std::string substitution = "$(touch " + m2 + ")";
  const std::string backticks = "\"`touch " + m3 + "`|x&y>z\"";
  const std::string record = RunAndRecord(
      "recorder", {"recorder", quotedSemicolon.c_str(), substitution.c_str(), backticks.c_str()});
  EXPECT_EQ(record,
            "recorder\n[a.txt; touch " + m1 + "]\n[$(touch]\n[" + m2 + ")]\n[`touch " + m3 + "`|x&y>z]\n");
  EXPECT_FALSE(std::filesystem::exists(m1));
  EXPECT_FALSE(std::filesystem::exists(m2));
  EXPECT_FALSE(std::filesystem::exists(m3));
  EXPECT_FALSE(std::filesystem::exists(Dir() / "z"));
}

TEST_F(ProcessSpawnTest, MissingProgramGivesMinusOne) {
  const char* args[] = {"pelmora-no-such-program", "x", nullptr};
  errno = 0;
  EXPECT_EQ(win::_spawnvp(win::_P_NOWAIT, "pelmora-no-such-program", args), -1);
  EXPECT_EQ(errno, ENOENT);
  // None of the stand-ins of the Windows programs is on this PATH either.
  for (const char* name : {"notepad.exe", "wordpad.exe", "XVI32.exe"}) {
    const char* a[] = {name, "f.txt", nullptr};
    EXPECT_EQ(win::_spawnvp(win::_P_NOWAIT, name, a), -1) << name;
  }
}

TEST_F(ProcessSpawnTest, ProgramThatCannotBeExecutedGivesMinusOne) {
  MakeScript("broken", "exit 0\n", "#!/nonexistent/interpreter");
  const char* args[] = {"broken", nullptr};
  EXPECT_EQ(win::_spawnvp(win::_P_NOWAIT, "broken", args), -1);
  WriteFileBytes(m_bin / "notexec", "#!/bin/sh\n");  // not marked executable
  const char* args2[] = {"notexec", nullptr};
  EXPECT_EQ(win::_spawnvp(win::_P_NOWAIT, "notexec", args2), -1);
}

TEST_F(ProcessSpawnTest, WindowsProgramNameIsFoundFirstByItsExactName) {
  MakeRecorder("notepad.exe");
  MakeRecorder("mousepad");
  // The program of that name gets the arguments as they were given.
  EXPECT_EQ(RunAndRecord("notepad.exe", {"notepad.exe", "20261101.log", "\"--version\""}),
            "notepad.exe\n[20261101.log]\n[--version]\n");
}

TEST_F(ProcessSpawnTest, WindowsProgramNameFallsBackToALinuxEquivalent) {
  MakeRecorder("mousepad");
  EXPECT_EQ(RunAndRecord("notepad.exe", {"notepad.exe", "\"Data/my file.txt\""}),
            "mousepad\n[--]\n[Data/my file.txt]\n");
  MakeRecorder("ghex");
  EXPECT_EQ(RunAndRecord("XVI32.exe", {"XVI32.exe", "a.mod"}), "ghex\n[--]\n[a.mod]\n");
  MakeRecorder("libreoffice");
  EXPECT_EQ(RunAndRecord("wordpad.exe", {"wordpad.exe", "a.txt"}), "libreoffice\n[--writer]\n[./a.txt]\n");
}

// A stand-in takes the names it is given as names, never as its options: the
// ones that take "--" as the end of their options get it before the names,
// the others get a relative name with "./" in front (so no name starts with
// '-'); an absolute name stays as it is. Each stand-in alone on the PATH.
TEST_F(ProcessSpawnTest, AStandInReadsANameThatLooksLikeAnOptionAsAName) {
  enum Guard { kEndOfOptions, kRelativePrefix };
  const struct {
    const char* program;
    const char* standIn;
    Guard guard;
    const char* leading;  // the stand-in's own leading argument, if any
  } rows[] = {
      {"notepad.exe", "gnome-text-editor", kEndOfOptions, nullptr},
      {"notepad.exe", "gedit", kEndOfOptions, nullptr},
      {"notepad.exe", "mousepad", kEndOfOptions, nullptr},
      {"notepad.exe", "kate", kEndOfOptions, nullptr},
      {"notepad.exe", "kwrite", kEndOfOptions, nullptr},
      {"notepad.exe", "xed", kEndOfOptions, nullptr},
      {"notepad.exe", "pluma", kEndOfOptions, nullptr},
      {"notepad.exe", "featherpad", kRelativePrefix, nullptr},
      {"notepad.exe", "leafpad", kRelativePrefix, nullptr},
      {"notepad.exe", "xdg-open", kRelativePrefix, nullptr},
      {"wordpad.exe", "libreoffice", kRelativePrefix, "--writer"},
      {"wordpad.exe", "lowriter", kRelativePrefix, nullptr},
      {"wordpad.exe", "abiword", kRelativePrefix, nullptr},
      {"wordpad.exe", "gedit", kEndOfOptions, nullptr},  // a text editor when no word processor is there
      {"XVI32.exe", "ghex", kEndOfOptions, nullptr},
      {"XVI32.exe", "okteta", kEndOfOptions, nullptr},
      {"XVI32.exe", "bless", kRelativePrefix, nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.program) + " as " + row.standIn);
    std::filesystem::remove_all(m_bin);
    std::filesystem::create_directory(m_bin);
    MakeRecorder(row.standIn);
    std::string expected = std::string(row.standIn) + "\n";
    if (row.leading != nullptr) expected += std::string("[") + row.leading + "]\n";
    if (row.guard == kEndOfOptions)
      expected += "[--]\n[--version]\n[/q/-n.txt]\n";
    else
      expected += "[./--version]\n[/q/-n.txt]\n";
    EXPECT_EQ(RunAndRecord(row.program, {row.program, "\"--version\"", "\"/q/-n.txt\""}), expected);
  }
}

TEST_F(ProcessSpawnTest, OnlyProgramsThatStartAreCounted) {
  MakeScript("quick", "exit 0\n");
  const char* args[] = {"quick", nullptr};
  const char* missing[] = {"no-such-program", nullptr};
  const std::size_t before = seam::SpawnedProgramCount();
  EXPECT_EQ(win::_spawnvp(win::_P_WAIT, "quick", args), 0);
  EXPECT_EQ(win::_spawnvp(win::_P_WAIT, "no-such-program", missing), -1);
  const std::intptr_t pid = win::_spawnvp(win::_P_NOWAIT, "quick", args);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(seam::SpawnedProgramCount(), before + 2);
  EXPECT_EQ(seam::WaitForSpawnedProcess(pid, 10000), 0);
}

TEST_F(ProcessSpawnTest, StartedChildrenAreReapedAndLeaveNoZombie) {
  MakeScript("quick", "exit 3\n");
  const char* args[] = {"quick", nullptr};
  const std::intptr_t pid = win::_spawnvp(win::_P_NOWAIT, "quick", args);
  ASSERT_GT(pid, 0);
  // A zombie stays listed under /proc until someone reaps it.
  const auto proc = std::filesystem::path("/proc") / std::to_string(pid);
  EXPECT_TRUE(pelmora_test::WaitUntil([&] { return !std::filesystem::exists(proc); }));
  EXPECT_EQ(seam::WaitForSpawnedProcess(pid, 1000), 3);
}

TEST_F(ProcessSpawnTest, NoWaitReturnsAtOnceAndWaitGivesTheExitCode) {
  MakeScript("slow", "/bin/sleep 1\nexit 0\n");
  const char* args[] = {"slow", nullptr};
  const auto start = std::chrono::steady_clock::now();
  const std::intptr_t pid = win::_spawnvp(win::_P_NOWAIT, "slow", args);
  ASSERT_GT(pid, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(700));
  EXPECT_EQ(seam::WaitForSpawnedProcess(pid, 10000), 0);

  MakeScript("seven", "exit 7\n");
  const char* args7[] = {"seven", nullptr};
  EXPECT_EQ(win::_spawnvp(win::_P_WAIT, "seven", args7), 7);
}

}  // namespace
