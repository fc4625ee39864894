// Option 82 of a reply on its way to the client: checked, read for the
// client's port when the option is the switch's own, and removed.
#include <cstring>

#include "bootpint.h"
#include "dhcpint.h"
#include "ipgutl.h"

uint32_t bootpOption82Reply(uint32_t tag, uint8_t *message, uint32_t *length, bootpOption82InfoT *info)
{
    bootpInfo("BOOTP_Relay_Info:");
    bootpInfo("[%x] Processing Reply (length %u)\r\n", tag, 8u, *length);
    *info = bootpOption82InfoT{};
    const uint32_t giaddr = dhcpMessageWord(message, DHCP_OFF_GIADDR);
    if (ipAddressIsOwn(giaddr) == 0) {
        // Another relay's reply: delivered without option 82 handling.
        bootpInfo("[%x] Done, giaddr %I not on this device\r\n", tag, 8u, giaddr, 0u);
        return 1;
    }
    if (bootp_g.option82Check == 1 && bootpOption82Check(tag, message, *length) == 0) {
        bootpInfo("[%x] ", tag, 8u);
        bootpOption82Reason(BOOTP_REASON_CHECK_FAILED);
        return 0;
    }
    // A cut-off option goes on to the removal, which refuses it.
    if (bootpOption82Find(message, *length) == nullptr && bootpOption82CutOff(message, *length) == nullptr)
        return 1;
    bootpOption82Parse(message, *length, info);
    if ((info->flags & BOOTP_O82_REMOTE_ID) != 0 &&
        std::memcmp(info->remoteId, switchGetMacAddress(), sizeof info->remoteId) == 0)
        return bootpOption82Strip(tag, message, length);
    const bool remote = (info->flags & BOOTP_O82_REMOTE_ID) != 0;
    *info = bootpOption82InfoT{};
    bootpInfo(remote ? "[%x] Ignoring Option 82, RemoteID not ours\r\n" : "[%x] Ignoring Option 82, no RemoteID\r\n",
              tag, 8u);
    return bootpOption82Strip(tag, message, length);
}
