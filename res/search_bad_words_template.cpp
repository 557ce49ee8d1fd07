// Dialog template 132, the bad-word search's replacement prompt. Template
// order is the tab order.
#include "res/pelmora_resources.h"
#include "res/resource.h"

namespace {

// Replace is the default button, so Enter replaces. Accept sits between the other two buttons, but
// it comes after Cancel in the list, so Tab reaches it last.
const DialogItemTemplate kSearchBadWordsItems[] = {
    {ControlClass::Button, IDOK, "Replace", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 7, 48, 50, 14},
    {ControlClass::Button, IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 0, 113, 48, 50, 14},
    {ControlClass::Button, IDC_BAD_WORD_ACCEPT, "Accept", BS_PUSHBUTTON | WS_TABSTOP, 0, 60, 48, 50, 14},
    {ControlClass::Static, IDC_STATIC, "Type in Replacement Text String", SS_LEFT | WS_GROUP, 0, 39, 14, 84,
     8},
    {ControlClass::Edit, IDC_BAD_WORD_REPLACEMENT, "",
     WS_BORDER | WS_TABSTOP | ES_UPPERCASE | ES_AUTOHSCROLL | ES_NOHIDESEL, 0, 7, 27, 157, 14},
};

}  // namespace

// Uses the composer's 9-point fixed font; 171 by 69 units fits the label, the upper-casing field
// and one row of buttons.
const DialogTemplate kSearchBadWordsTemplate = {
    IDD_SEARCH_BAD_WORDS,
    "Search for Bad Word",
    171,
    69,
    "Courier New",
    9,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    0,
    0,
    kSearchBadWordsItems,
};
