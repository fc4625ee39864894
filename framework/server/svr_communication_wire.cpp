// The connection request and response as structure elements: explicit
// big-endian words and fixed-size name fields.
#include <cstring>

#include "svr_communication.h"

namespace {

constexpr uint32_t atVersion_f = 0;
constexpr uint32_t atClientThread_f = 4;
constexpr uint32_t atReconnect_f = 8;
constexpr uint32_t atPriority_f = 12;
constexpr uint32_t atAddressSpace_f = 16;
constexpr uint32_t atReplyName_f = 20;
constexpr uint32_t atInterruptName_f = 45;

void put32(uint8_t *at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

uint32_t get32(const uint8_t *at)
{
    return (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | at[3];
}

// Copies a name into its field, cut so that a zero always follows.
void nameEncode(uint8_t *field, const char *name)
{
    const size_t length = ::strnlen(name, SVR_CONNECT_NAME_SIZE - 1);
    std::memcpy(field, name, length);
}

BOOL nameDecode(const uint8_t *field, char (&name)[SVR_CONNECT_NAME_SIZE])
{
    const void *end = std::memchr(field, 0, SVR_CONNECT_NAME_SIZE);
    if (end == nullptr)
        return FALSE;
    std::memcpy(name, field, SVR_CONNECT_NAME_SIZE);
    return TRUE;
}

}  // namespace

void SvrConnectRequestEncode(const svrConnectRequestT *request,
                             uint8_t (&image)[SVR_CONNECT_REQUEST_SIZE])
{
    std::memset(image, 0, sizeof(image));
    put32(image + atVersion_f, request->version);
    put32(image + atClientThread_f, request->clientThreadHandle);
    put32(image + atReconnect_f, request->reconnect);
    put32(image + atPriority_f, request->priority);
    put32(image + atAddressSpace_f, request->addressSpaceId);
    nameEncode(image + atReplyName_f, request->replyName);
    nameEncode(image + atInterruptName_f, request->interruptName);
}

BOOL SvrConnectRequestDecode(const uint8_t (&image)[SVR_CONNECT_REQUEST_SIZE],
                             svrConnectRequestT *request)
{
    request->version = get32(image + atVersion_f);
    request->clientThreadHandle = get32(image + atClientThread_f);
    request->reconnect = get32(image + atReconnect_f);
    request->priority = get32(image + atPriority_f);
    request->addressSpaceId = get32(image + atAddressSpace_f);
    return nameDecode(image + atReplyName_f, request->replyName) &&
           nameDecode(image + atInterruptName_f, request->interruptName);
}

void SvrConnectResponseEncode(const svrConnectResponseT *response,
                              uint8_t (&image)[SVR_CONNECT_RESPONSE_SIZE])
{
    put32(image, response->result);
    put32(image + 4, response->componentHandle);
    put32(image + 8, response->serverThreadHandle);
    put32(image + 12, response->commMethod);
}

void SvrConnectResponseDecode(const uint8_t (&image)[SVR_CONNECT_RESPONSE_SIZE],
                              svrConnectResponseT *response)
{
    response->result = get32(image);
    response->componentHandle = get32(image + 4);
    response->serverThreadHandle = get32(image + 8);
    response->commMethod = get32(image + 12);
}
