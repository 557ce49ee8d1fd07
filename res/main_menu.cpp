// Menu 133, the main dialog's menu bar. No item has a mnemonic; the blanks
// after the bar's words space the bar out.
#include "res/pelmora_resources.h"
#include "res/resource.h"

namespace {

// Each entry opens the queued file with another program.
const MenuItemTemplate kOpenFileUsingItems[] = {
    {"Notepad", ID_OPEN_NOTEPAD, MF_STRING, {}},
    {"Wordpad", ID_OPEN_WORDPAD, MF_STRING, {}},
    {"Picture Editor", ID_OPEN_PICTURE_EDITOR, MF_STRING, {}},
    {"Hex Editor", ID_OPEN_HEX_EDITOR, MF_STRING, {}},
};

// The first entry is itself a popup, so this list nests one level deeper.
const MenuItemTemplate kFileItems[] = {
    {"Open File Using . . .", 0, MF_POPUP, kOpenFileUsingItems},
    {"Add Multiple Files", ID_ADD_MULTIPLE_FILES, MF_STRING, {}},
    {"Remove Selected Items", ID_REMOVE_SELECTED_ITEMS, MF_STRING, {}},
    {"Clear Entire Queue", ID_CLEAR_ENTIRE_QUEUE, MF_STRING, {}},
};

const MenuItemTemplate kFieldOptionsItems[] = {
    {"Toggle Advanced Controls", ID_TOGGLE_ADVANCED_CONTROLS, MF_STRING, {}},
};

// Options holds only a nested popup with a single command.
const MenuItemTemplate kOptionsItems[] = {
    {"Field Options", 0, MF_POPUP, kFieldOptionsItems},
};

const MenuItemTemplate kHelpItems[] = {
    {"About", ID_HELP_ABOUT, MF_STRING, {}},
};

// Editor is a command on the bar itself, with no popup. MFT_RIGHTJUSTIFY moves Help, and any item
// after it, to the bar's right end.
const MenuItemTemplate kMainMenuBar[] = {
    {"File     ", 0, MF_POPUP, kFileItems},
    {"Editor    ", ID_EDITOR, MF_STRING, {}},
    {"Options    ", 0, MF_POPUP, kOptionsItems},
    {"Help", 0, MF_POPUP | MFT_RIGHTJUSTIFY, kHelpItems},
};

}  // namespace

// Binds the bar to id 133, the menu that the main dialog template names.
const MenuTemplate kMainMenuTemplate = {IDR_MAIN_MENU, kMainMenuBar};
