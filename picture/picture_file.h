// Loading a picture file into the picture editor's picture field and saving
// the field back as a picture file. Both report their own failures in
// message boxes.
#pragma once

#include <platform/wnd.h>

// Reads at most the first 65,535 bytes of the file `path` (binary) and makes
// their display text the text of the picture field of `dialog`.
// 0 done; 1 the file cannot be opened ("File doesn't exist!" box, the field
// unchanged); -1 no working memory (no box, the field unchanged).
int LoadPictureFile(HWND dialog, const char* path);

// Converts the picture field's text (at most 65,534 characters) of `dialog`
// and writes it to the file `path` (binary), which is replaced whole or not
// at all: an old file stays as it was unless the save completes. 0 done
// ("File Saved" box); 1 the file cannot be created ("Cannot Open Write File"
// box) or was not written whole ("File Write Failed" box); -1 no working
// memory ("File Write Failed" box, no file touched).
int SavePictureFile(HWND dialog, const char* path);
