// Menu 131, the composer's menu bar: no separators, no mnemonics.
#include "res/pelmora_resources.h"
#include "res/resource.h"

namespace {

// Each MF_STRING entry carries its command id and an empty submenu list.
const MenuItemTemplate kEditorFileItems[] = {
    {"Open File...", ID_FILE_OPEN_FILE, MF_STRING, {}},
    {"Save Page As...", ID_FILE_SAVE_PAGE_AS, MF_STRING, {}},
    {"Save to Queue", ID_FILE_SAVE_TO_QUEUE, MF_STRING, {}},
    {"Print", ID_FILE_PRINT, MF_STRING, {}},
    {"Quit", ID_FILE_QUIT, MF_STRING, {}},
};

const MenuItemTemplate kEditorEditItems[] = {
    {"Clear All", ID_EDIT_CLEAR_ALL, MF_STRING, {}},
    {"Select All", ID_EDIT_SELECT_ALL, MF_STRING, {}},
    {"Copy All to ClipBoard", ID_EDIT_COPY_ALL, MF_STRING, {}},
};

const MenuItemTemplate kEditorToolsItems[] = {
    {"Bad Word Search", ID_TOOLS_BAD_WORD_SEARCH, MF_STRING, {}},
};

// The bar holds only popups, so their ids are 0 and every command comes from the lists above.
const MenuItemTemplate kEditorMenuBar[] = {
    {"File", 0, MF_POPUP, kEditorFileItems},
    {"Edit", 0, MF_POPUP, kEditorEditItems},
    {"Tools", 0, MF_POPUP, kEditorToolsItems},
};

}  // namespace

// Binds the bar to id 131, the menu that the composer's dialog template names.
const MenuTemplate kEditorMenuTemplate = {IDR_EDITOR_MENU, kEditorMenuBar};
