// The settings file: the five fields and the queue, read at the start and
// written when the operator confirms closing the window.
#include "app/list_item.h"
#include "app/pelmora_dlg.h"
#include "app/settings_file.h"
#include "textrules/utf8_fit.h"

#include <platform/crt.h>

#include <array>
#include <cstdio>

namespace {

// The five fields in the order of the file's first lines.
std::array<CWnd*, kSettingsFieldCount> SettingsFields(CPelmoraDlg& dlg) {
  return {&dlg.m_ComboServer, &dlg.m_ComboAddress, &dlg.m_EditSubject, &dlg.m_EditMailFrom, &dlg.m_ComboPort};
}

}  // namespace

int CPelmoraDlg::LoadSettings() {
  win::FILE* file = win::fopen(kSettingsFileName, "r");
  if (file == nullptr) return 0;
  const auto readChunk = [file](char* buffer, int size) { return win::fgets(buffer, size, file) != nullptr; };

  std::array<char, kTextSize> value{};
  bool more = true;
  for (CWnd* field : SettingsFields(*this)) {
    more = ReadSettingsValue(readChunk, value);
    if (!more) break;
    field->SetWindowText(value.data());
  }
  // Every further line is one queue item, empty lines included. A queue
  // the list cannot hold is cut: the items read so far stay.
  while (more && ReadSettingsValue(readChunk, value)) {
    if (m_ListQueue.AddString(value.data()) < 0) {
      char message[kTextSize];
      std::snprintf(message, sizeof message, kQueueCutFormat, kSettingsFileName, m_ListQueue.GetCount() + 1);
      WriteLog(message);
      break;
    }
  }
  win::fclose(file);
  return 0;
}

void CPelmoraDlg::OnClose() {
  if (MessageBox("              Are you sure?", "Closing Pelmora Application", MB_YESNO) != IDYES) return;

  // The file is replaced whole or not at all: a save that fails at any step
  // (a full disk, say) leaves the old file as it was.
  if (win::FILE* file = win::fopen_replace(kSettingsFileName, "w")) {
    std::array<char, kTextSize> value{};
    // A field that a running session has borrowed is saved with the
    // operator's own text, the one the session sets back.
    for (CWnd* field : SettingsFields(*this)) {
      m_lentFields.OwnText(*field, value);
      win::fprintf(file, "%s\n", value.data());
    }
    const int count = m_ListQueue.GetCount();
    for (int i = 0; i < count; ++i) {
      GetListItem(m_ListQueue, i, value);
      win::fprintf(file, "%s\n", value.data());
    }
    win::fclose(file);
  }

  // The default processing ends the dialog as Cancel does, without asking again.
  Default();
}
