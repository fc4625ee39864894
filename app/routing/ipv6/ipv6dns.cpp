// The IPv6 module's switches and the end of ping6's name look-ups.
#include "ipv6.h"
#include "ipv6vlan.h"
#include "tty.h"
#include "utlmsg.h"

uint32_t ipv6Enabled_g = 0;
uint32_t ipv6DebugHandle_g = 0;

void ping6HostResolved(uint32_t handle, const uint8_t address[16])
{
    for (uint32_t i = 0; i < 16; ++i) {
        if (address[i] != 0)
            return;
    }
    ttyStateSet(handle, TTY_STATE_COMMAND);
    ttyPromptModeSet(handle, TTY_PROMPT_RESTORE);
    utlMsgPrint(static_cast<utlPrintHandleT>(handle),
                utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, IPV6_MODULE_ID, IPV6_MSG_RESOLVE_FAILED));
}
