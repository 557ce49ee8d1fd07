/*
 * Checks MakeMessageTitle, which writes into a fixed char array either the subject as given or,
 * when the subject begins with "Default", the last '/'-separated part of the path up to its first
 * dot. Its result says which of the two it used. The table rows cover where the Default rule
 * applies and where a name ends, and the last test covers how over-long titles are cut.
 */
#include "smtp/default_subject.h"

#include <string>

#include <gtest/gtest.h>

#include "support/row_name.h"

namespace {

// One row: the subject and path passed in, the exact title expected, and whether the file name was
// expected to be used.
struct TitleCase {
  const char* name;
  const char* subject;
  const char* path;
  const char* title;
  bool fileNameTitle;
};

class DefaultSubjectTest : public testing::TestWithParam<TitleCase> {};

TEST_P(DefaultSubjectTest, GivesTheTitle) {
  std::array<char, kTextSize> title{};
  // Filling with '#' first means that bytes left over or a missing terminator show up in
  // EXPECT_STREQ.
  title.fill('#');
  const bool shown = MakeMessageTitle(GetParam().subject, GetParam().path, title);
  EXPECT_STREQ(title.data(), GetParam().title);
  EXPECT_EQ(shown, GetParam().fileNameTitle);
}

// The match is case-sensitive and anchored at the start, and text after "Default" is ignored. Only
// '/' separates folders, so the backslash row keeps its folders. A name that begins with a dot, or
// a path ending in '/', gives an empty title.
INSTANTIATE_TEST_SUITE_P(
    Rules, DefaultSubjectTest,
    testing::Values(
        TitleCase{"LongDefaultTakesTheFileName",
                  "Default (To use file name as subject, do not change this line)", "/home/op/Data/W1AW.txt",
                  "W1AW", true},
        TitleCase{"DefaultStopsAtTheFirstDot", "Default", "/srv/traffic/QST.NEWS.TXT", "QST", true},
        TitleCase{"LowerCaseIsNoDefault", "default", "/srv/traffic/QST.NEWS.TXT", "default", false},
        TitleCase{"DefaultWithMoreWords", "default bulletin", "/x/y.txt", "default bulletin", false},
        TitleCase{"NameWithoutFolderOrDot", "Default", "NOTES", "NOTES", true},
        TitleCase{"BlanksStayInTheName", "Default", "AutoStartMail/ARRL BULLETIN.txt", "ARRL BULLETIN", true},
        TitleCase{"HiddenFileGivesNothing", "Default", "/home/op/.hidden", "", true},
        TitleCase{"DotsInFoldersDoNotCount", "Default", "/data.v2/old.dir/MSG", "MSG", true},
        TitleCase{"FolderOnlyGivesNothing", "Default", "/data.v2/old.dir/", "", true},
        TitleCase{"BackslashIsNoSeparator", "Default", "C:\\Mail\\NEWS.TXT", "C:\\Mail\\NEWS", true},
        TitleCase{"AnythingAfterDefault", "DefaultXYZ", "/a/b.c", "b", true},
        TitleCase{"LeadingBlankIsNoDefault", " Default", "/a/b.c", " Default", false},
        TitleCase{"ShortOfDefault", "Defaul", "/a/b.c", "Defaul", false},
        TitleCase{"EmptySubject", "", "/a/b.c", "", false},
        TitleCase{"OtherSubject", "WEATHER NET", "/a/b.c", "WEATHER NET", false}),
    RowName());

TEST(DefaultSubject, LongTitlesAreCutWithoutSplittingACharacter) {
  // 254 letters and a two-byte character: the character does not fit.
  std::string name(254, 'A');
  // Per the subject case below, the title holds 255 bytes before its NUL. 254 'A's plus this
  // two-byte character would need 256, so the character is dropped whole rather than split.
  name += "\xC3\xA9.txt";
  std::array<char, kTextSize> title{};
  ASSERT_TRUE(MakeMessageTitle("Default", ("/q/" + name).c_str(), title));
  EXPECT_EQ(std::string(title.data()), std::string(254, 'A'));

  const std::string subject(400, 'S');
  // A 400-byte subject that is not Default is cut at 255 bytes, and false still reports the
  // subject path.
  ASSERT_FALSE(MakeMessageTitle(subject.c_str(), "/q/x.txt", title));
  EXPECT_EQ(std::string(title.data()), std::string(255, 'S'));
}

}  // namespace
