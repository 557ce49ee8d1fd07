// Saving, sending and opening composer texts: Save to Queue, Send Now,
// Open File... and Save Page As... .
#include "composer/pelmora_editor.h"

void PelmoraEditor::OnFileSaveToQueue() {}

void PelmoraEditor::OnBnClickedOk() {}

void PelmoraEditor::OnFileOpen() {}

void PelmoraEditor::OnFileSavePageAs() {}
