// Command targets and message maps, CWnd objects and their handles, data
// exchange, CString.
#include "wnd_internal.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Walks the chain of maps from the most derived class to its bases, so a derived entry hides a
// base one; each entry list ends at the first entry with no handler. For WM_COMMAND an entry must
// match the notification code and have the id within nID..nLastID. For any other message the first
// entry with that message number wins, and code and id are ignored.
const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id) {
  for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->pfn; ++e) {
      if (e->nMessage != message) continue;
      if (message == WM_COMMAND && (e->nCode != code || id < e->nID || id > e->nLastID)) continue;
      return e;
    }
  }
  return nullptr;
}

// The message a window procedure is handling, for CWnd::Default.
struct CurrentMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The innermost message is last. A handler that sends another message pushes a new one over it,
// and the scope pops that one when its WindowProc returns.
std::vector<CurrentMessage>& CurrentMessages() {
  static std::vector<CurrentMessage> stack;
  return stack;
}

class CurrentMessageScope {
 public:
  CurrentMessageScope(UINT message, WPARAM wParam, LPARAM lParam) {
    CurrentMessages().push_back(CurrentMessage{message, wParam, lParam});
  }
  ~CurrentMessageScope() { CurrentMessages().pop_back(); }
  CurrentMessageScope(const CurrentMessageScope&) = delete;
  CurrentMessageScope& operator=(const CurrentMessageScope&) = delete;
};

// Menu commands (0x8000 up to the system commands) that a dialog does not
// handle go on to its owner and then to the application object.
constexpr UINT kFirstCommandId = 0x8000;
constexpr UINT kFirstSystemCommand = 0xF000;

}  // namespace

// ------------------------------------------------------ run-time classes

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  // The walk starts at this class itself, so a class counts as derived from itself. It ends at the
  // root, whose base is null.
  for (const CRuntimeClass* cls = this; cls != nullptr; cls = cls->m_pBaseClass) {
    if (cls == base) return TRUE;
  }
  return FALSE;
}

const CRuntimeClass CCmdTarget::classCCmdTarget = {"CCmdTarget", nullptr};

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

// ------------------------------------------------------------ CCmdTarget

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // This map holds only the terminating entry and no base map, so every chain of maps ends here.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

// Searches the map that GetMessageMap gives for this object, which may belong to a derived class.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const {
  return FindEntry(GetMessageMap(), message, code, id);
}

// ------------------------------------------------------------------ CWnd

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::~CWnd() {
  // m_hWnd is cleared first. The window is destroyed only while it is still bound to this object,
  // so a detached window, or one taken by another object, outlives it. The binding is cut before
  // ::DestroyWindow, so the window no longer points at this object as it goes.
  HWND window = m_hWnd;
  m_hWnd = nullptr;
  if (IsLiveWindow(window) && window->cwnd == this) {
    window->cwnd = nullptr;
    ::DestroyWindow(window);
  }
}

CWnd* CWnd::FromHandle(HWND hWnd) {
  if (!IsLiveWindow(hWnd)) return nullptr;
  if (hWnd->cwnd) return hWnd->cwnd;
  // A window with no object of its own gets a lasting wrapper.
  return handles::LastingWrapper(handles::Kind::Window, hWnd, &CWnd::m_hWnd,
                                 [] { return std::make_shared<CWnd>(); });
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  // Fails when this object already holds a live window, or when the window is bound to another
  // object.
  if (!IsLiveWindow(hWnd) || IsLiveWindow(m_hWnd)) return FALSE;
  if (hWnd->cwnd && hWnd->cwnd != this) return FALSE;
  hWnd->cwnd = this;
  m_hWnd = hWnd;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND window = m_hWnd;
  // The binding is cut only if it belongs to this object. The handle is returned either way, and
  // is null when none was held.
  if (IsLiveWindow(window) && window->cwnd == this) window->cwnd = nullptr;
  m_hWnd = nullptr;
  return window;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The message stays pushed for the whole call, so Default inside a handler sees this message
  // with its original parameters.
  CurrentMessageScope scope(message, wParam, lParam);
  if (message == WM_COMMAND) {
    if (OnCommand(wParam, lParam)) return 0;
    return DefWindowProc(message, wParam, lParam);
  }
  // Code and id are 0 here; FindEntry ignores them for any message other than WM_COMMAND.
  if (const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, 0, 0)) {
    return entry->pfn(this, wParam, lParam);
  }
  return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // For example, wParam 0x00008010 gives id 0x8010 and code 0, a menu command. A control
  // notification carries a nonzero code and is never passed on.
  const UINT id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_COMMAND, code, id)) {
    entry->pfn(this, wParam, lParam);
    return TRUE;
  }
  if (code != 0 || id < kFirstCommandId || id >= kFirstSystemCommand) return FALSE;
  // Only a dialog passes a command on. Any other window reports it unhandled, so WindowProc falls
  // back to DefWindowProc.
  if (!dynamic_cast<CDialog*>(this)) return FALSE;
  // A dialog hands unhandled menu commands to its owner, then to the application.
  HWND owner = ::GetParent(m_hWnd);
  // The owner must be bound to an object other than this one, so the dialog never dispatches to
  // itself.
  if (owner && owner->cwnd && owner->cwnd != this) {
    if (const AFX_MSGMAP_ENTRY* entry = FindEntry(owner->cwnd->GetMessageMap(), WM_COMMAND, code, id)) {
      entry->pfn(owner->cwnd, wParam, lParam);
      return TRUE;
    }
  }
  if (CWinApp* app = AfxGetApp()) {
    if (const AFX_MSGMAP_ENTRY* entry =
            FindEntry(static_cast<const CCmdTarget*>(app)->GetMessageMap(), WM_COMMAND, code, id)) {
      entry->pfn(app, wParam, lParam);
      return TRUE;
    }
  }
  return FALSE;
}

LRESULT CWnd::Default() {
  const auto& stack = CurrentMessages();
  // Outside any WindowProc there is no current message, and the result is 0.
  if (stack.empty()) return 0;
  const CurrentMessage current = stack.back();
  return DefWindowProc(current.message, current.wParam, current.lParam);
}

void CWnd::GetWindowText(CString& text) const {
  const int length = ::GetWindowTextLengthA(m_hWnd);
  // The buffer is one byte longer than the length, for the terminating zero; a negative length
  // gives a one-byte buffer.
  std::string buffer(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
  const int copied = ::GetWindowTextA(m_hWnd, buffer.data(), static_cast<int>(buffer.size()));
  // The count actually copied, not the length asked for, fixes the final size, so a failed copy
  // leaves the text empty.
  buffer.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  text = CString(buffer);
}

BOOL CWnd::DestroyWindow() { return ::DestroyWindow(m_hWnd); }

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) {
  // For a dialog, the result of WM_SETICON is the icon that slot held before, as DialogDefaultProc
  // returns it.
  return reinterpret_cast<HICON>(
      SendMessage(WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
  // A control that is already bound keeps its window, so repeated exchanges bind it only the first
  // time. A missing item leaves it unbound.
  if (!pDX || !pDX->m_pDlgWnd || control.m_hWnd) return;
  HWND item = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, id);
  if (item) control.SubclassWindow(item);
}

// --------------------------------------------------------------- CString

BOOL CString::LoadString(UINT id) {
  const char* text = AfxFindString(id);
  // An unknown id empties the string as well as returning FALSE.
  if (!text) {
    m_s.clear();
    return FALSE;
  }
  m_s = text;
  return TRUE;
}

void CString::Format(const char* format, ...) {
  m_s.clear();
  if (format == nullptr) return;
  va_list args;
  va_start(args, format);
  va_list again;
  // The first vsnprintf consumes args, so the second pass needs its own copy. For "%d" with 42,
  // the measure gives 2, the buffer holds 3 for the terminating zero, and the resize drops it back
  // to 2. A length of 0, or an error, leaves the string empty.
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (length > 0) {
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    text.resize(static_cast<std::size_t>(length));
    m_s = std::move(text);
  }
  va_end(again);
}

int CString::Find(const char* sub, int start) const {
  if (!sub) return -1;
  if (start < 0) start = 0;
  // A start equal to the length is still searched, so an empty sub is found there. A start past
  // the end gives -1.
  if (static_cast<std::size_t>(start) > m_s.size()) return -1;
  const std::size_t at = m_s.find(sub, static_cast<std::size_t>(start));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(char ch, int start) const {
  if (start < 0) start = 0;
  // Unlike the substring form, a start at the length already returns -1. A negative start counts
  // from 0.
  if (static_cast<std::size_t>(start) >= m_s.size()) return -1;
  const std::size_t at = m_s.find(ch, static_cast<std::size_t>(start));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}
