#include "smtp/reply_code.h"

#include "textrules/decimal_value.h"

int ParseReplyCode(const char* reply) { return DecimalValue(reply); }
