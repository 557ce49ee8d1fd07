// The server lists and the choice of a server.
#include "app/pelmora_dlg.h"
#include "app/server_list.h"

#include <platform/crt.h>

#include <array>
#include <cstdio>

namespace {

// The server-selection line: three fields of up to 255 characters each.
constexpr std::size_t kServerLineSize = 1024;

}  // namespace

int CPelmoraDlg::LoadServerList(const char* path) {
  win::FILE* file = win::fopen(path, "r");
  if (file == nullptr) {
    char message[kTextSize];
    std::snprintf(message, sizeof message, "Cannot open server list \"%s\"", path);
    WriteLog(message);
    return 0;
  }
  std::array<char, kServerListReadSize> line{};
  ServerRecord record;
  while (win::fgets(line.data(), kServerListReadSize, file) != nullptr) {
    if (ParseServerListLine(line.data(), record)) m_servers.push_back(record);
  }
  win::fclose(file);
  return 0;
}

void CPelmoraDlg::OnCbnSelchangeServer() {
  const int index = m_ComboServer.GetCurSel();
  std::array<char, kTextSize> mailbox{};
  if (index >= 0 && static_cast<std::size_t>(index) < m_servers.size()) {
    const ServerRecord& record = m_servers[static_cast<std::size_t>(index)];
    mailbox = record.mailbox;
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
