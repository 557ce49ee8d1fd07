// The class library's edit wrapper: the members that take more than one message.
#include <platform/controls.h>

#include <array>
#include <cstring>

void CEdit::SetSel(int start, int end, BOOL noScroll) {
  ::SendMessageA(m_hWnd, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
  if (!noScroll) ::SendMessageA(m_hWnd, EM_SCROLLCARET, 0, 0);
}

void CEdit::GetSel(int& start, int& end) const {
  DWORD s = 0, e = 0;
  ::SendMessageA(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  start = static_cast<int>(s);
  end = static_cast<int>(e);
}

int CEdit::GetLine(int line, char* buffer, int maxLength) const {
  if (buffer == nullptr || maxLength <= 0) return 0;
  const WORD room = static_cast<WORD>(maxLength > 0xFFFF ? 0xFFFF : maxLength);
  if (maxLength >= static_cast<int>(sizeof(WORD))) {
    std::memcpy(buffer, &room, sizeof room);
    return static_cast<int>(
        ::SendMessageA(m_hWnd, EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buffer)));
  }
  // A one-byte buffer cannot hold the size word: read through a small one.
  std::array<char, sizeof(WORD)> small{};
  std::memcpy(small.data(), &room, sizeof room);
  const auto n = static_cast<int>(
      ::SendMessageA(m_hWnd, EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(small.data())));
  if (n > 0) buffer[0] = small[0];
  return n > 0 ? 1 : 0;
}
