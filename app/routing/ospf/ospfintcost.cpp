// Automatic interface cost: while it is on, every interface whose cost the
// operator did not set takes the reference bandwidth over its speed; the
// cost goes into the IP logical interface, which reports it back.
#include "if_table.h"
#include "ipgip.h"
#include "ospfint.h"
#include "ospfmain.h"
#include "vlan.h"

utlTimerT ospfAutoCostTimer_g{};

namespace {

// Interfaces slower than this keep their cost.
constexpr uint32_t SPEED_MIN_f = 1000;
constexpr uint32_t DEFAULT_COST_f = 1;

// Writes the cost into the logical interface's parameters, the operator flag
// clear; IP reports the change through ospfIpLogIntChanged.
void ipCostSet_f(const ospfIfT *iface, uint32_t cost)
{
    ipLogIntT *logInt = ipLogIntGet(iface->ipIntIndex, iface->cfg.logIntNumber);
    if (logInt == nullptr || logInt->ipInt == nullptr || (logInt->ospfMetric == cost && logInt->ospfMetricSet == 0))
        return;
    ipIntConfigT config{};
    ipLogIntConfigGet(logInt->ipInt, &config, logInt);
    config.ospfMetric = cost;
    config.ospfMetricSet = 0;
    ipLogIntModify(logInt, &config);
}

void costRestore_f()
{
    for (ospfIfT *iface = ospfIfs_g.first; iface != nullptr; iface = iface->next) {
        if (iface->type == OSPF_IF_NET_VIRTUAL || iface->costSet != 0)
            continue;
        if (ospfDebugOn(OSPF_DEBUG_AUTOCOST))
            ospfDebugPrint("\r\nOSPF AUTOCOST: int:%u restore default metric", iface->ipIntIndex);
        ipCostSet_f(iface, DEFAULT_COST_f);
    }
}

void costCheck_f(ospfIfT *iface)
{
    const bool isVirtual = iface->type == OSPF_IF_NET_VIRTUAL;
    if (isVirtual || iface->costSet != 0) {
        if (ospfDebugOn(OSPF_DEBUG_AUTOCOST))
            ospfDebugPrint("\r\nOSPF AUTOCOST: int:%u%s%s, not checked", iface->ipIntIndex, isVirtual ? " virtual" : "",
                           iface->costSet != 0 ? " manually set" : "");
        return;
    }
    if (ospfDebugOn(OSPF_DEBUG_AUTOCOST))
        ospfDebugPrint("\r\nOSPF AUTOCOST: int:%u checked for changes", iface->ipIntIndex);
    if (ipIfIdType(iface->cfg.ifId) == IP_IF_TYPE_VLAN)
        vlanPortMibIfSpeedCalc(iface->mibIfIndex);
    const uint32_t speed = ifSpeedGet(iface->mibIfIndex);
    if (speed < SPEED_MIN_f)
        return;
    const uint32_t cost = ospfAutoCostCompute(ospf_g.cfg.refBandwidth, speed);
    if (cost == 0 || cost == iface->cost)
        return;
    if (ospfDebugOn(OSPF_DEBUG_AUTOCOST))
        ospfDebugPrint("\r\nOSPF AUTOCOST: int:%u new metric:%u prev metric:%u", iface->ipIntIndex, cost, iface->cost);
    iface->autoCost = cost;
    ipCostSet_f(iface, cost);
}

}  // namespace

uint32_t ospfAutoCostCompute(uint32_t refBandwidthMbps, uint32_t speedBps)
{
    const uint64_t kbps = speedBps / 1000;
    if (kbps == 0)
        return 0;
    const uint64_t cost = static_cast<uint64_t>(refBandwidthMbps) * 1000 / kbps;
    return cost > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(cost);
}

void ospfAutoCostCheck(uintptr_t)
{
    if (ospf_g.cfg.autoCost != 1) {
        if (ospfAutoCostTimer_g.tag == UTL_TIMER_TAG)
            utlTimerStop(&ospfAutoCostTimer_g);
        if (ospfDebugOn(OSPF_DEBUG_AUTOCOST))
            ospfDebugPrint("\r\nOSPF AUTOCOST: auto bandwidth cost calculation DISABLED");
        costRestore_f();
        return;
    }
    if (ospfAutoCostTimer_g.tag == UTL_TIMER_TAG)
        utlTimerStart(&ospfAutoCostTimer_g);
    for (ospfIfT *iface = ospfIfs_g.first; iface != nullptr; iface = iface->next)
        costCheck_f(iface);
}
