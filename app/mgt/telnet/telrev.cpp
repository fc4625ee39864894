// Reverse telnet: a listen on TCP port 2000 + N for asyn port N, the
// connection it accepts joined to the port (at once, or after the user
// logged in), and the teardown of connections and listens.
#include "portcmd.h"
#include "shim_asyn.h"
#include "tcp.h"
#include "telint.h"
#include "tty.h"

namespace {

constexpr char FILE_f[] = "telrev";

bool config_f()
{
    return (telnetConfig_g.debugFlags & TELNET_DEBUG_CONFIG) != 0;
}

telnetSessionT *freeRecord_f()
{
    for (telnetSessionT &record : telnetSessionTable_g)
        if (record.inUse == 0)
            return &record;
    return nullptr;
}

uint32_t portOf_f(const tcpTcbT *tcb)
{
    return TCP_GetLocalPort(tcb) - TELNET_RTELNET_PORT_BASE;
}

void listenClose_f(telnetSessionT *record)
{
    for (tcpTcbT *tcb : {record->listenTcb4, record->tcb}) {
        if (tcb != nullptr) {
            tcb->userData = nullptr;
            TCP_Close(tcb);
        }
    }
    const uint32_t number = record->number;
    *record = telnetSessionT{};
    record->number = number;
    utlTimerInit(&record->idleTimer, UTL_TIMER_TICK_1S, telnetIdleTimerExpiry, number);
}

uint32_t listenOpen_f(uint32_t port)
{
    telnetSessionT *record = freeRecord_f();
    if (record == nullptr) {
        if ((telnetConfig_g.debugFlags & ~TELNET_DEBUG_PANIC) != 0)
            telnetDebugLine(FILE_f, __LINE__, "Unable to initialise RTelnet session - out of sessions");
        return TELNET_REV_SESSION_LIMIT;
    }
    const uint32_t listenPort = TELNET_RTELNET_PORT_BASE + port;
    if (config_f())
        telnetDebugLine(FILE_f, __LINE__, "New RTelnet session: %u with listen port: %u", record->number,
                        listenPort);
    uint32_t local = 0;
    uint32_t remote = 0;
    tcpTcbT *four = TCP_Open(listenPort, &local, 0, &remote, TELNET_TCP_WINDOW, TELNET_MODULE_ID,
                             telnetTcpReceiveNotify, telnetTcpTransmitReady, telnetTcpStateChange, nullptr,
                             TELNET_TCP_FLAGS);
    if (four == nullptr) {
        if ((telnetConfig_g.debugFlags & ~TELNET_DEBUG_PANIC) != 0)
            telnetDebugLine(FILE_f, __LINE__, "Unable to open an RTelnet TCP listen session ");
        return TELNET_REV_LISTEN_FAILED;
    }
    record->inUse = 1;
    record->rtelnetListen = 1;
    record->serverSide = 1;
    record->binaryMode = 0;
    record->tty = 0;
    record->listenTcb4 = four;
    four->userData = record;
    static constexpr uint8_t ANY_f[16] = {};
    tcpTcbT *six = TCP_Open6(listenPort, 0, ANY_f, 0, TELNET_TCP_WINDOW, telnetTcpReceiveNotify,
                             telnetTcpTransmitReady, telnetTcpStateChange, nullptr, TELNET_TCP_FLAGS);
    if (six != nullptr)
        six->userData = record;
    record->tcb = six;
    // The port waits for a connection: no prompt, no login timer.
    const uint32_t portTty = ttyFindByAsynPort(port);
    ttyPromptModeSet(portTty, TTY_PROMPT_NONE);
    asynPortPromptModeSet(port, TTY_PROMPT_NONE);
    ttyLoginTimerStop(portTty);
    asynLineSessionClear(port);
    return 0;
}

}  // namespace

const char *telnetRevCodeText(uint32_t code)
{
    static constexpr const char *TEXTS_f[] = {
        "Success",
        "Failure",
        "Asyn connection failed",
        "Listen session open failed",
        "Object not found",
        "Parameter invalid",
        "RTelnet not enabled",
        "NULL TCB encountered",
        "Session limit reached",
        "TTY is unavailable",
        "TTY attach failed",
        "TTY connection failed",
        "Port is unavailable",
    };
    switch (code) {
    case TELNET_REV_SERVER_DISABLED: return "the telnet server is disabled";
    default: return code < std::size(TEXTS_f) ? TEXTS_f[code] : "UNKNOWN CODE!";
    }
}

uint32_t telnetRevInitialise(uint32_t tty)
{
    // Only an asyn port's own session keeps its port: from a telnet
    // session the owner context is a session number, not a port.
    uint32_t context = 0;
    uint16_t kind = 0;
    const bool fromPort = ttySessionOwnerGet(tty, &context, &kind, nullptr) != 0 && kind == TTY_KIND_ASYN;
    for (uint32_t port = 1; port < asynPortCountGet(); ++port) {
        if (fromPort && port == context)
            continue;
        const uint32_t code = listenOpen_f(port);
        if (code != 0)
            return code;
    }
    return 0;
}

uint32_t telnetRevCloseAllSessions()
{
    for (telnetSessionT &record : telnetSessionTable_g) {
        if (record.inUse == 0)
            continue;
        if (record.rtelnetListen != 0) {
            listenClose_f(&record);
        } else if (telnetRevIsRtelnetSession(&record) != 0) {
            telnetRevDisconnectSessionFromPort(&record);
            telnetSessionClose(record.number);
        }
    }
    for (uint32_t port = 1; port < asynPortCountGet(); ++port)
        asynPortPromptModeSet(port, TTY_PROMPT_DEFAULT);
    return 0;
}

uint32_t telnetRevIsRtelnetListenPort(uint32_t port)
{
    return telnetConfig_g.rtelnetEnabled != 0 && port > TELNET_RTELNET_PORT_BASE &&
                   port < TELNET_RTELNET_PORT_BASE + asynPortCountGet()
               ? 1
               : 0;
}

uint32_t telnetRevIsRtelnetSession(const telnetSessionT *record)
{
    return record->tcb != nullptr && telnetRevIsRtelnetListenPort(TCP_GetLocalPort(record->tcb)) != 0 ? 1 : 0;
}

uint32_t telnetRevIsRtelnetSessionDevice(uint32_t tty)
{
    for (const telnetSessionT &record : telnetSessionTable_g)
        if (record.inUse != 0 && record.rtelnetListen == 0 && record.tty == tty && tty != 0 &&
            telnetRevIsRtelnetSession(&record) != 0)
            return 1;
    return 0;
}

uint32_t telnetRevCheckAsynPortAvailable(const telnetSessionT *record)
{
    if (record->tcb == nullptr)
        return TELNET_REV_NULL_TCB;
    const uint32_t portTty = ttyFindByAsynPort(portOf_f(record->tcb));
    return portTty == 0 || ttyConnectedGet(portTty) != 0 ? TELNET_REV_TTY_UNAVAILABLE : 0;
}

uint32_t telnetRevEstablishRtelnetSession(uint32_t tty)
{
    for (telnetSessionT &record : telnetSessionTable_g) {
        if (record.inUse == 0 || record.rtelnetListen != 0 || record.tty != tty || tty == 0 ||
            telnetRevIsRtelnetSession(&record) == 0)
            continue;
        const uint32_t port = portOf_f(record.tcb);
        const uint32_t portTty = ttyFindByAsynPort(port);
        if (portTty == 0)
            return TELNET_REV_PORT_UNAVAILABLE;
        if (ttyConnect(tty, portTty) != 1)
            return TELNET_REV_TTY_CONNECT_FAILED;
        record.portTty = portTty;
        // The tunnel is transparent: no attention character on either side.
        ttyAttentionSet(tty, 0, 0);
        ttyAttentionSet(portTty, 0, 0);
        if (config_f())
            telnetDebugLine(FILE_f, __LINE__, "RTelnet session %u joined to asyn port %u", record.number, port);
        return 0;
    }
    return TELNET_REV_NOT_FOUND;
}

uint32_t telnetRevDisconnectSessionFromPort(telnetSessionT *record)
{
    if (record->portTty == 0)
        return 0;
    if (record->tty != 0)
        ttyDisconnect(record->tty, record->portTty);
    ttyPromptModeSet(record->portTty, TTY_PROMPT_NONE);
    record->portTty = 0;
    return 0;
}

uint32_t telnetRtelnetEnable(uint32_t tty)
{
    if (telnetConfig_g.rtelnetEnabled != 0)
        return TELNET_REV_RUNNING;
    if (telnetConfig_g.serverEnabled == 0)
        return TELNET_REV_SERVER_DISABLED;
    // Records are reverse telnet's once it counts as started.
    telnetConfig_g.rtelnetEnabled = 1;
    const uint32_t code = telnetRevInitialise(tty);
    if (code != 0) {
        telnetRevCloseAllSessions();
        telnetConfig_g.rtelnetEnabled = 0;
    }
    return code;
}

uint32_t telnetRtelnetDisable()
{
    if (telnetConfig_g.rtelnetEnabled == 0)
        return TELNET_REV_STOPPED;
    telnetRevCloseAllSessions();
    telnetConfig_g.rtelnetEnabled = 0;
    return 0;
}
