// Monitored interfaces: an interface a router depends on. While one is
// down the router's priority drops to the smallest new priority of the
// entries that are down; each entry holds a claim on its interface, whose
// owner callback tells the router of its changes.
#include "if_table.h"
#include "utlmsg.h"
#include "vrrpint.h"

namespace {

constexpr const char *SOURCE_f = "vrrpmain";
constexpr uint32_t MSG_NO_INTERFACE_f = 2;
constexpr uint32_t MSG_ALREADY_MONITORED_f = 267;
constexpr uint32_t MSG_MONITORED_FULL_f = 269;

vrrpMonitoredT *entryOf_f(vrrpVrT *vr, uint32_t ifIndex)
{
    for (uint32_t k = 0; k < vr->monitoredCount; ++k) {
        if (vr->monitored[k].ifIndex == ifIndex)
            return &vr->monitored[k];
    }
    return nullptr;
}

// The entry's new status, the priorities that follow from the entries
// that are down, and the log line.
void statusSet_f(vrrpVrT *vr, uint32_t ifIndex, uint32_t status)
{
    if (ifIndex == 0)
        return;
    vrrpMonitoredT *entry = entryOf_f(vr, ifIndex);
    if (entry == nullptr) {
        vrrpDebugPrint(vr, "No interface with ifIndex %u found on VR %u\r\n", ifIndex, vr->vrid);
        return;
    }
    entry->status = status;
    uint32_t priority = vr->configuredPriority;
    for (uint32_t k = 0; k < vr->monitoredCount; ++k) {
        if (vr->monitored[k].status == IF_STATUS_DOWN && vr->monitored[k].newPriority < priority)
            priority = vr->monitored[k].newPriority;
    }
    vr->monitorPriority = priority;
    vr->currentPriority = priority < vr->portPriority ? priority : vr->portPriority;
    const bool up = status == IF_STATUS_UP;
    vrrpLog(SOURCE_f, __LINE__, VRRP_LOG_PRIOCH, 5,
            up ? "vrrp%u: Interface %s%u up, priority restored to %u"
               : "vrrp%u: Interface %s%u down, priority reduced to %u",
            vr->vrid, vrrpInterfaceTypeName(ipIfIdType(entry->ifId) << 8), ipIfIdNumber(entry->ifId),
            vr->monitorPriority);
}

}  // namespace

uint32_t vrrpMonitoredInterfaceAdd(uint32_t vrid, interfaceIdT ifId, uint32_t newPriority, utlPrintHandleT out)
{
    vrrpVrT *vr = vrrpVrGet(vrid);
    if (vr == nullptr)
        return 0;
    uint32_t ifIndex = 0;
    if (ipIfIdToIfIndex(ifId, &ifIndex) != 0) {
        utlMsgPrint(out, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, VRRP_MODULE_ID, MSG_NO_INTERFACE_f));
        return 0;
    }
    if (entryOf_f(vr, ifIndex) != nullptr) {
        utlMsgPrint(out, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, VRRP_MODULE_ID, MSG_ALREADY_MONITORED_f), vrid);
        return 0;
    }
    if (vr->monitoredCount >= VRRP_MONITORED_MAX) {
        utlMsgPrint(out, utlMsgCodeMake(UTL_MSG_SEVERITY_WARNING, VRRP_MODULE_ID, MSG_MONITORED_FULL_f),
                    VRRP_MONITORED_MAX);
        return 0;
    }
    // Without the claim the router would never hear of the interface:
    // another module owns it, and the add is refused.
    if (ifOwnerClaim(ifIndex, VRRP_MODULE_ID, vrrpIfOwnerCallback) == FALSE) {
        utlMsgPrint(out, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, VRRP_MODULE_ID, MSG_NO_INTERFACE_f));
        return 0;
    }
    const uint32_t status = ifOperStatusGet(ifIndex);
    vr->monitored[vr->monitoredCount++] = {ifId, ifIndex, status, newPriority};
    if (status == IF_STATUS_DOWN)
        vrrpStateMachine(VRRP_EVENT_MONITOR_DOWN, vrid, ifIndex, 0);
    return 1;
}

uint32_t vrrpMonitoredInterfaceDelete(uint32_t vrid, interfaceIdT ifId)
{
    vrrpVrT *vr = vrrpVrGet(vrid);
    uint32_t ifIndex = 0;
    if (vr == nullptr || ipIfIdToIfIndex(ifId, &ifIndex) != 0)
        return 0;
    const vrrpMonitoredT *entry = entryOf_f(vr, ifIndex);
    if (entry == nullptr)
        return 0;
    ifOwnerRelease(ifIndex, VRRP_MODULE_ID);
    // The priority comes back before the entry goes.
    if (entry->status == IF_STATUS_DOWN)
        vrrpStateMachine(VRRP_EVENT_MONITOR_UP, vrid, ifIndex, 0);
    const uint32_t k = static_cast<uint32_t>(entry - vr->monitored);
    for (uint32_t i = k + 1; i < vr->monitoredCount; ++i)
        vr->monitored[i - 1] = vr->monitored[i];
    --vr->monitoredCount;
    return 1;
}

void vrrpMonitoredInterfaceUp(vrrpVrT *vr, uint32_t ifIndex)
{
    statusSet_f(vr, ifIndex, IF_STATUS_UP);
}

void vrrpMonitoredInterfaceDown(vrrpVrT *vr, uint32_t ifIndex)
{
    statusSet_f(vr, ifIndex, IF_STATUS_DOWN);
}
