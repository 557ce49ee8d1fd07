// Dialog template 102, the main dialog. Template order is the tab order.
#include "res/pelmora_resources.h"
#include "res/resource.h"

namespace {

// Each label starts a control group, so arrow-key movement stops at it rather than running on into
// the next controls.
constexpr DWORD kStaticText = SS_LEFT | WS_GROUP;
// These are plain push buttons: only Send Mail (IDOK) is the default button, the one Enter
// presses.
constexpr DWORD kPushButton = BS_PUSHBUTTON | WS_TABSTOP;
// Dropdown combos; the height in each entry includes the opened list, 67 or 68 units here.
constexpr DWORD kDropDown = CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP;

// Coordinates are in dialog units of the 8-point font. The Subject edit, the Address combo and the
// Port combo start disabled and stay unusable until code enables them. The Seconds edit takes
// digits only (ES_NUMBER), and the Count Down static shows the text "Static" until it is set.
const DialogItemTemplate kMainDialogItems[] = {
    {ControlClass::Button, IDOK,
     "Send Mail  (Sends everything in the queue shown above immediately without delay)",
     BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 7, 159, 499, 14},
    {ControlClass::ListBox, IDC_QUEUE, "",
     LBS_EXTENDEDSEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP,
     0, 7, 23, 499, 80},
    {ControlClass::Button, IDC_CLEAR_ALL, "Clear All", kPushButton, 0, 448, 7, 58, 14},
    {ControlClass::Button, IDC_GET_FILES, "Get Files (Multiple file selections are allowed)", kPushButton, 0,
     7, 7, 434, 14},
    {ControlClass::Static, IDC_STATIC, "Address", kStaticText, 0, 7, 141, 26, 8},
    {ControlClass::Edit, IDC_MAIL_FROM, "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 283, 107, 223, 14},
    {ControlClass::Static, IDC_STATIC, "Mail From", kStaticText, 0, 248, 110, 31, 8},
    {ControlClass::Static, IDC_STATIC, "Subject", kStaticText, 0, 254, 128, 25, 8},
    {ControlClass::Edit, IDC_SUBJECT, "", ES_AUTOHSCROLL | WS_BORDER | WS_DISABLED | WS_TABSTOP, 0, 284, 124,
     222, 14},
    {ControlClass::ComboBox, IDC_ADDRESS, "", kDropDown | WS_DISABLED, 0, 36, 140, 202, 67},
    {ControlClass::ListBox, IDC_LOG, "",
     LBS_NOTIFY | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 0, 7, 223,
     499, 42},
    {ControlClass::Button, IDC_STATIC,
     "Metered Mail  ( Sends out one email message with a fixed time tag between files ) ", BS_GROUPBOX, 0, 7,
     176, 299, 42},
    {ControlClass::Button, IDC_START_METERED, "Start Metered Mail", BS_AUTOCHECKBOX | WS_TABSTOP, 0, 17, 202,
     73, 10},
    {ControlClass::Static, IDC_COUNTDOWN, "Static", SS_CENTER | WS_GROUP, WS_EX_STATICEDGE, 111, 200, 66, 13},
    {ControlClass::Static, IDC_STATIC, "Count Down (Seconds)", kStaticText, 0, 106, 188, 74, 8},
    {ControlClass::Edit, IDC_SECONDS, "", ES_NUMBER | ES_CENTER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0,
     212, 200, 66, 13},
    {ControlClass::Static, IDC_STATIC, "Seconds Between Files", kStaticText, 0, 209, 188, 75, 8},
    {ControlClass::Static, IDC_STATIC, "Server", kStaticText, 0, 10, 109, 22, 8},
    {ControlClass::Static, IDC_STATIC, "Port", kStaticText, 0, 10, 126, 14, 8},
    {ControlClass::Button, IDC_STATIC, "Special Controls", BS_GROUPBOX, 0, 309, 176, 197, 41},
    {ControlClass::Button, IDC_MAIL_COMPOSER, "Mail Composer", kPushButton, 0, 369, 191, 87, 14},
    {ControlClass::ComboBox, IDC_SERVER, "", kDropDown, 0, 35, 108, 202, 68},
    {ControlClass::ComboBox, IDC_PORT, "", kDropDown | WS_DISABLED, 0, 36, 124, 42, 68},
    {ControlClass::Button, IDC_SEND_NEXT, "Send next mail item in list ", kPushButton, 0, 284, 143, 222, 14},
};

}  // namespace

// Visible from creation, unlike the composer's hidden template. It is 513 by 271 units, has menu
// 133 as its bar, and WS_EX_APPWINDOW gives it a taskbar button.
const DialogTemplate kMainDialogTemplate = {
    IDD_PELMORA_DIALOG,
    "Pelmora",
    513,
    271,
    "MS Sans Serif",
    8,
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT,
    WS_EX_APPWINDOW,
    IDR_MAIN_MENU,
    kMainDialogItems,
};
