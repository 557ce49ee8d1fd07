// The open and save dialogs: the answer in the caller's buffer, the working
// directory afterwards, what the dialog was asked, and the filter as Qt's.
#include "rt_test_util.h"

#include "platform/src/ctl_text.h"
#include "platform/src/dlg_file_rules.h"

#include <platform/commdlg.h>
#include <platform/test_seams.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include <array>
#include <cstring>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr const char* kQueueFilter = "TXT Files (*.txt)|*.txt|DOC Files (*.doc)|*.doc|All Files (*.*)|*.*|";
constexpr DWORD kGetFilesFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ALLOWMULTISELECT;
constexpr std::size_t kSelectionText = 6048;

// Answers the next Qt message box that opens (a question of Qt's own dialog,
// run in a nested loop of its own) with the button of `role`: the click is
// posted when the box is shown, so it runs inside the box's loop.
class AnswerNextQtBox : public QObject {
 public:
  explicit AnswerNextQtBox(QMessageBox::ButtonRole role) : m_role(role) { qApp->installEventFilter(this); }
  ~AnswerNextQtBox() override { qApp->removeEventFilter(this); }
  int Shown() const { return m_shown; }
  const QString& Text() const { return m_text; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (box == nullptr || event->type() != QEvent::Show || m_shown > 0) return false;
    ++m_shown;
    m_text = box->text();
    for (QAbstractButton* button : box->buttons()) {
      if (box->buttonRole(button) == m_role) QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
    }
    return false;
  }

 private:
  QMessageBox::ButtonRole m_role;
  int m_shown = 0;
  QString m_text;
};

class FileDialogTest : public rt_test::TempDirTest {
 protected:
  static void SetUpTestSuite() { seam::StartApplication(nullptr); }
  void SetUp() override {
    TempDirTest::SetUp();
    fs::create_directories(Dir() / "Data");
    for (const char* name : {"one.txt", "two.txt", "three.doc"})
      rt_test::WriteFileBytes(Dir() / "Data" / name, "x");
    seam::TakeFileDialogs();
    buffer.fill('\0');
  }
  void TearDown() override {
    seam::ClearDialogScripts();
    seam::SetDialogGuardLimit(0);
    TempDirTest::TearDown();
  }

  // The queue's Get Files dialog, as the main dialog builds it.
  void Prepare(CFileDialog& dialog) {
    dialog.GetOFN().lpstrInitialDir = "./Data";
    dialog.GetOFN().lpstrFile = buffer.data();
    dialog.GetOFN().nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.GetOFN().lpstrTitle = "Open - Sandrel Scheduler Files to Load";
  }

  std::string Data() const { return (Dir() / "Data").string(); }

  std::array<char, kSelectionText> buffer{};
};

TEST_F(FileDialogTest, OneFileIsItsFullPathAndTheFolderBecomesCurrent) {
  seam::AnswerNextFileDialog({Data() + "/one.txt"});
  CFileDialog dialog(TRUE, nullptr, nullptr, kGetFilesFlags, kQueueFilter);
  Prepare(dialog);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_STREQ(buffer.data(), (Data() + "/one.txt").c_str());
  EXPECT_EQ(buffer[Data().size() + 8], '\0');
  EXPECT_STREQ(dialog.GetFileName(), "one.txt");
  EXPECT_STREQ(dialog.GetPathName(), (Data() + "/one.txt").c_str());
  EXPECT_STREQ(dialog.GetFileExt(), "txt");
  EXPECT_EQ(fs::current_path(), Dir() / "Data");
  const auto records = seam::TakeFileDialogs();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(records[0].open);
  EXPECT_EQ(records[0].title, "Open - Sandrel Scheduler Files to Load");
  EXPECT_EQ(records[0].initialDir, "./Data");
  EXPECT_EQ(records[0].filter, kQueueFilter);
  EXPECT_EQ(records[0].flags, 0x206u);
  EXPECT_EQ(records[0].bufferSize, kSelectionText);
  EXPECT_EQ(records[0].fileName, "");
}

TEST_F(FileDialogTest, ThreeFilesAreTheFolderThenEachName) {
  seam::AnswerNextFileDialog({Data() + "/one.txt", Data() + "/two.txt", Data() + "/three.doc"});
  CFileDialog dialog(TRUE, nullptr, nullptr, kGetFilesFlags, kQueueFilter);
  Prepare(dialog);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  const std::string expected = Data() + std::string("\0one.txt\0two.txt\0three.doc\0\0", 29);
  EXPECT_EQ(std::string(buffer.data(), expected.size()), expected);
  EXPECT_STREQ(dialog.GetFileName(), "");  // several files: no single name
  EXPECT_EQ(fs::current_path(), Dir() / "Data");
}

TEST_F(FileDialogTest, FilesInTheRootGiveAFolderEndingInSlash) {
  seam::AnswerNextFileDialog({"/a.txt", "/b.txt"});
  CFileDialog dialog(TRUE, nullptr, nullptr, kGetFilesFlags, kQueueFilter);
  Prepare(dialog);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(std::string(buffer.data(), 15), std::string("/\0a.txt\0b.txt\0\0", 15));
  EXPECT_EQ(fs::current_path(), fs::path("/"));
}

TEST_F(FileDialogTest, AnAnswerTooLongForTheBufferFailsAndWritesNothing) {
  std::array<char, 32> small;
  small.fill('#');
  for (const std::vector<std::string>& answer :
       {std::vector<std::string>{Data() + "/one.txt"},
        std::vector<std::string>{Data() + "/one.txt", Data() + "/two.txt"}}) {
    seam::AnswerNextFileDialog(answer);
    CFileDialog dialog(TRUE, nullptr, nullptr, kGetFilesFlags, kQueueFilter);
    Prepare(dialog);
    dialog.GetOFN().lpstrFile = small.data();
    dialog.GetOFN().nMaxFile = 16;  // less than the path
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    for (const char c : small) EXPECT_EQ(c, '#');
    EXPECT_STREQ(dialog.GetFileName(), "");
  }
  // Exactly the path and its NUL still fits.
  const std::string path = Data() + "/one.txt";
  std::vector<char> exact(path.size() + 1, '#');
  seam::AnswerNextFileDialog({path});
  CFileDialog fits(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, kQueueFilter);
  fits.GetOFN().lpstrFile = exact.data();
  fits.GetOFN().nMaxFile = static_cast<DWORD>(exact.size());
  EXPECT_EQ(fits.DoModal(), IDOK);
  EXPECT_EQ(std::string(exact.data()), path);
}

TEST_F(FileDialogTest, CancelWritesNothingButBrowsingMovedTheWorkingDirectory) {
  seam::CancelNextFileDialog("Data");
  CFileDialog dialog(TRUE, nullptr, nullptr, kGetFilesFlags, kQueueFilter);
  Prepare(dialog);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(fs::current_path(), Dir() / "Data");  // the caller puts it back
  // With nothing queued the dialog is cancelled too, and still recorded.
  CFileDialog unanswered(TRUE, nullptr, nullptr, kGetFilesFlags, kQueueFilter);
  EXPECT_EQ(unanswered.DoModal(), IDCANCEL);
  EXPECT_EQ(seam::TakeFileDialogs().size(), 2u);
}

TEST_F(FileDialogTest, SaveDialogTakesTheDefaultNameFromTheBuffer) {
  std::array<char, 512> name{};
  std::memcpy(name.data(), "HELLO_WORLD.txt", 15);
  seam::AnswerNextFileDialog({"Data/saved.txt"});
  CFileDialog dialog(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "TXT Files (*.txt)|*.txt|All Files (*.*)|*.*|");
  dialog.GetOFN().lpstrFile = name.data();
  dialog.GetOFN().nMaxFile = static_cast<DWORD>(name.size());
  dialog.GetOFN().lpstrTitle = "Save -- Write contents of editor to file";
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_STREQ(name.data(), (Data() + "/saved.txt").c_str());  // a relative answer comes back full
  EXPECT_STREQ(dialog.GetFileName(), "saved.txt");
  const auto records = seam::TakeFileDialogs();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_FALSE(records[0].open);
  EXPECT_EQ(records[0].fileName, "HELLO_WORLD.txt");
  EXPECT_EQ(records[0].bufferSize, 512u);
}

// A folder and a file whose names hold bytes that are not UTF-8: the chosen
// path reaches the buffer byte for byte, and the folder becomes current.
TEST_F(FileDialogTest, APathHoldingStrayBytesComesBackWhole) {
  const fs::path folder = Dir() / "Data" / "\xe9t\xe9 \xff";
  fs::create_directories(folder);
  const std::string path = folder.string() + "/QST \xf0\x9f\x93.txt";
  seam::AnswerNextFileDialog({path});
  CFileDialog dialog(TRUE, nullptr, nullptr, kGetFilesFlags, kQueueFilter);
  Prepare(dialog);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(std::string(buffer.data()), path);
  EXPECT_EQ(std::string(dialog.GetFileName()), "QST \xf0\x9f\x93.txt");
  EXPECT_EQ(fs::current_path(), folder);
}

// Qt's own dialog: the name the caller offers shows in it with its stray
// bytes, and the name the dialog hands back is those very bytes.
TEST_F(FileDialogTest, QtDialogKeepsStrayBytesOfTheNameBothWays) {
  const std::string name = "QST \xe9t\xe9 \xf0\x9f\x93.txt";
  QString offered;
  seam::PresentNextFileDialogWithQt([&](QFileDialog& save) {
    const QStringList selected = save.selectedFiles();
    if (!selected.isEmpty()) offered = selected.front();
    static_cast<QDialog&>(save).accept();  // as the Save button does
  });
  std::array<char, 512> chosen{};
  std::memcpy(chosen.data(), name.data(), name.size());
  CFileDialog dialog(FALSE, nullptr, nullptr, OFN_HIDEREADONLY, "TXT Files (*.txt)|*.txt|");
  dialog.GetOFN().lpstrInitialDir = "./Data";
  dialog.GetOFN().lpstrFile = chosen.data();
  dialog.GetOFN().nMaxFile = static_cast<DWORD>(chosen.size());
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(ctl::FromQ(offered), Data() + "/" + name);
  EXPECT_EQ(std::string(chosen.data()), Data() + "/" + name);
  EXPECT_EQ(std::string(dialog.GetFileName()), name);
  EXPECT_EQ(fs::current_path(), Dir() / "Data");
}

TEST_F(FileDialogTest, FilterBecomesQtNameFilters) {
  EXPECT_EQ(filedlg::QtNameFilters(kQueueFilter),
            (std::vector<std::string>{"TXT Files (*.txt)", "DOC Files (*.doc)", "All Files (*)"}));
  CFileDialog several(TRUE, nullptr, nullptr, 0, "Pictures|*.mod; *.txt|");
  EXPECT_EQ(filedlg::FilterAsGiven(several.GetOFN().lpstrFilter), "Pictures|*.mod; *.txt|");
  EXPECT_EQ(filedlg::QtNameFilters(filedlg::FilterAsGiven(several.GetOFN().lpstrFilter)),
            (std::vector<std::string>{"Pictures (*.mod *.txt)"}));
  CFileDialog none(TRUE);
  EXPECT_EQ(filedlg::FilterAsGiven(none.GetOFN().lpstrFilter), "");
  EXPECT_TRUE(filedlg::QtNameFilters("").empty());
}

// Qt's own dialog, set up from the request: an operator picks two files in it.
TEST_F(FileDialogTest, QtDialogAnswerReachesTheBuffer) {
  bool shown = false;
  seam::PresentNextFileDialogWithQt([&](QFileDialog& open) {
    shown = true;
    EXPECT_TRUE(open.isVisible());
    EXPECT_EQ(open.windowTitle().toStdString(), "Open - Sandrel Scheduler Files to Load");
    EXPECT_EQ(open.directory().absolutePath().toStdString(), Data());
    EXPECT_EQ(open.fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(open.nameFilters().size(), 3);
    open.selectFile(QStringLiteral("\"one.txt\" \"two.txt\""));
    static_cast<QDialog&>(open).accept();  // as the Open button does
  });
  CFileDialog dialog(TRUE, nullptr, nullptr, kGetFilesFlags, kQueueFilter);
  Prepare(dialog);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(shown);
  const std::string expected = Data() + std::string("\0one.txt\0two.txt\0\0", 18);
  EXPECT_EQ(std::string(buffer.data(), expected.size()), expected);
  EXPECT_EQ(fs::current_path(), Dir() / "Data");
  EXPECT_EQ(seam::TakeFileDialogs().size(), 1u);
}

// With OFN_OVERWRITEPROMPT Qt's save dialog asks before it picks a file that
// exists: No leaves the dialog open, Yes takes the file. Without the flag it
// takes the file at once.
TEST_F(FileDialogTest, QtSaveDialogAsksBeforeReplacingAFile) {
  for (const bool prompt : {true, false}) {
    SCOPED_TRACE(prompt ? "with the prompt" : "without the prompt");
    int asked = 0;
    bool openAfterNo = false;
    seam::PresentNextFileDialogWithQt([&](QFileDialog& save) {
      save.selectFile(QStringLiteral("one.txt"));
      if (prompt) {
        AnswerNextQtBox no(QMessageBox::NoRole);
        static_cast<QDialog&>(save).accept();  // as the Save button does
        asked += no.Shown();
        EXPECT_TRUE(no.Text().contains(QStringLiteral("one.txt"))) << no.Text().toStdString();
        openAfterNo = save.isVisible();
        save.selectFile(QStringLiteral("one.txt"));
      }
      AnswerNextQtBox yes(QMessageBox::YesRole);
      static_cast<QDialog&>(save).accept();
      asked += yes.Shown();
    });
    std::array<char, 512> name{};
    CFileDialog dialog(FALSE, nullptr, nullptr,
                       prompt ? OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT : OFN_HIDEREADONLY,
                       "TXT Files (*.txt)|*.txt|All Files (*.*)|*.*|");
    dialog.GetOFN().lpstrInitialDir = "./Data";
    dialog.GetOFN().lpstrFile = name.data();
    dialog.GetOFN().nMaxFile = static_cast<DWORD>(name.size());
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_STREQ(name.data(), (Data() + "/one.txt").c_str());
    EXPECT_EQ(asked, prompt ? 2 : 0);
    EXPECT_EQ(openAfterNo, prompt) << "No keeps the dialog open";
    fs::current_path(Dir());
  }
}

// A test's Qt dialog that nothing ends, even one stuck in a nested box of
// Qt's, is closed by the guard: the dialog is cancelled, nothing hangs.
TEST_F(FileDialogTest, QtDialogLeftOpenIsClosedByTheGuard) {
  seam::SetDialogGuardLimit(300);
  for (const bool nestedBox : {false, true}) {
    seam::PresentNextFileDialogWithQt([nestedBox](QFileDialog& open) {
      if (!nestedBox) return;  // the test forgets to end it
      QMessageBox warning(QMessageBox::Warning, QStringLiteral("Qt"), QStringLiteral("nested"),
                          QMessageBox::Ok, &open);
      warning.exec();  // a loop of Qt's own, as a warning of the dialog runs
    });
    CFileDialog dialog(TRUE, nullptr, nullptr, kGetFilesFlags, kQueueFilter);
    Prepare(dialog);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL) << (nestedBox ? "nested box" : "left open");
    EXPECT_EQ(buffer[0], '\0');
    for (QWidget* top : QApplication::topLevelWidgets()) {
      EXPECT_FALSE(qobject_cast<QDialog*>(top) != nullptr && top->isVisible());
    }
  }
}

}  // namespace
