// The application object and the class library's start-up: the Qt
// application, the resources, InitInstance, the application name, Windows
// Sockets for the run.
#include "frame_pacing.h"
#include "wnd_internal.h"

#include <platform/winsock.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

CWinApp* g_app = nullptr;
std::string g_argv0;
std::string g_givenAppName;
std::string g_appName;
bool g_socketsStarted = false;

constexpr std::size_t kExePathSize = 4096;

// The executable's file name without its extension.
std::string ExecutableName() {
  std::string path = g_argv0;
  if (path.empty()) {
    char buffer[kExePathSize];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0) path.assign(buffer, static_cast<std::size_t>(n));
  }
  const std::size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

bool HaveDisplay() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && *platform) return true;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

namespace wnd {

void EnsureQtApplication(const char* argv0) {
  if (argv0 && *argv0 && g_argv0.empty()) g_argv0 = argv0;
  if (!QCoreApplication::instance()) {
    // Kept for the whole run; Qt holds on to argc and argv.
    static int argc = 1;
    static std::string name = g_argv0.empty() ? ExecutableName() : g_argv0;
    static char* argv[] = {name.data(), nullptr};
    NewApplication(argc, argv);
  }
  InstallFramePacer();
}

}  // namespace wnd

// ---------------------------------------------------------------- CWinApp

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(const char* appName) {
  g_app = this;
  if (appName) {
    g_givenAppName = appName;
    m_pszAppName = g_givenAppName.c_str();
  }
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

int CWinApp::Run() {
  // The program's windows run until none is left.
  wnd::RunLoopUntil(
      [] {
        for (wnd::DialogWindow* d : wnd::LiveDialogs()) {
          if (d->top && d->top->isVisible()) return false;
        }
        return true;
      },
      "the application");
  return ExitInstance();
}

void CWinApp::OnHelp() {
  // The program ships no help file.
}

CWinApp* AfxGetApp() { return g_app; }

const char* AfxGetAppName() {
  if (g_app && g_app->m_pszAppName && *g_app->m_pszAppName) return g_app->m_pszAppName;
  if (const char* title = AfxFindString(AFX_IDS_APP_TITLE)) return title;
  if (g_appName.empty()) g_appName = ExecutableName();
  return g_appName.c_str();
}

void AfxEnableControlContainer() {
  // Dialog controls need no container of their own here.
}

BOOL AfxSocketInit(void* wsaData) {
  win::WSADATA data{};
  const int result = win::WSAStartup(win::MAKEWORD(1, 1), &data);
  if (result != 0) return FALSE;
  if (wsaData) *static_cast<win::WSADATA*>(wsaData) = data;
  if (g_socketsStarted) {
    win::WSACleanup();  // one start-up for the run is enough
  } else {
    g_socketsStarted = true;
  }
  return TRUE;
}

int AfxWinMain(int argc, char** argv, const ResourceTable* resources) {
  const std::string previousArgv0 = g_argv0;
  if (argc > 0 && argv && argv[0]) g_argv0 = argv[0];
  g_appName.clear();
  AfxSetResourceTable(resources);
  if (!QCoreApplication::instance() && !HaveDisplay()) {
    std::fprintf(
        stderr,
        "%s needs a graphical display, and none was found (DISPLAY and WAYLAND_DISPLAY are not set).\n",
        AfxGetAppName());
    return 1;
  }
  std::unique_ptr<QApplication> application;
  static int qtArgc = 0;
  if (!QCoreApplication::instance()) {
    qtArgc = argc;
    application.reset(wnd::NewApplication(qtArgc, argv));
  }
  wnd::InstallFramePacer();
  CWinApp* app = AfxGetApp();
  int code = 0;
  if (app) {
    if (!app->m_pszAppName) app->m_pszAppName = AfxGetAppName();
    if (!app->InitInstance()) {
      if (app->m_pMainWnd && IsLiveWindow(app->m_pMainWnd->m_hWnd)) app->m_pMainWnd->DestroyWindow();
      code = app->ExitInstance();
    } else {
      code = app->Run();
    }
  }
  if (g_socketsStarted) {
    win::WSACleanup();
    g_socketsStarted = false;
  }
  // Windows still alive go before the Qt application does.
  for (wnd::DialogWindow* d : wnd::LiveDialogs()) {
    if (IsLiveWindow(d)) DestroyWindow(d);
  }
  wnd::KillAllTimers();
  // The run is over: the name it gave the application object goes with it
  // (a process that starts the class library again names it afresh).
  if (app && app->m_pszAppName == g_appName.c_str()) app->m_pszAppName = nullptr;
  g_argv0 = previousArgv0;
  g_appName.clear();
  return code;
}
