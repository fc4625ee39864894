// The virtual router's state machine: start-up, the Backup's and the
// Master's handling of advertisements, the takeover, the Master
// transition and shutdown, and the state's side effects on ARP and the
// address cache.
#include "ipgaddrc.h"
#include "ipgarp.h"
#include "vrrpint.h"

namespace {

constexpr const char *SOURCE_f = "vrrpmain";

constexpr const char *STATE_NAMES_f[] = {"INITIAL", "BACKUP", "MASTER"};

// A master-down expiry due at the end of the running event (mode 1 with
// no skew time): its VRID, 0 for none.
uint32_t expiryDue_f = 0;
uint32_t eventDepth_f = 0;

// A new state changes what ARP and the address cache may keep for the
// router's addresses and virtual MAC.
void stateSet_f(vrrpVrT *vr, uint32_t state)
{
    if (state != vr->state) {
        ipArpDeleteByIpAddress(vr->primaryAddress);
        for (const vrrpAddrNodeT *node = vr->addresses; node != nullptr; node = node->next)
            ipArpDeleteByIpAddress(node->address);
        ipArpDeleteByMac(vr->virtualMac);
        if (vr->adopt != 0)
            ipAddressCacheFlush();
    }
    vr->state = state;
}

void installFailed_f(const vrrpVrT *vr, uint32_t code)
{
    vrrpLog(SOURCE_f, __LINE__, VRRP_LOG_NOIP, 6, "vrrp%u: Failed to add virtual MAC to receive address list. code %u",
            vr->vrid, code);
}

// The virtual MAC in the receive lists and the ARP slot, the first
// advertisement and the gratuitous ARPs; the old state when the MAC could
// not be installed.
uint32_t masterTransition_f(vrrpVrT *vr, const ipIntT *ipInt, uint32_t oldState)
{
    uint32_t code = vrrpVirtualMacInstall(ipInt, vr->vrid);
    if (code != 0) {
        installFailed_f(vr, code);
        return oldState;
    }
    code = vrrpVirtualMacArpInstall(ipInt, vr->vrid);
    if (code != 0) {
        installFailed_f(vr, code);
        // Half installed, a Backup would take frames for the virtual MAC
        // and find it present at its next takeover. The ARP slot has
        // nothing to take off.
        vrrpVirtualMacIpRemove(ipInt, vr->vrid);
        return oldState;
    }
    vrrpAdvertisementSend(vr->vrid);
    vrrpGratuitousArpSend(vr->vrid);
    ++vr->masterPeriods;
    vr->masterAddress = vrrpSourceAddressGet(vr->vrid);
    vrrpLog(SOURCE_f, __LINE__, VRRP_LOG_MASTR, 3, "vrrp%u: Assuming mastership of VR", vr->vrid);
    vrrpTriggerRaise(vr->vrid, VRRP_TRIGGER_UPMASTER);
    vrrpNewMasterTrap(ipInt->mibIfIndex, vr->vrid, vr->masterAddress);
    return VRRP_STATE_MASTER;
}

// INITIAL, events 2 and 8. An address owner becomes Master at once; any
// other router watches for a Master, or waits for its interface.
uint32_t startUp_f(vrrpVrT *vr)
{
    if (vr->currentPriority == VRRP_PRIORITY_OWNER) {
        vrrpWaitListRemove(vr->vrid);
        const ipIntT *ipInt = vrrpIpIntCheck(vr);
        if (ipInt == nullptr)
            return VRRP_STATE_INITIAL;
        const uint32_t state = masterTransition_f(vr, ipInt, VRRP_STATE_INITIAL);
        vrrpGroupMembershipSet(1, vr->vrid);
        return state;
    }
    uint32_t ifIndex = 0;
    if (vrrpInterfaceIsUp(vr, &ifIndex) != 0) {
        // It no longer waits for the interface, if it did.
        vrrpWaitListRemove(vr->vrid);
        vrrpMasterDownTimerStart(vr, 0, 0);
    } else {
        vrrpWaitListAdd(vr, ifIndex);
        vrrpDebugPrint(vr, "VRRP%u: Interface is down - don't start masterdown timer\r\n", vr->vrid);
    }
    if (vrrpIpIntCheck(vr) != nullptr)
        vrrpGroupMembershipSet(1, vr->vrid);
    return VRRP_STATE_BACKUP;
}

void newMasterSeen_f(vrrpVrT *vr, uint32_t source)
{
    vrrpLog(SOURCE_f, __LINE__, VRRP_LOG_NEWM, 3, "vrrp%u: New master detected. IP: %I", vr->vrid, source, 0u);
    vr->masterAddress = source;
}

void backupReceive_f(vrrpVrT *vr, uint32_t priority, uint32_t source)
{
    if (priority == 0) {
        utlTimerStop(&vr->masterDownTimer);
        vrrpMasterDownTimerStart(vr, 1, 0);
    } else if (vr->preempt != 0 && priority < vr->currentPriority) {
        // A lower-priority Master: the master-down timer runs on and the
        // takeover follows its expiry.
        vr->preemptPending = 1;
    } else {
        utlTimerStop(&vr->masterDownTimer);
        vrrpMasterDownTimerStart(vr, 0, 0);
    }
    if (source != vr->masterAddress)
        newMasterSeen_f(vr, source);
}

uint32_t masterReceive_f(vrrpVrT *vr, uint32_t priority, uint32_t source)
{
    if (priority == 0) {
        // A Master leaving: answer at once so that the Backups hold.
        utlTimerStop(&vr->advertTimer);
        vrrpAdvertisementSend(vr->vrid);
        return VRRP_STATE_MASTER;
    }
    const bool better = priority > vr->currentPriority ||
                        (priority == vr->currentPriority && source > vrrpSourceAddressGet(vr->vrid));
    if (!better)
        return VRRP_STATE_MASTER;
    if (const ipIntT *ipInt = vrrpIpIntCheck(vr); ipInt != nullptr)
        vrrpVirtualMacRemove(ipInt, vr->vrid);
    utlTimerStop(&vr->advertTimer);
    vrrpMasterDownTimerStart(vr, 0, 0);
    newMasterSeen_f(vr, source);
    vrrpTriggerRaise(vr->vrid, VRRP_TRIGGER_DOWNMASTER);
    return VRRP_STATE_BACKUP;
}

uint32_t takeover_f(vrrpVrT *vr)
{
    if (vrrpInterfaceIsUp(vr, nullptr) == 0) {
        vrrpMasterDownTimerStart(vr, 0, 1);
        return VRRP_STATE_BACKUP;
    }
    const ipIntT *ipInt = vrrpIpIntCheck(vr);
    const uint32_t state = ipInt != nullptr ? masterTransition_f(vr, ipInt, VRRP_STATE_BACKUP) : VRRP_STATE_BACKUP;
    // A Backup that could not take over tries again after the interval:
    // without it the LAN would have no Master until one is heard.
    if (state == VRRP_STATE_BACKUP)
        vrrpMasterDownTimerStart(vr, 0, 0);
    return state;
}

void masterShutdown_f(vrrpVrT *vr)
{
    utlTimerStop(&vr->advertTimer);
    vrrpAdvertisementSend(vr->vrid | VRRP_SHUTDOWN);
    if (const ipIntT *ipInt = vrrpIpIntGet(vr); ipInt != nullptr)
        vrrpVirtualMacRemove(ipInt, vr->vrid);
    vrrpLog(SOURCE_f, __LINE__, VRRP_LOG_WITHD, 3, "vrrp%u: Withdrawn from service as master of VR", vr->vrid);
    vrrpTriggerRaise(vr->vrid, VRRP_TRIGGER_DOWNMASTER);
    vrrpGroupMembershipSet(0, vr->vrid);
}

void backupShutdown_f(vrrpVrT *vr)
{
    utlTimerStop(&vr->masterDownTimer);
    vrrpPreemptCancel(vr);
    vrrpGroupMembershipSet(0, vr->vrid);
}

uint32_t run_f(vrrpVrT *vr, uint32_t event, uint32_t argument1, uint32_t argument2)
{
    const uint32_t state = vr->state;
    const bool shutdown = event == VRRP_EVENT_SHUTDOWN || event == VRRP_EVENT_DESTROY;
    switch (state) {
    case VRRP_STATE_INITIAL:
        return event == VRRP_EVENT_STARTUP || event == VRRP_EVENT_CREATE ? startUp_f(vr) : state;
    case VRRP_STATE_BACKUP:
        if (event == VRRP_EVENT_ADVERT)
            backupReceive_f(vr, argument1, argument2);
        else if (event == VRRP_EVENT_MASTER_DOWN || event == VRRP_EVENT_PREEMPT)
            return takeover_f(vr);
        else if (shutdown)
            backupShutdown_f(vr);
        return shutdown ? VRRP_STATE_INITIAL : state;
    default:
        if (event == VRRP_EVENT_ADVERT)
            return masterReceive_f(vr, argument1, argument2);
        if (event == VRRP_EVENT_ADDRESS_ADDED)
            vrrpGratuitousArpSend(vr->vrid);
        else if (shutdown)
            masterShutdown_f(vr);
        return shutdown ? VRRP_STATE_INITIAL : state;
    }
}

}  // namespace

void vrrpStateMachine(uint32_t event, uint32_t vrid, uint32_t argument1, uint32_t argument2)
{
    vrrpVrT *vr = vrrpVrGet(vrid);
    if (vr == nullptr)
        return;
    const uint32_t old = vr->state;
    uint32_t state = old;
    ++eventDepth_f;
    if (event == VRRP_EVENT_MONITOR_UP)
        vrrpMonitoredInterfaceUp(vr, argument1);
    else if (event == VRRP_EVENT_MONITOR_DOWN)
        vrrpMonitoredInterfaceDown(vr, argument1);
    else
        state = run_f(vr, event, argument1, argument2);
    stateSet_f(vr, state);
    vrrpDebugPrint(vr, "\r\nEvent %u caused VR %u to transition from %s state to %s state\r\n", event, vrid,
                   STATE_NAMES_f[old], STATE_NAMES_f[state]);
    --eventDepth_f;
    if (expiryDue_f == vrid && eventDepth_f == 0) {
        expiryDue_f = 0;
        vrrpMasterDownExpiry(vrid);
    }
}

void vrrpMasterDownTimerStart(vrrpVrT *vr, uint32_t mode, uint32_t interfaceDownNote)
{
    if (mode == 0) {
        utlTimerTimeoutSet(&vr->masterDownTimer, vr->masterDownInterval);
        utlTimerStart(&vr->masterDownTimer);
        if (interfaceDownNote != 0)
            vrrpDebugPrint(vr, "VRRP%u: Interface is down - restarting masterdown timer\r\n", vr->vrid);
    } else if (vr->skewTime != 0) {
        utlTimerTimeoutSet(&vr->masterDownTimer, vr->skewTime);
        utlTimerStart(&vr->masterDownTimer);
    } else {
        // No skew: the takeover follows the running event, as an expiry
        // then would, so that it is the router's final state.
        expiryDue_f = vr->vrid;
    }
    vrrpPreemptCancel(vr);
}

void vrrpMasterDownExpiry(uintptr_t vrid)
{
    vrrpVrT *vr = vrrpVrGet(static_cast<uint32_t>(vrid));
    if (vr == nullptr)
        return;
    if (vrrpInterfaceIsUp(vr, nullptr) == 0) {
        vrrpMasterDownTimerStart(vr, 0, 1);
    } else if (vr->preemptPending != 0 && vr->preemptDelay != 0) {
        utlTimerStart(&vr->preemptDelayTimer);
        vrrpLog(SOURCE_f, __LINE__, VRRP_LOG_PREEMPT, 3, "vrrp%u: Pre-emption delay timer started.", vr->vrid);
        vrrpDebugPrint(vr, "VRRP%u: Preemption Delay- starting %us delay timer\r\n", vr->vrid, vr->preemptDelay);
    } else {
        vrrpStateMachine(VRRP_EVENT_MASTER_DOWN, vr->vrid, 0, 0);
    }
}

void vrrpPreemptDelayExpiry(uintptr_t vrid)
{
    vrrpVrT *vr = vrrpVrGet(static_cast<uint32_t>(vrid));
    if (vr == nullptr)
        return;
    utlTimerStop(&vr->preemptDelayTimer);
    vr->preemptPending = 0;
    vrrpStateMachine(VRRP_EVENT_PREEMPT, vr->vrid, 0, 0);
}

void vrrpPreemptCancel(vrrpVrT *vr)
{
    if (vr->preemptPending != 0 && utlTimerIsRunning(&vr->preemptDelayTimer) != 0)
        vrrpLog(SOURCE_f, __LINE__, VRRP_LOG_PREEMPT, 3, "vrrp%u: Pre-emption cancelled.", vr->vrid);
    utlTimerStop(&vr->preemptDelayTimer);
    vr->preemptPending = 0;
}
