// Composer tests: the real main dialog in a fresh working directory, and
// composers made through its Mail Composer button as the operator makes
// them. The program never deletes a composer; the fixture deletes those it
// made when the test ends.
#pragma once

#include "app/pelmora_dlg.h"
#include "composer/pelmora_editor.h"
#include "res/resource.h"
#include "support/main_dialog_fixture.h"

#include <platform/test_seams.h>

#include <memory>
#include <string>
#include <vector>

namespace composer_test {

class ComposerFixture : public pelmora_test::MainDialogFixture {
 protected:
  using MainDialogFixture::MainDialogFixture;

  void TearDown() override {
    editors_.clear();
    MainDialogFixture::TearDown();
  }

  // Presses Mail Composer (or chooses Editor) and returns the composer
  // made, which g_editor names.
  PelmoraEditor& OpenComposer(bool fromMenu = false) {
    PelmoraEditor* before = g_editor;
    if (fromMenu) {
      seam::ChooseMenuCommand(Window(), ID_EDITOR);
    } else {
      seam::Click(Window(), IDC_MAIL_COMPOSER);
    }
    EXPECT_NE(g_editor, before);
    editors_.emplace_back(g_editor);
    return *g_editor;
  }

  // The main dialog's Mail From and Server texts, which a new composer reads.
  void SetMainFields(const std::string& mailFrom, const std::string& server) {
    SetDlgItemTextA(Window(), IDC_MAIL_FROM, mailFrom.c_str());
    SetDlgItemTextA(Window(), IDC_SERVER, server.c_str());
  }

  static std::string Text(const PelmoraEditor& editor, int id) {
    return seam::ControlText(editor.m_hWnd, id);
  }
  static std::string From(const PelmoraEditor& editor) { return Text(editor, IDC_COMPOSE_FROM); }
  static std::string To(const PelmoraEditor& editor) { return Text(editor, IDC_COMPOSE_TO); }
  static std::string Subject(const PelmoraEditor& editor) { return Text(editor, IDC_COMPOSE_SUBJECT); }
  static std::string Message(const PelmoraEditor& editor) { return Text(editor, IDC_COMPOSE_MAIL); }
  static std::vector<std::string> ToList(const PelmoraEditor& editor) {
    return seam::ListItems(editor.m_hWnd, IDC_COMPOSE_TO);
  }

 private:
  std::vector<std::unique_ptr<PelmoraEditor>> editors_;
};

}  // namespace composer_test
