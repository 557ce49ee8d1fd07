// Printing the composer's message.
#include "composer/pelmora_editor.h"

void PelmoraEditor::OnFilePrint() {}
