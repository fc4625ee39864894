// The DHCP module's own numbered messages (256 to 269), printed under module 70.
#include <array>

#include "dhcpint.h"
#include "utlmsg.h"

namespace {

constexpr std::array<const char *, 14> texts_f{
    /* 256 */ "There are no free UDP ports available for DHCP",
    /* 257 */ "The given range of IP addresses is too large",
    /* 258 */ "The given range of IP addresses overlap with an existing range",
    /* 259 */ "The given IP address is not in the given range",
    /* 260 */ "policy %s is still in use by host %I",
    /* 261 */ "%s is already enabled",
    /* 262 */ "%s is already disabled",
    /* 263 */ "unable to write range database file",
    /* 264 */ "static entry with same hardware address exists",
    /* 265 */ "The destroyed policy %s has been used by another policy as a source of configuration information",
    /* 266 */ "%I not added to range (%s address)",
    /* 267 */ "Too many IP addresses specified for Parameter %s",
    /* 268 */ "PROBE=ARP cannot be used if a GATEWAY is specified",
    /* 269 */ "There is a conflict with BOOTP RELAY. Only one of BOOTP RELAY or DHCP can be enabled",
};
static_assert(texts_f.size() == DHCP_MSG_RELAY_CONFLICT - UTL_MSG_MODULE_BASE + 1);

}  // namespace

void dhcpMsgTableInstall()
{
    utlMsgModuleTableSet(DHCP_MODULE_ID, utlMsgTableT(texts_f.data(), texts_f.size()));
}
