// Menus: menu bars built from menu templates, pop-ups, check marks, and the
// system menu model (shown as a pop-up on Alt+Space).
#pragma once

#include <platform/windef.h>

#include <string>

HMENU GetMenu(HWND hWnd);
// bRevert FALSE: the window's system menu (created on first use with the
// standard items Restore, Move, Size, Minimize, Maximize, separator, Close).
HMENU GetSystemMenu(HWND hWnd, BOOL bRevert);
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idNewItem, const char* text);
// Returns the previous check state (MF_CHECKED or MF_UNCHECKED), or -1 (as DWORD)
// when there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT idOrPos, UINT check);
// MF_CHECKED, MF_GRAYED, MF_POPUP, MF_SEPARATOR bits of the item, or (UINT)-1.
UINT GetMenuState(HMENU menu, UINT idOrPos, UINT flags);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int pos);  // (UINT)-1 for pop-ups
HMENU GetSubMenu(HMENU menu, int pos);
int GetMenuStringA(HMENU menu, UINT idOrPos, char* buffer, int count, UINT flags);
BOOL EnableMenuItem(HMENU menu, UINT idOrPos, UINT enable);

class CMenu {
 public:
  HMENU m_hMenu = nullptr;
  CMenu() = default;
  static CMenu* FromHandle(HMENU menu);  // a lasting wrapper per handle; nullptr for null
  HMENU GetSafeHmenu() const { return m_hMenu; }
  operator HMENU() const { return m_hMenu; }
  BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const char* text = nullptr) {
    return AppendMenuA(m_hMenu, flags, id, text);
  }
  UINT CheckMenuItem(UINT idOrPos, UINT check) { return ::CheckMenuItem(m_hMenu, idOrPos, check); }
  UINT GetMenuState(UINT idOrPos, UINT flags) const { return ::GetMenuState(m_hMenu, idOrPos, flags); }
  int GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
  UINT GetMenuItemID(int pos) const { return ::GetMenuItemID(m_hMenu, pos); }
  CMenu* GetSubMenu(int pos) const { return FromHandle(::GetSubMenu(m_hMenu, pos)); }
  UINT EnableMenuItem(UINT idOrPos, UINT enable) { return ::EnableMenuItem(m_hMenu, idOrPos, enable); }
  std::string GetMenuString(UINT idOrPos, UINT flags) const;
};
