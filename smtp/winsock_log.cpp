// The main dialog's logging of Winsock failures.
#include <array>

#include <platform/winsock.h>

#include "app/pelmora_dlg.h"
#include "smtp/winsock_errors.h"

void CPelmoraDlg::LogWinsockError(int code) {
  if (code == 0) {
    code = win::WSAGetLastError();
  }
  std::array<char, kWinsockTextSize> line{};
  FormatWinsockError(code, line);
  WriteLog(line.data());
}
