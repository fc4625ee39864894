// A virtual router's record: its making with the defaults, CREATE's and
// SET's values applied, and its release with everything it holds.
#include <cstring>

#include "if_table.h"
#include "mono.h"
#include "vrrpint.h"

namespace {

// The password as the authentication type keeps it: plaintext its first
// 8 characters and a zero, HMAC 16 bytes zero-padded; nothing for none.
void authDataSet_f(vrrpVrT *vr, const char *password)
{
    std::memset(vr->authData, 0, sizeof vr->authData);
    if (password == nullptr || vr->authType == VRRP_AUTH_NONE)
        return;
    const size_t room = vr->authType == VRRP_AUTH_PLAINTEXT ? VRRP_PLAINTEXT_MAX : VRRP_PASSWORD_MAX;
    std::memcpy(vr->authData, password, strnlen(password, room));
}

// The priority and what follows from it.
void prioritySet_f(vrrpVrT *vr, uint32_t priority)
{
    vr->configuredPriority = priority;
    vr->currentPriority = priority;
    vr->portPriority = priority;
    vr->skewTime = vrrpSkewTime(priority);
}

void masterDownIntervalSet_f(vrrpVrT *vr)
{
    vr->masterDownInterval = vr->skewTime + 3 * vr->advertInterval;
    utlTimerTimeoutSet(&vr->masterDownTimer, vr->masterDownInterval);
}

void intervalSet_f(vrrpVrT *vr, uint32_t seconds)
{
    vr->advertInterval = (seconds & 0xFF) * 10;
    utlTimerTimeoutSet(&vr->advertTimer, vr->advertInterval);
}

void delaySet_f(vrrpVrT *vr, uint32_t delay)
{
    vr->preemptDelay = delay;
    utlTimerTimeoutSet(&vr->preemptDelayTimer, delay + 1);
}

// 1 when the IP interface of the router has a logical interface with the
// router's address: the router owns the address.
uint32_t ownsAddress_f(const vrrpVrT *vr)
{
    const ipIntT *ipInt = vrrpIpIntGet(vr);
    if (ipInt == nullptr)
        return 0;
    for (const ipLogIntT *logInt : ipInt->logInts) {
        if (logInt != nullptr && logInt->address == vr->primaryAddress)
            return 1;
    }
    return 0;
}

void release_f(vrrpVrT *vr)
{
    vrrpWaitListRemove(vr->vrid);
    for (uint32_t k = 0; k < vr->monitoredCount; ++k)
        ifOwnerRelease(vr->monitored[k].ifIndex, VRRP_MODULE_ID);
    for (utlTimerT *timer : {&vr->advertTimer, &vr->masterDownTimer, &vr->portMonitorTimer, &vr->preemptDelayTimer})
        utlTimerStop(timer);
    while (vrrpAddrNodeT *node = vr->addresses) {
        vr->addresses = node->next;
        utlFreeListPut(&vrrp_g.addrFreeList, node);
    }
    vrrp_g.vrTable[vr->vrid] = nullptr;
    monoAppBufferFree(vr);
}

}  // namespace

uint32_t vrrpVrAlloc(uint32_t vrid)
{
    if (vrid == 0 || vrid > VRRP_VRID_MAX || vrrp_g.vrTable[vrid] != nullptr)
        return VRRP_ALLOC_EXISTS;
    static_assert(sizeof(vrrpVrT) <= MONO_APP_BUFFER_USER_SIZE);
    // CREATE comes from a command: an emptying pool refuses it.
    auto *vr = static_cast<vrrpVrT *>(monoAppBufferGetAbove(monoAppBufferRecordFloorGet(), false));
    if (vr == nullptr)
        return VRRP_ALLOC_NO_BUFFER;
    std::memset(vr, 0, sizeof *vr);
    vr->vrid = vrid;
    const uint8_t mac[6] = {0x00, 0x00, 0x5E, 0x00, 0x01, static_cast<uint8_t>(vrid)};
    std::memcpy(vr->virtualMac, mac, sizeof mac);
    utlTimerInit(&vr->advertTimer, UTL_TIMER_TICK_100MS, vrrpAdvertisementSend, vrid);
    utlTimerInit(&vr->masterDownTimer, UTL_TIMER_TICK_100MS, vrrpMasterDownExpiry, vrid);
    utlTimerInit(&vr->portMonitorTimer, UTL_TIMER_TICK_100MS, vrrpPortMonitorTick, vrid);
    utlTimerInit(&vr->preemptDelayTimer, UTL_TIMER_TICK_1S, vrrpPreemptDelayExpiry, vrid);
    vr->state = VRRP_STATE_INITIAL;
    vr->preempt = 1;
    vr->stepValue = VRRP_STEP_PROPORTIONAL;
    vrrp_g.vrTable[vrid] = vr;
    return VRRP_ALLOC_DONE;
}

uint32_t vrrpVrConfigure(const vrrpConfigT *config)
{
    vrrpVrT *vr = vrrpVrGet(config->vrid);
    if (vr == nullptr)
        return 0;
    vr->ifNumber = config->ifNumber;
    vr->ifType = config->ifType;
    vr->primaryAddress = config->address;
    intervalSet_f(vr, config->adInterval);
    vr->authType = config->authType;
    authDataSet_f(vr, config->password);
    vr->preempt = config->preempt;
    delaySet_f(vr, config->delay);
    vr->adopt = config->adopt;
    vr->advertisements = config->advertisements;
    if (vr->adopt != 0)
        vrrpAdoptReferencesDrop(vr);
    prioritySet_f(vr, ownsAddress_f(vr) != 0 ? VRRP_PRIORITY_OWNER : config->priority);
    vr->monitorPriority = vr->configuredPriority;
    masterDownIntervalSet_f(vr);
    vr->state = VRRP_STATE_INITIAL;
    vr->stepValue = config->stepValue;
    vr->fixedStep = config->fixedStep;
    if (config->portMonitoring != 0)
        vrrpPortMonitoringSet(vr, 1);
    return 1;
}

uint32_t vrrpVrConfigSet(uint32_t vrid, const vrrpConfigSetT *set)
{
    vrrpVrT *vr = vrrpVrGet(vrid);
    if (vr == nullptr)
        return 0;
    if (set->portMonitoring >= 0 && static_cast<uint32_t>(set->portMonitoring) != vr->portMonitoring)
        vrrpPortMonitoringSet(vr, static_cast<uint32_t>(set->portMonitoring));
    if (set->stepValue == 0) {
        vr->fixedStep = 0;
        vr->stepValue = VRRP_STEP_PROPORTIONAL;
    } else if (set->stepValue > 0) {
        vr->fixedStep = 1;
        vr->stepValue = static_cast<uint32_t>(set->stepValue);
    } else {
        vr->fixedStep = vr->stepValue != VRRP_STEP_PROPORTIONAL ? 1 : 0;
    }
    if (set->adInterval >= 0)
        intervalSet_f(vr, static_cast<uint32_t>(set->adInterval));
    if (set->authType >= 0) {
        vr->authType = static_cast<uint32_t>(set->authType);
        if (vr->authType == VRRP_AUTH_NONE)
            authDataSet_f(vr, nullptr);
    }
    if (set->advertisements >= 0)
        vr->advertisements = static_cast<uint32_t>(set->advertisements);
    if (set->password != nullptr)
        authDataSet_f(vr, set->password);
    if (set->preempt >= 0)
        vr->preempt = static_cast<uint32_t>(set->preempt);
    if (set->delay >= 0)
        delaySet_f(vr, static_cast<uint32_t>(set->delay));
    if (set->adopt >= 0) {
        if (vr->adopt == 0 && set->adopt != 0)
            vrrpAdoptReferencesDrop(vr);
        vr->adopt = static_cast<uint32_t>(set->adopt);
    }
    if (set->priority >= 0) {
        // A reduction by a monitored interface that is down stays.
        const bool reduced = vr->monitorPriority < vr->configuredPriority;
        prioritySet_f(vr, static_cast<uint32_t>(set->priority));
        if (!reduced)
            vr->monitorPriority = vr->configuredPriority;
    }
    if (set->adInterval >= 0 || set->priority >= 0)
        masterDownIntervalSet_f(vr);
    return 1;
}

void vrrpVrFree(int32_t vrid)
{
    if (vrid >= 0) {
        if (vrrpVrT *vr = vrrpVrGet(static_cast<uint32_t>(vrid)); vr != nullptr)
            release_f(vr);
        return;
    }
    for (uint32_t id = 1; id <= VRRP_VRID_MAX; ++id) {
        if (vrrpVrT *vr = vrrpVrGet(id); vr != nullptr)
            release_f(vr);
    }
}
