#include "smtp/message_transfer.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include <platform/crt.h>

#include "app/pelmora_dlg.h"
#include "smtp/body_encoder.h"
#include "smtp/default_subject.h"
#include "smtp/smtp_limits.h"
#include "smtp/text_format.h"
#include "textrules/utf8_fit.h"

namespace {

// The body's bytes go out as they are; a failed send counts as none sent.
void SendBody(win::SOCKET socket, std::string_view bytes, std::int64_t& totalInFile,
              std::int64_t& totalSent) {
  if (bytes.empty()) {
    return;
  }
  const int sent = win::send(socket, bytes.data(), static_cast<int>(bytes.size()), 0);
  totalInFile += static_cast<std::int64_t>(bytes.size());
  if (sent > 0) {
    totalSent += sent;
  }
}

// "Date: " and the asctime text of the current UTC time, its closing LF
// replaced by CR LF.
void FormatDateLine(LineBuffer& line) {
  const win::__time64_t now = win::_time64(nullptr);
  const std::tm* utc = win::_gmtime64(&now);
  const char* text = utc != nullptr ? win::asctime(utc) : nullptr;
  std::size_t length = FormatLine(line, "Date: %s", text != nullptr ? text : "\n");
  if (length > 0 && line[length - 1] == '\n') {
    --length;
  }
  if (length + 2 < line.size()) {
    line[length++] = '\r';
    line[length++] = '\n';
  }
  line[length] = '\0';
}

}  // namespace

void ReadHeadOfQueue(const CListBox& queue, QueuePath& path) {
  path[0] = '\0';
  const int length = queue.GetTextLen(0);
  if (length <= 0) {
    return;
  }
  if (static_cast<std::size_t>(length) < path.size()) {
    queue.GetText(0, path.data());
    return;
  }
  std::string whole(static_cast<std::size_t>(length) + 1, '\0');
  queue.GetText(0, whole.data());
  CopyFitted(path, whole.c_str());
}

int FindQueueItem(const CListBox& queue, const char* text) {
  const std::size_t length = std::strlen(text);
  if (length >= kTextSize) {
    return -1;  // longer than any queue item
  }
  // The item looked for is nearly always still at the head; only items of
  // its length are copied and compared.
  QueuePath item{};
  const int count = queue.GetCount();
  for (int index = 0; index < count; ++index) {
    if (queue.GetTextLen(index) != static_cast<int>(length)) {
      continue;
    }
    queue.GetText(index, item.data());
    if (std::strcmp(item.data(), text) == 0) {
      return index;
    }
  }
  return -1;
}

TransferOutcome TransferQueueItem(CPelmoraDlg& dialog, win::SOCKET socket, const MessageEnvelope& envelope,
                                  const QueuePath& path, LineBuffer& line) {
  // Taking the item: no log line (and so no message pump) until it has
  // moved, so the operator cannot change the queue in the middle of it.
  const int index = path[0] == '\0' ? -1 : FindQueueItem(dialog.m_ListQueue, path.data());
  if (index < 0) {
    return TransferOutcome::GoOn;
  }
  dialog.m_ListQueue.DeleteString(static_cast<UINT>(index));
  win::FILE* file = win::fopen(path.data(), "r");
  if (file == nullptr) {
    LogLine(dialog, line, "Unable to open %s, quitting", path.data());
    return TransferOutcome::EndSession;
  }
  dialog.m_ListQueue.AddString(path.data());
  LogLine(dialog, line, "Sending %s", path.data());

  FormatDateLine(line);
  SendPreparedLine(dialog, socket, line);
  SendLine(dialog, socket, line, "From: %s\r\n", envelope.mailFrom);
  SendLine(dialog, socket, line, "To: %s@%s\r\n", envelope.mailbox, envelope.host);
  std::array<char, kTextSize> title{};
  if (MakeMessageTitle(envelope.sessionSubject, path.data(), title)) {
    dialog.m_EditSubject.SetWindowText(title.data());
  }
  SendLine(dialog, socket, line, "Subject: %s\r\n\r\n", title.data());

  // The body: text-mode reads of one chunk each, in the standard form of mail
  // data. Totals are wider than an int so that a file past 2 GB still counts
  // right.
  std::int64_t totalInFile = 0;
  std::int64_t totalSent = 0;
  BodyEncoder encoder;
  for (;;) {
    const std::size_t n = win::fread(line.data(), 1, kChunkSize, file);
    if (n == 0) {
      break;
    }
    line[n] = '\0';
    SendBody(socket, encoder.EncodeChunk(std::span<const char>(line.data(), n)), totalInFile, totalSent);
  }
  const std::string_view endOfData = encoder.EndOfData();
  win::send(socket, endOfData.data(), static_cast<int>(endOfData.size()), 0);

  LogLine(dialog, line, "Total of %lld characters in file", static_cast<long long>(totalInFile));
  LogLine(dialog, line, "Total of %lld characters successfully sent", static_cast<long long>(totalSent));
  win::fclose(file);
  return TransferOutcome::GoOn;
}
