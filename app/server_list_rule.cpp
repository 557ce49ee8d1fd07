#include "app/server_list.h"

#include "textrules/utf8_fit.h"

#include <cstring>
#include <string>

namespace {

constexpr int kServerFieldCount = 4;

}  // namespace

bool ParseServerListLine(const char* line, ServerRecord& record) {
  record = ServerRecord{};
  if (line == nullptr) return false;
  std::array<char, kTextSize>* fields[kServerFieldCount] = {&record.name, &record.address, &record.port,
                                                            &record.mailbox};
  int field = 0;
  std::string token;
  for (const char* p = line; *p != '\0' && field < kServerFieldCount; ++p) {
    if (*p != ';') {
      token.push_back(*p);
      continue;
    }
    CopyFitted(*fields[field], token);
    ++field;
    token.clear();
  }
  // A token without its closing semicolon is lost.
  if (record.mailbox[0] == '\0') record.mailbox = record.name;
  return record.name[0] != '\0';
}
