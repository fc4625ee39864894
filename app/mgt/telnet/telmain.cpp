// The telnet module's tables and settings, module start and purge, the
// server's listens, the idle timeout and the session accessors.
#include <cstring>

#include "tcp.h"
#include "telint.h"
#include "mono.h"
#include "shell_cmd_debug.h"
#include "tty.h"
#include "user.h"
#include "utlpkt.h"
#include "utlprint.h"
#include "utlsprint.h"

telnetConfigT telnetConfig_g{};
telnetSessionT telnetSessionTable_g[TELNET_SESSION_MAX]{};
telnetSessionT telnetListen4_g{};
telnetSessionT telnetListen6_g{};

namespace {

constexpr char DEBUG_TAG_f[] = "TELNET_DEBUG";
constexpr char FILE_f[] = "telmain";

// Peer address words: the family, then 16 address octets.
uint8_t peerAddress_f[4 + 16];

void openListen4_f()
{
    if (telnetListen4_g.inUse != 0)
        return;
    if ((telnetConfig_g.debugFlags & TELNET_DEBUG_CONFIG) != 0)
        telnetDebugLine(FILE_f, __LINE__, "Opening telnet session: %u with listen port: %u", 0,
                        telnetConfig_g.listenPort);
    uint32_t local = 0;
    uint32_t remote = 0;
    tcpTcbT *tcb = TCP_Open(telnetConfig_g.listenPort, &local, 0, &remote, TELNET_TCP_WINDOW, TELNET_MODULE_ID,
                            telnetTcpReceiveNotify, telnetTcpTransmitReady, telnetTcpStateChange, nullptr,
                            TELNET_TCP_FLAGS);
    if (tcb == nullptr)
        return;
    telnetListen4_g.tcb = tcb;
    telnetListen4_g.inUse = 1;
    telnetListen4_g.serverSide = 1;
    telnetListen4_g.tty = 0;
    telnetListen4_g.number = TELNET_LISTEN4_NUMBER;
    tcb->userData = &telnetListen4_g;
}

void openListen6_f()
{
    if (telnetListen6_g.inUse != 0)
        return;
    static constexpr uint8_t ANY_f[16] = {};
    tcpTcbT *tcb = TCP_Open6(telnetConfig_g.listenPort, 0, ANY_f, 0, TELNET_TCP_WINDOW, telnetTcpReceiveNotify,
                             telnetTcpTransmitReady, telnetTcpStateChange, nullptr, TELNET_TCP_FLAGS);
    if (tcb == nullptr)
        return;
    telnetListen6_g.tcb = tcb;
    telnetListen6_g.inUse = 1;
    telnetListen6_g.binaryMode = 0;
    telnetListen6_g.serverSide = 1;
    telnetListen6_g.tty = 0;
    telnetListen6_g.number = TELNET_LISTEN6_NUMBER;
    tcb->userData = &telnetListen6_g;
}

// Debug output of a session that ends goes back to the console, off.
void debugRelease_f(uint32_t tty)
{
    if (telnetConfig_g.debugTty != tty)
        return;
    telnetConfig_g.debugFlags = 0;
    telnetConfig_g.debugTty = UTL_PRINT_HANDLE_CONSOLE;
}

}  // namespace

void telnetDebugLine(const char *file, uint32_t line, const char *text, uint32_t value, uint32_t value2)
{
    char body[160];
    utlSnprint(body, sizeof body, text, value, value2);
    if ((telnetConfig_g.debugFlags & TELNET_DEBUG_PANIC) != 0)
        utlPrintDirect("\t%s:%s,%u %s", DEBUG_TAG_f, file, line, body);
    else
        utlPrint(telnetConfig_g.debugTty, "\r\n\t%s:%s,%u %s\r\n", DEBUG_TAG_f, file, line, body);
}

telnetSessionT *telnetRecordOf(const tcpTcbT *tcb)
{
    return tcb != nullptr ? static_cast<telnetSessionT *>(tcb->userData) : nullptr;
}

void telnetModuleInit()
{
    std::strcpy(telnetConfig_g.terminalType, "UNKNOWN");
    telnetConfig_g.insertNull = 0;
    telnetConfig_g.serverEnabled = 1;
    telnetConfig_g.listenPort = TELNET_PORT_DEFAULT;
    telnetConfig_g.idleTimeout = 0;
    telnetConfig_g.maxSessions = TELNET_SESSION_MAX;
    telnetConfig_g.debugFlags = 0;
    telnetConfig_g.debugTty = UTL_PRINT_HANDLE_CONSOLE;
    telnetConfig_g.rtelnetAuthentication = 1;
    telnetConfig_g.rtelnetEnabled = 0;
    telnetConfig_g.listenClosedReasons = 0;
    for (uint32_t n = 0; n < TELNET_SESSION_MAX; ++n) {
        telnetSessionT &record = telnetSessionTable_g[n];
        record = telnetSessionT{};
        record.number = n;
        utlTimerInit(&record.idleTimer, UTL_TIMER_TICK_1S, telnetIdleTimerExpiry, n);
    }
    telnetCounters_g = telnetCountersT{};
    telnetListen4_g = telnetSessionT{};
    telnetListen6_g = telnetSessionT{};
    telnetMessagesInstall();
    telnetListenOpen(0);
    shellDebugModuleRegister(TELNET_MODULE_ID, nullptr, telnetDebugShow, "DIS RTELNET DEB=ALL");
    ttyDebugReleaseRegister(debugRelease_f);
}

void telnetModulePurge()
{
    telnetListenClose(0);
    telnetRtelnetDisable();
    for (telnetSessionT &record : telnetSessionTable_g) {
        if (record.inUse == 0)
            continue;
        const uint32_t tty = record.tty;
        record.tty = 0;
        record.inUse = 0;
        utlTimerStop(&record.idleTimer);
        telnetOutputDrop(&record);
        if (tty != 0)
            ttySessionClose(tty);
        if (record.tcb != nullptr) {
            record.tcb->userData = nullptr;
            TCP_Detatch(record.tcb);
            TCP_Close(record.tcb);
            record.tcb = nullptr;
        }
    }
    telnetModuleInit();
}

uint32_t telnetListenOpen(uint32_t bits)
{
    telnetConfig_g.listenClosedReasons &= ~bits;
    if (telnetConfig_g.listenClosedReasons != 0)
        return 1;
    openListen4_f();
    openListen6_f();
    return 1;
}

void telnetListenClose(uint32_t bits)
{
    telnetConfig_g.listenClosedReasons |= bits;
    if (telnetListen4_g.inUse != 0) {
        if ((telnetConfig_g.debugFlags & TELNET_DEBUG_CONFIG) != 0)
            telnetDebugLine(FILE_f, __LINE__, "Closing listen on port: %u", telnetConfig_g.listenPort);
        telnetListen4_g.inUse = 0;
        telnetListen4_g.tcb->userData = nullptr;
        TCP_Close(telnetListen4_g.tcb);
        telnetListen4_g.tcb = nullptr;
    }
    if (telnetListen6_g.inUse != 0) {
        telnetListen6_g.inUse = 0;
        telnetListen6_g.tcb->userData = nullptr;
        TCP_Close(telnetListen6_g.tcb);
        telnetListen6_g.tcb = nullptr;
    }
}

uint32_t telnetSessionCount()
{
    uint32_t count = 0;
    for (const telnetSessionT &record : telnetSessionTable_g)
        count += record.inUse != 0 ? 1 : 0;
    return count;
}

void telnetIdleTimeoutSet(uint32_t seconds)
{
    telnetConfig_g.idleTimeout = seconds;
    for (telnetSessionT &record : telnetSessionTable_g) {
        if (record.inUse == 0 || record.serverSide == 0 || record.tty == 0)
            continue;
        if (seconds != 0) {
            utlTimerTimeoutSet(&record.idleTimer, seconds);
            utlTimerStart(&record.idleTimer);
        } else {
            utlTimerStop(&record.idleTimer);
        }
    }
}

void telnetIdleTimerExpiry(uintptr_t number)
{
    if (number >= TELNET_SESSION_MAX || telnetSessionTable_g[number].inUse == 0)
        return;
    const uint32_t tty = telnetSessionTable_g[number].tty;
    if (tty != 0)
        userLogoff(tty);
    telnetSessionClose(static_cast<uint32_t>(number));
}

uint32_t telnetListenPortGet()
{
    return telnetConfig_g.listenPort;
}

uint32_t telnetSessionRemoteIpGet(uint32_t number)
{
    if (number >= TELNET_SESSION_MAX || telnetSessionTable_g[number].inUse == 0)
        return 0;
    const tcpTcbT *tcb = telnetSessionTable_g[number].tcb;
    return tcb != nullptr && tcb->remAddrType != TCP_ADDR_IPV6 ? tcb->tcpConnRemAddress : 0;
}

const uint8_t *telnetSessionRemoteAddrGet(uint32_t number)
{
    if (number >= TELNET_SESSION_MAX || telnetSessionTable_g[number].inUse == 0 ||
        telnetSessionTable_g[number].tcb == nullptr)
        return nullptr;
    const tcpTcbT *tcb = telnetSessionTable_g[number].tcb;
    const uint32_t family = tcb->remAddrType == TCP_ADDR_IPV6 ? TCP_ADDR_IPV6 : TCP_ADDR_IPV4;
    std::memset(peerAddress_f, 0, sizeof peerAddress_f);
    std::memcpy(peerAddress_f, &family, 4);
    if (family == TCP_ADDR_IPV6) {
        std::memcpy(peerAddress_f + 4, tcb->tcpConnRemAddress_t, 16);
    } else {
        const uint32_t a = tcb->tcpConnRemAddress;
        peerAddress_f[4] = static_cast<uint8_t>(a >> 24);
        peerAddress_f[5] = static_cast<uint8_t>(a >> 16);
        peerAddress_f[6] = static_cast<uint8_t>(a >> 8);
        peerAddress_f[7] = static_cast<uint8_t>(a);
    }
    return peerAddress_f;
}

void telnetServerEnable()
{
    if (telnetConfig_g.serverEnabled == 0)
        telnetListenOpen(TELNET_LISTEN_HELD_CONFIG);
    telnetConfig_g.serverEnabled = 1;
}

void telnetServerDisable()
{
    if (telnetConfig_g.serverEnabled == 1) {
        telnetRtelnetDisable();
        telnetListenClose(TELNET_LISTEN_HELD_CONFIG);
    }
    telnetConfig_g.serverEnabled = 0;
}
