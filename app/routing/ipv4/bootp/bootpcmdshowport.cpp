// SHOW BOOTP RELAY PORT: the option 82 settings of switch ports.
#include "bootpcmd.h"

namespace {

void portPrint_f(utlPrintHandleT out, absPortNumT port, uint32_t ifIndex)
{
    utlPrint(out, "Port %r %P\r\n", '.', 21, switchPortGetDisplayNum(port));
    utlPrint(out, "  DHCP Option 82:\r\n");
    utlPrint(out, "    Trusted %r %s\r\n", '.', 16, bootpIfInfoTrustedGet(ifIndex) != 0 ? "Yes" : "No");
    utlPrint(out, "    Subscriber-ID %r ", '.', 10);
    const char *subscriberId = bootpIfInfoSubscriberIdGet(ifIndex);
    if (subscriberId != nullptr)
        utlPrint(out, "%s\r\n\r\n", subscriberId);
    else
        utlPrint(out, "\r\n\r\n");
}

}  // namespace

// A board without switch ports never gets here: the PORT store refuses
// first. Each port's record is looked up afresh, so a pause of the pager
// between ports reads what holds then.
int32_t bootpCmdShowPort(cmdContextT *context, const utlCmdRecordT *)
{
    const auto out = static_cast<utlPrintHandleT>(context->handle);
    const bootpCmdParamsT *params = bootpCmdParams(context);
    utlPrint(out, "\r\nBOOTP Relay Port Information:\r\n%r\r\n\r\n", '-', BOOTP_CMD_RULE_LENGTH);
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    uint32_t ifIndex = 0;
    while (bootpCmdPortNext(&params->ports, &cursor, &port, &ifIndex) != 0)
        portPrint_f(out, port, ifIndex);
    utlPrint(out, "%r\r\n\r\n", '-', BOOTP_CMD_RULE_LENGTH);
    return 1;
}
