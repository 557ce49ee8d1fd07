// The Baudot filter and the two picture conversions as tables of bytes.
#include "picture/baudot.h"
#include "picture/picture_text.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }

std::string DisplayText(const Bytes& file) {
  std::string text(3 * file.size() + 1, '\0');
  text.resize(BuildPictureDisplayText(file, text));
  return text;
}

Bytes Saved(std::string_view text) {
  Bytes bytes(text.size() + 1);
  bytes.resize(ConvertPictureText(text, bytes));
  return bytes;
}

// The repertoire as listed: line controls, the blank, the 15 punctuation
// characters, digits and capitals.
bool Listed(int c) {
  if (c == 10 || c == 13 || c == 32) return true;
  if ((c >= 33 && c <= 36) || (c >= 38 && c <= 41) || (c >= 44 && c <= 47)) return true;
  if (c == 58 || c == 59 || c == 63) return true;
  return (c >= 48 && c <= 57) || (c >= 65 && c <= 90);
}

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
  EXPECT_EQ(kept, 54);
}

TEST(BaudotFilterTest, OutsideTheRepertoire) {
  for (const int c :
       std::initializer_list<int>{0,   9,   26,  27,  '%', '*', '+', '=', '>', '@', '[',  '\\', ']', '_',
                                  '`', '{', '|', '}', '~', 127, 128, 200, 255, -1,  -128, 256,  1000}) {
    EXPECT_EQ(BaudotFilter(c), 0) << "code " << c;
  }
}

struct FileCase {
  std::string_view file;
  std::string_view display;
  std::string_view savedAgain;
};

class LoadAndSaveTable : public ::testing::TestWithParam<FileCase> {};

TEST_P(LoadAndSaveTable, DisplayTextAndBytesSavedAgain) {
  const FileCase& c = GetParam();
  const std::string display = DisplayText(B(c.file));
  EXPECT_EQ(display, c.display);
  EXPECT_EQ(Saved(display), B(c.savedAgain));
}

using namespace std::string_view_literals;

INSTANTIATE_TEST_SUITE_P(Picture, LoadAndSaveTable,
                         ::testing::Values(FileCase{"AB\r\nCD\r\n", "AB<<^\r\nCD<<^\r\n",
                                                    "AB\r\r\nCD\r\r\n\0"sv},
                                           FileCase{"A\r\r\nB", "A<<^\r\nB", "A\r\r\nB\0"sv},
                                           FileCase{"\r\r\n", "<<^\r\n", "\r\r\n\0"sv},
                                           FileCase{"A\rB", "A<<\r\nB", "A\r\rB\0"sv},  //
                                           FileCase{"\rA", "<\r\nA", "\rA\0"sv},        //
                                           FileCase{"A\r", "A<<\r\n", "A\r\r\0"sv},
                                           FileCase{"A\n\rB", "A^\r\n<<\r\nB", "A\n\r\rB\0"sv},
                                           FileCase{"\n\n", "^\r\n^\r\n", "\n\n\0"sv},
                                           FileCase{"a%b\x80"
                                                    "c",
                                                    "ABC", "ABC\0"sv},  //
                                           FileCase{"", "", "\0"sv},
                                           // 0 bytes are dropped, and a CR beside them counts as alone.
                                           FileCase{"A\0\r\0B"sv, "A<<\r\nB", "A\r\rB\0"sv},
                                           // Marks in the file are read as CR and LF.
                                           FileCase{"A<B^", "A<<\r\nB^\r\n", "A\r\rB\n\0"sv}));

struct TypedCase {
  std::string_view text;
  std::string_view bytes;
};

class TypedTextTable : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedTextTable, BytesWritten) { EXPECT_EQ(Saved(GetParam().text), B(GetParam().bytes)); }

INSTANTIATE_TEST_SUITE_P(Picture, TypedTextTable,
                         ::testing::Values(TypedCase{"hello <^ world~", "HELLO \r\n WORLD\0\0"sv},  //
                                           TypedCase{"A\r\nB", "AB\0"sv},                           //
                                           TypedCase{"[X]", "\0X\0\0"sv},
                                           // One 0 byte per character outside the repertoire,
                                           // whatever its UTF-8 length.
                                           TypedCase{"A\xC3\xA9"
                                                     "B",
                                                     "A\0B\0"sv},  // é
                                           TypedCase{"\xE2\x82\xAC"
                                                     "1",
                                                     "\0"
                                                     "1\0"sv},  // €
                                           TypedCase{"\xF0\x9F\x98\x80"
                                                     "<",
                                                     "\0\r\0"sv},  // an emoji
                                           TypedCase{"\xE2\x82"
                                                     "A",
                                                     "\0\0A\0"sv},  // cut short: each byte alone
                                           TypedCase{"\x80\x80"
                                                     "A\xFF",
                                                     "\0\0A\0\0"sv},  // stray bytes
                                           TypedCase{"A\0B\rC\nD"sv, "ABCD\0"sv}));

TEST(PictureTextTest, LineFeedsTakeThreeCharactersEach) {
  const Bytes file(kPictureReadLimit, '\n');
  std::string text(kDisplayTextRoom, 'x');
  const std::size_t length = BuildPictureDisplayText(file, text);
  EXPECT_EQ(length, 196605u);
  std::string expected;
  for (std::size_t i = 0; i < kPictureReadLimit; ++i) expected += "^\r\n";
  EXPECT_EQ(text.substr(0, length), expected);
}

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
