// The texts of module Ping shared by ping and trace route: the last-message
// table, the address type names, and the printing of a session's addresses.
#include <array>
#include <cstdio>

#include "pingint.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr std::array<const char *, PING_MSG_COUNT> lastMessages_f = {
    "\r\nHostname is not found in host table",
    "\r\nNo route to specified destination",
    "\r\nFinished successfully",
    "\r\nTarget reached",
    "\r\nOperation aborted",
    "\r\nActive",
    "\r\nTarget host unreachable",
    "\r\nNo interface for source IP address",
    "\r\nIP module is not active",
    "\r\nIPV6 module is not active",
    "\r\nAddress types do not match",
    "\r\nToo large NUMBER value",
    "\r\nToo large TIMEOUT value",
    "\r\nUnable to resolve host name with DNS",
};

constexpr std::array<const char *, 6> typeNames_f = {"-", "AppleTalk", "IP", "IPX", "OSI-CLNS", "IPV6"};

bool isZero_f(const uint8_t *bytes, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        if (bytes[i] != 0)
            return false;
    }
    return true;
}

// The address in the form of the session's type into text; false when the
// address is absent (or the type unknown, with *unknown set).
bool addressText_f(const pingSessionT *session, const pingAddrT &address, bool isIpv6, uint32_t style,
                   char *text, size_t size, bool *unknown)
{
    *unknown = false;
    switch (session->type) {
    case PING_ADDR_NONE:
        return false;
    case PING_ADDR_IP:
    case PING_ADDR_IPV6:
        if (isIpv6) {
            if (isZero_f(address.ipv6, sizeof address.ipv6))
                return false;
            utlSnprint(text, static_cast<uint32_t>(size), "%I6", address.ipv6);
            return true;
        }
        if (address.ipv4 == 0 && style != 3)
            return false;
        utlSnprint(text, static_cast<uint32_t>(size), "%I", address.ipv4, 0);
        return true;
    case PING_ADDR_APPLETALK:
        if (address.appletalk.network == 0 && address.appletalk.node == 0)
            return false;
        std::snprintf(text, size, "%u.%u", address.appletalk.network, address.appletalk.node);
        return true;
    case PING_ADDR_IPX: {
        if (address.ipx.network == 0 && isZero_f(address.ipx.node, sizeof address.ipx.node))
            return false;
        const uint8_t *node = address.ipx.node;
        std::snprintf(text, size, "%08x:%02x%02x%02x%02x%02x%02x", address.ipx.network, node[0], node[1], node[2],
                      node[3], node[4], node[5]);
        return true;
    }
    case PING_ADDR_OSI: {
        const uint32_t length = address.osi.length < sizeof address.osi.nsap ? address.osi.length
                                                                              : sizeof address.osi.nsap;
        if (length == 0)
            return false;
        size_t at = 0;
        for (uint32_t i = 0; i < length && at + 4 < size; ++i)
            at += static_cast<size_t>(std::snprintf(text + at, size - at, i > 0 && i % 2 == 0 ? ".%02x" : "%02x",
                                                    address.osi.nsap[i]));
        return true;
    }
    default:
        *unknown = true;
        return false;
    }
}

}  // namespace

const char *pingLastMsgText(uint32_t index)
{
    return index < lastMessages_f.size() ? lastMessages_f[index] : nullptr;
}

const char *pingAddrTypeName(pingAddrTypeT type)
{
    return type < typeNames_f.size() ? typeNames_f[type] : "Undefined";
}

void pingAddressPrint(uint32_t handle, const pingSessionT *session, bool destination, bool withName, uint32_t style)
{
    const pingAddrT &address = destination ? session->destination : session->source;
    const bool isIpv6 = (destination ? session->destinationIsIpv6 : session->sourceIsIpv6) != 0;
    char text[96] = {};
    bool unknown = false;
    const bool present = addressText_f(session, address, isIpv6, style, text, sizeof text, &unknown);
    if (destination && withName && session->hostName[0] != '\0') {
        utlPrint(handle, "%s", session->hostName);
        if (present)
            utlPrint(handle, " (%s)", text);
        return;
    }
    if (present)
        utlPrint(handle, "%s", text);
    else if (unknown)
        utlPrint(handle, "Undefined");
    else
        utlPrint(handle, "%s", style <= 1 ? "Not Set" : "***");
}
