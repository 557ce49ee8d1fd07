#include "smtp/reply_code.h"

#include "textrules/decimal_value.h"

int ParseReplyCode(const char* reply) { return DecimalValue(reply); }

ReplyKind KindOfReply(int received, int code, int awaited) {
  if (received <= 0) {
    return ReplyKind::None;
  }
  return code == awaited ? ReplyKind::Awaited : ReplyKind::Refused;
}
