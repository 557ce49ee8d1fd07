// The bad-word search over the composer's text.
#include "composer/pelmora_editor.h"

void PelmoraEditor::OnToolsBadWordSearch() {}
