// The size of the program's fixed texts.
#pragma once

// A text of the dialogs, the settings and server-list files and the session:
// 255 characters (bytes) and the terminating NUL.
inline constexpr int kTextSize = 256;
inline constexpr int kMaxTextLength = kTextSize - 1;
