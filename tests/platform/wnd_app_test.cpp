// The application object's start-up through the class library's entry point,
// Windows Sockets for the run, and commands that a dialog hands on to the
// application object.
#include "wnd_test_support.h"

#include "support/expect_box.h"

#include <platform/afxwin.h>
#include <platform/rt_test_seams.h>

namespace wndtest {
namespace {

constexpr UINT kAppCommand = 40099;  // a menu command only the application maps

class CommandDialog : public CDialog {
 public:
  CommandDialog() : CDialog(kModelessHidden) {}
};

// An application object like the program's: InitInstance runs a dialog
// modally and returns FALSE.
class TestApp : public CWinApp {
 public:
  std::vector<std::string> log;
  BOOL socketsStarted = FALSE;
  int startupsInside = 0;
  INT_PTR dialogResult = 0;
  std::string nameInside;
  std::string ownNameInside;

  BOOL InitInstance() override {
    log.push_back("init");
    nameInside = AfxGetAppName();
    ownNameInside = m_pszAppName ? m_pszAppName : "";
    socketsStarted = AfxSocketInit();
    startupsInside = seam::WsaStartupCount();
    if (!socketsStarted) {
      AfxMessageBox(kStrSockets);
      return FALSE;
    }
    AfxEnableControlContainer();
    CDialog dialog(kKeysDialog);
    m_pMainWnd = &dialog;
    InsideModal([this](HWND dlg) {
      // An unmapped menu command of the dialog reaches the application's map.
      SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(kAppCommand), 0), 0);
      seam::PressKey(dlg, seam::Key::Escape);
    });
    dialogResult = dialog.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
  }
  int ExitInstance() override {
    log.push_back("exit");
    return 0;
  }

 protected:
  void OnAppCommand() { log.push_back("app command"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestApp, CWinApp)
ON_COMMAND(kAppCommand, &TestApp::OnAppCommand)
END_MESSAGE_MAP()

class AppTest : public WindowTest {
 protected:
  void TearDown() override {
    seam::ResetRuntimeSeams();
    WindowTest::TearDown();
  }
};

TEST_F(AppTest, AfxWinMainRunsInitInstanceWithSocketsAndEndsWhenItReturnsFalse) {
  TestApp app;
  EXPECT_EQ(AfxGetApp(), &app);
  char name[] = "/opt/pelmora/bin/pelmora-tool.exe";
  char* argv[] = {name, nullptr};
  const int startupsBefore = seam::WsaStartupCount();
  EXPECT_EQ(AfxWinMain(1, argv, &Resources()), 0);
  EXPECT_EQ(app.log, (std::vector<std::string>{"init", "app command", "exit"}));
  EXPECT_TRUE(app.socketsStarted);
  EXPECT_EQ(app.startupsInside, startupsBefore + 1);
  EXPECT_EQ(seam::WsaStartupCount(), startupsBefore);  // cleaned up at the end
  EXPECT_EQ(app.dialogResult, IDCANCEL);
  // The application name: the executable's file name without its extension,
  // also in the application object for the run.
  EXPECT_EQ(app.nameInside, "pelmora-tool");
  EXPECT_EQ(app.ownNameInside, "pelmora-tool");
  EXPECT_TRUE(seam::TopLevelWindows().empty());
}

TEST_F(AppTest, ASocketStartUpFailureShowsTheStringBoxAndNoDialog) {
  TestApp app;
  seam::FailNextWsaStartup(10091);
  char name[] = "pelmora";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(AfxWinMain(1, argv, &Resources()), 0);
  EXPECT_FALSE(app.socketsStarted);
  EXPECT_EQ(app.log, (std::vector<std::string>{"init", "exit"}));
  pelmora_test::ExpectBox("Windows sockets initialization failed.", "pelmora", MB_OK, nullptr);
}

TEST_F(AppTest, ControlIdsAreNoCommandsForTheApplication) {
  TestApp app;
  CommandDialog dialog;
  ASSERT_TRUE(dialog.Create(kModelessHidden));
  // Only menu commands (0x8000 up) travel on; a control's id does not.
  SendMessageA(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(kAppCommand), 0), 0);
  SendMessageA(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(kAppCommand), BN_DOUBLECLICKED), 0);
  SendMessageA(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(kEdit), 0), 0);
  EXPECT_EQ(app.log, (std::vector<std::string>{"app command"}));
}

}  // namespace
}  // namespace wndtest
