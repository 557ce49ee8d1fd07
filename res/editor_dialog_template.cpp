// Dialog template 130, the mail composer. Every control uses the dialog's
// fixed-pitch font, so the text, the fields and the ruler line up by column.
#include "res/pelmora_resources.h"
#include "res/resource.h"

namespace {

constexpr DWORD kStaticText = SS_LEFT | WS_GROUP;
constexpr DWORD kOneLineField = ES_UPPERCASE | ES_AUTOHSCROLL | ES_NOHIDESEL | WS_BORDER | WS_TABSTOP;
// The ruler's columns: the text wraps after the last of them.
constexpr short kComposeColumns = 72;

const DialogItemTemplate kEditorDialogItems[] = {
    {ControlClass::Button, IDOK, "Send Now", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 254, 7, 59, 19},
    {ControlClass::Edit, IDC_COMPOSE_MAIL, "",
     ES_MULTILINE | ES_UPPERCASE | ES_WANTRETURN | ES_AUTOVSCROLL | ES_NOHIDESEL | WS_VSCROLL | WS_BORDER |
         WS_TABSTOP,
     0, 7, 57, 306, 208, kComposeColumns},
    {ControlClass::Static, IDC_STATIC,
     "123456789012345678901234567890123456789012345678901234567890123456789012", kStaticText, 0, 9, 266, 290,
     8},
    {ControlClass::Static, IDC_STATIC,
     "         1         2         3         4         5         6         7", kStaticText, 0, 11, 278, 290,
     8},
    {ControlClass::Edit, IDC_COMPOSE_FROM, "", kOneLineField, 0, 44, 8, 161, 14},
    {ControlClass::Edit, IDC_COMPOSE_SUBJECT, "", kOneLineField, 0, 44, 40, 269, 14},
    {ControlClass::Static, IDC_STATIC, "FROM:", kStaticText, 0, 10, 11, 21, 8},
    {ControlClass::Static, IDC_STATIC, "TO:", kStaticText, 0, 10, 27, 13, 8},
    {ControlClass::Static, IDC_STATIC, "SUBJECT:", kStaticText, 0, 10, 43, 33, 8},
    // The height includes the dropped-down list.
    {ControlClass::ComboBox, IDC_COMPOSE_TO, "",
     CBS_DROPDOWN | CBS_SORT | CBS_UPPERCASE | WS_VSCROLL | WS_TABSTOP, 0, 44, 25, 173, 218},
};

}  // namespace

// Made hidden: the main dialog shows a composer once it is filled.
const DialogTemplate kEditorDialogTemplate = {
    IDD_PELMORA_EDITOR,
    "Pelmora Editor",
    319,
    293,
    "Courier New",
    9,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT,
    WS_EX_APPWINDOW,
    IDR_EDITOR_MENU,
    kEditorDialogItems,
};
