// Port monitoring: every poll period the member ports of the router's VLAN
// that are down or disabled lower the priority, by a fixed step each or in
// proportion to the ports left.
#include "swi.h"
#include "vlan.h"
#include "vrrpint.h"

namespace {

constexpr const char *SOURCE_f = "vrrpmain";

uint32_t portPriority_f(const vrrpVrT *vr, uint32_t total, uint32_t failed)
{
    const uint32_t configured = vr->configuredPriority;
    if (vr->fixedStep != 0) {
        const uint64_t down = static_cast<uint64_t>(failed) * vr->stepValue;
        return down < configured ? configured - static_cast<uint32_t>(down) : 1;
    }
    return total != 0 ? configured * (total - failed) / total : configured;
}

void rearm_f(vrrpVrT *vr)
{
    utlTimerTimeoutSet(&vr->portMonitorTimer, vr->portMonitorInterval);
    utlTimerStart(&vr->portMonitorTimer);
}

}  // namespace

void vrrpPortMonitorTick(uintptr_t vrid)
{
    vrrpVrT *vr = vrrpVrGet(static_cast<uint32_t>(vrid));
    if (vr == nullptr)
        return;
    if (vr->state == VRRP_STATE_INITIAL) {
        rearm_f(vr);
        return;
    }
    const vlanRecordT *vlan = vr->ifType == VRRP_IF_TYPE_VLAN ? vlanGetVlanPt(vr->ifNumber) : nullptr;
    if (vlan == nullptr)
        return;
    const vlanKeyT key = vlanKeyOf(vlan);
    switchPortMapT members{};
    if (vlanGetAllPorts(&key, &members) == 0)
        return;
    uint32_t total = 0;
    uint32_t failed = 0;
    switchPortMapCountFailed(&members, &total, &failed);
    vr->portsTotal = total;
    vr->portsFailed = failed;
    const uint32_t old = vr->currentPriority;
    vr->portPriority = portPriority_f(vr, total, failed);
    vr->currentPriority = vr->portPriority < vr->monitorPriority ? vr->portPriority : vr->monitorPriority;
    if (failed > vr->failedPorts)
        vrrpLog(SOURCE_f, __LINE__, VRRP_LOG_PRIOCH, 3, "Vrrp %u: Vlan %s %u Port Failed decrementing priority by %u",
                vr->vrid, key.name, failed - vr->failedPorts, old - vr->currentPriority);
    else if (failed < vr->failedPorts)
        vrrpLog(SOURCE_f, __LINE__, VRRP_LOG_PRIOCH, 3, "Vrrp %u: Vlan %s %u Port up incrementing priority by %u",
                vr->vrid, key.name, vr->failedPorts - failed, vr->currentPriority - old);
    vr->failedPorts = failed;
    rearm_f(vr);
}

void vrrpPortMonitoringSet(vrrpVrT *vr, uint32_t on)
{
    vr->portMonitoring = on;
    if (on != 0) {
        vr->portMonitorInterval = vr->advertInterval;
        rearm_f(vr);
        return;
    }
    utlTimerStop(&vr->portMonitorTimer);
    vr->portPriority = vr->configuredPriority;
    vr->currentPriority = vr->monitorPriority < vr->configuredPriority ? vr->monitorPriority : vr->configuredPriority;
}
