// Lending the main dialog's fields: the operator's own text is what a save
// sees while a field is lent, nested lendings keep the earliest own text,
// and every way out sets the field back.
#include "app/lent_field.h"
#include "app/pelmora_dlg.h"
#include "res/resource.h"
#include "support/main_dialog_fixture.h"

#include <platform/test_seams.h>

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using LentFieldTest = pelmora_test::MainDialogFixture;

std::string OwnText(const CPelmoraDlg& dlg, const CWnd& field) {
  std::array<char, kTextSize> text{};
  text.fill('x');
  dlg.m_lentFields.OwnText(field, text);
  return text.data();
}

TEST_F(LentFieldTest, NestedLendingsKeepTheOperatorsTextAndGiveItBackOnEveryWayOut) {
  CPelmoraDlg& dlg = Dialog();
  const auto shown = [&](int id) { return seam::ControlText(Window(), id); };
  dlg.m_ComboServer.SetWindowText("BOX 1");
  dlg.m_EditMailFrom.SetWindowText("K1ABC");
  dlg.m_EditSubject.SetWindowText("Default subject");
  {
    LentField server(dlg.m_lentFields, dlg.m_ComboServer);
    server.Show("ALL_HAMS!BOX_1");
    {
      // A field lent again while it is lent: the save still sees the first
      // lending's own text.
      LentField again(dlg.m_lentFields, dlg.m_ComboServer);
      EXPECT_STREQ(again.OwnText(), "ALL_HAMS!BOX_1");
      again.Show("OTHER");
      LentField subject(dlg.m_lentFields, dlg.m_EditSubject);
      subject.Show("FIRST");
      EXPECT_EQ(OwnText(dlg, dlg.m_ComboServer), "BOX 1");
      EXPECT_EQ(OwnText(dlg, dlg.m_EditSubject), "Default subject");
      // A field not lent is saved as it shows.
      EXPECT_EQ(OwnText(dlg, dlg.m_EditMailFrom), "K1ABC");
      subject.GiveBack();
      EXPECT_EQ(shown(IDC_SUBJECT), "Default subject");
      // Given back once: the operator's later text stays.
      dlg.m_EditSubject.SetWindowText("Typed after");
      subject.GiveBack();
      EXPECT_EQ(shown(IDC_SUBJECT), "Typed after");
      EXPECT_EQ(OwnText(dlg, dlg.m_EditSubject), "Typed after");
      EXPECT_EQ(OwnText(dlg, dlg.m_ComboServer), "BOX 1");
    }  // `again` ends here, without GiveBack
    EXPECT_EQ(shown(IDC_SERVER), "ALL_HAMS!BOX_1");
    EXPECT_EQ(OwnText(dlg, dlg.m_ComboServer), "BOX 1");
  }
  EXPECT_EQ(shown(IDC_SERVER), "BOX 1");
  dlg.m_ComboServer.SetWindowText("TYPED");
  EXPECT_EQ(OwnText(dlg, dlg.m_ComboServer), "TYPED");
}

}  // namespace
