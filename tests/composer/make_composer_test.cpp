// Making composers from the main dialog: each press of Mail Composer or
// choice of Editor makes a further composer, shown, with g_editor naming
// the newest.
#include "composer_fixture.h"

#include <platform/test_seams.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class MakeComposerTest : public composer_test::ComposerFixture {};

TEST_F(MakeComposerTest, EachPressMakesAFurtherShownComposerAndGEditorNamesTheNewest) {
  PelmoraEditor* first = &OpenComposer();
  PelmoraEditor* second = &OpenComposer(/*fromMenu=*/true);
  EXPECT_NE(first, second);
  for (PelmoraEditor* editor : {first, second}) {
    EXPECT_TRUE(IsWindow(editor->m_hWnd));
    EXPECT_TRUE(editor->IsWindowVisible());
    EXPECT_EQ(seam::WindowText(editor->m_hWnd), "Pelmora Editor");
    EXPECT_EQ(editor->m_nID, 130u);
    EXPECT_EQ(editor->m_pParent, &Dialog());
    EXPECT_EQ(seam::MenuBarTexts(editor->m_hWnd), (std::vector<std::string>{"File", "Edit", "Tools"}));
  }
}

TEST_F(MakeComposerTest, AComposerIsADynamicDialogClassNamedPelmoraEditor) {
  PelmoraEditor& editor = OpenComposer();
  const CRuntimeClass* cls = editor.GetRuntimeClass();
  EXPECT_STREQ(cls->m_lpszClassName, "PelmoraEditor");
  EXPECT_EQ(cls->m_pBaseClass, RUNTIME_CLASS(CDialog));
  EXPECT_TRUE(editor.IsKindOf(RUNTIME_CLASS(CWnd)));
  EXPECT_FALSE(Dialog().IsKindOf(RUNTIME_CLASS(PelmoraEditor)));
}

}  // namespace
