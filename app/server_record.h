// One server-list entry.
#pragma once

#include "textrules/bounded_text.h"
#include "textrules/text_size.h"

// A field of a server-list entry: at most 255 characters.
using ServerField = BoundedText<kMaxTextLength>;

// One server-list entry: four texts of at most 255 characters each, each
// taking memory for its own length only.
struct ServerRecord {
  ServerField name;
  ServerField address;
  ServerField port;
  ServerField mailbox;
};
