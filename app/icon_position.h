// Where the minimised window draws its icon: centred in the client area.
#pragma once

#include <platform/windef.h>

// x = (right - left - cxIcon + 1) / 2, y = (bottom - top - cyIcon + 1) / 2,
// in 32-bit signed arithmetic, truncated toward zero.
POINT MinimisedIconPosition(const RECT& client, int cxIcon, int cyIcon);
