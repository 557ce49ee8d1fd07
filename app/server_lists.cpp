// The server lists and the choice of a server.
#include "app/pelmora_dlg.h"
#include "app/server_list.h"
#include "textrules/utf8_fit.h"

#include <platform/crt.h>
#include <platform/try_grow.h>

#include <array>
#include <cstdio>
#include <cstring>

namespace {

// The server-selection line: three fields of up to 255 characters each.
constexpr std::size_t kServerLineSize = 1024;

}  // namespace

// Appends each parsed line to m_servers until the file ends, the list holds kMaxServerRecords or
// TryGrow reports no room. Lines with an empty name are skipped and not counted. It returns 0
// whether or not the file opened.
int CPelmoraDlg::LoadServerList(const char* path) {
  win::FILE* file = win::fopen(path, "r");
  if (file == nullptr) {
    char message[kTextSize];
    std::snprintf(message, sizeof message, "Cannot open server list \"%s\"", path);
    WriteLog(message);
    return 0;
  }
  std::array<char, kServerListReadSize> line{};
  std::size_t stored = 0;
  while (win::fgets(line.data(), kServerListReadSize, file) != nullptr) {
    bool full = false;
    // `full` is set only inside the lambda, and only for a named record that finds m_servers at
    // its limit; a skipped line leaves it false.
    const bool room = win::TryGrow(std::strlen(line.data()), [&] {
      ServerRecord record;
      if (!ParseServerListLine(line.data(), record)) return;
      full = m_servers.size() >= kMaxServerRecords;
      if (full) return;
      m_servers.push_back(std::move(record));
      ++stored;
    });
    if (!room || full) {
      // The records read so far are kept; the rest of the file is left out.
      char message[kTextSize];
      // stored counts from 1 here, so after 3 records kept from this file the log names record 4.
      std::snprintf(message, sizeof message, kServerListCutFormat, path, stored + 1);
      WriteLog(message);
      break;
    }
  }
  win::fclose(file);
  return 0;
}

// For a selection within m_servers, shows that record's port and address. Otherwise (no selection,
// or a typed name) it takes the mailbox from the combo's own text. Either way it logs
// mailbox@address and the port as the fields then stand.
void CPelmoraDlg::OnCbnSelchangeServer() {
  const int index = m_ComboServer.GetCurSel();
  std::array<char, kTextSize> mailbox{};
  if (index >= 0 && static_cast<std::size_t>(index) < m_servers.size()) {
    const ServerRecord& record = m_servers[static_cast<std::size_t>(index)];
    CopyFitted(mailbox, record.mailbox.data());
    m_ComboPort.SetWindowText(record.port.data());
    m_ComboAddress.SetWindowText(record.address.data());
  } else {
    m_ComboServer.GetWindowText(mailbox.data(), kTextSize);
  }
  std::array<char, kTextSize> port{};
  std::array<char, kTextSize> address{};
  m_ComboPort.GetWindowText(port.data(), kTextSize);
  m_ComboAddress.GetWindowText(address.data(), kTextSize);

  char line[kServerLineSize];
  std::snprintf(line, sizeof line, "Mail server set to \"%s@%s\", Port = \"%s\"", mailbox.data(),
                address.data(), port.data());
  WriteLog(line);
}
