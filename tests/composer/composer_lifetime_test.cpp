// A closed composer gives its window back: after Escape or the close box
// every window and widget it held is gone, its handle stays stale for the
// rest of the run, the resident memory does not grow with each cycle, and a
// command of the composer that is pumping when it closes finishes without
// touching what was freed.
#include "support/sanitizer_build.h"
#include "composer_fixture.h"
#include "support/editor_cycles.h"
#include "support/row_name.h"

#include <platform/test_seams.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace composer_test {
namespace {

using pelmora_test::ComposerEnd;

class ComposerLifetimeTest : public ComposerFixture {
 protected:
  // One cycle as the operator makes it; the composer object is the test's.
  void Cycle(ComposerEnd end) {
    PelmoraEditor* before = g_editor;
    pelmora_test::ComposerCycle(Window(), end);
    ASSERT_NE(g_editor, before);
    cycled_.emplace_back(g_editor);
  }

 private:
  std::vector<std::unique_ptr<PelmoraEditor>> cycled_;
};

TEST_F(ComposerLifetimeTest, ManyClosedComposersLeaveNoWindowAndANewOneOpensAsTheFirstDid) {
  const std::size_t windowsBefore = seam::LiveWindowCount();
  const std::size_t widgetsBefore = seam::LiveWidgetCount();
  const std::size_t topLevelBefore = seam::TopLevelWindows().size();
  std::set<HWND> handles;
  constexpr int kCycles = 40;
  for (int i = 0; i < kCycles; ++i) {
    PelmoraEditor& editor = OpenComposer();
    const HWND window = editor.m_hWnd;
    ASSERT_TRUE(IsWindowVisible(window)) << i;
    // A handle is given out once in a run: no later composer has an
    // earlier one's.
    EXPECT_TRUE(handles.insert(window).second) << i;
    seam::Type(window, IDC_COMPOSE_MAIL, "CQ CQ DE K1ABC");
    seam::Type(window, IDC_COMPOSE_FROM, "k1abc " + std::to_string(i));
    if (i % 2 == 0) {
      seam::PressKey(GetDlgItem(window, IDC_COMPOSE_MAIL), seam::Key::Escape);
    } else {
      seam::PressCloseBox(window);
    }
    seam::ProcessPending();
    EXPECT_FALSE(IsWindow(window)) << i;
    EXPECT_EQ(seam::LiveWindowCount(), windowsBefore) << i;
    EXPECT_EQ(seam::LiveWidgetCount(), widgetsBefore) << i;
    EXPECT_EQ(seam::TopLevelWindows().size(), topLevelBefore) << i;
  }
  for (HWND old : handles) EXPECT_FALSE(IsWindow(old));

  // The last close saved its FROM; Escape before it saved nothing.
  PelmoraEditor& next = OpenComposer();
  EXPECT_TRUE(IsWindowVisible(next.m_hWnd));
  EXPECT_EQ(seam::WindowText(next.m_hWnd), "Pelmora Editor");
  EXPECT_EQ(From(next), "K1ABC " + std::to_string(kCycles - 1));
  EXPECT_EQ(Message(next), "");
  EXPECT_EQ(GetFocus(), GetDlgItem(next.m_hWnd, IDC_COMPOSE_SUBJECT));
  EXPECT_FALSE(handles.contains(next.m_hWnd));
}

// Quit's box is owned by the composer; closing the composer while it is
// open (the scripted box, or Qt's real one) ends neither badly.
struct OwnBoxCase {
  const char* name;
  bool qtBox;
};

class ClosedUnderItsBoxTest : public ComposerLifetimeTest,
                              public ::testing::WithParamInterface<OwnBoxCase> {};

TEST_P(ClosedUnderItsBoxTest, SavesAndTheBoxEndsNormally) {
  PelmoraEditor& editor = OpenComposer();
  const HWND window = editor.m_hWnd;
  seam::Type(window, IDC_COMPOSE_FROM, "boxed");
  const auto close = [window] {
    seam::PressCloseBox(window);
    seam::ProcessPending();
    EXPECT_FALSE(IsWindow(window));
  };
  if (GetParam().qtBox) {
    seam::PresentNextMessageBoxWithQt([close](QMessageBox& box) {
      close();
      ASSERT_NE(box.button(QMessageBox::Ok), nullptr);
      box.button(QMessageBox::Ok)->click();
    });
  } else {
    seam::WhileNextMessageBoxOpen(close);
  }
  seam::ChooseMenuCommand(window, ID_FILE_QUIT);
  seam::ProcessPending();
  const auto boxes = seam::TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "OnFileQuit");
  EXPECT_EQ(boxes[0].result, IDOK);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(ReadLines("Vantrel.INI").at(0), "BOXED");
}

INSTANTIATE_TEST_SUITE_P(Box, ClosedUnderItsBoxTest,
                         ::testing::Values(OwnBoxCase{"Scripted", false}, OwnBoxCase{"Qt", true}), RowName());

// The bad-word search pumps before each prompt and runs each prompt's loop;
// a composer closed in either ends the search there, with no prompt for a
// window that is gone.
struct ClosedSearchCase {
  const char* name;
  bool inPrompt;  // else in the pump before the first prompt
};

class ClosedSearchTest : public ComposerLifetimeTest,
                         public ::testing::WithParamInterface<ClosedSearchCase> {};

TEST_P(ClosedSearchTest, EndsTheSearchWithoutAnotherPrompt) {
  PelmoraEditor& editor = OpenComposer();
  const HWND window = editor.m_hWnd;
  editor.m_EditComposeMail.SetWindowText("DAMN THE RAIN, DAMN THE WIND");
  seam::Type(window, IDC_COMPOSE_FROM, "searching");
  int prompts = 0;
  if (GetParam().inPrompt) {
    seam::AtNextModalDialog([&prompts, window](HWND prompt) {
      ++prompts;
      seam::PressCloseBox(window);
      seam::ProcessPending();
      EXPECT_FALSE(IsWindow(window));
      // Replace reaches a text that is gone.
      seam::Click(prompt, IDOK);
    });
  } else {
    seam::PostTask([window] { seam::PressCloseBox(window); });
  }
  // Would drive a further prompt; none opens.
  seam::AtNextModalDialog([&prompts](HWND prompt) {
    ++prompts;
    seam::Click(prompt, IDCANCEL);
  });
  seam::ChooseMenuCommand(window, ID_TOOLS_BAD_WORD_SEARCH);
  seam::ProcessPending();
  EXPECT_EQ(prompts, GetParam().inPrompt ? 1 : 0);
  EXPECT_EQ(seam::DropModalDialogActions(), 1u);
  EXPECT_TRUE(seam::TakeMessageBoxes().empty());
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(ReadLines("Vantrel.INI").at(0), "SEARCHING");
}

INSTANTIATE_TEST_SUITE_P(When, ClosedSearchTest,
                         ::testing::Values(ClosedSearchCase{"InThePumpBeforeThePrompt", false},
                                           ClosedSearchCase{"InThePromptsLoop", true}),
                         RowName());

// Resident memory over many cycles after a warm-up: a closed composer's
// window, widgets and texts are given back, and the picture editor's
// cycles stay as small as they were. The sanitizer's allocator keeps freed
// memory in quarantine, so only the plain build can measure this.
struct GrowthCase {
  const char* name;
  int kind;  // 0: composer with Escape, 1: composer with the close box, 2: picture editor
};

class CycleGrowthTest : public ComposerLifetimeTest, public ::testing::WithParamInterface<GrowthCase> {};

TEST_P(CycleGrowthTest, GrowsByAtMostFiftyKiBPerCycle) {
  if (pelmora_test::kUnderAddressSanitizer) {
    GTEST_SKIP() << "the sanitizer's allocator holds freed memory back";
  }
  WriteFile("PICTURE.txt", "RYRYRYRYRY\r\nTHE QUICK BROWN FOX\r\n");
  Dialog().m_ListQueue.AddString("PICTURE.txt");
  Dialog().m_ListQueue.SetCurSel(0);
  constexpr int kWarmup = 10;
  constexpr int kCycles = 40;
  constexpr double kMostKiBPerCycle = 50.0;
  const int kind = GetParam().kind;
  const pelmora_test::CycleGrowth growth = pelmora_test::MeasureCycles(kWarmup, kCycles, [this, kind] {
    if (kind == 2) {
      pelmora_test::PictureEditorCycle(Window());
    } else {
      Cycle(kind == 0 ? ComposerEnd::Escape : ComposerEnd::CloseBox);
    }
  });
  ASSERT_GT(growth.warmKiB, 0);
  EXPECT_LE(growth.PerCycleKiB(), kMostKiBPerCycle) << growth.warmKiB << " KiB after the warm-up, "
                                                    << growth.endKiB << " KiB after " << kCycles << " cycles";
}

INSTANTIATE_TEST_SUITE_P(Cycle, CycleGrowthTest,
                         ::testing::Values(GrowthCase{"ComposerEscape", 0}, GrowthCase{"ComposerCloseBox", 1},
                                           GrowthCase{"PictureEditor", 2}),
                         RowName());

}  // namespace
}  // namespace composer_test
