// Connections of the telnet module: an arriving connection (lockout,
// session limit, the TTY of a network login, the log), the state changes
// of every telnet connection and the close operation the TTY layer runs.
#include "log.h"
#include "scr.h"
#include "tcp.h"
#include "telint.h"
#include "tty.h"
#include "user.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr char FILE_f[] = "telmain";
constexpr uint32_t LOG_TYPE_AUTH_f = 11;
constexpr uint32_t LOG_SUBTYPE_OK_f = 1;
constexpr uint32_t LOG_SUBTYPE_FAIL_f = 2;
constexpr char ESTABLISHED_f[] = "TELNET session now in ESTABLISHED state\r\n";
constexpr char CLOSED_f[] = "\r\nTELNET session now CLOSED.\r\n\r\n";
constexpr char UNABLE_f[] = "\r\n\r\nTELNET session unable to connect to remote host.\r\n\r\n";

void peerText_f(const tcpTcbT *tcb, char (&text)[48])
{
    if (tcb->remAddrType == TCP_ADDR_IPV6)
        utlSnprint(text, sizeof text, "%I6", tcb->tcpConnRemAddress_t);
    else
        utlSnprint(text, sizeof text, "%I", tcb->tcpConnRemAddress, 0);
}

void refuse_f(tcpTcbT *tcb)
{
    tcb->userData = nullptr;
    TCP_Detatch(tcb);
    TCP_Close(tcb);
}

void arrived_f(tcpTcbT *tcb)
{
    const userAddressT peer = telnetPeerAddress(tcb);
    if (userLockoutAddressCheck(&peer) != 0) {
        ++telnetCounters_g.refusedLockedOut;
        refuse_f(tcb);
        return;
    }
    telnetSessionT *record = telnetAccept(tcb);
    if (record == nullptr) {
        refuse_f(tcb);
        return;
    }
    tcb->userData = record;
    telnetOptionsOffer(record);
    ttyOutputQueueFlush(record->tty);
    ttyOutputRetry(record->tty);
    // A reverse-telnet session joined at once shows nothing of its own.
    if (telnetRevIsRtelnetSession(record) != 0 && telnetConfig_g.rtelnetAuthentication == 0)
        return;
    ttyPromptTimerStart(record->tty);
    utlPrint(record->tty, "%s", ESTABLISHED_f);
}

void closed_f(telnetSessionT *record, tcpTcbT *tcb, uint32_t oldState)
{
    if (record->inUse != 0 && record->rtelnetListen == 0 && telnetRevIsRtelnetSession(record) != 0)
        telnetRevDisconnectSessionFromPort(record);
    if (record->number < TELNET_SESSION_MAX)
        utlTimerStop(&record->idleTimer);
    const uint32_t tty = record->tty;
    const uint32_t caller = record->callerTty;
    const bool outgoing = record->serverSide == 0;
    if (tty != 0) {
        userLogoff(tty);
        uint16_t kind = 0;
        // A port's user sees the session's last output before it ends; a
        // connection that never came up ends at once, so that the port
        // hears why.
        if (outgoing && oldState != TCP_STATE_SYN_SENT && ttySessionOwnerGet(caller, nullptr, &kind, nullptr) != 0 &&
            kind == TTY_KIND_ASYN)
            ttyCloseDelayStart(caller, tty);
        else
            ttySessionClose(tty);
    }
    if (record->number < TELNET_SESSION_MAX) {
        telnetOutputDrop(record);
        record->inUse = 0;
        record->tty = 0;
        record->tcb = nullptr;
    }
    tcb->userData = nullptr;
    if (outgoing && caller != 0 && ttyConnectedGet(caller) == 0) {
        utlPrint(caller, "%s", oldState == TCP_STATE_SYN_SENT ? UNABLE_f : CLOSED_f);
        utlPrintFlush();
    }
    TCP_Detatch(tcb);
}

}  // namespace

uint32_t telnetTtyAttach(telnetSessionT *record, uint32_t number, uint16_t kind)
{
    ttySessionParamsT params{};
    params.state = TTY_STATE_COMMAND;
    params.ownerModule = TELNET_MODULE_ID;
    params.kind = kind;
    params.ownerContext = number;
    params.writeFn = telnetTtyWrite;
    params.readFn = telnetTtyRead;
    params.closeFn = telnetSessionClose;
    params.ownerRecord = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record));
    return ttyAttach(&params);
}

telnetSessionT *telnetAccept(tcpTcbT *tcb)
{
    char peer[48];
    peerText_f(tcb, peer);
    telnetSessionT *record = nullptr;
    for (uint32_t n = 0; n < telnetConfig_g.maxSessions && n < TELNET_SESSION_MAX; ++n) {
        if (telnetSessionTable_g[n].inUse == 0) {
            record = &telnetSessionTable_g[n];
            break;
        }
    }
    const uint8_t path = telnetPeerPathOf(tcb);
    bool admitted = record != nullptr && telnetConfig_g.serverEnabled != 0;
    if (record == nullptr)
        ++telnetCounters_g.refusedFull;
    else if (admitted)
        admitted = telnetPeerAdmit(tcb, path) != 0;
    if (!admitted) {
        logMessageGenerate(FILE_f, __LINE__, TELNET_MODULE_ID, LOG_TYPE_AUTH_f, LOG_SUBTYPE_FAIL_f, 4, peer, 0, 0,
                           "Rejecting telnet connection from %s", peer);
        return nullptr;
    }
    const uint32_t number = static_cast<uint32_t>(record - telnetSessionTable_g);
    const uint32_t tty = telnetTtyAttach(record, number, TTY_KIND_NETWORK);
    if (tty == 0)
        return nullptr;
    // A reverse-telnet tunnel passes every octet: no attention character.
    const bool reverse = telnetRevIsRtelnetListenPort(TCP_GetLocalPort(tcb)) != 0;
    if (reverse)
        ttyAttentionSet(tty, 0, 0);
    else
        ttyAttentionSet(tty, 2, 0x10);
    char description[16];
    utlSnprint(description, sizeof description, "Telnet %u", number);
    ttyDescriptionSet(tty, description);
    if (tcb->remAddrType != TCP_ADDR_IPV6)
        ttyAddressSet(tty, tcb->tcpConnRemAddress, 0);
    ttyOutputHold(tty);
    record->number = number;
    record->tty = tty;
    record->callerTty = 0;
    record->serverSide = 1;
    record->peerPath = path;
    record->tcb = tcb;
    record->inUse = 1;
    record->binaryMode = 0;
    record->rxState = 0;
    record->outputQueue = nullptr;
    if (telnetConfig_g.idleTimeout != 0) {
        utlTimerTimeoutSet(&record->idleTimer, telnetConfig_g.idleTimeout);
        utlTimerStart(&record->idleTimer);
    }
    if (reverse) {
        bool refused = telnetRevCheckAsynPortAvailable(record) != 0;
        if (!refused && telnetConfig_g.rtelnetAuthentication == 0) {
            ttyLoginTimerStop(tty);
            ttyPromptModeSet(tty, TTY_PROMPT_NONE);
            refused = telnetRevEstablishRtelnetSession(tty) != 0;
        }
        if (refused) {
            record->inUse = 0;
            record->tty = 0;
            record->tcb = nullptr;
            utlTimerStop(&record->idleTimer);
            ttySessionClose(tty);
            return nullptr;
        }
    }
    telnetOptionsReset(record, true);
    logMessageGenerate(FILE_f, __LINE__, TELNET_MODULE_ID, LOG_TYPE_AUTH_f, LOG_SUBTYPE_OK_f, 3, peer, tty, 0,
                       "Telnet connection accepted from %s (TTY %u)", peer, tty);
    return record;
}

void telnetTcpStateChange(tcpTcbT *tcb, uint32_t oldState, uint32_t newState)
{
    telnetSessionT *record = telnetRecordOf(tcb);
    if (record == nullptr)
        return;
    switch (newState) {
    case TCP_STATE_ESTABLISHED:
        if (record->serverSide != 0) {
            arrived_f(tcb);
            return;
        }
        telnetOptionsOffer(record);
        if (record->tty != 0) {
            ttyOutputQueueFlush(record->tty);
            ttyOutputRetry(record->tty);
        } else {
            logTextGenerate(0, "TELNET state change ESTABLISHED - ttyInstance is invalid\r\n");
        }
        return;
    case TCP_STATE_CLOSE_WAIT:
        // The peer has gone: an incoming session ends now, so that its slot
        // and TTY do not wait for TCP's close to finish.
        if (record->serverSide != 0 && record->number < TELNET_SESSION_MAX) {
            if (record->tty == 0 || userLogoff(record->tty) == 0)
                telnetSessionClose(record->number);
            return;
        }
        if (record->tty != 0)
            ttyOutputHold(record->tty);
        TCP_Close(tcb);
        return;
    case TCP_STATE_CLOSED:
        closed_f(record, tcb, oldState);
        return;
    case TCP_STATE_FREE:
        if (record->tty != 0) {
            const uint32_t tty = record->tty;
            record->tty = 0;
            ttySessionClose(tty);
        }
        if (record->number < TELNET_SESSION_MAX) {
            telnetOutputDrop(record);
            record->inUse = 0;
            record->tcb = nullptr;
        }
        return;
    default:
        return;
    }
}

void telnetSessionClose(uint32_t number)
{
    if (number >= TELNET_SESSION_MAX || telnetSessionTable_g[number].inUse == 0)
        return;
    telnetSessionT &record = telnetSessionTable_g[number];
    if (record.rtelnetListen != 0)
        return;
    telnetRevDisconnectSessionFromPort(&record);
    const uint32_t tty = record.tty;
    if (tty != 0)
        scrScriptsOfTtyStop(tty);
    telnetOutputDrop(&record);
    // The record lets go first: the TTY's end may call back here.
    record.tty = 0;
    record.inUse = 0;
    utlTimerStop(&record.idleTimer);
    // TCP finishes the close alone: nothing of the session waits for it.
    if (record.tcb != nullptr) {
        tcpTcbT *tcb = record.tcb;
        record.tcb = nullptr;
        TCP_Detatch(tcb);
        TCP_Close(tcb);
    }
    if (tty != 0) {
        ttySessionEndNotify(tty);
        ttySessionClose(tty);
    }
}
