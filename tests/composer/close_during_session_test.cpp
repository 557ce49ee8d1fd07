// The operator closes the main window, and answers Yes, while a session
// shows borrowed texts in the main dialog's fields: Pelmora.INI keeps the
// operator's own Server, Mail From and Subject, and the session still ends
// normally and sets the fields back. A Send Mail session borrows the Subject
// (each message's title); a Send Now session borrows Server and Mail From as
// well (the composer's recipient and FROM).
#include "composer_fixture.h"
#include "smtp/session_test_support.h"
#include "smtp/smtp_session.h"
#include "support/expect_box.h"
#include "support/row_name.h"
#include "support/scripted_smtp_server.h"

#include <platform/rt_test_seams.h>
#include <platform/test_seams.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace composer_test {
namespace {

using Lines = std::vector<std::string>;
using namespace smtp_test;

constexpr char kQuestion[] = "              Are you sure?";
constexpr char kCloseCaption[] = "Closing Pelmora Application";

// What the main dialog showed when the operator closed it.
struct Shown {
  bool sessionRunning = false;
  std::string server, mailFrom, subject;
};

struct CloseCase {
  const char* name;
  bool sendNow;  // else Send Mail in the main window
  std::size_t messages;
  // The borrowed texts the fields show while the first message goes out.
  const char* serverDuring;
  const char* mailFromDuring;
  const char* subjectDuring;
};

class CloseDuringSessionTest : public ComposerFixture, public ::testing::WithParamInterface<CloseCase> {
 protected:
  void SetUp() override {
    ComposerFixture::SetUp();
    if (HasFatalFailure()) return;
    seam::SetSocketWaitScale(kWaitScale);
    server_ = std::make_unique<ScriptedSmtpServer>();
    ASSERT_TRUE(server_->Listening());
    port_ = std::to_string(server_->Port());
    Dialog().m_ComboServer.SetWindowText("BOX 1");
    Dialog().m_ComboAddress.SetWindowText("127.0.0.1");
    Dialog().m_EditSubject.SetWindowText(kDefaultSubject);
    Dialog().m_EditMailFrom.SetWindowText("K1ABC");
    Dialog().m_ComboPort.SetWindowText(port_.c_str());
    Dialog().m_CheckMetered.SetCheck(BST_UNCHECKED);
    for (const char* name : {"Data/FIRST.txt", "Data/SECOND.txt"})
      Dialog().m_ListQueue.AddString(WriteFile(name, "QST DE K1ABC").c_str());

    editor_ = &OpenComposer();
    seam::Type(editor_->m_hWnd, IDC_COMPOSE_FROM, "operator/p");
    editor_->m_ComboComposeTo.SetWindowText("ALL HAMS");
    seam::Type(editor_->m_hWnd, IDC_COMPOSE_SUBJECT, "REPORT V1.2");
    editor_->m_EditComposeMail.SetWindowText("QST QST");
    seam::TakeMessageBoxes();
  }
  void TearDown() override {
    server_.reset();
    ComposerFixture::TearDown();
  }

  std::string MainField(int id) const { return seam::ControlText(Window(), id); }

  std::unique_ptr<ScriptedSmtpServer> server_;
  std::string port_;
  PelmoraEditor* editor_ = nullptr;
};

TEST_P(CloseDuringSessionTest, TheSettingsKeepTheOperatorsOwnFields) {
  const CloseCase& c = GetParam();
  Shown during;
  Lines queueAtClose;
  // The server holds its reply to the first message's end of data until the
  // close is posted; the session's next log line pumps it, while the title
  // (and a Send Now's recipient and sender) are showing.
  const auto close = [&] {
    during = {g_sessionRunning, MainField(IDC_SERVER), MainField(IDC_MAIL_FROM), MainField(IDC_SUBJECT)};
    queueAtClose = seam::ListItems(Window(), IDC_QUEUE);
    seam::AnswerNextMessageBox(IDYES);
    seam::PressCloseBox(Window());
  };
  server_->SetScript(SmtpScript().OnNth(
      SmtpEvent::EndOfData, 1, ScriptedReply::Say("250 queued").HeldBy([close] { seam::PostTask(close); })));

  if (c.sendNow) {
    seam::Click(editor_->m_hWnd, IDOK);
  } else {
    seam::Click(Window(), IDOK);
  }
  ASSERT_TRUE(server_->WaitForEndedSessions(1, kSessionWait));

  EXPECT_TRUE(during.sessionRunning);
  EXPECT_EQ(during.server, c.serverDuring);
  EXPECT_EQ(during.mailFrom, c.mailFromDuring);
  EXPECT_EQ(during.subject, c.subjectDuring);
  pelmora_test::ExpectBox(kQuestion, kCloseCaption, MB_YESNO);

  Lines saved = {"BOX 1", "127.0.0.1", kDefaultSubject, "K1ABC", port_};
  saved.insert(saved.end(), queueAtClose.begin(), queueAtClose.end());
  EXPECT_EQ(ReadLines("Pelmora.INI"), saved);

  // The session went on to its end and set the fields back; the window is gone.
  EXPECT_EQ(server_->Session(0).messages.size(), c.messages);
  EXPECT_EQ(MainField(IDC_SERVER), "BOX 1");
  EXPECT_EQ(MainField(IDC_MAIL_FROM), "K1ABC");
  EXPECT_EQ(MainField(IDC_SUBJECT), kDefaultSubject);
  EXPECT_FALSE(IsWindowVisible(Window()));
}

INSTANTIATE_TEST_SUITE_P(Session, CloseDuringSessionTest,
                         ::testing::Values(CloseCase{"SendMail", false, 2, "BOX 1", "K1ABC", "FIRST"},
                                           CloseCase{"SendNow", true, 1, "ALL_HAMS!BOX_1", "OPERATOR/P",
                                                     "REPORT_V1"}),
                         RowName());

}  // namespace
}  // namespace composer_test
