// The whole resource table of the program. The bad-word dialog's template
// (132) joins these lists with its window.
#include "res/pelmora_resources.h"
#include "res/resource.h"

namespace {

// No application-title string: the application name comes from the
// executable's file name.
const StringResource kStrings[] = {
    {IDS_ABOUTBOX, "&About Pelmora..."},
    {IDP_SOCKETS_INIT_FAILED, "Windows sockets initialization failed."},
};

}  // namespace

const ResourceTable& PelmoraResources() {
  // Built on first use, after every template of the other files exists.
  static const DialogTemplate dialogs[] = {
      kAboutDialogTemplate,    kMainDialogTemplate,    kEditorDialogTemplate,
      kSearchBadWordsTemplate, kPictureDialogTemplate,
  };
  static const MenuTemplate menus[] = {
      kMainMenuTemplate,
      kEditorMenuTemplate,
  };
  static const IconTemplate icons[] = {
      kMainIconTemplate,
  };
  static const ResourceTable table = {
      dialogs, menus, icons, kStrings, {"21.0.0.0", "21.0.0.0"},
  };
  return table;
}
