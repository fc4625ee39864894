// The RSVP module's state and start: the globals, module initialisation,
// ENABLE and DISABLE RSVP with the UDP registration of encapsulated RSVP.
#include <cstring>

#include "ip.h"
#include "ipgoutput.h"
#include "ipgrx.h"
#include "rsvpint.h"
#include "shell_cmd_debug.h"
#include "utlpkt.h"

uint32_t rsvpEnabled_g = 0;
utlTimerQueueT rsvpTimerQueue_g{};
utlTimerQueueT rsvpTcTimerQueue_g{};
utlListT rsvpSessionHash_g[RSVP_SESSION_BUCKETS] = {};
rsvpInterfaceT rsvpIfTable_g[RSVP_IF_TABLE_SIZE] = {};
rsvpInterfaceT rsvpIfDynamic_g{};
rsvpCountersT rsvpCounters_g{};
uint32_t rsvpDebugFlags_g = 0;
uint32_t rsvpDebugHandle_g = 0xFFFFFFFF;
uintptr_t rsvpUdpPort_g = 0;
uint32_t rsvpFlowBytes_g[3] = {};

namespace {

constexpr uint32_t DYNAMIC_MIB_IF_INDEX_f = 2;

// UDP-encapsulated RSVP (port 1698): the receive path frees its packet when
// this returns, so RSVP goes on with a copy. A test may hand the datagram in
// without its packet; the copy is then made from the header on.
uint32_t udpReceive_f(const uint8_t *ipHeader, uint32_t ipIntIndex, uint32_t logIntNumber, void *context)
{
    const auto *received = static_cast<const switchPktT *>(context);
    switchPktT *copy =
        received != nullptr ? utlPktDuplicate(received) : ipPktFromData(ipHeader, ipHdrTotal(ipHeader));
    if (copy == nullptr)
        return 0;
    if (received != nullptr) {
        // The copy keeps the arrival's IP fields, not the packet it was built from.
        *ipPktInfo(copy) = *ipPktInfo(received);
        ipPktInfo(copy)->base = nullptr;
        ipPktInfo(copy)->flags &= ~IP_PKT_HAS_BASE;
    }
    rsvpPacketReceive(copy, ipIntIndex, logIntNumber, 0);
    return 1;
}

void sessionDrop_f(rsvpSessionT *session, uintptr_t)
{
    rsvpSessionDelete(session);
}

void interfacesClear_f()
{
    for (rsvpInterfaceT &record : rsvpIfTable_g) {
        record = rsvpInterfaceT{};
        record.maxBandwidthPercent = RSVP_MAX_BANDWIDTH_DEFAULT;
        record.speedBps = 1;
    }
    rsvpIfDynamic_g = rsvpInterfaceT{};
    rsvpIfDynamic_g.inUse = 1;
    rsvpIfDynamic_g.mibIfIndex = DYNAMIC_MIB_IF_INDEX_f;
    rsvpIfDynamic_g.maxBandwidthPercent = RSVP_MAX_BANDWIDTH_DEFAULT;
    rsvpIfDynamic_g.speedBps = 1;
}

void timerQueuesInit_f()
{
    for (utlTimerQueueT *queue : {&rsvpTimerQueue_g, &rsvpTcTimerQueue_g}) {
        if (queue->tag != 0)
            utlTimerQueueDestroy(queue);
        utlTimerQueueInit(queue, UTL_TIMER_TICK_100MS, nullptr, 0);
    }
}

}  // namespace

void rsvpInit()
{
    // A later start (a test starting the module afresh) first gives back
    // every session with its states and the UDP registration.
    if (rsvpEnabled_g != 0)
        rsvpDisable();
    if (rsvpSessionHash_g[0] != nullptr)
        rsvpSessionWalk(sessionDrop_f, 0);
    interfacesClear_f();
    rsvpCounters_g = rsvpCountersT{};
    timerQueuesInit_f();
    rsvpObjectListsCreate();
    std::memset(rsvpFlowBytes_g, 0, sizeof rsvpFlowBytes_g);
    rsvpDebugFlags_g = 0;
    rsvpDebugHandle_g = 0xFFFFFFFF;
    rsvpUdpPort_g = 0;
    rsvpEnabled_g = 0;
    rsvpProxyInit();
    shellDebugModuleRegister(RSVP_MODULE_ID, rsvpDebugDisableAll, rsvpDebugShow, nullptr);
    rsvpCmdInstall();
}

uint32_t rsvpEnable()
{
    if (rsvpEnabled_g != 0)
        return 0;
    if (rsvpSessionHash_g[0] == nullptr && rsvpSessionBucketsCreate() != 0)
        return 1;
    rsvpEnabled_g = 1;
    rsvpUdpPort_g = reinterpret_cast<uintptr_t>(ipUdpOpen(udpReceive_f, RSVP_UDP_PORT_SOURCE, RSVP_UDP_PORT, "RSVP"));
    // A Path to a multicast session's group must reach RSVP on every VLAN.
    ipIntRsvpMulticastSet(1);
    // The classifier's per-second budgets are cleared by the report timer.
    rsvpFlowReportStart();
    return 0;
}

uint32_t rsvpDisable()
{
    if (rsvpEnabled_g == 0)
        return 0;
    rsvpEnabled_g = 0;
    if (rsvpUdpPort_g != 0)
        ipUdpClose(reinterpret_cast<ipUdpPortT *>(rsvpUdpPort_g));
    rsvpUdpPort_g = 0;
    ipIntRsvpMulticastSet(0);
    rsvpFlowReportStop();
    return 0;
}
