// The routers waiting in BACKUP for their interface to come up: one entry
// and one interface claim per waiting router, the claim released exactly
// when its entry goes; and the interface owner's callback, which also
// tells the routers monitoring the interface.
#include "if_table.h"
#include "vrrpint.h"

namespace {

// Removes entry i, later entries moving down one place, and its claim.
void entryRemove_f(uint32_t i)
{
    const uint32_t ifIndex = vrrp_g.waitList[i].ifIndex;
    for (uint32_t k = i + 1; k < vrrp_g.waitCount; ++k)
        vrrp_g.waitList[k - 1] = vrrp_g.waitList[k];
    --vrrp_g.waitCount;
    ifOwnerRelease(ifIndex, VRRP_MODULE_ID);
}

}  // namespace

void vrrpWaitListAdd(vrrpVrT *vr, uint32_t ifIndex)
{
    vrrpWaitListRemove(vr->vrid);
    if (ifIndex == 0 || vrrp_g.waitCount >= VRRP_VRID_MAX)
        return;
    if (ifOwnerClaim(ifIndex, VRRP_MODULE_ID, vrrpIfOwnerCallback) == FALSE)
        return;
    vrrp_g.waitList[vrrp_g.waitCount++] = {ifIndex, vr->vrid};
}

void vrrpWaitListRemove(uint32_t vrid)
{
    for (uint32_t i = 0; i < vrrp_g.waitCount;) {
        if (vrrp_g.waitList[i].vrid == vrid)
            entryRemove_f(i);
        else
            ++i;
    }
}

void vrrpWaitListStart(uint32_t ifIndex)
{
    if (vrrp_g.enabled == 0)
        return;
    for (uint32_t i = 0; i < vrrp_g.waitCount;) {
        if (vrrp_g.waitList[i].ifIndex != ifIndex) {
            ++i;
            continue;
        }
        vrrpVrT *vr = vrrpVrGet(vrrp_g.waitList[i].vrid);
        entryRemove_f(i);
        // A router gone, or shut down since it began waiting (DISABLE
        // VRRP=n), waits no longer: its entry goes and nothing starts;
        // its own start-up looks at the interface again.
        if (vr == nullptr || vr->state != VRRP_STATE_BACKUP)
            continue;
        utlTimerStop(&vr->masterDownTimer);
        // Without preemption and at one second a Master already on the
        // LAN gets five seconds to be heard.
        const bool patient = vr->preempt == 0 && vr->advertInterval == 10;
        utlTimerTimeoutSet(&vr->masterDownTimer, patient ? 50 : vr->masterDownInterval);
        utlTimerStart(&vr->masterDownTimer);
    }
}

void vrrpIfOwnerCallback(uint32_t newStatus, uint32_t, uint32_t ifIndex, uint32_t)
{
    if (newStatus == IF_STATUS_UP)
        vrrpWaitListStart(ifIndex);
    const uint32_t event = newStatus == IF_STATUS_UP ? VRRP_EVENT_MONITOR_UP : VRRP_EVENT_MONITOR_DOWN;
    for (uint32_t vrid = 1; vrid <= VRRP_VRID_MAX; ++vrid) {
        const vrrpVrT *vr = vrrpVrGet(vrid);
        if (vr == nullptr)
            continue;
        for (uint32_t k = 0; k < vr->monitoredCount; ++k) {
            if (vr->monitored[k].ifIndex == ifIndex) {
                vrrpStateMachine(event, vrid, ifIndex, 0);
                break;
            }
        }
    }
}
