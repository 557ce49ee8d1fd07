// Dialog template 135, the picture editor. Every control uses the dialog's
// fixed-pitch font, so the rulers above the picture name its columns.
#include "res/pelmora_resources.h"
#include "res/resource.h"

namespace {

// The rulers' columns: a picture line longer than them wraps after the last,
// whatever the screen font and DPI.
constexpr short kPictureColumns = 90;

const DialogItemTemplate kPictureDialogItems[] = {
    // Kept out of sight: it only takes the Enter key of the name fields.
    {ControlClass::Button, IDC_PICTURE_OK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, kItemExHidden, 373, 68, 20,
     14},
    {ControlClass::Static, IDC_STATIC,
     "0        1         2         3         4         5         6         7         8         9", SS_LEFT, 0,
     9, 66, 381, 8},
    {ControlClass::Static, IDC_STATIC,
     "123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890", SS_LEFT, 0,
     9, 74, 381, 8},
    // The height includes the dropped-down list.
    {ControlClass::ComboBox, IDC_PICTURE_FILE_NAME, "", CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP, 0,
     51, 5, 272, 189},
    // No ES_AUTOHSCROLL: lines longer than the field wrap.
    {ControlClass::Edit, IDC_PICTURE, "", ES_MULTILINE | ES_WANTRETURN | WS_BORDER | WS_VSCROLL | WS_TABSTOP,
     0, 7, 86, 381, 252, kPictureColumns},
    // Enabled: it loads the file named in the box above it.
    {ControlClass::Button, IDC_LOAD_FILE, "Load File", WS_TABSTOP, 0, 7, 4, 40, 14},
    {ControlClass::Edit, IDC_SAVE_NAME, "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 52, 23, 271, 12},
    {ControlClass::Button, IDC_SAVE_FILE, "Save File", WS_TABSTOP, 0, 5, 23, 43, 14},
    {ControlClass::Button, IDC_STATIC, "Special Chars", BS_GROUPBOX, 0, 327, 1, 64, 37},
    {ControlClass::Static, IDC_STATIC, "'<' = CR", SS_LEFT, 0, 342, 27, 33, 8},
    {ControlClass::Static, IDC_STATIC, "'^' = LF", SS_LEFT, 0, 342, 12, 33, 11},
    {ControlClass::Static, IDC_STATIC,
     "This editor uses special \"non-BAUDOT\" characters for CR and LF, when the file is saved, the normal "
     "\\r\\n characters used by windows are not saved.  The final file is saved as a binary, thus retaining "
     "overstrike mode.",
     SS_LEFT, 0, 19, 40, 375, 25},
};

}  // namespace

const DialogTemplate kPictureDialogTemplate = {
    IDD_PICTURE_EDITOR,
    "Corvane  BAUDOT Picture Editor (with overstrike support)",
    395,
    347,
    "Courier New",
    9,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT,
    0,
    0,
    kPictureDialogItems,
};
