// The Baudot filter and the two picture conversions as tables of bytes.
#include "picture/baudot.h"
#include "picture/picture_text.h"
#include "support/row_name.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Copies the bytes of a view, so literals built with sv keep their embedded 0 bytes.
Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Gives each file byte room for three characters plus one more, enough because a line feed becomes
// "^\r\n" and only a CR at the end takes a fourth; the text is then cut to the returned length, so
// "\n\n" gets 7 characters of room and keeps 6.
std::string DisplayText(const Bytes& file) {
  std::string text(3 * file.size() + 1, '\0');
  text.resize(BuildPictureDisplayText(file, text));
  return text;
}

// Gives one byte per text character plus one for the closing 0 byte, then cuts to the returned
// count: "AB" has 3 bytes of room and comes back as "AB\0".
Bytes Saved(std::string_view text) {
  Bytes bytes(text.size() + 1);
  bytes.resize(ConvertPictureText(text, bytes));
  return bytes;
}

// The repertoire as listed: line controls, the blank, the 15 punctuation
// characters, digits and capitals.
bool Listed(int c) {
  if (c == 10 || c == 13 || c == 32) return true;
  // The ranges leave out 37, 42 and 43, so with 58, 59 and 63 they make the 15 punctuation
  // characters.
  if ((c >= 33 && c <= 36) || (c >= 38 && c <= 41) || (c >= 44 && c <= 47)) return true;
  if (c == 58 || c == 59 || c == 63) return true;
  return (c >= 48 && c <= 57) || (c >= 65 && c <= 90);
}

// Each code is expected to come back as itself when listed, as its capital when lower case, as 13
// for '<', as 10 for '^', and as 0 otherwise.
TEST(BaudotFilterTest, EveryByteValue) {
  int kept = 0;
  for (int c = 0; c < 256; ++c) {
    int expected = 0;
    if (Listed(c)) {
      expected = c;
      ++kept;
    } else if (c >= 'a' && c <= 'z') {
      expected = c - 'a' + 'A';
    } else if (c == '<') {
      expected = 13;
    } else if (c == '^') {
      expected = 10;
    }
    EXPECT_EQ(BaudotFilter(c), expected) << "code " << c;
    // The same byte handed over as a signed character.
    EXPECT_EQ(BaudotFilter(static_cast<signed char>(c)), c < 128 ? expected : 0) << "code " << c;
  }
  // 54 = LF, CR and blank (3) + 15 punctuation + 10 digits + 26 capitals.
  EXPECT_EQ(kept, 54);
}

// Negative values and values past 255 are outside the byte range and must give 0 as well.
TEST(BaudotFilterTest, OutsideTheRepertoire) {
  for (const int c :
       std::initializer_list<int>{0,   9,   26,  27,  '%', '*', '+', '=', '>', '@', '[',  '\\', ']', '_',
                                  '`', '{', '|', '}', '~', 127, 128, 200, 255, -1,  -128, 256,  1000}) {
    EXPECT_EQ(BaudotFilter(c), 0) << "code " << c;
  }
}

using namespace std::string_view_literals;

// A file's bytes, the display text loading them gives, and the bytes that saving that display text
// writes.
struct FileCase {
  const char* name;
  std::string_view file;
  std::string_view display;
  std::string_view savedAgain;
};

// Display texts with CR LF for a display line break.
const FileCase kFileCases[] = {
    {"TwoTextLines", "AB\r\nCD\r\n", "AB<<^\r\nCD<<^\r\n", "AB\r\r\nCD\r\r\n\0"sv},
    {"CrCrLf", "A\r\r\nB", "A<<^\r\nB", "A\r\r\nB\0"sv},
    {"CrCrLfAlone", "\r\r\n", "<<^\r\n", "\r\r\n\0"sv},
    {"OverstrikeCr", "A\rB", "A<<\r\nB", "A\r\rB\0"sv},
    {"CrFirst", "\rA", "<\r\nA", "\rA\0"sv},
    {"CrLast", "A\r", "A<<\r\n", "A\r\r\0"sv},
    {"LfThenCr", "A\n\rB", "A^\r\n<<\r\nB", "A\n\r\rB\0"sv},
    {"TwoLf", "\n\n", "^\r\n^\r\n", "\n\n\0"sv},
    {"LowerCaseAndOutside", "a%b\x80\x63", "ABC", "ABC\0"sv},
    {"EmptyFile", "", "", "\0"sv},
    // 0 bytes are dropped, and a CR between them counts as alone.
    {"ZeroBytesBesideCr", "A\0\r\0B"sv, "A<<\r\nB", "A\r\rB\0"sv},
    // Marks in the file are read as CR and LF.
    {"MarksInTheFile", "A<B^", "A<<\r\nB^\r\n", "A\r\rB\n\0"sv},
};

class LoadAndSaveTable : public ::testing::TestWithParam<FileCase> {};

// Loading and saving are chained, so each row checks that the display marks carry the file's line
// controls back to disk.
TEST_P(LoadAndSaveTable, DisplayTextAndBytesSavedAgain) {
  const FileCase& c = GetParam();
  const std::string display = DisplayText(B(c.file));
  EXPECT_EQ(display, c.display);
  EXPECT_EQ(Saved(display), B(c.savedAgain));
}

INSTANTIATE_TEST_SUITE_P(Picture, LoadAndSaveTable, ::testing::ValuesIn(kFileCases), RowName());

struct TypedCase {
  const char* name;
  std::string_view text;
  std::string_view bytes;
};

// Text typed straight into the field, without a load, and the bytes it is saved as.
const TypedCase kTypedCases[] = {
    {"MarksCaseAndTilde", "hello <^ world~", "HELLO \r\n WORLD\0\0"sv},
    {"TypedLineBreak", "A\r\nB", "AB\0"sv},
    {"Brackets", "[X]", "\0X\0\0"sv},
    // One 0 byte per character outside the repertoire, whatever its UTF-8
    // length; a byte of no well-formed character counts alone.
    {"TwoByteCharacter", "A\xC3\xA9-", "A\0-\0"sv},
    {"ThreeByteCharacter", "\xE2\x82\xAC.", "\0.\0"sv},
    {"FourByteCharacter", "\xF0\x9F\x98\x80<", "\0\r\0"sv},
    {"CutShortCharacter", "\xE2\x82-", "\0\0-\0"sv},
    {"StrayBytes", "\x80\x80-\xFF", "\0\0-\0\0"sv},
    {"ZeroAndLineEnds", "A\0B\rC\nD"sv, "ABCD\0"sv},
};

class TypedTextTable : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedTextTable, BytesWritten) { EXPECT_EQ(Saved(GetParam().text), B(GetParam().bytes)); }

INSTANTIATE_TEST_SUITE_P(Picture, TypedTextTable, ::testing::ValuesIn(kTypedCases), RowName());

// 65535 line feeds at three characters each give 196605, the most any file within the read limit
// can need short of the lone final CR.
TEST(PictureTextTest, LineFeedsTakeThreeCharactersEach) {
  const Bytes file(kPictureReadLimit, '\n');
  std::string text(kDisplayTextRoom, 'x');
  const std::size_t length = BuildPictureDisplayText(file, text);
  EXPECT_EQ(length, 196605u);
  std::string expected;
  for (std::size_t i = 0; i < kPictureReadLimit; ++i) expected += "^\r\n";
  EXPECT_EQ(text.substr(0, length), expected);
}

// Only the span's length counts as room: three line feeds need 9 characters but just 4 are
// written, and six letters fill 3 bytes with no closing 0 byte.
TEST(PictureTextTest, NothingIsWrittenPastTheRoom) {
  std::string room(10, '#');
  const std::span<char> text(room.data(), 4);
  EXPECT_EQ(BuildPictureDisplayText(B("\n\n\n"), text), 4u);
  EXPECT_EQ(room, "^\r\n^######");

  Bytes bytes(6, 0xEE);
  EXPECT_EQ(ConvertPictureText("ABCDEF", std::span<unsigned char>(bytes.data(), 3)), 3u);
  EXPECT_EQ(bytes, (Bytes{'A', 'B', 'C', 0xEE, 0xEE, 0xEE}));
}

}  // namespace
