// Dialog template 100, the About box.
#include "res/pelmora_resources.h"
#include "res/resource.h"

namespace {

// One control per entry: class, id, text, style, extended style, then x, y, width and height in
// dialog units; "#128" makes the SS_ICON static show icon 128.
const DialogItemTemplate kAboutDialogItems[] = {
    {ControlClass::Static, IDC_STATIC, "#128", SS_ICON, 0, 11, 17, 20, 20},
    {ControlClass::Static, IDC_ABOUT_VERSION, "Pelmora", SS_LEFT | SS_NOPREFIX | WS_GROUP, 0, 40, 10, 185, 8},
    {ControlClass::Button, IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, 178, 7, 50, 14},
};

}  // namespace

// The box is 235 by 72 dialog units, and the two zeros give it no extended style and no menu.
const DialogTemplate kAboutDialogTemplate = {
    IDD_ABOUTBOX,
    "About Pelmora",
    235,
    72,
    "MS Sans Serif",
    8,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    0,
    0,
    kAboutDialogItems,
};
