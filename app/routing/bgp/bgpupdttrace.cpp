// What the UPDATE handlers share: the flag test, the error they leave in
// the peer for its NOTIFICATION, and the peer's UPDATE debug lines.
#include <cstdarg>

#include "bgpupdtattr.h"
#include "mono.h"
#include "utlprint.h"

namespace {

void peerTraceV_f(const bgpPeerT *peer, uint32_t option, const char *format, va_list arguments)
{
    if (peer->config.debugOutput == 0 || (peer->config.debugOptions & option) == 0)
        return;
    utlPrintV(peer->config.debugOutput, format, arguments);
}

}  // namespace

bool bgpUpdtAttribFlagsValid(uint8_t flags, uint8_t mustSet, uint8_t mustClear)
{
    return (flags & mustSet) == mustSet && (flags & mustClear) == 0;
}

bool bgpUpdtAttribError(bgpPeerT *peer, uint8_t subcode)
{
    peer->errorCode = BGP_ERR_UPDATE;
    peer->errorSubcode = subcode;
    peer->notificationDataLength = 0;
    bgpPeerNotificationAttribDrop(peer);
    return false;
}

bool bgpUpdtAttribErrorData(bgpPeerT *peer, uint8_t subcode, utlDtmsgReaderT *reader, uint32_t read, uint8_t type,
                            uint8_t flags, uint16_t length)
{
    bgpUpdtAttribError(peer, subcode);
    const uint32_t headerBytes = (flags & BGP_ATTR_EXTENDED) != 0 ? 4 : 3;
    const uint32_t total = headerBytes + length;
    peer->notificationAttribLength =
        static_cast<uint16_t>(total < BGP_NOTIFICATION_ATTRIB_MAX ? total : BGP_NOTIFICATION_ATTRIB_MAX);
    auto *bytes = static_cast<uint8_t *>(monoAppBufferTryGet());
    if (bytes == nullptr)
        return false;
    bytes[0] = flags;
    bytes[1] = type;
    if (headerBytes == 4)
        bytes[2] = static_cast<uint8_t>(length >> 8);
    bytes[headerBytes - 1] = static_cast<uint8_t>(length);
    // The value lies in the field, behind the reader by what was read of it.
    utlDtmsgUnget(reader, read);
    utlDtmsgBytesGet(reader, peer->notificationAttribLength - headerBytes, bytes + headerBytes);
    peer->notificationAttrib = bytes;
    return false;
}

bool bgpUpdtNextHopUnusable(const bgpPeerT *peer)
{
    return peer->errorCode == BGP_ERR_UPDATE && peer->errorSubcode == BGP_SUB_INVALID_NEXT_HOP &&
           peer->notificationAttribLength == 0;
}

bool bgpUpdtAttribNoResource(bgpPeerT *peer)
{
    peer->errorCode = BGP_ERR_CEASE;
    peer->errorSubcode = BGP_SUB_UNSPECIFIC;
    peer->notificationDataLength = 0;
    bgpPeerNotificationAttribDrop(peer);
    return false;
}

uint32_t bgpUpdtErrorTraceHandle(const bgpPeerT *peer)
{
    return (peer->config.debugOptions & BGP_DEBUG_UPDATE) != 0 ? peer->config.debugOutput : 0;
}

void bgpUpdtErrorTrace(const bgpPeerT *peer, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    peerTraceV_f(peer, BGP_DEBUG_UPDATE, format, arguments);
    va_end(arguments);
}

void bgpUpdtDetailTrace(const bgpPeerT *peer, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    peerTraceV_f(peer, BGP_DEBUG_UPDATE_ALL, format, arguments);
    va_end(arguments);
}
