// Tools, Bad Word Search in real composers: each match selected in the
// composer's text and offered in the prompt, in the table's order, and what
// the answers do; the box when nothing was offered; two composers at once.
#include "composer/bad_word_rules.h"
#include "composer/bad_words.h"
#include "bad_word_slots.h"
#include "composer_fixture.h"
#include "support/expect_box.h"

#include <platform/test_seams.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Selection = std::pair<DWORD, DWORD>;

// What one prompt showed when it opened.
struct Prompt {
  // The replacement edit's text at the moment the prompt opens, before any typing; Offered expects
  // this to be the entry itself.
  std::string entry;     // the replacement edit's preset text
  // Start and end from EM_GETSEL, read while the prompt is open, so this is the match the prompt
  // is about.
  Selection selection;   // in the searching composer's text
  // Read from the editor while the prompt is open and compared with SlotOf for the entry.
  int badWordIndex = 0;  // the searching composer's slot number
  bool operator==(const Prompt&) const = default;
};

// Lets gtest print prompts readably when a comparison fails.
void PrintTo(const Prompt& p, std::ostream* os) {
  *os << "{\"" << p.entry << "\", " << p.selection.first << "-" << p.selection.second << ", slot "
      << p.badWordIndex << "}";
}

// The three buttons a test can press in the prompt.
enum class Do { Accept, Replace, Cancel };

// Each test queues one answer per prompt it expects before choosing Search; every prompt that
// opens takes the next queued answer and records what it showed in m_prompts, in order.
class BadWordSearchTest : public composer_test::ComposerFixture {
 protected:
  // DropModalDialogActions returns how many queued answers were never taken, so a search that
  // showed fewer prompts than expected fails here.
  void TearDown() override {
    // Every queued answer was taken by a prompt: no prompt more, none fewer.
    EXPECT_EQ(seam::DropModalDialogActions(), 0u) << "answers left for prompts that never opened";
    ComposerFixture::TearDown();
  }

  static void SetMessage(PelmoraEditor& editor, const std::string& text) {
    SetDlgItemTextA(editor.m_hWnd, IDC_COMPOSE_MAIL, text.c_str());
  }
  static std::string Message(const PelmoraEditor& editor) { return Text(editor, IDC_COMPOSE_MAIL); }
  // EM_GETSEL writes the start and end through the pointers passed as wParam and lParam.
  static Selection SelectionOf(const PelmoraEditor& editor) {
    DWORD start = 0, end = 0;
    SendDlgItemMessageA(editor.m_hWnd, IDC_COMPOSE_MAIL, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                        reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }

  // The answer to the next prompt that opens, recorded as it opens. With
  // Replace, `typed` replaces the preset text first (none: unchanged).
  void Answer(PelmoraEditor& editor, Do what, std::optional<std::string> typed = std::nullopt) {
    // The editor is captured by reference and must outlive the prompt; state is read before any
    // button is pressed, so the record shows the prompt as it opened.
    seam::AtNextModalDialog([this, &editor, what, typed](HWND prompt) {
      Prompt p;
      p.entry = seam::ControlText(prompt, IDC_BAD_WORD_REPLACEMENT);
      p.selection = SelectionOf(editor);
      p.badWordIndex = editor.m_badWordIndex;
      m_prompts.push_back(p);
      switch (what) {
        case Do::Accept:
          seam::Click(prompt, IDC_BAD_WORD_ACCEPT);
          break;
        case Do::Cancel:
          seam::Click(prompt, IDCANCEL);
          break;
        case Do::Replace:
          // With no typed text, the preset text, which is the matched entry, is submitted as it
          // is.
          if (typed) seam::Type(prompt, IDC_BAD_WORD_REPLACEMENT, *typed);
          // IDOK is the prompt's Replace button.
          seam::Click(prompt, IDOK);
          break;
      }
    });
  }
  void AcceptAll(PelmoraEditor& editor, int count) {
    for (int i = 0; i < count; ++i) Answer(editor, Do::Accept);
  }

  // Runs the search through the composer's Tools menu command, the same way the operator would.
  static void Search(PelmoraEditor& editor) {
    seam::ChooseMenuCommand(editor.m_hWnd, ID_TOOLS_BAD_WORD_SEARCH);
  }

  // The prompt a match should show: Offered("TWAT", 4) gives entry "TWAT", selection 4 to 8 and
  // the slot SlotOf finds for "TWAT".
  static Prompt Offered(const char* entry, DWORD start) {
    return {entry, {start, start + static_cast<DWORD>(std::string(entry).size())}, SlotOf(entry)};
  }

  std::vector<Prompt> m_prompts;
};

// With no prompt opened, the search ends with the results box owned by the composer.
TEST_F(BadWordSearchTest, AnEmptyTextSaysNoBadWordsFound) {
  PelmoraEditor& editor = OpenComposer();
  SetMessage(editor, "");
  Search(editor);
  EXPECT_TRUE(m_prompts.empty());
  pelmora_test::ExpectBox("No bad words found", "Bad Word Search Results", MB_OK, editor.m_hWnd);
}

TEST_F(BadWordSearchTest, ABadWordAtPositionZeroIsSelectedFromZero) {
  PelmoraEditor& editor = OpenComposer();
  SetMessage(editor, "TWAT OF A DAY");
  Answer(editor, Do::Accept);
  Search(editor);
  EXPECT_EQ(m_prompts, std::vector<Prompt>{Offered("TWAT", 0)});
  pelmora_test::ExpectNoBox();
  // The composer keeps the last selection and the focus in its text.
  EXPECT_EQ(SelectionOf(editor), (Selection{0, 4}));
  EXPECT_EQ(GetFocus(), editor.m_EditComposeMail.m_hWnd);
}

TEST_F(BadWordSearchTest, TheSameWordTwiceLeftToRightBeforeTheNextSlot) {
  PelmoraEditor& editor = OpenComposer();
  SetMessage(editor, "PISS TWAT PISS");
  // Both PISS matches, at 0 and 10, come before TWAT at 5, because PISS's slot comes first and
  // each slot is walked left to right.
  AcceptAll(editor, 3);
  Search(editor);
  EXPECT_EQ(m_prompts, (std::vector<Prompt>{Offered("PISS", 0), Offered("PISS", 10), Offered("TWAT", 5)}));
  EXPECT_EQ(Message(editor), "PISS TWAT PISS");
  pelmora_test::ExpectNoBox();
}

TEST_F(BadWordSearchTest, AWordInsideALongerWordIsOffered) {
  PelmoraEditor& editor = OpenComposer();
  // TWAT starts at 4 inside SPLITWATTAGE; no word boundaries are required.
  SetMessage(editor, "SPLITWATTAGE");
  Answer(editor, Do::Accept);
  Search(editor);
  EXPECT_EQ(m_prompts, std::vector<Prompt>{Offered("TWAT", 4)});
}

TEST_F(BadWordSearchTest, AnEntryEndingInABlankIsNotOfferedAtTheVeryEnd) {
  PelmoraEditor& editor = OpenComposer();
  // With no character after "ASS", the entry "ASS " cannot match, so nothing is offered.
  SetMessage(editor, "YOU ASS");
  Search(editor);
  EXPECT_TRUE(m_prompts.empty());
  // Taking the one box here keeps it from counting against the second search's ExpectNoBox.
  ASSERT_EQ(seam::TakeMessageBoxes().size(), 1u);

  SetMessage(editor, "YOU ASS NOW");
  Answer(editor, Do::Accept);
  Search(editor);
  // With " NOW" following, "ASS " matches at 4 with length 4, the blank included in the selection.
  EXPECT_EQ(m_prompts, std::vector<Prompt>{Offered("ASS ", 4)});
  pelmora_test::ExpectNoBox();
}

TEST_F(BadWordSearchTest, CancelAtTheFirstPromptEndsTheSearchWithoutABox) {
  PelmoraEditor& editor = OpenComposer();
  SetMessage(editor, "PISS TWAT PISS");
  // Only this one answer is queued; queuing more would fail TearDown, because Cancel opens no
  // further prompt.
  Answer(editor, Do::Cancel);
  Search(editor);
  EXPECT_EQ(m_prompts, std::vector<Prompt>{Offered("PISS", 0)});
  EXPECT_EQ(Message(editor), "PISS TWAT PISS");
  pelmora_test::ExpectNoBox();
}

TEST_F(BadWordSearchTest, OneStretchIsOfferedOnceForEachEntryInIt) {
  PelmoraEditor& editor = OpenComposer();
  SetMessage(editor, "YOU MOTHERFUCKER");
  AcceptAll(editor, 3);
  Search(editor);
  EXPECT_EQ(m_prompts,
            (std::vector<Prompt>{Offered("FUCK", 10), Offered("FUCKER", 10), Offered("MOTHERFUCKER", 4)}));
  EXPECT_EQ(Message(editor), "YOU MOTHERFUCKER");
}

// Three queued Replaces with nothing typed: every match is replaced by itself, the text stays the
// same and the search still reaches all three matches.
TEST_F(BadWordSearchTest, ReplaceWithThePresetTextChangesNothingAndGoesOn) {
  PelmoraEditor& editor = OpenComposer();
  SetMessage(editor, "PISS TWAT PISS");
  for (int i = 0; i < 3; ++i) Answer(editor, Do::Replace);
  Search(editor);
  EXPECT_EQ(m_prompts, (std::vector<Prompt>{Offered("PISS", 0), Offered("PISS", 10), Offered("TWAT", 5)}));
  EXPECT_EQ(Message(editor), "PISS TWAT PISS");
}

TEST_F(BadWordSearchTest, ReplaceWithAnEmptiedEditDeletesTheMatch) {
  PelmoraEditor& editor = OpenComposer();
  SetMessage(editor, "PISS TWAT PISS");
  Answer(editor, Do::Replace, "");
  Answer(editor, Do::Replace, "");
  Answer(editor, Do::Replace, "");
  Search(editor);
  // The text shrinks under the search: TWAT is found where it now stands.
  EXPECT_EQ(m_prompts, (std::vector<Prompt>{Offered("PISS", 0), Offered("PISS", 6), Offered("TWAT", 1)}));
  EXPECT_EQ(Message(editor), "  ");
}

TEST_F(BadWordSearchTest, ReplacingTenCharactersByFourSearchesOnTenAfterTheMatch) {
  PelmoraEditor& editor = OpenComposer();
  // After "WXYZ" the next look for the entry starts at 10, inside the second
  // copy, which is therefore not offered.
  SetMessage(editor, "ARSEBANDITARSEBANDIT ARSEBANDIT");
  Answer(editor, Do::Replace, "wxyz");
  Answer(editor, Do::Replace, "wxyz");
  Search(editor);
  EXPECT_EQ(m_prompts, (std::vector<Prompt>{Offered("ARSEBANDIT", 0), Offered("ARSEBANDIT", 15)}));
  EXPECT_EQ(Message(editor), "WXYZARSEBANDIT WXYZ");
}

TEST_F(BadWordSearchTest, AcceptThroughoutLeavesTheTextAndShowsNoBox) {
  PelmoraEditor& editor = OpenComposer();
  const std::string text = "EAT SHIT, YOU BASTARDS\r\nKISS MY ASS ";
  SetMessage(editor, text);
  // EAT SHIT, SHIT, BASTARD, BASTARDS, KISS MY ASS, ASS.
  AcceptAll(editor, 6);
  Search(editor);
  // Positions count the CR LF as two characters: BASTARD starts at 14, KISS at 24 and "ASS " at
  // 32. The order is the slot order, which is ascending byte order.
  EXPECT_EQ(m_prompts,
            (std::vector<Prompt>{Offered("ASS ", 32), Offered("BASTARD", 14), Offered("BASTARDS", 14),
                                 Offered("EAT SHIT", 0), Offered("KISS MY ASS", 24), Offered("SHIT", 4)}));
  EXPECT_EQ(Message(editor), text);
  pelmora_test::ExpectNoBox();
}

TEST_F(BadWordSearchTest, PositionsAreThoseOfTheTextWithoutSoftBreaks) {
  PelmoraEditor& editor = OpenComposer();
  // 81 characters: the text wraps before "TWAT".
  const std::string text = std::string(70, 'X') + " WORDS TWAT";
  SetMessage(editor, text);
  // FmtLines(TRUE) makes the edit put soft breaks into the text it returns, so Message differs
  // from the text set.
  editor.m_EditComposeMail.FmtLines(TRUE);
  ASSERT_NE(Message(editor), text) << "the text should wrap and carry a soft break";
  Answer(editor, Do::Accept);
  Search(editor);
  // The offer still says 77, so the search sees positions without the soft breaks.
  EXPECT_EQ(m_prompts, std::vector<Prompt>{Offered("TWAT", 77)});
  // Soft breaks stay off afterwards.
  EXPECT_EQ(Message(editor), text);
}

TEST_F(BadWordSearchTest, EachOfTwoComposersSearchesAndReplacesInItsOwnText) {
  PelmoraEditor& first = OpenComposer();
  PelmoraEditor& second = OpenComposer();
  // g_editor points at the composer opened last, yet the search in the first composer must act on
  // the first composer's own text.
  ASSERT_EQ(g_editor, &second);
  SetMessage(first, "OLD TWAT");
  SetMessage(second, "PISS OFF");

  Answer(first, Do::Replace, "CHAP");
  Search(first);
  EXPECT_EQ(m_prompts, std::vector<Prompt>{Offered("TWAT", 4)});
  EXPECT_EQ(Message(first), "OLD CHAP");
  EXPECT_EQ(Message(second), "PISS OFF");

  // Cleared so the second search's prompts are compared alone.
  m_prompts.clear();
  Answer(second, Do::Replace, "BUZZ");
  Search(second);
  EXPECT_EQ(m_prompts, std::vector<Prompt>{Offered("PISS", 0)});
  EXPECT_EQ(Message(second), "BUZZ OFF");
  EXPECT_EQ(Message(first), "OLD CHAP");
}

TEST_F(BadWordSearchTest, AFullTextWithoutAMatchIsSearchedWellUnderASecond) {
  PelmoraEditor& editor = OpenComposer();
  std::string text;
  while (text.size() < 31999) text += "CQ CQ DE W1AW QTH NEWINGTON ";
  text.resize(31999);
  SetMessage(editor, text);
  ASSERT_EQ(Message(editor).size(), 31999u);
  const auto start = std::chrono::steady_clock::now();
  Search(editor);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(m_prompts.empty());
  // One box, the "nothing found" result, since no prompt opened.
  EXPECT_EQ(seam::TakeMessageBoxes().size(), 1u);
  // Typically a few milliseconds; the bound leaves room for a loaded machine
  // and the sanitizers.
  EXPECT_LT(elapsed, std::chrono::seconds(1))
      << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms";
  // Stores the time in the test report as a property, so slow runs can be followed over time.
  RecordProperty("search_ms",
                 static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
}

}  // namespace
