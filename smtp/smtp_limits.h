// Fixed sizes and times of one SMTP session. Every buffer of the session is
// one of these sizes; nothing grows with the message or the server's replies.
#pragma once

#include <cstddef>

// A text field of the session is the program's 256-byte text (kTextSize).
#include "textrules/text_size.h"

// Commands, header lines, composed log texts and the body's read chunk.
inline constexpr std::size_t kLineSize = 514;
// The last reply read from the server.
inline constexpr std::size_t kReplyBufferSize = 514;
// One receive takes at most this many bytes of a reply.
inline constexpr int kReplyReceiveSize = 128;
// One text-mode read of the message body.
inline constexpr std::size_t kChunkSize = 512;
// One chunk on its way out: every byte of it may become two (an LF its CR, a
// leading dot its twin).
inline constexpr std::size_t kOutputSize = 1024;
// The Address combo box is read with at most 513 characters.
inline constexpr std::size_t kAddressTextSize = 514;
// The Port combo box is read with at most 24 characters.
inline constexpr std::size_t kPortTextSize = 25;
// The dotted IPv4 text of the local address.
inline constexpr std::size_t kDottedAddressSize = 22;
// The line a Winsock error text is built in.
inline constexpr std::size_t kWinsockTextSize = 512;
// How long a reply is awaited, once per reply.
inline constexpr int kReplyTimeoutSeconds = 80;
// The pause before the reply to DATA is read.
inline constexpr int kDataReplyPauseSeconds = 1;
// The end-of-data marker and its length (without a NUL); after a body that
// ends a line only its dot line goes out.
inline constexpr char kEndOfDataMarker[] = "\r\n.\r\n";
inline constexpr std::size_t kEndOfDataLength = sizeof(kEndOfDataMarker) - 1;
