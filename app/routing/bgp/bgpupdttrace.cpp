// What the UPDATE handlers share: the flag test, the error they leave in
// the peer for its NOTIFICATION, and the peer's UPDATE debug lines.
#include <cstdarg>

#include "bgpupdtattr.h"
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
    return false;
}

bool bgpUpdtAttribNoResource(bgpPeerT *peer)
{
    peer->errorCode = BGP_ERR_CEASE;
    peer->errorSubcode = BGP_SUB_UNSPECIFIC;
    peer->notificationDataLength = 0;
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
