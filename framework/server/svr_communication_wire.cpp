// The connection request and response as structure elements: explicit
// big-endian words and fixed-size name fields.
#include <cstring>

#include "svr_communication.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t atVersion_f = 0;
constexpr uint32_t atClientThread_f = 4;
constexpr uint32_t atReconnect_f = 8;
constexpr uint32_t atPriority_f = 12;
constexpr uint32_t atAddressSpace_f = 16;
constexpr uint32_t atReplyName_f = 20;
constexpr uint32_t atInterruptName_f = 45;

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
    UtlWirePutU32(image + atVersion_f, request->version);
    UtlWirePutU32(image + atClientThread_f, request->clientThreadHandle);
    UtlWirePutU32(image + atReconnect_f, request->reconnect);
    UtlWirePutU32(image + atPriority_f, request->priority);
    UtlWirePutU32(image + atAddressSpace_f, request->addressSpaceId);
    nameEncode(image + atReplyName_f, request->replyName);
    nameEncode(image + atInterruptName_f, request->interruptName);
}

BOOL SvrConnectRequestDecode(const uint8_t (&image)[SVR_CONNECT_REQUEST_SIZE],
                             svrConnectRequestT *request)
{
    request->version = UtlWireGetU32(image + atVersion_f);
    request->clientThreadHandle = UtlWireGetU32(image + atClientThread_f);
    request->reconnect = UtlWireGetU32(image + atReconnect_f);
    request->priority = UtlWireGetU32(image + atPriority_f);
    request->addressSpaceId = UtlWireGetU32(image + atAddressSpace_f);
    return nameDecode(image + atReplyName_f, request->replyName) &&
           nameDecode(image + atInterruptName_f, request->interruptName);
}

void SvrConnectResponseEncode(const svrConnectResponseT *response,
                              uint8_t (&image)[SVR_CONNECT_RESPONSE_SIZE])
{
    UtlWirePutU32(image, response->result);
    UtlWirePutU32(image + 4, response->componentHandle);
    UtlWirePutU32(image + 8, response->serverThreadHandle);
    UtlWirePutU32(image + 12, response->commMethod);
}

void SvrConnectResponseDecode(const uint8_t (&image)[SVR_CONNECT_RESPONSE_SIZE],
                              svrConnectResponseT *response)
{
    response->result = UtlWireGetU32(image);
    response->componentHandle = UtlWireGetU32(image + 4);
    response->serverThreadHandle = UtlWireGetU32(image + 8);
    response->commMethod = UtlWireGetU32(image + 12);
}
