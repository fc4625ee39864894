// The bodies servers send, de-obfuscated: the authentication REPLY and the
// authorisation RESPONSE, each field's length checked against the body
// before anything points into it.
#include "tacpint.h"
#include "utl_wire.h"

namespace {

// status, flags or arg_cnt, server_msg_len, data_len.
constexpr uint32_t FIXED_f = 6;

}  // namespace

uint32_t tacpReplyParse(const uint8_t *body, uint32_t length, tacpReplyT *reply)
{
    if (body == nullptr || length < FIXED_f)
        return 0;
    const uint32_t messageLength = UtlWireGetU16(body + 2);
    const uint32_t dataLength = UtlWireGetU16(body + 4);
    if (FIXED_f + messageLength + dataLength > length)
        return 0;
    reply->status = body[0];
    reply->flags = body[1];
    reply->serverMsg = body + FIXED_f;
    reply->serverMsgLength = messageLength;
    reply->data = body + FIXED_f + messageLength;
    reply->dataLength = dataLength;
    return 1;
}

uint32_t tacpResponseParse(const uint8_t *body, uint32_t length, tacpResponseT *response)
{
    if (body == nullptr || length < FIXED_f)
        return 0;
    const uint32_t argCount = body[1];
    const uint32_t messageLength = UtlWireGetU16(body + 2);
    const uint32_t dataLength = UtlWireGetU16(body + 4);
    if (FIXED_f + argCount > length)
        return 0;
    uint32_t total = FIXED_f + argCount + messageLength + dataLength;
    for (uint32_t i = 0; i < argCount; ++i)
        total += body[FIXED_f + i];
    if (total > length)
        return 0;
    response->status = body[0];
    response->argCount = argCount;
    const uint8_t *at = body + FIXED_f + argCount;
    response->serverMsg = at;
    response->serverMsgLength = messageLength;
    at += messageLength;
    response->data = at;
    response->dataLength = dataLength;
    at += dataLength;
    for (uint32_t i = 0; i < argCount; ++i) {
        response->argLengths[i] = body[FIXED_f + i];
        response->args[i] = at;
        at += response->argLengths[i];
    }
    return 1;
}
