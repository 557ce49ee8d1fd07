// Menus: the model of menu bars, pop-ups and the system menu, and their Qt
// views (a QMenuBar under the caption, a pop-up for the system menu).
// Choosing an item posts WM_COMMAND (menu bar) or WM_SYSCOMMAND (system menu).
#include "ctl_text.h"
#include "wnd_internal.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <memory>

namespace {

// One entry of a menu. `flags` carries both the item's kind (pop-up, separator) and its state.
// `id` is what a plain command posts. `sub` is the pop-up's own menu, which DestroyMenuTree
// destroys with its parent. `action` is the item's Qt view; as a QPointer it reads null once Qt
// deletes that action.
struct MenuItem {
  UINT flags = 0;  // MF_POPUP, MF_SEPARATOR, MF_CHECKED, MF_GRAYED, MF_DISABLED, MFT_RIGHTJUSTIFY
  UINT id = 0;
  std::string text;
  HMENU sub = nullptr;
  QPointer<QAction> action;
};

}  // namespace

// A menu handle. `owner` and `system` decide which window a chosen item reaches and whether it
// sends WM_COMMAND or WM_SYSCOMMAND. `view` is set when the menu is filled into a QMenu, so
// AppendMenuA can add to a menu already on screen.
struct HMENU__ : handles::NeverReused {
  std::vector<MenuItem> items;
  HWND owner = nullptr;
  bool system = false;
  QPointer<QMenu> view;  // a pop-up's view
};

namespace {

// The flags an item keeps and GetMenuState reports. Lookup bits such as MF_BYPOSITION in a
// caller's flags are dropped.
constexpr UINT kStateBits = MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_POPUP | MFT_RIGHTJUSTIFY;
// CheckMenuItem's answer when no item matches.
constexpr DWORD kNoItem = static_cast<DWORD>(-1);

// Choosing from a view during ChooseMenuCommand sends instead of posting.
bool g_chooseSynchronously = false;

bool IsLiveMenu(HMENU menu) { return handles::IsLive(menu, handles::Kind::Menu); }

// Registering the handle is what makes IsLiveMenu accept it; DestroyMenuTree removes it again.
HMENU NewMenu() {
  auto* menu = new HMENU__;
  handles::Add(menu, handles::Kind::Menu);
  return menu;
}

// The item `idOrPos` of `menu` (by command: searched through the pop-ups too).
MenuItem* FindItem(HMENU menu, UINT idOrPos, UINT flags) {
  if (!IsLiveMenu(menu)) return nullptr;
  // By position only this level is looked at. Position 3 of a three-item menu gives nullptr.
  if (flags & MF_BYPOSITION) {
    return idOrPos < menu->items.size() ? &menu->items[idOrPos] : nullptr;
  }
  // By command the direct items are searched first, then each sub-menu depth-first, so an id at
  // this level wins over the same id deeper down. Pop-ups and separators never match, even when a
  // template gave them an id.
  for (MenuItem& item : menu->items) {
    if (!(item.flags & (MF_POPUP | MF_SEPARATOR)) && item.id == idOrPos) return &item;
  }
  for (MenuItem& item : menu->items) {
    if (item.sub) {
      if (MenuItem* found = FindItem(item.sub, idOrPos, MF_BYCOMMAND)) return found;
    }
  }
  return nullptr;
}

void Choose(HWND owner, UINT id, bool system) {
  if (!IsLiveWindow(owner)) return;
  // A system command goes out whole as wParam. A menu-bar command puts the id in the low word (cut
  // to 16 bits) with 0 as the high word.
  const UINT message = system ? WM_SYSCOMMAND : WM_COMMAND;
  const WPARAM wParam = system ? static_cast<WPARAM>(id) : MAKEWPARAM(static_cast<WORD>(id), 0);
  // Only ChooseMenuItem sets this flag, around its trigger(), so the handler has run before
  // ChooseMenuItem returns.
  if (g_chooseSynchronously) {
    // The menu's widget is inside its own handler (see NotifyParent).
    wnd::BusyScope busy(wnd::AsDialog(owner));
    SendMessageA(owner, message, wParam, 0);
  } else {
    PostMessageA(owner, message, wParam, 0);
  }
}

void ApplyState(const MenuItem& item) {
  // An item with no view has nothing to update; its flags alone hold the state.
  if (!item.action) return;
  item.action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
  // Checkability is only ever switched on: an item once checked stays checkable, so a later
  // uncheck clears the mark.
  if (item.flags & MF_CHECKED) item.action->setCheckable(true);
  if (item.action->isCheckable()) item.action->setChecked((item.flags & MF_CHECKED) != 0);
}

// Gives the whole tree one owner and one message kind, so a command chosen deep in a sub-menu
// reaches the same window. It must run before views are built, because AddItemView copies owner
// and system into each action.
void SetOwner(HMENU menu, HWND owner, bool system) {
  menu->owner = owner;
  menu->system = system;
  for (MenuItem& item : menu->items) {
    if (item.sub) SetOwner(item.sub, owner, system);
  }
}

void FillMenu(HMENU menu, QMenu* view);

// Adds the view of one item to a menu bar or a pop-up (QMenu and QMenuBar
// share addAction / addMenu / addSeparator but no base with them).
template <typename View>
void AddItemView(HMENU menu, MenuItem& item, View* view) {
  if (item.flags & MF_SEPARATOR) {
    item.action = view->addSeparator();
    return;
  }
  // A pop-up whose sub-menu is no longer live is not skipped: it falls through and becomes a plain
  // command with its text and id.
  if ((item.flags & MF_POPUP) && IsLiveMenu(item.sub)) {
    // Parented to the view, the sub-menu's QMenu is deleted with it. Recording it in `sub->view`
    // lets AppendMenuA reach it later.
    auto* popup = new QMenu(ctl::ToQ(item.text), view);
    item.sub->view = popup;
    FillMenu(item.sub, popup);
    item.action = view->addMenu(popup);
    ApplyState(item);
    return;
  }
  QAction* action = view->addAction(ctl::ToQ(item.text));
  // These are copied into the action at build time. A later SetOwner or change of the item does
  // not reach an action that already exists.
  const HWND owner = menu->owner;
  const UINT id = item.id;
  const bool system = menu->system;
  QObject::connect(action, &QAction::triggered, action, [owner, id, system] { Choose(owner, id, system); });
  item.action = action;
  ApplyState(item);
}

void FillMenu(HMENU menu, QMenu* view) {
  for (MenuItem& item : menu->items) AddItemView(menu, item, view);
}

void AddTemplateItems(HMENU menu, std::span<const MenuItemTemplate> items) {
  for (const MenuItemTemplate& t : items) {
    MenuItem item;
    // Only state bits and MF_HELP survive from the template. An item with children becomes a
    // pop-up even without MF_POPUP, and MF_POPUP without children gives an empty sub-menu.
    item.flags = t.flags & (kStateBits | MF_HELP);
    item.id = t.id;
    item.text = t.text ? t.text : "";
    if ((t.flags & MF_POPUP) || !t.children.empty()) {
      item.flags |= MF_POPUP;
      item.sub = NewMenu();
      AddTemplateItems(item.sub, t.children);
    }
    menu->items.push_back(std::move(item));
  }
}

struct StandardSystemItem {
  const char* text;
  UINT id;
};

// The standard system menu: seven entries, where the null text marks the separator before Close.
constexpr StandardSystemItem kStandardSystemItems[] = {
    {"&Restore", SC_RESTORE},   {"&Move", SC_MOVE}, {"&Size", SC_SIZE},           {"Mi&nimize", SC_MINIMIZE},
    {"Ma&ximize", SC_MAXIMIZE}, {nullptr, 0},       {"&Close\tAlt+F4", SC_CLOSE},
};

// The standard items follow the window's state, as when the menu opens.
void RefreshSystemStates(wnd::DialogWindow* d) {
  // For a maximized window with WS_THICKFRAME and WS_MINIMIZEBOX, this gives Restore and Minimize
  // enabled and Move, Size and Maximize grayed. Items with other ids, such as ones added with
  // AppendMenuA, keep their own state through `continue`.
  if (!IsLiveMenu(d->systemMenu)) return;
  const bool iconic = IsIconic(d) != FALSE;
  const bool maximized = d->top && d->top->isMaximized();
  for (MenuItem& item : d->systemMenu->items) {
    bool enabled = true;
    switch (item.id) {
      case SC_RESTORE:
        enabled = iconic || maximized;
        break;
      case SC_MOVE:
        enabled = !maximized;
        break;
      case SC_SIZE:
        enabled = (d->style & WS_THICKFRAME) && !iconic && !maximized;
        break;
      case SC_MINIMIZE:
        enabled = (d->style & WS_MINIMIZEBOX) && !iconic;
        break;
      case SC_MAXIMIZE:
        enabled = (d->style & WS_MAXIMIZEBOX) && !maximized;
        break;
      default:
        continue;
    }
    if (item.flags & MF_SEPARATOR) continue;
    // Enabling clears both MF_GRAYED and MF_DISABLED; disabling sets only MF_GRAYED.
    item.flags = enabled ? (item.flags & ~(MF_GRAYED | MF_DISABLED)) : (item.flags | MF_GRAYED);
    ApplyState(item);
  }
}

HMENU NewSystemMenu(wnd::DialogWindow* d) {
  HMENU menu = NewMenu();
  for (const StandardSystemItem& s : kStandardSystemItems) {
    MenuItem item;
    if (!s.text) {
      item.flags = MF_SEPARATOR;
    } else {
      item.text = s.text;
      item.id = s.id;
    }
    menu->items.push_back(std::move(item));
  }
  // The owner is set with system true so choices send WM_SYSCOMMAND. The menu is stored in the
  // window before RefreshSystemStates, which reads it from there.
  SetOwner(menu, d, true);
  d->systemMenu = menu;
  RefreshSystemStates(d);
  return menu;
}

// Separators are left out here, unlike in SystemMenuPopupTexts, which keeps an empty string in
// their place.
std::vector<std::string> ActionTexts(const QList<QAction*>& actions) {
  std::vector<std::string> texts;
  for (QAction* a : actions) {
    if (a->isSeparator()) continue;
    texts.push_back(ctl::FromQ(a->text()));
  }
  return texts;
}

}  // namespace

namespace wnd {

// The new menu has no owner until BuildMenuBar calls SetOwner on it.
HMENU MenuFromTemplate(const MenuTemplate& tmpl) {
  HMENU menu = NewMenu();
  AddTemplateItems(menu, tmpl.items);
  return menu;
}

void BuildMenuBar(DialogWindow* d) {
  if (!IsLiveMenu(d->menu) || !d->top) return;
  // The owner is set first because each action built below captures it.
  SetOwner(d->menu, d, false);
  auto* bar = new QMenuBar(d->top);
  // Keeps the bar drawn inside the window rather than handed to a platform-wide menu bar.
  bar->setNativeMenuBar(false);
  d->menuBarView = bar;
  bool right = false;
  for (MenuItem& item : d->menu->items) {
    // A right-justified item and the ones after it stand at the right end.
    if (item.flags & MFT_RIGHTJUSTIFY) right = true;
    if (right && !d->menuBarCorner) {
      d->menuBarCorner = new QMenuBar(bar);
      d->menuBarCorner->setNativeMenuBar(false);
      bar->setCornerWidget(d->menuBarCorner, Qt::TopRightCorner);
    }
    if (right) {
      AddItemView(d->menu, item, d->menuBarCorner.data());
    } else {
      AddItemView(d->menu, item, bar);
    }
  }
}

// Sub-menus are destroyed first, depth-first. A null or dead `sub` is ignored, so plain items need
// no check. Qt views are not deleted here.
void DestroyMenuTree(HMENU menu) {
  if (!IsLiveMenu(menu)) return;
  for (MenuItem& item : menu->items) DestroyMenuTree(item.sub);
  handles::Remove(menu);
  delete menu;
}

void ShowSystemMenu(DialogWindow* d) {
  if (!d->top) return;
  HMENU menu = GetSystemMenu(d, FALSE);
  if (!IsLiveMenu(menu)) return;
  // The old view's deletion is deferred, so its actions are detached from the items before the new
  // view is filled. Otherwise ApplyState could still reach the old actions.
  if (d->systemMenuView) {
    d->systemMenuView->hide();
    d->systemMenuView->deleteLater();
  }
  for (MenuItem& item : menu->items) item.action = nullptr;
  auto* view = new QMenu(d->top);
  FillMenu(menu, view);
  // States are refreshed after filling, so the new actions show the window's current state.
  RefreshSystemStates(d);
  d->systemMenuView = view;
  QObject::connect(view, &QMenu::triggered, view, [view] { view->hide(); });
  // The pop-up opens at the client area's top-left corner in screen coordinates, or at the top
  // widget's when there is no client.
  const QPoint at = d->client ? d->client->mapToGlobal(QPoint(0, 0)) : d->top->mapToGlobal(QPoint(0, 0));
  view->popup(at);
}

// Works only on the menu bar's tree. Missing, grayed or disabled items give false. A built action
// is triggered through the same path as a click; without a view, WM_COMMAND is sent directly.
// Either way the handler has run when true is returned.
bool ChooseMenuItem(DialogWindow* d, UINT id) {
  MenuItem* item = FindItem(d->menu, id, MF_BYCOMMAND);
  if (!item || (item->flags & (MF_GRAYED | MF_DISABLED))) return false;
  if (item->action) {
    g_chooseSynchronously = true;
    item->action->trigger();
    g_chooseSynchronously = false;
  } else {
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
  }
  return true;
}

bool SystemMenuHasEnabled(DialogWindow* d, UINT id) {
  HMENU menu = GetSystemMenu(d, FALSE);
  // States are refreshed first, so the answer follows the window's current state, not what it was
  // when the menu last opened.
  RefreshSystemStates(d);
  MenuItem* item = FindItem(menu, id, MF_BYCOMMAND);
  if (!item || (item->flags & (MF_GRAYED | MF_DISABLED))) return false;
  // An allowed command closes a shown system pop-up. Nothing is sent from here.
  if (d->systemMenuView && d->systemMenuView->isVisible()) d->systemMenuView->hide();
  return true;
}

std::vector<std::string> MenuBarItemTexts(const DialogWindow* d) {
  std::vector<std::string> texts;
  // Texts come from the left part first, then from the corner bar.
  if (d->menuBarView) texts = ActionTexts(d->menuBarView->actions());
  if (d->menuBarCorner) {
    for (std::string& t : ActionTexts(d->menuBarCorner->actions())) texts.push_back(std::move(t));
  }
  return texts;
}

std::vector<std::string> SystemMenuPopupTexts(const DialogWindow* d) {
  std::vector<std::string> texts;
  // The list is empty unless the system pop-up is on screen.
  if (!d->systemMenuView || !d->systemMenuView->isVisible()) return texts;
  for (QAction* a : d->systemMenuView->actions())
    texts.push_back(a->isSeparator() ? std::string() : ctl::FromQ(a->text()));
  return texts;
}

}  // namespace wnd

// ------------------------------------------------------------ the calls

HMENU GetMenu(HWND hWnd) {
  wnd::DialogWindow* d = wnd::AsDialog(hWnd);
  return d && IsLiveMenu(d->menu) ? d->menu : nullptr;
}

HMENU GetSystemMenu(HWND hWnd, BOOL bRevert) {
  wnd::DialogWindow* d = wnd::AsDialog(hWnd);
  if (!d) return nullptr;
  // Reverting destroys the system menu and returns null. The next call without revert builds the
  // standard menu again.
  if (bRevert) {
    wnd::DestroyMenuTree(d->systemMenu);
    d->systemMenu = nullptr;
    return nullptr;
  }
  if (!IsLiveMenu(d->systemMenu)) NewSystemMenu(d);
  return d->systemMenu;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idNewItem, const char* text) {
  if (!IsLiveMenu(menu)) return FALSE;
  MenuItem item;
  // A separator keeps no text and no other flags.
  if (flags & MF_SEPARATOR) {
    item.flags = MF_SEPARATOR;
  } else if (flags & MF_POPUP) {
    // For a pop-up, `idNewItem` carries the sub-menu handle. A dead handle, or the menu itself, is
    // refused. The sub-menu takes this menu's owner.
    HMENU sub = reinterpret_cast<HMENU>(idNewItem);
    if (!IsLiveMenu(sub) || sub == menu) return FALSE;
    item.flags = (flags & kStateBits) | MF_POPUP;
    item.sub = sub;
    item.text = text ? text : "";
    SetOwner(sub, menu->owner, menu->system);
  } else {
    // A plain item keeps only its check, gray, disable and right-justify bits.
    item.flags = flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MFT_RIGHTJUSTIFY);
    item.id = static_cast<UINT>(idNewItem);
    item.text = text ? text : "";
  }
  menu->items.push_back(std::move(item));
  MenuItem& added = menu->items.back();
  // Keep a shown view in step.
  if (wnd::DialogWindow* d = wnd::AsDialog(menu->owner)) {
    if (menu == d->menu && d->menuBarView) {
      // The same rule as in BuildMenuBar: once a corner bar exists, every later item joins it,
      // even without MFT_RIGHTJUSTIFY.
      const bool right = d->menuBarCorner || (added.flags & MFT_RIGHTJUSTIFY);
      if (right && !d->menuBarCorner) {
        d->menuBarCorner = new QMenuBar(d->menuBarView);
        d->menuBarCorner->setNativeMenuBar(false);
        d->menuBarView->setCornerWidget(d->menuBarCorner, Qt::TopRightCorner);
      }
      if (right) {
        AddItemView(menu, added, d->menuBarCorner.data());
      } else {
        AddItemView(menu, added, d->menuBarView.data());
      }
      return TRUE;
    }
  }
  // A pop-up already filled into a QMenu gets the item too; a menu with no view changes only in
  // the model.
  if (menu->view) AddItemView(menu, added, menu->view.data());
  return TRUE;
}

DWORD CheckMenuItem(HMENU menu, UINT idOrPos, UINT check) {
  // `check` serves both as the lookup flags (MF_BYPOSITION) and as the new MF_CHECKED bit. The
  // answer is the previous MF_CHECKED or MF_UNCHECKED.
  MenuItem* item = FindItem(menu, idOrPos, check);
  if (!item) return kNoItem;
  const DWORD previous = (item->flags & MF_CHECKED) ? MF_CHECKED : MF_UNCHECKED;
  item->flags = (item->flags & ~MF_CHECKED) | (check & MF_CHECKED);
  // Making the action checkable first lets ApplyState clear the mark on an item that was never
  // checked.
  if (item->action) item->action->setCheckable(true);
  ApplyState(*item);
  return previous;
}

UINT GetMenuState(HMENU menu, UINT idOrPos, UINT flags) {
  MenuItem* item = FindItem(menu, idOrPos, flags);
  if (!item) return static_cast<UINT>(-1);
  UINT state = item->flags & kStateBits;
  if ((item->flags & MF_POPUP) && IsLiveMenu(item->sub)) {
    // A pop-up's item count goes in bits 8 to 15, cut to 255. A pop-up with 3 items gives (3 << 8)
    // | MF_POPUP.
    state |= static_cast<UINT>(item->sub->items.size() & 0xFF) << 8;
  }
  return state;
}

int GetMenuItemCount(HMENU menu) { return IsLiveMenu(menu) ? static_cast<int>(menu->items.size()) : -1; }

UINT GetMenuItemID(HMENU menu, int pos) {
  if (!IsLiveMenu(menu) || pos < 0 || static_cast<std::size_t>(pos) >= menu->items.size())
    return static_cast<UINT>(-1);
  const MenuItem& item = menu->items[static_cast<std::size_t>(pos)];
  // Pop-ups answer -1, while a separator answers its id, which is 0.
  if (item.flags & MF_POPUP) return static_cast<UINT>(-1);
  return item.id;
}

HMENU GetSubMenu(HMENU menu, int pos) {
  if (!IsLiveMenu(menu) || pos < 0 || static_cast<std::size_t>(pos) >= menu->items.size()) return nullptr;
  HMENU sub = menu->items[static_cast<std::size_t>(pos)].sub;
  return IsLiveMenu(sub) ? sub : nullptr;
}

int GetMenuStringA(HMENU menu, UINT idOrPos, char* buffer, int count, UINT flags) {
  MenuItem* item = FindItem(menu, idOrPos, flags);
  // When the item is missing, the buffer is emptied and 0 is returned. Without a buffer, the
  // answer is the text's length.
  if (!item) {
    if (buffer && count > 0) buffer[0] = '\0';
    return 0;
  }
  if (!buffer || count <= 0) return static_cast<int>(item->text.size());
  return CopyTextToBuffer(item->text, buffer, count);
}

BOOL EnableMenuItem(HMENU menu, UINT idOrPos, UINT enable) {
  // `enable` is both the lookup flags and the new gray/disable bits. MF_BYCOMMAND | MF_GRAYED on
  // an enabled item returns 0 and grays it; a missing item gives -1.
  MenuItem* item = FindItem(menu, idOrPos, enable);
  if (!item) return -1;
  const UINT previous = item->flags & (MF_GRAYED | MF_DISABLED);
  item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  ApplyState(*item);
  return static_cast<BOOL>(previous);
}

CMenu* CMenu::FromHandle(HMENU menu) {
  return handles::LastingWrapper(handles::Kind::Menu, menu, &CMenu::m_hMenu,
                                 [] { return std::make_shared<CMenu>(); });
}

std::string CMenu::GetMenuString(UINT idOrPos, UINT flags) const {
  MenuItem* item = FindItem(m_hMenu, idOrPos, flags);
  // A missing item and an item with empty text both give an empty string.
  return item ? item->text : std::string();
}
