#include "smtp/body_encoder.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/row_name.h"

namespace {

using namespace std::string_literals;

// Runs the text through one encoder in pieces of the given sizes (the last
// size repeats), as the body's reads would hand it over, and ends the data.
std::string Encode(const std::string& text, const std::vector<std::size_t>& pieces) {
  BodyEncoder encoder;
  std::string out;
  std::size_t at = 0;
  std::size_t index = 0;
  while (at < text.size()) {
    const std::size_t size = std::min(pieces[std::min(index, pieces.size() - 1)], text.size() - at);
    ++index;
    out += encoder.EncodeChunk(std::span<const char>(text.data() + at, size));
    at += size;
  }
  out += encoder.EndOfData();
  return out;
}

std::string Encode(const std::string& text) { return Encode(text, {kChunkSize}); }

// What a server that keeps to the standard takes from the data that follows
// the header's empty line: lines up to the lone dot, each with its CR LF and
// without one leading dot. Anything after the lone dot is returned as `rest`.
std::string ServerStores(const std::string& data, std::string* rest = nullptr) {
  std::string stored;
  std::size_t at = 0;
  while (at < data.size()) {
    const std::size_t end = data.find("\r\n", at);
    if (end == std::string::npos) break;
    const std::string line = data.substr(at, end + 2 - at);
    at = end + 2;
    if (line == ".\r\n") break;
    stored += line[0] == '.' ? line.substr(1) : line;
  }
  if (rest != nullptr) *rest = data.substr(at);
  return stored;
}

struct BodyCase {
  const char* name;
  std::string text;  // as the text-mode read delivers it
  std::string sent;  // the body and the end of data
};

void PrintTo(const BodyCase& c, std::ostream* os) { *os << testing::PrintToString(c.text); }

class BodyRuleTest : public testing::TestWithParam<BodyCase> {};

TEST_P(BodyRuleTest, SendsCrLfLineEndsAndDoubledLeadingDots) {
  EXPECT_EQ(Encode(GetParam().text), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BodyRuleTest,
    testing::Values(
        // An empty body, or one that ends a line, is ended by the dot line alone.
        BodyCase{"Empty", "", ".\r\n"},
        // A body without a final line end: the marker's CR LF ends its last line.
        BodyCase{"Abc", "abc", "abc\r\n.\r\n"},
        // LF from a CR LF in the file goes out as CR LF.
        BodyCase{"LfLines", "one\ntwo\n", "one\r\ntwo\r\n.\r\n"},
        BodyCase{"EmptyLines", "\n\n", "\r\n\r\n.\r\n"},
        // CR LF (CR CR LF in the file) stays.
        BodyCase{"CrLfStays", "one\r\ntwo\r\n", "one\r\ntwo\r\n.\r\n"},
        BodyCase{"MixedLineEnds", "a\r\nb\nc", "a\r\nb\r\nc\r\n.\r\n"},
        // A CR without an LF after it stays as it is.
        BodyCase{"BareCrStays", "ab\rcd\n", "ab\rcd\r\n.\r\n"},
        BodyCase{"CrBeforeCrLf", "a\r\r\n", "a\r\r\n.\r\n"},
        BodyCase{"EndsInABareCr", "abc\r", "abc\r\r\n.\r\n"}, BodyCase{"OneCr", "\r", "\r\r\n.\r\n"},
        // Every line that begins with a dot gets one more.
        BodyCase{"LoneDotFirst", ".\nabc\n", "..\r\nabc\r\n.\r\n"},
        BodyCase{"LoneDotInTheMiddle", "a\n.\nb\n", "a\r\n..\r\nb\r\n.\r\n"},
        BodyCase{"LoneDotLast", "a\n.\n", "a\r\n..\r\n.\r\n"},
        BodyCase{"FinalDotWithoutLineEnd", "a\n.", "a\r\n..\r\n.\r\n"},
        BodyCase{"FinalDotAfterCrLf", "a\r\n.", "a\r\n..\r\n.\r\n"}, BodyCase{"OnlyADot", ".", "..\r\n.\r\n"},
        BodyCase{"LoneDotBetweenCrLf", "a\r\n.\r\nb", "a\r\n..\r\nb\r\n.\r\n"},
        BodyCase{"LeadingDots", ".X\n..Y\n...ABC\n", "..X\r\n...Y\r\n....ABC\r\n.\r\n"},
        BodyCase{"DotAfterAnEmptyLine", "\n.\n", "\r\n..\r\n.\r\n"},
        // Only a line's first dot counts; after a bare CR no line begins.
        BodyCase{"DotsInsideALine", "a.b..\n", "a.b..\r\n.\r\n"},
        BodyCase{"DotAfterABareCr", "abc\r.def\n", "abc\r.def\r\n.\r\n"},
        BodyCase{"CommandsAfterALoneDot", "x\n.\nMAIL FROM:<a@b.test>\nDATA\n",
                 "x\r\n..\r\nMAIL FROM:<a@b.test>\r\nDATA\r\n.\r\n"},
        // NUL bytes are left out, and the rules see the text as it goes out.
        BodyCase{"NulLeftOut", "ab\0cd"s, "abcd\r\n.\r\n"}, BodyCase{"OnlyNuls", "\0\0\0"s, ".\r\n"},
        BodyCase{"NulBetweenCrAndLf", "a\r\0\nb"s, "a\r\nb\r\n.\r\n"},
        BodyCase{"NulBeforeALeadingDot", "a\n\0.\n"s, "a\r\n..\r\n.\r\n"},
        BodyCase{"NulAfterAFinalLineEnd", "a\n\0"s, "a\r\n.\r\n"}),
    RowName());

// Text with every kind of line end, lone and leading dots, CR runs and NULs.
std::string MixedText() {
  std::string text;
  for (int i = 0; i < 6; ++i) {
    text += "LINE "s + std::to_string(i) + "\r\n.\r\n";
    text += ".\r\r\n\r\n.\n.x\n..\n\r\r.";
    text += "\0a\r\n\0.\r\0\n\r"s;
  }
  return text;
}

TEST(BodyEncoder, EveryTwoPieceSplitGivesTheSameBytes) {
  const std::string text = MixedText();
  const std::string whole = Encode(text, {text.size()});
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    const std::string split = Encode(text, {cut == 0 ? text.size() : cut, text.size()});
    ASSERT_EQ(split, whole) << "cut at " << cut;
  }
}

TEST(BodyEncoder, SmallEqualPiecesGiveTheSameBytes) {
  const std::string text = MixedText();
  const std::string whole = Encode(text, {text.size()});
  for (std::size_t size = 1; size <= 9; ++size) {
    EXPECT_EQ(Encode(text, {size}), whole) << "pieces of " << size;
  }
}

// Random texts of the pieces a queue file is made of, read in random pieces:
// the data ends exactly at its end, and a server stores the text with its
// line ends as CR LF (and one CR LF after a last line that has none).
TEST(BodyEncoder, AServerStoresTheTextWithCrLfLineEnds) {
  const std::string nul(1, '\0');
  const std::vector<std::string> pieces = {"\r\n", "\n", "\r", ".", "..", "TEXT", " ", nul, ".\r\n", "\n.\n"};
  std::mt19937 random(32);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const int count = static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
    std::vector<std::size_t> reads;
    for (int i = 0; i < 8; ++i) reads.push_back(1 + random() % 7);

    std::string expected;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\0') continue;
      if (text[i] == '\n' && (expected.empty() || expected.back() != '\r')) expected += '\r';
      expected += text[i];
    }
    if (!expected.empty() && !expected.ends_with("\r\n")) expected += "\r\n";

    const std::string sent = Encode(text, reads);
    std::string rest = "?";
    EXPECT_EQ(ServerStores(sent, &rest), expected) << testing::PrintToString(text);
    EXPECT_EQ(rest, "") << testing::PrintToString(text);
    // The only lone dot after the header's CR LF is the marker's.
    const std::string wire = "\r\n" + sent;
    EXPECT_EQ(wire.find("\r\n.\r\n"), wire.size() - 5) << testing::PrintToString(text);
  }
}

TEST(BodyEncoder, ACrAtTheEndOfOneReadAndAnLfAtTheStartOfTheNextStayOneLineEnd) {
  BodyEncoder encoder;
  EXPECT_EQ(encoder.EncodeChunk("x\r"s), "x\r");
  EXPECT_EQ(encoder.EncodeChunk("\n.y"s), "\n..y");
  EXPECT_EQ(encoder.EndOfData(), "\r\n.\r\n");
}

TEST(BodyEncoder, ResetStartsAFreshFirstLine) {
  BodyEncoder encoder;
  EXPECT_EQ(encoder.EncodeChunk("x\r"s), "x\r");
  encoder.Reset();
  // Neither the CR before nor the line it was in is remembered.
  EXPECT_EQ(encoder.EncodeChunk("\n"s), "\r\n");
  encoder.Reset();
  EXPECT_EQ(encoder.EndOfData(), ".\r\n");
  EXPECT_EQ(encoder.EncodeChunk(".x"s), "..x");
}

TEST(BodyEncoder, AFullChunkThatDoublesEveryByteFitsTheOutput) {
  const std::string lfs(kChunkSize, '\n');
  std::string dotLines;
  while (dotLines.size() < kChunkSize) dotLines += ".\n";
  ASSERT_EQ(dotLines.size(), kChunkSize);
  for (const std::string& chunk : {lfs, dotLines}) {
    BodyEncoder encoder;
    const std::string_view out = encoder.EncodeChunk(chunk);
    EXPECT_EQ(out.size(), 2 * kChunkSize);
    EXPECT_LE(out.size(), kOutputSize);
  }
  BodyEncoder encoder;
  std::string expected;
  while (expected.size() < 2 * kChunkSize) expected += "..\r\n";
  EXPECT_EQ(encoder.EncodeChunk(dotLines), expected);
}

TEST(BodyEncoder, LooksAtNoMoreThanOneChunk) {
  const std::string text(kChunkSize + 10, 'a');
  BodyEncoder encoder;
  EXPECT_EQ(encoder.EncodeChunk(text).size(), kChunkSize);
}

}  // namespace
