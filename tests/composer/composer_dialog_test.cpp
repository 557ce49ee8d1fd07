// The composer window on real widgets in a fresh working directory: what
// it shows when it opens, with and without Vantrel.INI, what it writes when
// it is closed, Escape, the Edit menu and Quit.
#include "composer_fixture.h"
#include "support/expect_box.h"

#include <platform/rt_test_seams.h>
#include <platform/test_seams.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Added after the upper-cased Mail From to form the default subject; it begins with a blank,
// giving "W1AW FORGOT TO GIVE THIS A TITLE".
const std::string kNote = " FORGOT TO GIVE THIS A TITLE";

class ComposerDialogTest : public composer_test::ComposerFixture {
 protected:
  // The selection of an edit or of the combo box's edit field.
  static std::pair<DWORD, DWORD> Selection(const PelmoraEditor& editor, int id, UINT message) {
    DWORD start = 0, end = 0;
    SendDlgItemMessageA(editor.m_hWnd, id, message, reinterpret_cast<WPARAM>(&start),
                        reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }
  // Whole text selected means a start of 0 and an end equal to the field's text length.
  static void ExpectAllSelected(const PelmoraEditor& editor, int id, UINT message) {
    const auto [start, end] = Selection(editor, id, message);
    EXPECT_EQ(start, 0u) << id;
    EXPECT_EQ(end, Text(editor, id).size()) << id;
  }
};

// ---- opening without a settings file ----

struct NoFileCase {
  const char* name;
  // The main window's Server text.
  const char* server;
  // The TO the composer should derive from it.
  const char* to;
};

class NoSettingsFileTest : public ComposerDialogTest, public ::testing::WithParamInterface<NoFileCase> {};

// Without Vantrel.INI, FROM is the upper-cased Mail From and TO is the Server text before its
// first "!": "ABC!XYZ" gives "ABC", "!XYZ" gives "", and no "!" at all, even an empty Server,
// gives "GENERAL DELIVERY".
TEST_P(NoSettingsFileTest, TakesTheToTextFromTheServerTextAndAddsTheFixedRecipients) {
  SetMainFields("w1aw", GetParam().server);
  PelmoraEditor& editor = OpenComposer();
  EXPECT_EQ(From(editor), "W1AW");
  EXPECT_EQ(Subject(editor), "W1AW" + kNote);
  EXPECT_EQ(To(editor), GetParam().to);
  // Sorted without regard to case and shown in upper case.
  Lines want = {GetParam().to, "ALL HAMS", "NEWS", "QST QST QST", "SENIOR CITIZENS", "XYL'S"};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(ToList(editor), want);
  // Opening reads the settings but writes nothing.
  EXPECT_FALSE(FileExists("Vantrel.INI"));
}

INSTANTIATE_TEST_SUITE_P(Server, NoSettingsFileTest,
                         ::testing::Values(NoFileCase{"WithBang", "ABC!XYZ", "ABC"},
                                           NoFileCase{"WithoutBang", "Ombrel", "GENERAL DELIVERY"},
                                           NoFileCase{"Empty", "", "GENERAL DELIVERY"},
                                           NoFileCase{"BeginningWithBang", "!XYZ", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComposerDialogTest, OpensWithTheFocusInSubjectAndEveryFieldWhollySelected) {
  SetMainFields("w1aw", "Ombrel");
  PelmoraEditor& editor = OpenComposer();
  EXPECT_EQ(GetFocus(), GetDlgItem(editor.m_hWnd, IDC_COMPOSE_SUBJECT));
  ExpectAllSelected(editor, IDC_COMPOSE_SUBJECT, EM_GETSEL);
  ExpectAllSelected(editor, IDC_COMPOSE_FROM, EM_GETSEL);
  ExpectAllSelected(editor, IDC_COMPOSE_TO, CB_GETEDITSEL);
  // Typing goes over SUBJECT's whole text.
  seam::Type(editor.m_hWnd, IDC_COMPOSE_SUBJECT, "new title");
  EXPECT_EQ(Subject(editor), "NEW TITLE");
}

// ---- opening with a settings file ----

struct FileCase {
  const char* name;
  // Raw file content, line ends included.
  std::string file;  // bytes on disk
  std::string from, to, subject;
  Lines list;
};

class SettingsFileTest : public ComposerDialogTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(SettingsFileTest, ReplacesTheDefaultsWithTheLinesItHas) {
  SetMainFields("w1aw", "ABC!XYZ");
  WriteFile("Vantrel.INI", GetParam().file);
  PelmoraEditor& editor = OpenComposer();
  EXPECT_EQ(From(editor), GetParam().from);
  EXPECT_EQ(To(editor), GetParam().to);
  EXPECT_EQ(Subject(editor), GetParam().subject);
  EXPECT_EQ(ToList(editor), GetParam().list);
}

const std::string k300 = std::string(100, 'A') + std::string(100, 'B') + std::string(100, 'C');
// The explicit length of 21 keeps the NUL and everything after it; built from the literal alone,
// the string would stop at the NUL.
const std::string kNulInFrom("K1\0ABC\r\nNEWS\r\nHI\r\nX\r\n", 21);

INSTANTIATE_TEST_SUITE_P(
    Lines, SettingsFileTest,
    ::testing::Values(FileCase{"Full",
                               "K1ABC\r\nNEWS\r\nHELLO\r\nXYL'S\r\nNEWS\r\n",
                               "K1ABC",
                               "NEWS",
                               "HELLO",
                               {"NEWS", "XYL'S"}},
                      // A file that exists adds no default items, however short.
                      FileCase{"Empty", "", "W1AW", "", "W1AW" + kNote, {}},
                      FileCase{"FirstLineEmpty", "\r\nNEWS\r\nHI\r\n", "", "NEWS", "HI", {}},
                      FileCase{"OneLine", "K1ABC\r\n", "K1ABC", "", "W1AW" + kNote, {}},
                      FileCase{"LfLineEnds", "K1ABC\nNEWS\nHI\nX\n", "K1ABC", "NEWS", "HI", {"X"}},
                      FileCase{
                          "EmptyListLine", "A\r\nB\r\nC\r\nX\r\n\r\nY\r\n", "A", "B", "C", {"", "X", "Y"}},
                      // A NUL byte ends its value; its line still ends at the LF.
                      FileCase{"NulByteInALine", kNulInFrom, "K1", "NEWS", "HI", {"X"}},
                      // FROM takes the first 255 characters, TO the other 45.
                      FileCase{"FirstLineOf300",
                               k300 + "\r\nSUBJ\r\nITEM\r\nMORE\r\n",
                               k300.substr(0, 255),
                               k300.substr(255),
                               "SUBJ",
                               {"ITEM", "MORE"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- closing ----

TEST_F(ComposerDialogTest, CloseWithAToInTheListWritesThreePlusNLines) {
  // The server "Ombrel" has no "!", so the starting TO is GENERAL DELIVERY and the list holds six
  // items.
  SetMainFields("w1aw", "Ombrel");
  PelmoraEditor& editor = OpenComposer();
  // Typed "news" becomes NEWS, which is already in the list, so nothing is added: three field
  // lines plus six items make nine.
  seam::Type(editor.m_hWnd, IDC_COMPOSE_TO, "news");
  seam::PressCloseBox(editor.m_hWnd);
  // The close finishes in queued messages, so they are processed before the file is read.
  seam::ProcessPending();
  EXPECT_EQ(ReadLines("Vantrel.INI"), (Lines{"W1AW", "NEWS", "W1AW" + kNote, "ALL HAMS", "GENERAL DELIVERY",
                                             "NEWS", "QST QST QST", "SENIOR CITIZENS", "XYL'S"}));
  // CR LF line ends, as a text-mode stream writes them.
  EXPECT_EQ(ReadFile("Vantrel.INI").substr(0, 6), "W1AW\r\n");
}

TEST_F(ComposerDialogTest, CloseWithAToNotInTheListAddsItAndTheNextComposerListsIt) {
  SetMainFields("w1aw", "Ombrel");
  PelmoraEditor& first = OpenComposer();
  // K1ABC is not in the list.
  seam::Type(first.m_hWnd, IDC_COMPOSE_TO, "k1abc");
  seam::PressCloseBox(first.m_hWnd);
  seam::ProcessPending();
  const Lines lines = ReadLines("Vantrel.INI");
  // Three field lines, the six list items, then K1ABC added as the last line.
  ASSERT_EQ(lines.size(), 4u + 6u);
  EXPECT_EQ(lines.back(), "K1ABC");

  PelmoraEditor& second = OpenComposer();
  // The next composer reads the new file: TO is K1ABC, and the list shows it sorted in among the
  // others.
  EXPECT_EQ(To(second), "K1ABC");
  EXPECT_EQ(ToList(second), (Lines{"ALL HAMS", "GENERAL DELIVERY", "K1ABC", "NEWS", "QST QST QST",
                                   "SENIOR CITIZENS", "XYL'S"}));
}

TEST_F(ComposerDialogTest, AnEmptyListLineIsWrittenBackAsAnEmptyLine) {
  // This file gives FROM A, TO B, SUBJECT C and the list X, empty, Y.
  WriteFile("Vantrel.INI", "A\r\nB\r\nC\r\nX\r\n\r\nY\r\n");
  PelmoraEditor& editor = OpenComposer();
  seam::PressCloseBox(editor.m_hWnd);
  seam::ProcessPending();
  // The list is written sorted, so the empty item comes first; TO "B" is not in the list, so it is
  // added at the end.
  EXPECT_EQ(ReadLines("Vantrel.INI"), (Lines{"A", "B", "C", "", "X", "Y", "B"}));
}

TEST_F(ComposerDialogTest, AnEmptyToNotInTheListComesBackAsAnEmptyItem) {
  // The second line is empty, so TO is empty and the list holds only X.
  WriteFile("Vantrel.INI", "A\r\n\r\nC\r\nX\r\n");
  PelmoraEditor& first = OpenComposer();
  seam::PressCloseBox(first.m_hWnd);
  seam::ProcessPending();
  // The empty TO is not in the list, so it is written as a final empty line.
  EXPECT_EQ(ReadLines("Vantrel.INI"), (Lines{"A", "", "C", "X", ""}));
  PelmoraEditor& second = OpenComposer();
  // The next composer reads that line back as an empty item, which sorts before X.
  EXPECT_EQ(ToList(second), (Lines{"", "X"}));
}

// The close box, Alt+F4 and the system menu's Close save and destroy the
// window, giving back every window and widget it held; the composer object
// stays, without a window.
enum class CloseBy { CloseBox, AltF4, SystemMenu };

class CloseTest : public ComposerDialogTest, public ::testing::WithParamInterface<CloseBy> {};

TEST_P(CloseTest, SavesTheFieldsAndDestroysTheWindow) {
  // Counted before opening, so equal counts after the close mean the composer gave back everything
  // it created.
  const std::size_t windowsBefore = seam::LiveWindowCount();
  const std::size_t widgetsBefore = seam::LiveWidgetCount();
  PelmoraEditor& editor = OpenComposer();
  const HWND window = editor.m_hWnd;
  seam::Type(editor.m_hWnd, IDC_COMPOSE_FROM, "k1abc");
  switch (GetParam()) {
    case CloseBy::CloseBox:
      seam::PressCloseBox(editor.m_hWnd);
      break;
    case CloseBy::AltF4:
      seam::PressKey(editor.m_hWnd, seam::Key::AltF4);
      break;
    case CloseBy::SystemMenu:
      seam::ChooseSystemCommand(editor.m_hWnd, SC_CLOSE);
      break;
  }
  seam::ProcessPending();
  EXPECT_FALSE(IsWindow(window));
  // The composer object is still reachable; only its window handles have been cleared.
  EXPECT_EQ(editor.m_hWnd, nullptr);
  EXPECT_EQ(editor.m_EditComposeMail.m_hWnd, nullptr);
  EXPECT_EQ(seam::LiveWindowCount(), windowsBefore);
  EXPECT_EQ(seam::LiveWidgetCount(), widgetsBefore);
  const Lines lines = ReadLines("Vantrel.INI");
  ASSERT_FALSE(lines.empty());
  // The save ran before the window went: the first line is the typed FROM, upper-cased.
  EXPECT_EQ(lines[0], "K1ABC");
}

INSTANTIATE_TEST_SUITE_P(Way, CloseTest,
                         ::testing::Values(CloseBy::CloseBox, CloseBy::AltF4, CloseBy::SystemMenu),
                         [](const auto& info) {
                           switch (info.param) {
                             case CloseBy::CloseBox:
                               return std::string("CloseBox");
                             case CloseBy::AltF4:
                               return std::string("AltF4");
                             case CloseBy::SystemMenu:
                               return std::string("SystemMenu");
                           }
                           // Never reached for the three values; it lets every path of the lambda
                           // return.
                           return std::string();
                         });

TEST_F(ComposerDialogTest, EscapeDestroysWithoutSavingAndTheNextComposerHasTheSavedValues) {
  const std::string saved = "K1ABC\r\nNEWS\r\nHELLO\r\nNEWS\r\n";
  WriteFile("Vantrel.INI", saved);
  const std::size_t windowsBefore = seam::LiveWindowCount();
  const std::size_t widgetsBefore = seam::LiveWidgetCount();
  PelmoraEditor& editor = OpenComposer();
  const HWND window = editor.m_hWnd;
  seam::Type(editor.m_hWnd, IDC_COMPOSE_FROM, "changed");
  // Escape is pressed in the FROM field itself and still closes the composer.
  seam::PressKey(GetDlgItem(editor.m_hWnd, IDC_COMPOSE_FROM), seam::Key::Escape);
  seam::ProcessPending();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(seam::LiveWindowCount(), windowsBefore);
  EXPECT_EQ(seam::LiveWidgetCount(), widgetsBefore);
  // The file keeps its bytes exactly: Escape writes nothing, not even the same content.
  EXPECT_EQ(ReadFile("Vantrel.INI"), saved);
  PelmoraEditor& next = OpenComposer();
  EXPECT_EQ(From(next), "K1ABC");
}

TEST_F(ComposerDialogTest, ASaveThatFailsLeavesTheOldSettingsFileAndStillCloses) {
  const std::string saved = "K1ABC\r\nNEWS\r\nHELLO\r\nNEWS\r\n";
  WriteFile("Vantrel.INI", saved);
  PelmoraEditor& editor = OpenComposer();
  seam::Type(editor.m_hWnd, IDC_COMPOSE_FROM, "changed");
  // The failure starts after three bytes, partway through the first line being written.
  seam::FailFileWritesAfter(3);  // the disk fills up inside the first line
  seam::PressCloseBox(editor.m_hWnd);
  seam::ProcessPending();
  // The failures are turned back off before the checks, so the rest of the test and later tests
  // can write.
  seam::FailFileWritesAfter(-1);
  EXPECT_FALSE(editor.IsWindowVisible());
  // The old content is still whole: a save that fails partway leaves the existing settings file as
  // it was.
  EXPECT_EQ(ReadFile("Vantrel.INI"), saved);
}

// Vantrel.INI kept in another folder through a link: two composers closed in
// turn write the file the link names, and the link stays; a link that names
// no file yet gets that file from the first close.
TEST_F(ComposerDialogTest, ALinkedSettingsFileStaysALinkAndTakesEachSave) {
  // Run twice: once with the link's target already present, once with the link naming a file that
  // does not exist yet.
  for (const bool existing : {true, false}) {
    std::filesystem::remove_all(WorkDir() / "keep");
    std::filesystem::remove(WorkDir() / "Vantrel.INI");
    std::filesystem::create_directory(WorkDir() / "keep");
    if (existing) WriteFile("keep/Vantrel.INI", "K1ABC\r\nNEWS\r\nHELLO\r\nNEWS\r\n");
    // A relative target, resolved against the folder the link sits in.
    std::filesystem::create_symlink("keep/Vantrel.INI", WorkDir() / "Vantrel.INI");
    for (const std::string from : {"FIRST", "SECOND"}) {
      PelmoraEditor& editor = OpenComposer();
      seam::Type(editor.m_hWnd, IDC_COMPOSE_FROM, from);
      seam::PressCloseBox(editor.m_hWnd);
      seam::ProcessPending();
      EXPECT_TRUE(std::filesystem::is_symlink(WorkDir() / "Vantrel.INI")) << existing << from;
      EXPECT_EQ(std::filesystem::read_symlink(WorkDir() / "Vantrel.INI"), "keep/Vantrel.INI");
      EXPECT_EQ(ReadLines("keep/Vantrel.INI").at(0), from) << existing;
      // Exactly one entry in keep, so each save wrote straight to the named file and left no
      // second file next to it.
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(WorkDir() / "keep"),
                              std::filesystem::directory_iterator()),
                1)
          << existing << from;
    }
  }
}

TEST_F(ComposerDialogTest, TwoComposersClosedInTurnLeaveTheValuesOfTheLastClosed) {
  PelmoraEditor& a = OpenComposer();
  PelmoraEditor& b = OpenComposer();
  // g_editor points at the composer opened last.
  EXPECT_EQ(g_editor, &b);
  seam::Type(a.m_hWnd, IDC_COMPOSE_FROM, "from a");
  seam::Type(b.m_hWnd, IDC_COMPOSE_FROM, "from b");
  seam::PressCloseBox(b.m_hWnd);
  seam::ProcessPending();
  EXPECT_EQ(ReadLines("Vantrel.INI").at(0), "FROM B");
  seam::PressCloseBox(a.m_hWnd);
  seam::ProcessPending();
  // Each close writes its own fields, so the file holds the values of whichever composer closed
  // last.
  EXPECT_EQ(ReadLines("Vantrel.INI").at(0), "FROM A");
  // Closing the composer opened last leaves g_editor pointing at it.
  EXPECT_EQ(g_editor, &b);
}

TEST_F(ComposerDialogTest, ComposersGoWithTheMainWindowWithoutSaving) {
  PelmoraEditor& editor = OpenComposer();
  const HWND window = editor.m_hWnd;
  // Destroying the main dialog takes the composer window with it.
  DestroyMainDialog();
  seam::ProcessPending();
  EXPECT_FALSE(IsWindow(window));
  // No settings file means the composer was destroyed without saving.
  EXPECT_FALSE(FileExists("Vantrel.INI"));
}

// ---- styles ----

TEST_F(ComposerDialogTest, TextFromAndSubjectUpperCaseTypedAndSetTextAndTheToListShowsUpperCase) {
  PelmoraEditor& editor = OpenComposer();
  // Text that is typed, set with SetWindowText or pasted is shown upper case in every field.
  seam::Type(editor.m_hWnd, IDC_COMPOSE_MAIL, "cq de w1aw");
  EXPECT_EQ(Message(editor), "CQ DE W1AW");
  editor.m_EditComposeFrom.SetWindowText("k1abc");
  EXPECT_EQ(From(editor), "K1ABC");
  editor.m_EditComposeSubject.SetWindowText("hello");
  EXPECT_EQ(Subject(editor), "HELLO");
  seam::SetClipboardText("pasted");
  editor.m_EditComposeMail.SetSel(0, -1);
  editor.m_EditComposeMail.Paste();
  EXPECT_EQ(Message(editor), "PASTED");
  editor.m_ComboComposeTo.AddString("aardvark");
  seam::Type(editor.m_hWnd, IDC_COMPOSE_TO, "zulu");
  EXPECT_EQ(To(editor), "ZULU");
  // An item added in lower case is listed upper case and sorted, so it comes first.
  EXPECT_EQ(ToList(editor).front(), "AARDVARK");
}

// ---- the Edit menu and Quit ----

TEST_F(ComposerDialogTest, ClearAllEmptiesTheTextAndResetsTheFieldsWithoutTouchingTheFile) {
  SetMainFields("w1aw", "ABC!XYZ");
  PelmoraEditor& editor = OpenComposer();
  seam::Type(editor.m_hWnd, IDC_COMPOSE_MAIL, "some text\nmore");
  seam::Type(editor.m_hWnd, IDC_COMPOSE_FROM, "other");
  seam::Type(editor.m_hWnd, IDC_COMPOSE_SUBJECT, "a title");
  seam::Type(editor.m_hWnd, IDC_COMPOSE_TO, "k1abc");
  const Lines listBefore = ToList(editor);
  SetMainFields("n0call", "ABC!XYZ");  // Clear All reads the Mail From now

  seam::ChooseMenuCommand(editor.m_hWnd, ID_EDIT_CLEAR_ALL);

  EXPECT_EQ(Message(editor), "");
  // FROM comes from the main window's Mail From as it is now, not as it was when the composer
  // opened.
  EXPECT_EQ(From(editor), "N0CALL");
  EXPECT_EQ(Subject(editor), "N0CALL" + kNote);
  ExpectAllSelected(editor, IDC_COMPOSE_SUBJECT, EM_GETSEL);
  // TO goes to GENERAL DELIVERY even though the Server "ABC!XYZ" gave ABC when the composer
  // opened.
  EXPECT_EQ(To(editor), "GENERAL DELIVERY");
  ExpectAllSelected(editor, IDC_COMPOSE_TO, CB_GETEDITSEL);
  // The list items stay as they were.
  EXPECT_EQ(ToList(editor), listBefore);
  // The focus ends up in the message text, not in SUBJECT as when the composer first opens.
  EXPECT_EQ(GetFocus(), GetDlgItem(editor.m_hWnd, IDC_COMPOSE_MAIL));
  EXPECT_FALSE(FileExists("Vantrel.INI"));
}

TEST_F(ComposerDialogTest, SelectAllAndCopyAllSelectTheWholeTextAndCopyPutsItOnTheClipboard) {
  PelmoraEditor& editor = OpenComposer();
  seam::Type(editor.m_hWnd, IDC_COMPOSE_MAIL, "first line\nsecond line");
  seam::SetClipboardText("before");

  seam::ChooseMenuCommand(editor.m_hWnd, ID_EDIT_SELECT_ALL);
  EXPECT_EQ(GetFocus(), GetDlgItem(editor.m_hWnd, IDC_COMPOSE_MAIL));
  ExpectAllSelected(editor, IDC_COMPOSE_MAIL, EM_GETSEL);
  // Select All selects and focuses the text but leaves the clipboard alone.
  EXPECT_EQ(seam::ClipboardText(), "before");

  editor.m_EditComposeMail.SetSel(3, 3);
  seam::ChooseMenuCommand(editor.m_hWnd, ID_EDIT_COPY_ALL);
  // Copy All works from a bare caret at 3 and copies the whole text as shown, upper case, with the
  // LF kept.
  EXPECT_EQ(seam::ClipboardText(), "FIRST LINE\nSECOND LINE");
  ExpectAllSelected(editor, IDC_COMPOSE_MAIL, EM_GETSEL);
  EXPECT_EQ(GetFocus(), GetDlgItem(editor.m_hWnd, IDC_COMPOSE_MAIL));
}

TEST_F(ComposerDialogTest, QuitShowsItsBoxAndChangesNothing) {
  PelmoraEditor& editor = OpenComposer();
  seam::Type(editor.m_hWnd, IDC_COMPOSE_MAIL, "kept");
  seam::ChooseMenuCommand(editor.m_hWnd, ID_FILE_QUIT);
  // Quit only shows its message box, owned by the composer.
  pelmora_test::ExpectBox("OnFileQuit", "Menu Select", MB_OK, editor.m_hWnd);
  EXPECT_TRUE(editor.IsWindowVisible());
  EXPECT_EQ(Message(editor), "KEPT");
  // Quit neither closes the composer nor saves the settings.
  EXPECT_FALSE(FileExists("Vantrel.INI"));
}

}  // namespace
