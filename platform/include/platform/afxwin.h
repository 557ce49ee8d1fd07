// The window half of the layer in one include.
#pragma once

#include <platform/commdlg.h>
#include <platform/controls.h>
#include <platform/gdi.h>
#include <platform/menus.h>
#include <platform/message_queue.h>
#include <platform/resources.h>
#include <platform/windef.h>
#include <platform/wnd.h>
