// Resources as C++ data: dialog templates, menu templates, icons and the
// string table. The program hands its table to the layer at start-up
// (AfxWinMain) and the layer looks resources up by id, as the resource
// loader does.
#pragma once

#include <platform/windef.h>

#include <cstdint>
#include <span>

// Window classes of dialog controls, as the template names them.
enum class ControlClass { Button, Edit, Static, ListBox, ComboBox };

// One control of a dialog template. Position and size are in dialog units.
struct DialogItemTemplate {
  ControlClass cls;
  int id;            // IDC_STATIC (-1) for statics and group boxes
  const char* text;  // caption, or "" (for SS_ICON statics: the icon id as text, e.g. "#128")
  DWORD style;       // WS_* | BS_*/ES_*/SS_*/LBS_*/CBS_* (WS_CHILD|WS_VISIBLE implied)
  DWORD exStyle;
  short x, y, cx, cy;
  // Multi-line edits only: wrap at this many columns of the font instead of
  // as many as the width holds (0). The composer's text wraps at the 72
  // columns of its ruler whatever the screen font and DPI.
  short wrapColumns = 0;
};

// In DialogItemTemplate::exStyle: the control is created hidden (its template
// style lacks WS_VISIBLE), e.g. a default push button kept out of sight.
inline constexpr DWORD kItemExHidden = 0x80000000;

struct DialogTemplate {
  int id;
  const char* caption;
  short cx, cy;          // dialog units
  const char* fontName;  // e.g. "MS Sans Serif"
  int pointSize;
  DWORD style;                                // WS_*, DS_*
  DWORD exStyle;                              // WS_EX_*
  int menuId;                                 // 0 for none
  std::span<const DialogItemTemplate> items;  // template order = tab order
};

// One item of a menu template. A pop-up has children; a separator has
// MF_SEPARATOR in flags and no text.
struct MenuItemTemplate {
  const char* text;
  UINT id;     // command id (0 for pop-ups and separators)
  UINT flags;  // MF_POPUP, MF_SEPARATOR, MFT_RIGHTJUSTIFY, MF_CHECKED, MF_GRAYED
  std::span<const MenuItemTemplate> children;
};

struct MenuTemplate {
  int id;
  std::span<const MenuItemTemplate> items;  // the menu bar
};

// A 16-colour icon image: one palette index (0..15) per pixel, row by row
// from the top, given as the hexadecimal digits '0'..'9','a'..'f'.
struct IconImage {
  int width;
  int height;
  std::span<const char* const> rows;  // height rows of width digits
};

struct IconTemplate {
  int id;
  std::span<const std::uint32_t> palette;  // 16 entries, 0xRRGGBB; index 0 of the mask below is drawn
  int transparentIndex;                    // palette index drawn transparent, or -1
  std::span<const IconImage> images;       // e.g. 32 x 32 and 16 x 16
};

struct StringResource {
  UINT id;
  const char* text;
};

struct VersionResource {
  const char* fileVersion;     // "21.0.0.0"
  const char* productVersion;  // "21.0.0.0"
};

struct ResourceTable {
  std::span<const DialogTemplate> dialogs;
  std::span<const MenuTemplate> menus;
  std::span<const IconTemplate> icons;
  std::span<const StringResource> strings;
  VersionResource version;
};

// Installs the program's resources; later lookups use them.
void AfxSetResourceTable(const ResourceTable* table);
const ResourceTable* AfxGetResourceTable();
const DialogTemplate* AfxFindDialogTemplate(int id);
const MenuTemplate* AfxFindMenuTemplate(int id);
const IconTemplate* AfxFindIconTemplate(int id);
// The string of the table, or nullptr when the table has no such id.
const char* AfxFindString(UINT id);
