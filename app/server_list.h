// The server-list line rule.
#pragma once

#include "app/server_record.h"

// Server-list files are read at most 255 characters at a time (LF counted).
inline constexpr int kServerListReadSize = kTextSize;

// Parses one read of a server-list line (its LF included when it fits):
// fields ended by ';' in the order name, address, port, mailbox; what follows
// the last ';' or the fourth field is dropped; nothing is trimmed; an empty
// mailbox becomes the name. False (no record) when the name is empty.
bool ParseServerListLine(const char* line, ServerRecord& record);
