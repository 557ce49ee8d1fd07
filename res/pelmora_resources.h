// The program's resource table: dialog templates, menus, icon, strings and
// version, handed to the layer at start-up.
#pragma once

#include <platform/resources.h>

const ResourceTable& PelmoraResources();

// The parts of the table, one per resource, so that each window's code and
// tests can name its own.
extern const DialogTemplate kAboutDialogTemplate;
extern const DialogTemplate kMainDialogTemplate;
extern const DialogTemplate kSearchBadWordsTemplate;
extern const MenuTemplate kMainMenuTemplate;
extern const DialogTemplate kEditorDialogTemplate;
extern const MenuTemplate kEditorMenuTemplate;
extern const DialogTemplate kPictureDialogTemplate;
extern const IconTemplate kMainIconTemplate;
