// The picture editor: a modal dialog from template 135 run by a plain dialog
// procedure. It has no object; its state is the text of its controls.
#pragma once

#include "textrules/text_size.h"

#include <platform/wnd.h>

#include <array>

// The file name the main dialog hands to the editor: the queue's current
// item, or the name of the previous opening when there is none.
extern std::array<char, kTextSize> g_pictureFile;

// DialogBoxParamA with the same arguments, and its result.
INT_PTR RunModalDialog(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC procedure,
                       LPARAM parameter);

// The editor's dialog procedure: loads g_pictureFile at the start, proposes
// it with ".mod" as the save name and lists the AutoStartMail folder; Save
// File and Load File; every other command (Enter, Escape) does nothing; the
// close box ends the editor with 1.
INT_PTR PictureEditorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
