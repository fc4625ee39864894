// SHOW SSL: the configuration, the statistics and the SSL servers (the
// listening TCBs with SSL enabled and the connections spawned from each).
#include "enco.h"
#include "sslcmd.h"
#include "sslmain.h"
#include "tcp.h"
#include "utlprint.h"

namespace {

constexpr uint32_t RULE_WIDTH_f = 70;
constexpr uint32_t MODULE_HTTP_SERVER_f = 84;
constexpr uint32_t MODULE_GUI_f = 93;
constexpr uint32_t MODULE_LOAD_BALANCER_f = 104;

void rule_f(uint32_t handle) { utlPrint(handle, "%r\r\n", '-', RULE_WIDTH_f); }

void configurationShow_f(uint32_t handle, const sslGlobalT &global)
{
    utlPrint(handle, "SSL Configuration:\r\n");
    utlPrint(handle, "Version ................................ SSLv3, TLSv1\r\n");
    utlPrint(handle, "Ciphers Available ...................... ");
    if (encoProcessAvailable(ENCO_PROCESS_DES) != 0)
        utlPrint(handle, "DES, ");
    if (encoProcessAvailable(ENCO_PROCESS_3DES) != 0)
        utlPrint(handle, "3DES, ");
    utlPrint(handle, "RSA\r\n");
    utlPrint(handle, "Maximum Number of Sessions ............. %u sessions \r\n", global.maxSessions);
    utlPrint(handle, "Cache Timeout .......................... %u seconds \r\n", global.cacheTimeout);
    utlPrint(handle, "\r\n");
}

// PKT, then STATE and TRACE and TIMESTAMP, with the commas the display has
// always had: before STATE after PKT, before TRACE and TIMESTAMP after PKT
// or STATE.
void debugShow_f(uint32_t handle, const sslGlobalT &global)
{
    utlPrint(handle, "Debug IP Address ....................... ");
    if (global.debugIpAddress == 0)
        utlPrint(handle, "ALL\r\n");
    else
        utlPrint(handle, "%I\r\n", global.debugIpAddress, 0u);
    utlPrint(handle, "Debug Mode ............................. ");
    const uint32_t flags = global.debugFlags;
    if (flags == 0) {
        utlPrint(handle, "NONE\r\n");
    } else {
        const bool pkt = (flags & SSL_DEBUG_PKT) != 0;
        const bool state = (flags & SSL_DEBUG_STATE) != 0;
        if (pkt)
            utlPrint(handle, "PKT");
        if (state)
            utlPrint(handle, pkt ? ",STATE" : "STATE");
        if ((flags & SSL_DEBUG_TRACE) != 0)
            utlPrint(handle, pkt || state ? ",TRACE " : "TRACE ");
        if ((flags & SSL_DEBUG_TIMESTAMP) != 0)
            utlPrint(handle, pkt || state ? ",TIMESTAMP " : "TIMESTAMP ");
        utlPrint(handle, "\r\n");
    }
    utlPrint(handle, "\r\n");
}

void handshakeTimesShow_f(uint32_t handle, const sslGlobalT &global)
{
    utlPrint(handle, "Last Handshake Time (ms) ............... ");
    if (global.handshakeCount == 0)
        utlPrint(handle, "-\r\n");
    else
        utlPrint(handle, "%u\r\n", global.handshakeTimes[global.handshakeIndex]);
    utlPrint(handle, "Av. Handshake Time (ms) ................ ");
    if (global.handshakeCount == 0) {
        utlPrint(handle, "-\r\n");
    } else {
        uint32_t sum = 0;
        for (uint32_t time : global.handshakeTimes)
            sum += time;
        utlPrint(handle, "%u\r\n", sum / global.handshakeCount);
    }
    utlPrint(handle, "Max. Handshake Time (ms) ............... ");
    if (global.maxHandshakeTime == 0)
        utlPrint(handle, "-\r\n");
    else
        utlPrint(handle, "%u\r\n", global.maxHandshakeTime);
}

void statisticsShow_f(uint32_t handle, const sslGlobalT &global)
{
    utlPrint(handle, "Statistics:\r\n");
    utlPrint(handle, "Current Number of Sessions ............. %u \r\n", sslSessionCount());
    utlPrint(handle, "Max. Number of Sessions ................ %u \r\n", global.peakSessions);
    handshakeTimesShow_f(handle, global);
    utlPrint(handle, "Last App. Data Processing Time (us) .... %u\r\n", global.lastAppDataTime);
    utlPrint(handle, "Max. App. Data Processing Time (us) .... %u\r\n", global.maxAppDataTime);
    utlPrint(handle, "Handshakes/Second ...................... %u\r\n", global.handshakesPerSecond);
    utlPrint(handle, "Max Handshakes/Second .................. %u\r\n", global.maxHandshakesPerSecond);
    utlPrint(handle, "\r\n");
}

uint32_t spawnedCount_f(const tcpTcbT *listener)
{
    uint32_t count = 0;
    for (const tcpTcbT *tcb : tcpTcbTable_g)
        if (tcb != nullptr && tcb->parent == listener && tcb->parentTcbId == listener->tcbId)
            ++count;
    return count;
}

void applicationShow_f(uint32_t handle, uint32_t module)
{
    switch (module) {
    case MODULE_HTTP_SERVER_f:
        utlPrint(handle, "HTTP Server  ");
        break;
    case MODULE_GUI_f:
        utlPrint(handle, "GUI          ");
        break;
    case MODULE_LOAD_BALANCER_f:
        utlPrint(handle, "Load Balancer");
        break;
    default:
        utlPrint(handle, "  %u", module);
        break;
    }
}

void serversShow_f(uint32_t handle)
{
    utlPrint(handle, "Servers:\r\n");
    utlPrint(handle, " ID     IP Address       Port     Application     Connections\r\n");
    rule_f(handle);
    uint32_t number = 0;
    for (const tcpTcbT *tcb : tcpTcbTable_g) {
        if (tcb == nullptr || tcb->sslEnabled == 0 || tcb->tcpConnState != TCP_STATE_LISTEN)
            continue;
        utlPrint(handle, " %U    %I  %U    ", number++, 2, tcb->tcpConnLocalAddress, 1u, tcb->tcpConnLocalPort, -5);
        applicationShow_f(handle, tcb->ownerModule);
        utlPrint(handle, "   %u\r\n", spawnedCount_f(tcb));
    }
    rule_f(handle);
}

}  // namespace

void sslShow(uint32_t handle)
{
    const sslGlobalT &global = sslGlobal_g;
    utlPrint(handle, "SHOW SSL\r\n");
    rule_f(handle);
    configurationShow_f(handle, global);
    debugShow_f(handle, global);
    statisticsShow_f(handle, global);
    serversShow_f(handle);
}
