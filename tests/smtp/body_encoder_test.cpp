#include "smtp/body_encoder.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/row_name.h"

namespace {

using namespace std::string_literals;

// Runs the text through one encoder in pieces of the given sizes (the last
// size repeats), as the body's reads would hand it over.
std::string Encode(const std::string& text, const std::vector<std::size_t>& pieces) {
  LoneDotEncoder encoder;
  std::string out;
  std::size_t at = 0;
  std::size_t index = 0;
  while (at < text.size()) {
    const std::size_t size = std::min(pieces[std::min(index, pieces.size() - 1)], text.size() - at);
    ++index;
    out += encoder.EncodeChunk(std::span<const char>(text.data() + at, size));
    at += size;
  }
  out += encoder.Finish();
  return out;
}

std::string Encode(const std::string& text) { return Encode(text, {kChunkSize}); }

struct BodyCase {
  const char* name;
  std::string text;
  std::string sent;
};

void PrintTo(const BodyCase& c, std::ostream* os) { *os << testing::PrintToString(c.text); }

class LoneDotRuleTest : public testing::TestWithParam<BodyCase> {};

TEST_P(LoneDotRuleTest, SendsTheTextWithLoneDotLinesMended) {
  EXPECT_EQ(Encode(GetParam().text), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LoneDotRuleTest,
    testing::Values(BodyCase{"Empty", "", ""}, BodyCase{"Abc", "abc", "abc"},
                    // CR LF pairs in the text come from CR CR LF in the file.
                    BodyCase{"LoneDotBetweenCrLf", "one\r\n.\r\ntwo", "one\r\n. \r\ntwo"},
                    BodyCase{"TwoLoneDots", "one\r\n.\r\n.\r\n", "one\r\n. \r\n. \r\n"},
                    // Only a single dot between two CR LF pairs.
                    BodyCase{"TwoDots", "one\r\n..\r\ntwo", "one\r\n..\r\ntwo"},
                    BodyCase{"DotThenLetter", "one\r\n.x\r\ntwo", "one\r\n.x\r\ntwo"},
                    BodyCase{"LfOnly", "one\n.\ntwo", "one\n.\ntwo"},
                    BodyCase{"LfBeforeTheDot", "one\n.\r\ntwo", "one\n.\r\ntwo"},
                    BodyCase{"LfAfterTheDot", "one\r\n.\ntwo", "one\r\n.\ntwo"},
                    // The header's empty line ends in CR LF: a lone dot on the
                    // first line is a lone-dot line.
                    BodyCase{"DotOnTheFirstLine", ".\r\nabc", ". \r\nabc"},
                    BodyCase{"DotAndLfOnTheFirstLine", ".\nabc", ".\nabc"},
                    BodyCase{"TwoDotsOnTheFirstLine", "..\r\nabc", "..\r\nabc"},
                    BodyCase{"DotAfterAnEmptyLine", "\r\n.\r\n", "\r\n. \r\n"},
                    BodyCase{"LfThenDotCrLf", "\n.\r\n", "\n.\r\n"},
                    // A lone CR at the end is sent after the last chunk.
                    BodyCase{"LoneCrAtTheEnd", "abc\r", "abc\r"}, BodyCase{"OneCr", "\r", "\r"},
                    BodyCase{"ThreeCrs", "\r\r\r", "\r\r\r"},
                    // NUL bytes are left out, and the rule sees the text as it goes out.
                    BodyCase{"NulLeftOut", "ab\0cd"s, "abcd"}, BodyCase{"OnlyNuls", "\0\0\0"s, ""},
                    BodyCase{"NulAfterTheDot", "x\r\n.\0\r\n"s, "x\r\n. \r\n"},
                    BodyCase{"NulsAroundTheDot", "x\r\n\0.\r\0\ny"s, "x\r\n. \r\ny"},
                    // The end of the text is a line end: the marker's CR LF follows.
                    BodyCase{"FinalDotAfterCrLf", "one\r\n.", "one\r\n. "},
                    BodyCase{"FinalDotAfterAnEmptyLine", "\r\n\r\n.", "\r\n\r\n. "},
                    BodyCase{"FinalDotThenNul", "one\r\n.\0"s, "one\r\n. "},
                    BodyCase{"FinalDotAfterLf", "one\n.", "one\n."},
                    BodyCase{"FinalDotAfterCr", "one\r.", "one\r."},
                    BodyCase{"FinalTwoDots", "one\r\n..", "one\r\n.."},
                    BodyCase{"FinalDotAfterText", "one\r\nx.", "one\r\nx."},
                    BodyCase{"FinalCrAfterTheDot", "one\r\n.\r", "one\r\n.\r"},
                    BodyCase{"OnlyADot", ".", ". "}),
    RowName());

// Text with lone-dot lines in many positions, CR runs and NULs.
std::string MixedText() {
  std::string text;
  for (int i = 0; i < 6; ++i) {
    text += "LINE "s + std::to_string(i) + "\r\n.\r\n";
    text += ".\r\r\n\r\n.\r\n.x\n.\n\r\r";
    text += "\0a\r\n\0.\r\n"s;
  }
  return text;
}

TEST(LoneDotEncoder, EveryTwoPieceSplitGivesTheSameBytes) {
  const std::string text = MixedText();
  const std::string whole = Encode(text, {text.size()});
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    const std::string split = Encode(text, {cut == 0 ? text.size() : cut, text.size()});
    ASSERT_EQ(split, whole) << "cut at " << cut;
  }
}

TEST(LoneDotEncoder, SmallEqualPiecesGiveTheSameBytes) {
  const std::string text = MixedText();
  const std::string whole = Encode(text, {text.size()});
  for (std::size_t size = 1; size <= 9; ++size) {
    EXPECT_EQ(Encode(text, {size}), whole) << "pieces of " << size;
  }
}

TEST(LoneDotEncoder, AFinalLoneDotGetsItsBlankWhereverTheReadsEnd) {
  const std::string text = "x\r\n.";
  for (std::size_t size = 1; size <= text.size(); ++size) {
    EXPECT_EQ(Encode(text, {size}), "x\r\n. ") << "pieces of " << size;
  }
  // The blank comes once, from the end, however often the end is asked for.
  LoneDotEncoder encoder;
  EXPECT_EQ(encoder.EncodeChunk(text), text);
  EXPECT_EQ(encoder.Finish(), " ");
  EXPECT_EQ(encoder.Finish(), "");
}

TEST(LoneDotEncoder, HoldsBackAChunksFinalCr) {
  LoneDotEncoder encoder;
  const std::string first = "x\r\n.\r";
  EXPECT_EQ(encoder.EncodeChunk(first), "x\r\n.");
  const std::string second = "\ny";
  EXPECT_EQ(encoder.EncodeChunk(second), " \r\ny");
  EXPECT_EQ(encoder.Finish(), "");
}

TEST(LoneDotEncoder, ResetForgetsTheHistory) {
  LoneDotEncoder encoder;
  const std::string first = "x\r\n.\r";
  EXPECT_EQ(encoder.EncodeChunk(first), "x\r\n.");
  encoder.Reset();
  // Neither the held-back CR nor the lone dot before it is remembered.
  const std::string second = "\nabc";
  EXPECT_EQ(encoder.EncodeChunk(second), "\nabc");
  EXPECT_EQ(encoder.Finish(), "");
}

TEST(LoneDotEncoder, AFullChunkOfLoneDotLinesFitsTheOutput) {
  // 2 + 170 * 3 = 512 bytes: the most blanks one chunk can need.
  std::string chunk = "\r\n";
  std::string expected = "\r\n";
  for (int i = 0; i < 170; ++i) {
    chunk += ".\r\n";
    expected += ". \r\n";
  }
  ASSERT_EQ(chunk.size(), kChunkSize);
  LoneDotEncoder encoder;
  // A held-back CR from the chunk before comes in front of it.
  const std::string before = "\r\n.\r";
  EXPECT_EQ(encoder.EncodeChunk(before), "\r\n.");
  const std::string_view out = encoder.EncodeChunk(chunk);
  EXPECT_EQ(out, "\r" + expected);
  EXPECT_LE(out.size(), kOutputSize);
}

TEST(LoneDotEncoder, LooksAtNoMoreThanOneChunk) {
  const std::string text(kChunkSize + 10, 'a');
  LoneDotEncoder encoder;
  EXPECT_EQ(encoder.EncodeChunk(text).size(), kChunkSize);
}

}  // namespace
