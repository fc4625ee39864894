// SHOW IP UDP: the UDP port registrations of the router, slot by slot.
#include "ip.h"
#include "ipgcmd.h"
#include "utlprint.h"

int32_t ipCmdShowUdpHandler(cmdContextT *context, const utlCmdRecordT *)
{
    const auto out = static_cast<utlPrintHandleT>(context->handle);
    utlPrint(out, "%s%r\r\n", "\r\n   Local port     Local address     Remote port     Process\r\n", '-', 62);
    uint32_t printed = 0;
    for (uint32_t index = 0; index < IP_UDP_REGISTRATION_MAX; ++index) {
        const ipUdpPortT *port = ipUdpSlotGet(index);
        if (port == nullptr)
            continue;
        utlPrint(out, "%r%U%r%I%r%U%r%s\r\n", ' ', 3, port->localPort, 5, ' ', 10, port->address, 1, ' ', 3,
                 port->remotePort, 5, ' ', 11, port->owner);
        ++printed;
    }
    if (printed == 0)
        utlPrint(out, "   No UDP-over-IPv4 sessions currently active\r\n");
    utlPrint(out, "%r\r\n", '-', 62);
    return 1;
}
