// The IPv6 module's switches, the messages of its host-name look-ups and
// the end of ping6's look-ups.
#include <array>

#include "ipv6.h"
#include "ipv6vlan.h"
#include "tty.h"
#include "utlmsg.h"

uint32_t ipv6Enabled_g = 0;
uint32_t ipv6DebugHandle_g = 0;

namespace {

constexpr std::array<const char *, IPV6_MSG_RESOLVE_FAILED - UTL_MSG_MODULE_BASE + 1> texts_f = [] {
    std::array<const char *, IPV6_MSG_RESOLVE_FAILED - UTL_MSG_MODULE_BASE + 1> table{};
    table[IPV6_MSG_BAD_ADDRESS - UTL_MSG_MODULE_BASE] = "Invalid IP address %s";
    table[IPV6_MSG_NOT_ENABLED - UTL_MSG_MODULE_BASE] = "The IPv6 module is not enabled";
    table[IPV6_MSG_RESOLVED - UTL_MSG_MODULE_BASE] = "host address resolved to %s";
    table[IPV6_MSG_RESOLVE_FAILED - UTL_MSG_MODULE_BASE] = "Unable to resolve host name to IPv6 address";
    return table;
}();

}  // namespace

void ipv6MessagesInstall()
{
    utlMsgModuleTableSet(IPV6_MODULE_ID, utlMsgTableT(texts_f.data(), texts_f.size()));
}

void ping6HostResolved(uint32_t handle, const uint8_t address[16], const char *)
{
    // ping6 itself is not in this image: only the failure is reported.
    for (uint32_t i = 0; i < 16; ++i) {
        if (address[i] != 0)
            return;
    }
    ttyStateSet(handle, TTY_STATE_COMMAND);
    ttyPromptModeSet(handle, TTY_PROMPT_RESTORE);
    utlMsgPrint(static_cast<utlPrintHandleT>(handle),
                utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, IPV6_MODULE_ID, IPV6_MSG_RESOLVE_FAILED));
}
