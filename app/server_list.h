// The server-list line rule.
#pragma once

#include "app/server_record.h"

#include <platform/windef.h>

#include <cstddef>

// Server-list files are read at most 255 characters at a time (LF counted).
inline constexpr int kServerListReadSize = kTextSize;

// The most entries the server lists give together, as many as the Server
// combo box can list; a list beyond it is cut there, as it is where memory
// for a record cannot be had.
inline constexpr std::size_t kMaxServerRecords = kMaxListItems;
// The log line of a server list cut short: its path and the number of the
// first record left out.
inline constexpr char kServerListCutFormat[] = "Server list \"%s\" cut at record %zu";
// The log line when the Server combo box cannot list every record: the
// number of the first record left out of both lists together.
inline constexpr char kServerChoiceCutFormat[] = "Server list cut at record %zu";

// Parses one read of a server-list line (its LF included when it fits):
// fields ended by ';' in the order name, address, port, mailbox; what follows
// the last ';' or the fourth field is dropped; nothing is trimmed; an empty
// mailbox becomes the name. False (no record) when the name is empty.
bool ParseServerListLine(const char* line, ServerRecord& record);
