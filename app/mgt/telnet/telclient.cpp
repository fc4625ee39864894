// The telnet client: an outgoing session on a free record, its TCP
// connection to port 23 and its TTY joined to the user's TTY.
#include "tcp.h"
#include "telint.h"
#include "tty.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

constexpr uint32_t TELNET_REMOTE_PORT_f = 23;
constexpr uint32_t MSG_ATTEMPTING_f = 256;

void refuse_f(uint32_t callerTty, const char *text)
{
    ttyPromptModeSet(callerTty, TTY_PROMPT_RESTORE);
    utlPrint(callerTty, "%s", text);
}

}  // namespace

void telnetClientConnect(uint32_t callerTty, const telnetAddressT *address, const char *hostText, uint32_t binary,
                         uint32_t ipv6Interface)
{
    telnetSessionT *record = nullptr;
    for (telnetSessionT &candidate : telnetSessionTable_g) {
        if (candidate.inUse == 0) {
            record = &candidate;
            break;
        }
    }
    if (record == nullptr) {
        refuse_f(callerTty, "\r\nTELNET. No free host ports\r\n");
        return;
    }
    tcpTcbT *tcb = nullptr;
    if (address->family == TELNET_FAMILY_IPV6) {
        tcb = TCP_Open6(0, TELNET_REMOTE_PORT_f, address->ipv6, ipv6Interface, TELNET_TCP_WINDOW,
                        telnetTcpReceiveNotify, telnetTcpTransmitReady, telnetTcpStateChange, record,
                        TELNET_TCP_FLAGS);
    } else {
        uint32_t local = 0;
        uint32_t remote = address->ipv4;
        tcb = TCP_Open(0, &local, TELNET_REMOTE_PORT_f, &remote, TELNET_TCP_WINDOW, TELNET_MODULE_ID,
                       telnetTcpReceiveNotify, telnetTcpTransmitReady, telnetTcpStateChange, record,
                       TELNET_TCP_FLAGS);
    }
    if (tcb == nullptr) {
        refuse_f(callerTty, "\r\nTELNET. Connection cannot be made.\r\n");
        return;
    }
    const uint32_t number = static_cast<uint32_t>(record - telnetSessionTable_g);
    const uint32_t tty = telnetTtyAttach(record, number, TTY_KIND_TELNET_OUT);
    if (tty == 0) {
        tcb->userData = nullptr;
        TCP_Close(tcb);
        refuse_f(callerTty, "\r\nTELNET. No free host sessions\r\n");
        return;
    }
    ttyDescriptionSet(tty, hostText);
    ttyAttentionSet(tty, 0, 0);
    ttyOutputHold(tty);
    ttyCommandBusySet(tty, 1);
    ttyCommandBusySet(callerTty, 1);
    utlMsgPrint(callerTty, utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, TELNET_MODULE_ID, MSG_ATTEMPTING_f), hostText);
    utlPrintFlush();
    ttyCommandBusySet(callerTty, 0);
    record->number = number;
    record->callerTty = callerTty;
    record->tty = tty;
    record->tcb = tcb;
    ttyConnect(callerTty, tty);
    ttyPromptModeSet(callerTty, TTY_PROMPT_RESTORE);
    ttyPromptTimerStop(callerTty);
    record->inUse = 1;
    record->binaryMode = static_cast<uint8_t>(binary != 0 ? 1 : 0);
    record->serverSide = 0;
    record->rxState = 0;
    record->outputQueue = nullptr;
    telnetOptionsReset(record, false);
}
