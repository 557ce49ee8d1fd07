/*
 * Splits one server-list line into a ServerRecord: each ';' stores the characters since the
 * previous ';' in the next of four fields, and the scan stops after the fourth.
 */
#include "app/server_list.h"

#include <string>

namespace {

constexpr int kServerFieldCount = 4;

}  // namespace

bool ParseServerListLine(const char* line, ServerRecord& record) {
  // Cleared first, so no field keeps text from an earlier line.
  record = ServerRecord{};
  if (line == nullptr) return false;
  ServerField* fields[kServerFieldCount] = {&record.name, &record.address, &record.port, &record.mailbox};
  int field = 0;
  std::string token;
  for (const char* p = line; *p != '\0' && field < kServerFieldCount; ++p) {
    if (*p != ';') {
      token.push_back(*p);
      continue;
    }
    *fields[field] = token;
    ++field;
    token.clear();
  }
  // A token without its closing semicolon is lost.
  if (record.mailbox.empty()) record.mailbox = record.name;
  return !record.name.empty();
}
