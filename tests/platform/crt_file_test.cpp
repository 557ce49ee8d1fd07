// Text and binary streams over real files.
#include "rt_test_util.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using rt_test::ReadFileBytes;
using rt_test::WriteFileBytes;

class CrtFileTest : public rt_test::TempDirTest {
 protected:
  // Everything a text-mode fread gives for a file of these bytes.
  std::string ReadAllText(const std::string& raw, bool* atEnd = nullptr) {
    WriteFileBytes("in.txt", raw);
    win::FILE* f = win::fopen("in.txt", "r");
    EXPECT_NE(f, nullptr);
    if (f == nullptr) return {};
    std::string out;
    char chunk[512];
    for (int guard = 0; guard < 10000; ++guard) {
      const std::size_t n = win::fread(chunk, 1, sizeof chunk, f);
      if (n == 0) break;
      out.append(chunk, n);
    }
    if (atEnd != nullptr) *atEnd = win::feof(f) != 0;
    win::fclose(f);
    return out;
  }
};

TEST_F(CrtFileTest, TextWriteTurnsEveryLineFeedIntoCrLf) {
  win::FILE* f = win::fopen("out.txt", "w");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(win::fputs("a\nb\n", f), 0);
  EXPECT_EQ(win::fprintf(f, "%d|%s\n", 42, "x"), 5);
  EXPECT_EQ(win::fputc('\n', f), '\n');
  EXPECT_EQ(win::fwrite("x\ny", 1, 3, f), 3u);
  EXPECT_EQ(win::fputs("already\r\n", f), 0);  // an existing CR stays and gains another
  EXPECT_EQ(win::fclose(f), 0);
  EXPECT_EQ(ReadFileBytes("out.txt"), "a\r\nb\r\n42|x\r\n\r\nx\r\nyalready\r\r\n");
}

TEST_F(CrtFileTest, TextReadTranslatesLineEndsAndStopsAtCtrlZ) {
  struct Case {
    std::string raw;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"a\r\nb\r\n", "a\nb\n"},
      {"a\rb", "a\rb"},        // a lone CR arrives unchanged
      {"a\r\r\nb", "a\r\nb"},  // CR CR LF: the first CR is lone
      {"end\r", "end\r"},      // a CR as the very last byte
      {"\n\n", "\n\n"},        // bare LFs pass
      {"ab\x1a"
       "cd\r\n",
       "ab"},  // Ctrl-Z ends the text
      {"x\r\x1a"
       "y",
       "x\r"},
      {std::string("n\0ul\r\n", 6), std::string("n\0ul\n", 5)},
      {"", ""},
  };
  for (const Case& c : cases) {
    bool atEnd = false;
    EXPECT_EQ(ReadAllText(c.raw, &atEnd), c.text) << "raw: " << testing::PrintToString(c.raw);
    EXPECT_TRUE(atEnd);
  }
}

TEST_F(CrtFileTest, CrLfSplitAcrossTwoFileSystemReadsArrivesAsOneLineFeed) {
  const std::size_t n = win::kStreamBufferSize;
  // The CR is the last byte of the first block, its LF the first of the next.
  std::string raw(n - 1, 'x');
  raw += "\r\ntail";
  std::string expected(n - 1, 'x');
  expected += "\ntail";
  EXPECT_EQ(ReadAllText(raw), expected);

  // A lone CR at the same place stays a CR.
  std::string lone(n - 1, 'y');
  lone += "\rz";
  EXPECT_EQ(ReadAllText(lone), lone);

  // fgets meets the same boundary.
  WriteFileBytes("in.txt", raw);
  win::FILE* f = win::fopen("in.txt", "r");
  ASSERT_NE(f, nullptr);
  std::vector<char> line(n + 16);
  ASSERT_NE(win::fgets(line.data(), static_cast<int>(line.size()), f), nullptr);
  EXPECT_EQ(std::string(line.data()), std::string(n - 1, 'x') + "\n");
  ASSERT_NE(win::fgets(line.data(), static_cast<int>(line.size()), f), nullptr);
  EXPECT_EQ(std::string(line.data()), "tail");
  EXPECT_EQ(win::fgets(line.data(), static_cast<int>(line.size()), f), nullptr);
  win::fclose(f);
}

TEST_F(CrtFileTest, FgetsTakesAtMostCountMinusOneCharactersAndTheRestComesNext) {
  const std::string longLine(600, 'L');
  WriteFileBytes("in.txt", longLine + "\r\nnext\r\n" + std::string(255, 'E') + "\r\n");
  win::FILE* f = win::fopen("in.txt", "r");
  ASSERT_NE(f, nullptr);
  char buffer[256];
  std::vector<std::string> pieces;
  for (int guard = 0; guard < 20 && win::fgets(buffer, sizeof buffer, f) != nullptr; ++guard) {
    pieces.emplace_back(buffer);
  }
  const std::vector<std::string> expected = {
      std::string(255, 'L'),
      std::string(255, 'L'),
      std::string(90, 'L') + "\n",
      "next\n",
      std::string(255, 'E'),  // exactly count - 1 characters: the LF waits for the next call
      "\n",
  };
  EXPECT_EQ(pieces, expected);
  EXPECT_NE(win::feof(f), 0);
  // At the end the buffer is left as it was.
  std::strcpy(buffer, "kept");
  EXPECT_EQ(win::fgets(buffer, sizeof buffer, f), nullptr);
  EXPECT_STREQ(buffer, "kept");
  win::fclose(f);
}

TEST_F(CrtFileTest, FreadOnATextStreamCountsTranslatedBytesAndWholeItems) {
  WriteFileBytes("in.txt", "ab\r\ncd\r\ne");  // 9 bytes on disk, 7 after translation
  win::FILE* f = win::fopen("in.txt", "r");
  ASSERT_NE(f, nullptr);
  char buffer[514] = {};
  EXPECT_EQ(win::fread(buffer, 1, 512, f), 7u);
  EXPECT_EQ(std::string(buffer, 7), "ab\ncd\ne");
  win::fclose(f);

  f = win::fopen("in.txt", "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(win::fread(buffer, 2, 10, f), 3u);  // 7 bytes make 3 whole items of 2
  win::fclose(f);

  f = win::fopen("in.txt", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(win::fread(buffer, 1, 512, f), 9u);
  EXPECT_EQ(std::string(buffer, 9), "ab\r\ncd\r\ne");
  win::fclose(f);
}

TEST_F(CrtFileTest, TextRoundTripGivesBackWhatWasWritten) {
  const std::string text = "Line one\nLine two with a lone \r inside\n\nlast without end";
  win::FILE* f = win::fopen("round.txt", "w");
  ASSERT_NE(f, nullptr);
  win::fputs(text.c_str(), f);
  win::fclose(f);
  EXPECT_EQ(ReadAllText(ReadFileBytes("round.txt")), text);
}

TEST_F(CrtFileTest, BinaryModesPassEveryByteUnchanged) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  bytes += "\r\n\x1a\r";
  win::FILE* f = win::fopen("bin.mod", "wb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(win::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  EXPECT_EQ(win::fputc(0, f), 0);
  win::fclose(f);
  EXPECT_EQ(ReadFileBytes("bin.mod"), bytes + std::string(1, '\0'));

  f = win::fopen("bin.mod", "rb");
  ASSERT_NE(f, nullptr);
  std::vector<char> back(70000);
  EXPECT_EQ(win::fread(back.data(), 1, 65535, f), bytes.size() + 1);
  EXPECT_EQ(std::string(back.data(), bytes.size()), bytes);
  EXPECT_NE(win::feof(f), 0);
  win::fclose(f);
}

TEST_F(CrtFileTest, AppendModeAddsAtTheEndOfEachOpening) {
  for (int i = 0; i < 3; ++i) {
    win::FILE* f = win::fopen("20261101.log", "a");
    ASSERT_NE(f, nullptr);
    win::fprintf(f, "%s > %s\n", "23:59:59", i == 1 ? "second" : "line");
    win::fclose(f);
  }
  EXPECT_EQ(ReadFileBytes("20261101.log"), "23:59:59 > line\r\n23:59:59 > second\r\n23:59:59 > line\r\n");
}

TEST_F(CrtFileTest, FprintfFormatsTextsLongerThanAnyInnerBuffer) {
  const std::string big(5000, 'q');
  win::FILE* f = win::fopen("big.txt", "wb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(win::fprintf(f, "[%s]%05d", big.c_str(), 7), 5007);
  win::fclose(f);
  EXPECT_EQ(ReadFileBytes("big.txt"), "[" + big + "]00007");
}

TEST_F(CrtFileTest, ReadWriteModesSwitchDirectionWhereTheReaderStopped) {
  WriteFileBytes("rw.bin", "hello\n");
  win::FILE* f = win::fopen("rw.bin", "r+b");
  ASSERT_NE(f, nullptr);
  char two[2];
  ASSERT_EQ(win::fread(two, 1, 2, f), 2u);
  EXPECT_EQ(win::fwrite("XY", 1, 2, f), 2u);
  win::fclose(f);
  EXPECT_EQ(ReadFileBytes("rw.bin"), "heXYo\n");

  f = win::fopen("rw.bin", "w+");
  ASSERT_NE(f, nullptr);
  win::fputs("new\n", f);
  win::fclose(f);
  EXPECT_EQ(ReadFileBytes("rw.bin"), "new\r\n");
}

TEST_F(CrtFileTest, OpenFailsForMissingFilesFoldersAndUnknownModes) {
  std::filesystem::create_directory("AutoStartMail");
  WriteFileBytes("there.txt", "x");
  EXPECT_EQ(win::fopen("missing.txt", "r"), nullptr);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(win::fopen("AutoStartMail", "r"), nullptr);
  EXPECT_EQ(win::fopen("AutoStartMail", "w"), nullptr);
  EXPECT_EQ(win::fopen("no/such/folder/x.txt", "w"), nullptr);
  for (const char* mode : {"", "q", "rw", "rbb", "r+x", "bt"}) {
    EXPECT_EQ(win::fopen("there.txt", mode), nullptr) << mode;
  }
  EXPECT_EQ(win::fopen("there.txt", "wx"), nullptr);  // must not exist yet
  EXPECT_EQ(win::fopen("", "r"), nullptr);
  EXPECT_EQ(win::fopen(nullptr, "r"), nullptr);
  // Reading a write-only stream fails and sets the error flag.
  win::FILE* f = win::fopen("there.txt", "a");
  ASSERT_NE(f, nullptr);
  char b[8];
  EXPECT_EQ(win::fgets(b, sizeof b, f), nullptr);
  EXPECT_NE(win::ferror(f), 0);
  win::fclose(f);
}

// A FIFO, a device and links to them fail at once as unopenable files, in
// every mode, and are left as they were; a link to a regular file opens it.
TEST_F(CrtFileTest, OnlyRegularFilesOpenAndNothingElseBlocks) {
  ASSERT_EQ(::mkfifo("queue.fifo", 0600), 0);
  std::filesystem::create_symlink("/dev/zero", "zero.txt");
  std::filesystem::create_symlink("queue.fifo", "fifo_link.txt");
  WriteFileBytes("real.txt", "text\r\n");
  std::filesystem::create_symlink("real.txt", "real_link.txt");
  for (const char* path : {"queue.fifo", "zero.txt", "fifo_link.txt", "/dev/null", "/dev/zero"}) {
    for (const char* mode : {"r", "rb", "r+", "a"}) {
      errno = 0;
      EXPECT_EQ(win::fopen(path, mode), nullptr) << path << " " << mode;
      EXPECT_EQ(errno, EACCES) << path << " " << mode;
    }
  }
  EXPECT_EQ(win::fopen("queue.fifo", "w"), nullptr);
  EXPECT_TRUE(std::filesystem::is_fifo("queue.fifo"));
  win::FILE* f = win::fopen("real_link.txt", "r");
  ASSERT_NE(f, nullptr);
  char line[16];
  ASSERT_NE(win::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "text\n");
  win::fclose(f);
}

// A replacement takes the old file's place only when the whole of it was
// written; a failure at any point leaves the old file byte for byte and no
// temporary file behind.
TEST_F(CrtFileTest, ReplacementIsWholeOrNotAtAll) {
  const std::string old = "old line 1\r\nold line 2\r\n";
  const auto onlyFile = [] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  };
  struct Case {
    std::int64_t room;  // bytes the disk takes; -1 no limit
    bool saved;
  };
  // 10,000 lines go out in several blocks, so the "disk" fills in the middle
  // of the file, at the close's last block, and not at all.
  const std::vector<Case> cases = {{0, false}, {5000, false}, {119999, false}, {-1, true}};
  for (const Case& c : cases) {
    WriteFileBytes("Pelmora.INI", old);
    ::chmod("Pelmora.INI", 0640);
    seam::FailFileWritesAfter(c.room);
    win::FILE* f = win::fopen_replace("Pelmora.INI", "w");
    ASSERT_NE(f, nullptr);
    std::string expected;
    for (int i = 0; i < 10000; ++i) {
      win::fprintf(f, "line %05d\n", i);
      expected += "line " + std::string(5 - std::to_string(i).size(), '0') + std::to_string(i) + "\r\n";
    }
    ASSERT_EQ(expected.size(), 120000u);
    EXPECT_EQ(win::fclose(f), c.saved ? 0 : -1) << c.room;
    seam::FailFileWritesAfter(-1);
    EXPECT_EQ(ReadFileBytes("Pelmora.INI"), c.saved ? expected : old) << c.room;
    EXPECT_EQ(onlyFile(), std::vector<std::string>{"Pelmora.INI"}) << c.room;
    struct stat st {};
    ASSERT_EQ(::stat("Pelmora.INI", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << c.room;
  }
}

// A new file is made; a folder that takes no new file keeps the old one;
// a link keeps pointing at the file it names, which gets the new text.
TEST_F(CrtFileTest, ReplacementMakesNewFilesAndFollowsLinks) {
  win::FILE* f = win::fopen_replace("fresh.ini", "w");
  ASSERT_NE(f, nullptr);
  win::fputs("a\n", f);
  EXPECT_EQ(win::fclose(f), 0);
  EXPECT_EQ(ReadFileBytes("fresh.ini"), "a\r\n");

  std::filesystem::create_directory("settings");
  WriteFileBytes("settings/real.ini", "old\r\n");
  std::filesystem::create_symlink("settings/real.ini", "link.ini");
  f = win::fopen_replace("link.ini", "w");
  ASSERT_NE(f, nullptr);
  win::fputs("new\n", f);
  EXPECT_EQ(win::fclose(f), 0);
  EXPECT_TRUE(std::filesystem::is_symlink("link.ini"));
  EXPECT_EQ(ReadFileBytes("settings/real.ini"), "new\r\n");

  ASSERT_EQ(::mkfifo("fifo.ini", 0600), 0);
  EXPECT_EQ(win::fopen_replace("fifo.ini", "w"), nullptr);
  EXPECT_EQ(win::fopen_replace("fresh.ini", "r"), nullptr);
  EXPECT_EQ(win::fopen_replace("fresh.ini", "w+"), nullptr);

  if (::geteuid() != 0) {  // root writes into any folder
    ::chmod("settings", 0500);
    EXPECT_EQ(win::fopen_replace("settings/real.ini", "w"), nullptr);
    ::chmod("settings", 0700);
    EXPECT_EQ(ReadFileBytes("settings/real.ini"), "new\r\n");
  }
}

// Replaces the file at `path` with `text` through fopen_replace ("w").
int SaveThroughReplacement(const std::string& path, const std::string& text) {
  win::FILE* f = win::fopen_replace(path.c_str(), "w");
  if (f == nullptr) return -2;
  win::fputs(text.c_str(), f);
  return win::fclose(f);
}

// The names in a folder, sorted.
std::vector<std::string> Entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct LinkCase {
  const char* name;
  std::string linkTo;  // what here/settings.ini holds ("ABSOLUTE": the full path of kept/real.ini)
  bool exists;         // whether the named file is there before the first save
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class ReplacementThroughLinkTest : public CrtFileTest, public testing::WithParamInterface<LinkCase> {};

// A settings file kept elsewhere through a link, saved twice: each time the
// file the link names gets the new text whole (made by the first save when
// the link named no file yet), the link stays the same link, and no
// temporary file is left in either folder.
TEST_P(ReplacementThroughLinkTest, TheLinkStaysAndTheFileItNamesIsReplaced) {
  const LinkCase& c = GetParam();
  const std::filesystem::path kept = Dir() / "kept";
  std::filesystem::create_directories(kept / "deeper");
  std::filesystem::create_directory("here");
  std::filesystem::create_symlink(c.linkTo == "ABSOLUTE" ? (kept / "real.ini").string() : c.linkTo,
                                  "here/settings.ini");
  // A second link leads to the first, for the row that needs one.
  std::filesystem::create_symlink("../../here/settings.ini", kept / "deeper" / "chain.ini");
  if (c.exists) WriteFileBytes(kept / "real.ini", "old\r\n");
  const std::string linkText = std::filesystem::read_symlink("here/settings.ini").string();

  for (const std::string text : {"first\n", "second\n"}) {
    ASSERT_EQ(SaveThroughReplacement("here/settings.ini", text), 0) << text;
    EXPECT_TRUE(std::filesystem::is_symlink("here/settings.ini"));
    EXPECT_EQ(std::filesystem::read_symlink("here/settings.ini").string(), linkText);
    EXPECT_EQ(ReadFileBytes(kept / "real.ini"), text.substr(0, text.size() - 1) + "\r\n");
    EXPECT_EQ(Entries(kept), (std::vector<std::string>{"deeper", "real.ini"}));
    EXPECT_EQ(Entries("here"), std::vector<std::string>{"settings.ini"});
  }
  // A link to the link leads to the same file.
  ASSERT_EQ(SaveThroughReplacement((kept / "deeper" / "chain.ini").string(), "third\n"), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(kept / "deeper" / "chain.ini"));
  EXPECT_EQ(ReadFileBytes(kept / "real.ini"), "third\r\n");
  EXPECT_EQ(Entries(kept / "deeper"), std::vector<std::string>{"chain.ini"});

  // A full disk through the link keeps the file it names as it was.
  seam::FailFileWritesAfter(2);
  EXPECT_EQ(SaveThroughReplacement("here/settings.ini", "fourth\n"), -1);
  seam::FailFileWritesAfter(-1);
  EXPECT_EQ(ReadFileBytes(kept / "real.ini"), "third\r\n");
  EXPECT_EQ(Entries(kept), (std::vector<std::string>{"deeper", "real.ini"}));
  EXPECT_TRUE(std::filesystem::is_symlink("here/settings.ini"));
}

INSTANTIATE_TEST_SUITE_P(Links, ReplacementThroughLinkTest,
                         testing::Values(LinkCase{"Relative", "../kept/real.ini", true},
                                         LinkCase{"Absolute", "ABSOLUTE", true},
                                         LinkCase{"ThroughAParentFolder", "../kept/deeper/../real.ini", true},
                                         LinkCase{"DanglingRelative", "../kept/real.ini", false},
                                         LinkCase{"DanglingAbsolute", "ABSOLUTE", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// What "w" refuses through a link is refused here too, and the link stays:
// a link into a folder that does not exist, and links that lead in a circle.
TEST_F(CrtFileTest, AReplacementRefusesWhatALinkCannotReach) {
  std::filesystem::create_symlink("missing/real.ini", "nowhere.ini");
  std::filesystem::create_symlink("loop-b.ini", "loop-a.ini");
  std::filesystem::create_symlink("loop-a.ini", "loop-b.ini");
  EXPECT_EQ(win::fopen("nowhere.ini", "w"), nullptr);
  EXPECT_EQ(win::fopen_replace("nowhere.ini", "w"), nullptr);
  errno = 0;
  EXPECT_EQ(win::fopen_replace("loop-a.ini", "w"), nullptr);
  EXPECT_EQ(errno, ELOOP);
  EXPECT_EQ(Entries(Dir()), (std::vector<std::string>{"loop-a.ini", "loop-b.ini", "nowhere.ini"}));
  for (const char* link : {"nowhere.ini", "loop-a.ini", "loop-b.ini"}) {
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << link;
  }
}

// A file whose name is as long as a name may be is replaced as any other:
// the temporary name beside it still fits.
TEST_F(CrtFileTest, AReplacementOfTheLongestNameWorks) {
  const std::string name(NAME_MAX, 'n');
  WriteFileBytes(name, "old");
  EXPECT_EQ(SaveThroughReplacement(name, "new\n"), 0);
  EXPECT_EQ(ReadFileBytes(name), "new\r\n");
  EXPECT_EQ(Entries(Dir()), std::vector<std::string>{name});
  seam::FailFileWritesAfter(0);
  EXPECT_EQ(SaveThroughReplacement(name, "newer\n"), -1);
  seam::FailFileWritesAfter(-1);
  EXPECT_EQ(ReadFileBytes(name), "new\r\n");
  EXPECT_EQ(Entries(Dir()), std::vector<std::string>{name});
}

// A file that may not be written is not replaced, though its folder lets a
// new file in beside it: a read-only file stays as it was, and so does another
// user's. Root may write any file, so as root the check runs in a child that
// has become an ordinary user.
TEST_F(CrtFileTest, AFileThatMayNotBeWrittenIsNotReplaced) {
  WriteFileBytes("kept.txt", "mine\r\n");
  ASSERT_EQ(::chmod("kept.txt", 0444), 0);
  const auto tryToReplace = [] {
    win::FILE* f = win::fopen_replace("kept.txt", "wb");
    if (f == nullptr) return errno == EACCES ? 0 : 2;
    win::fputs("theirs", f);
    win::fclose(f);
    return 1;
  };
  if (::geteuid() != 0) {
    EXPECT_EQ(tryToReplace(), 0);
  } else {
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::chmod(".", 0777), 0);  // an ordinary user may add files here
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(3);
      ::_exit(tryToReplace());
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(".", 0700);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  EXPECT_EQ(ReadFileBytes("kept.txt"), "mine\r\n");
  // Nothing is left beside it either.
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(".")) entries += entry.path() != "./kept.txt";
  EXPECT_EQ(entries, 0);
}

struct DiscardCase {
  const char* name;
  bool exists;        // an old file is there to be replaced
  std::size_t bytes;  // written before the stream is given up
  bool flushed;       // and flushed to the temporary file
};

class DiscardTest : public CrtFileTest, public testing::WithParamInterface<DiscardCase> {};

// A replacement given up, whatever it holds by then (nothing, bytes still
// buffered, bytes already in its temporary file): the old file stays byte
// for byte, or stays missing, and nothing is left beside it.
TEST_P(DiscardTest, AReplacementGivenUpLeavesTheOldFileAndNoTemporaryFile) {
  const DiscardCase& c = GetParam();
  const std::string old = "old line\r\n";
  if (c.exists) WriteFileBytes("kept.ini", old);
  win::FILE* f = win::fopen_replace("kept.ini", "w");
  ASSERT_NE(f, nullptr);
  const std::string text(c.bytes, 'n');
  EXPECT_EQ(win::fwrite(text.data(), 1, text.size(), f), text.size());
  if (c.flushed) {
    EXPECT_EQ(win::fflush(f), 0);
  }
  // The temporary file is there until the stream ends.
  EXPECT_EQ(Entries(Dir()).size(), c.exists ? 2u : 1u);

  EXPECT_EQ(win::fclose_discard(f), 0);
  EXPECT_EQ(ReadFileBytes("kept.ini"), c.exists ? old : "");
  EXPECT_EQ(Entries(Dir()), c.exists ? std::vector<std::string>{"kept.ini"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Streams, DiscardTest,
                         testing::Values(DiscardCase{"NothingWritten", true, 0, false},
                                         DiscardCase{"BytesBuffered", true, 100, false},
                                         DiscardCase{"BytesFlushed", true, 100, true},
                                         DiscardCase{"BeyondOneBuffer", true, 3 * win::kStreamBufferSize,
                                                     false},
                                         DiscardCase{"NoOldFile", false, 100, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Any other stream given up is closed as fclose closes it: what was written
// stays. A null stream is refused.
TEST_F(CrtFileTest, APlainStreamGivenUpIsClosed) {
  win::FILE* f = win::fopen("plain.txt", "w");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(win::fputs("kept\n", f), 0);
  EXPECT_EQ(win::fclose_discard(f), 0);
  EXPECT_EQ(ReadFileBytes("plain.txt"), "kept\r\n");
  f = win::fopen("plain.txt", "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(win::fclose_discard(f), 0);
  EXPECT_EQ(ReadFileBytes("plain.txt"), "kept\r\n");
  EXPECT_EQ(win::fclose_discard(nullptr), -1);
}

}  // namespace
