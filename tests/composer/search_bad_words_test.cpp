// The replacement prompt on real widgets: what it shows, and what Replace,
// Accept, Cancel, Enter, Escape and the close box do to the searching
// window's text. The main dialog's Mail From edit stands in for the text.
#include "app/pelmora_dlg.h"
#include "composer/bad_word_rules.h"
#include "composer/bad_words.h"
#include "bad_word_slots.h"
#include "composer/search_bad_words.h"
#include "res/pelmora_resources.h"
#include "res/resource.h"
#include "support/main_dialog_fixture.h"

#include <platform/test_seams.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using pelmora_test::MainDialogFixture;

constexpr char kText[] = "HELLO FUCK WORLD";

class SearchBadWordsTest : public MainDialogFixture {
 protected:
  // The searching window's text with "FUCK" selected in it.
  void SetUp() override {
    // The base setup must run first so that the main dialog and its Mail From edit exist before
    // their text and selection are set.
    MainDialogFixture::SetUp();
    SetWindowTextA(Searched(), kText);
    // EM_SETSEL 6,10 selects "FUCK", where the start is inclusive and the end exclusive. The
    // prompt's Replace writes over exactly this selection, so every expected result below has the
    // form "HELLO " + replacement + " WORLD".
    SendMessageA(Searched(), EM_SETSEL, 6, 10);
  }

  // The searched window is the main dialog's own edit, so the prompt acts on a real control rather
  // than on a string.
  HWND Searched() const { return Dialog().m_EditMailFrom.m_hWnd; }
  std::string SearchedText() const { return seam::WindowText(Searched()); }

  // Runs a prompt for slot `slot`; `script` runs inside its loop.
  INT_PTR RunPrompt(int slot, const std::function<void(HWND prompt)>& script) {
    // The slot is stored in the fixture first, and that member is what the prompt's constructor
    // receives.
    m_index = slot;
    // The script must be registered before DoModal, because DoModal blocks until the prompt ends.
    // The script itself has to end the prompt, or the call never returns.
    seam::AtNextModalDialog(script);
    SearchBadWords prompt(nullptr, m_index, Dialog().m_EditMailFrom);
    // The tests below expect one of kBadWordReplace, kBadWordAccept or kBadWordCancel here,
    // depending on how the prompt was ended.
    return prompt.DoModal();
  }

  int m_index = 0;
};

TEST_F(SearchBadWordsTest, ShowsTheEntryOfTheSearchedSlotSelectedAndFocused) {
  std::string caption, text, label;
  // The 99 sentinels make an EM_GETSEL that never wrote its values fail the 0 and 12 checks
  // instead of passing them by chance.
  DWORD start = 99, end = 99;
  bool focused = false;
  // The "MOTHERFUCKER" slot presets a 12-character entry, so a fully selected edit reports the
  // span 0 to 12.
  const INT_PTR result = RunPrompt(SlotOf("MOTHERFUCKER"), [&](HWND prompt) {
    caption = seam::WindowText(prompt);
    text = seam::ControlText(prompt, IDC_BAD_WORD_REPLACEMENT);
    label = seam::ControlText(prompt, IDOK) + "|" + seam::ControlText(prompt, IDC_BAD_WORD_ACCEPT) + "|" +
            seam::ControlText(prompt, IDCANCEL);
    HWND edit = GetDlgItem(prompt, IDC_BAD_WORD_REPLACEMENT);
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    focused = GetFocus() == edit;
    // Accept ends the loop without touching the searched text, which is why that text is checked
    // as unchanged afterwards.
    seam::Click(prompt, IDC_BAD_WORD_ACCEPT);
  });
  EXPECT_EQ(result, kBadWordAccept);
  EXPECT_EQ(caption, "Search for Bad Word");
  EXPECT_EQ(text, "MOTHERFUCKER");
  EXPECT_EQ(label, "Replace|Accept|Cancel");
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 12u);
  EXPECT_TRUE(focused);
  EXPECT_EQ(SearchedText(), kText);
}

// Each case pairs one way of ending the prompt with the result DoModal should give and the
// searched text expected afterwards.
struct EndCase {
  const char* name;
  std::function<void(HWND prompt)> end;  // after typing "darn" into the prompt
  INT_PTR result;
  const char* textAfter;
};

class SearchBadWordsEndTest : public SearchBadWordsTest, public ::testing::WithParamInterface<EndCase> {};

// Every case types "darn" first. The Replace paths therefore give "HELLO DARN WORLD" through the
// edit's upper-casing, and every other path leaves kText as it was.
TEST_P(SearchBadWordsEndTest, EndsAsAnswered) {
  const EndCase& c = GetParam();
  const INT_PTR result = RunPrompt(SlotOf("FUCK"), [&](HWND prompt) {
    seam::Type(prompt, IDC_BAD_WORD_REPLACEMENT, "darn");
    c.end(prompt);
  });
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(SearchedText(), c.textAfter);
  // No current modal dialog confirms that the prompt's loop really ended, rather than merely
  // returning a value.
  EXPECT_EQ(seam::CurrentModalDialog(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SearchBadWordsEndTest,
    ::testing::Values(
        // The edit upper-cases what is typed; the replacement is not undoable.
        EndCase{"Replace", [](HWND p) { seam::Click(p, IDOK); }, kBadWordReplace, "HELLO DARN WORLD"},
        EndCase{"EnterIsReplace",
                [](HWND p) { seam::PressKey(GetDlgItem(p, IDC_BAD_WORD_REPLACEMENT), seam::Key::Enter); },
                kBadWordReplace, "HELLO DARN WORLD"},
        EndCase{"Accept", [](HWND p) { seam::Click(p, IDC_BAD_WORD_ACCEPT); }, kBadWordAccept, kText},
        EndCase{"Cancel", [](HWND p) { seam::Click(p, IDCANCEL); }, kBadWordCancel, kText},
        EndCase{"EscapeIsCancel",
                [](HWND p) { seam::PressKey(GetDlgItem(p, IDC_BAD_WORD_REPLACEMENT), seam::Key::Escape); },
                kBadWordCancel, kText},
        EndCase{"CloseBoxIsCancel", [](HWND p) { seam::PressCloseBox(p); }, kBadWordCancel, kText}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(SearchBadWordsTest, ReplaceWithTheEditEmptiedDeletesTheMatch) {
  const INT_PTR result = RunPrompt(SlotOf("FUCK"), [](HWND prompt) {
    seam::Type(prompt, IDC_BAD_WORD_REPLACEMENT, "");
    seam::Click(prompt, IDOK);
  });
  EXPECT_EQ(result, kBadWordReplace);
  // With an empty replacement, the selected "FUCK" is removed and the two spaces around it meet.
  EXPECT_EQ(SearchedText(), "HELLO  WORLD");
}

TEST_F(SearchBadWordsTest, ReplaceWithThePresetTextChangesNothing) {
  // The "FUCK" slot presets "FUCK" itself, so replacing the selection with it restores the same
  // text.
  const INT_PTR result = RunPrompt(SlotOf("FUCK"), [](HWND prompt) { seam::Click(prompt, IDOK); });
  EXPECT_EQ(result, kBadWordReplace);
  EXPECT_EQ(SearchedText(), kText);
}

TEST_F(SearchBadWordsTest, AReplacementLongerThan255CharactersIsCut) {
  const std::string typed(300, 'X');
  RunPrompt(SlotOf("FUCK"), [&](HWND prompt) {
    seam::Type(prompt, IDC_BAD_WORD_REPLACEMENT, typed);
    seam::Click(prompt, IDOK);
  });
  // Of the 300 typed characters only the first 255 reach the searched text.
  EXPECT_EQ(SearchedText(), "HELLO " + std::string(255, 'X') + " WORLD");
}

TEST(SearchBadWordsTemplateTest, IsTemplate132) {
  const DialogTemplate* found = nullptr;
  for (const DialogTemplate& d : PelmoraResources().dialogs) {
    if (d.id == 132) found = &d;
  }
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(found->caption, "Search for Bad Word");
  EXPECT_STREQ(found->fontName, "Courier New");
  EXPECT_EQ(found->pointSize, 9);
  EXPECT_EQ(found->cx, 171);
  EXPECT_EQ(found->cy, 69);
  const DWORD frame = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  // The frame bits are compared under a mask, so other style bits may also be set without failing
  // the check.
  EXPECT_EQ(found->style & frame, frame);
  EXPECT_EQ(found->style & WS_VISIBLE, 0u);
  EXPECT_EQ(found->menuId, 0);
  ASSERT_EQ(found->items.size(), 5u);
  // Template order is the tab order: Replace, Cancel, Accept, label, edit.
  const int ids[] = {IDOK, IDCANCEL, 1016, -1, 1018};
  // Each row is x, y, cx and cy in dialog units, in the same order as ids.
  const short rects[][4] = {
      {7, 48, 50, 14}, {113, 48, 50, 14}, {60, 48, 50, 14}, {39, 14, 84, 8}, {7, 27, 157, 14}};
  for (std::size_t i = 0; i < 5; ++i) {
    const DialogItemTemplate& item = found->items[i];
    EXPECT_EQ(item.id, ids[i]) << i;
    EXPECT_EQ(item.x, rects[i][0]) << i;
    EXPECT_EQ(item.y, rects[i][1]) << i;
    EXPECT_EQ(item.cx, rects[i][2]) << i;
    EXPECT_EQ(item.cy, rects[i][3]) << i;
    // Every item except the label at index 3 is a tab stop.
    EXPECT_EQ((item.style & WS_TABSTOP) != 0, i != 3) << i;
  }
  EXPECT_EQ(found->items[0].style & BS_DEFPUSHBUTTON, BS_DEFPUSHBUTTON);
  const DWORD editStyle = WS_BORDER | ES_UPPERCASE | ES_AUTOHSCROLL | ES_NOHIDESEL;
  EXPECT_EQ(found->items[4].style & editStyle, editStyle);
  // WS_GROUP on the label starts a new group, separating the buttons from the edit.
  EXPECT_EQ(found->items[3].style & WS_GROUP, WS_GROUP);
  EXPECT_STREQ(found->items[3].text, "Type in Replacement Text String");
}

}  // namespace
