// Windows and dialogs: window handles, USER32 calls, the class library's
// command targets with message maps, CWnd, CDialog, CWinApp, data exchange
// and message boxes.
#pragma once

#include <platform/menus.h>
#include <platform/message_queue.h>
#include <platform/resources.h>
#include <platform/windef.h>

#include <string>

// ------------------------------------------------------------------ USER32

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// Synchronous: the window's procedure runs before the call returns.
LRESULT SendMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
inline LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return SendMessageA(hWnd, msg, wParam, lParam);
}
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hWnd);
HWND GetParent(HWND hWnd);
BOOL IsWindow(HWND hWnd);
// Copies at most count - 1 characters and a NUL; returns the characters copied.
int GetWindowTextA(HWND hWnd, char* buffer, int count);
int GetWindowTextLengthA(HWND hWnd);
BOOL SetWindowTextA(HWND hWnd, const char* text);
UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int count);
BOOL SetDlgItemTextA(HWND dialog, int id, const char* text);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
BOOL EnableWindow(HWND hWnd, BOOL enable);  // returns TRUE when it was disabled before
BOOL IsWindowEnabled(HWND hWnd);
BOOL IsWindowVisible(HWND hWnd);
HWND SetFocus(HWND hWnd);
HWND GetFocus();
BOOL IsIconic(HWND hWnd);
BOOL ShowWindow(HWND hWnd, int cmdShow);
BOOL DestroyWindow(HWND hWnd);
BOOL GetClientRect(HWND hWnd, RECT* rect);
BOOL InvalidateRect(HWND hWnd, const RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND hWnd);
int GetSystemMetrics(int index);
inline constexpr int GWL_HINSTANCE = -6;
inline constexpr int GWL_ID = -12;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
// GWL_STYLE, GWL_EXSTYLE, GWL_ID, or GWL_HINSTANCE (the program's module
// instance, a value that fits the 32-bit result); 0 for anything else.
LONG GetWindowLongA(HWND hWnd, int index);

// A modal dialog from template `tmpl` (MAKEINTRESOURCEA(id)) run by a plain
// dialog procedure: WM_INITDIALOG (lParam = initParam), WM_COMMAND, WM_CLOSE
// go to it; it returns TRUE for handled messages. Returns EndDialog's result,
// or -1 when the dialog cannot be made.
INT_PTR DialogBoxParamA(HINSTANCE inst, const char* tmpl, HWND parent, DLGPROC proc, LPARAM initParam);
BOOL EndDialog(HWND dialog, INT_PTR result);

HICON LoadIconA(HINSTANCE inst, const char* name);  // MAKEINTRESOURCEA(id) of the program's icons
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

// Text, caption, MB_* style; returns IDOK, IDYES, IDNO, ... . The box runs its
// own loop: posted messages and timer ticks keep being dispatched. A null
// caption gives the application name.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

// --------------------------------------------------------------- CString

class CString {
 public:
  CString() = default;
  CString(const char* s) : m_s(s ? s : "") {}
  CString(const std::string& s) : m_s(s) {}
  operator const char*() const { return m_s.c_str(); }
  const char* GetString() const { return m_s.c_str(); }
  int GetLength() const { return static_cast<int>(m_s.size()); }
  bool IsEmpty() const { return m_s.empty(); }
  void Empty() { m_s.clear(); }
  // Loads string `id` of the program's string table; FALSE (and empty) when missing.
  BOOL LoadString(UINT id);
  // Replaces the text with printf-style formatting of the arguments.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Index of the first occurrence at or after `start`, or -1.
  int Find(const char* sub, int start = 0) const;
  int Find(char ch, int start = 0) const;
  CString& operator=(const char* s) {
    m_s = s ? s : "";
    return *this;
  }
  CString& operator+=(const char* s) {
    m_s += s ? s : "";
    return *this;
  }
  const std::string& str() const { return m_s; }

 private:
  std::string m_s;
};

// ------------------------------------------------------- message maps

class CCmdTarget;
using AFX_PMSG = LRESULT (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;  // WM_*; 0 ends the table
  UINT nCode;     // notification code for WM_COMMAND
  UINT nID;       // first control or command id for WM_COMMAND
  UINT nLastID;   // last id of the range
  AFX_PMSG pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();  // nullptr at the root
  const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    using ThisClass [[maybe_unused]] = theClass;                                    \
    using TheBaseClass = baseClass;                                                 \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                       \
  { 0, 0, 0, 0, nullptr }                                                                       \
  }                                                                                             \
  ;                                                                                             \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                           \
  }

#define AFX_ENTRY_VOID(msg, code, id, call)                                                \
  {msg, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),             \
   [](CCmdTarget* t_, [[maybe_unused]] WPARAM w_, [[maybe_unused]] LPARAM l_) -> LRESULT { \
     auto* self_ = static_cast<ThisClass*>(t_);                                            \
     call;                                                                                 \
     return 0;                                                                             \
   }},

#define ON_COMMAND(id, memberFxn) AFX_ENTRY_VOID(WM_COMMAND, 0, id, (self_->*(memberFxn))())
#define ON_BN_CLICKED(id, memberFxn) AFX_ENTRY_VOID(WM_COMMAND, BN_CLICKED, id, (self_->*(memberFxn))())
#define ON_LBN_DBLCLK(id, memberFxn) AFX_ENTRY_VOID(WM_COMMAND, LBN_DBLCLK, id, (self_->*(memberFxn))())
#define ON_LBN_SELCHANGE(id, memberFxn) AFX_ENTRY_VOID(WM_COMMAND, LBN_SELCHANGE, id, (self_->*(memberFxn))())
#define ON_CBN_SELCHANGE(id, memberFxn) AFX_ENTRY_VOID(WM_COMMAND, CBN_SELCHANGE, id, (self_->*(memberFxn))())
#define ON_EN_CHANGE(id, memberFxn) AFX_ENTRY_VOID(WM_COMMAND, EN_CHANGE, id, (self_->*(memberFxn))())
#define ON_WM_CLOSE() AFX_ENTRY_VOID(WM_CLOSE, 0, 0, self_->OnClose())
#define ON_WM_PAINT() AFX_ENTRY_VOID(WM_PAINT, 0, 0, self_->OnPaint())
#define ON_WM_TIMER() AFX_ENTRY_VOID(WM_TIMER, 0, 0, self_->OnTimer(static_cast<UINT_PTR>(w_)))
#define ON_WM_SYSCOMMAND() AFX_ENTRY_VOID(WM_SYSCOMMAND, 0, 0, self_->OnSysCommand(static_cast<UINT>(w_), l_))
#define ON_WM_QUERYDRAGICON()                                                          \
  {WM_QUERYDRAGICON, 0, 0, 0, [](CCmdTarget* t_, WPARAM, LPARAM) -> LRESULT {          \
     return reinterpret_cast<LRESULT>(static_cast<ThisClass*>(t_)->OnQueryDragIcon()); \
   }},
#define ON_MESSAGE(msg, memberFxn)                                     \
  {msg, 0, 0, 0, [](CCmdTarget* t_, WPARAM w_, LPARAM l_) -> LRESULT { \
     return (static_cast<ThisClass*>(t_)->*(memberFxn))(w_, l_);       \
   }},

// ------------------------------------------------------ run-time classes

// The record of a dynamic class: its name and its base class's record.
struct CRuntimeClass {
  const char* m_lpszClassName;
  const CRuntimeClass* m_pBaseClass;  // nullptr at the root
  // TRUE when this class is `base` or derives from it.
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)             \
 public:                                        \
  static const CRuntimeClass class##class_name; \
  const CRuntimeClass* GetRuntimeClass() const override;

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                               \
  const CRuntimeClass class_name::class##class_name = {#class_name, RUNTIME_CLASS(base_class_name)}; \
  const CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

class CCmdTarget {
 public:
  static const CRuntimeClass classCCmdTarget;
  virtual const CRuntimeClass* GetRuntimeClass() const { return &classCCmdTarget; }
  virtual ~CCmdTarget() = default;
  virtual const AFX_MSGMAP* GetMessageMap() const { return GetThisMessageMap(); }
  BOOL IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  // The entry handling `message` (with code and id for WM_COMMAND), searched
  // from this class's map up to the root; nullptr when none.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, UINT code, UINT id) const;
};

// ------------------------------------------------------------------ CWnd

class CDataExchange {
 public:
  explicit CDataExchange(class CWnd* dlg, BOOL saveAndValidate)
      : m_pDlgWnd(dlg), m_bSaveAndValidate(saveAndValidate) {}
  class CWnd* m_pDlgWnd;
  BOOL m_bSaveAndValidate;
};

class CWnd : public CCmdTarget {
  DECLARE_DYNAMIC(CWnd)

 public:
  HWND m_hWnd = nullptr;

  CWnd() = default;
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // The CWnd attached to the handle; for a window without one, a lasting
  // wrapper object (so the pointer may be kept).
  static CWnd* FromHandle(HWND hWnd);
  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }

  // Attaches this object to an existing window (DDX_Control uses it): its
  // messages first go through this object's message map.
  BOOL SubclassWindow(HWND hWnd);
  BOOL Attach(HWND hWnd) { return SubclassWindow(hWnd); }
  HWND Detach();

  // Message handling. WindowProc dispatches through the message map and falls
  // back to DefWindowProc (the window class's own processing).
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual void DoDataExchange(CDataExchange*) {}
  // The default processing of the message being handled.
  LRESULT Default();

  LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendMessageA(m_hWnd, msg, wParam, lParam);
  }
  BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::PostMessageA(m_hWnd, msg, wParam, lParam);
  }
  LRESULT SendDlgItemMessage(int id, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendDlgItemMessageA(m_hWnd, id, msg, wParam, lParam);
  }

  void SetWindowText(const char* text) { ::SetWindowTextA(m_hWnd, text); }
  int GetWindowText(char* buffer, int count) const { return ::GetWindowTextA(m_hWnd, buffer, count); }
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
  CWnd* GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
  void SetDlgItemText(int id, const char* text) { ::SetDlgItemTextA(m_hWnd, id, text); }
  int GetDlgItemText(int id, char* buffer, int count) const {
    return static_cast<int>(::GetDlgItemTextA(m_hWnd, id, buffer, count));
  }
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
  BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
  BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
  BOOL ShowWindow(int cmdShow) { return ::ShowWindow(m_hWnd, cmdShow); }
  virtual BOOL DestroyWindow();
  void GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
  void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  CMenu* GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
  CMenu* GetSystemMenu(BOOL revert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert)); }
  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    return ::SetTimer(m_hWnd, id, elapseMs, proc);
  }
  BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
  HICON SetIcon(HICON icon, BOOL bigIcon);
  int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK) {
    return ::MessageBoxA(m_hWnd, text, caption, type);
  }

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  const AFX_MSGMAP* GetMessageMap() const override;
  // Default handlers that message maps may name.
  void OnPaint() { Default(); }
  void OnClose() { Default(); }
  void OnTimer(UINT_PTR) { Default(); }
  void OnSysCommand(UINT, LPARAM) { Default(); }
  HCURSOR OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }

  friend struct WndAccess;
};

void DDX_Control(CDataExchange* pDX, int id, CWnd& control);

// ---------------------------------------------------------------- CDialog

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  CDialog() = default;
  ~CDialog() override;

  // Makes the dialog from its template, runs it modally in a nested message
  // loop (the owner disabled), and returns the EndDialog result; -1 when the
  // dialog cannot be made.
  virtual INT_PTR DoModal();
  // Makes the dialog modeless; shown when its template has WS_VISIBLE.
  virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
  void EndDialog(int result);

  // Runs DoDataExchange(FALSE); returns TRUE (focus to the first tab stop).
  virtual BOOL OnInitDialog();
  virtual void OnOK();      // UpdateData, then EndDialog(IDOK)
  virtual void OnCancel();  // EndDialog(IDCANCEL)
  BOOL UpdateData(BOOL saveAndValidate = TRUE);

  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  UINT m_nIDHelp = 0;
  UINT m_nTemplateId = 0;
  CWnd* m_pParentWnd = nullptr;
  DECLARE_MESSAGE_MAP()
};

// ---------------------------------------------------------------- CWinApp

class CWinApp : public CCmdTarget {
 public:
  // The one application object registers itself; the entry point runs it.
  explicit CWinApp(const char* appName = nullptr);
  ~CWinApp() override;
  virtual BOOL InitInstance() { return TRUE; }
  virtual int ExitInstance() { return 0; }
  virtual int Run();  // a message loop of its own (used only when InitInstance returns TRUE)
  void OnHelp();

  CWnd* m_pMainWnd = nullptr;
  const char* m_pszAppName = nullptr;

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  const AFX_MSGMAP* GetMessageMap() const override;
};

CWinApp* AfxGetApp();
// The application name: the executable's file name without extension, unless
// the string table holds AFX_IDS_APP_TITLE or the app object was given one.
const char* AfxGetAppName();
HINSTANCE AfxGetInstanceHandle();
void AfxEnableControlContainer();
// Starts Windows Sockets 1.1 for the run; FALSE when it cannot.
BOOL AfxSocketInit(void* wsaData = nullptr);
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = 0);

// The class library's entry point: makes the Qt application, installs the
// resources, calls the application object's InitInstance, and ends when it
// returns FALSE (or after Run). Returns the process exit code.
int AfxWinMain(int argc, char** argv, const ResourceTable* resources);
