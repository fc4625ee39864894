// The rapid spanning tree's scheduler and instance control: running the
// machines of a port by their bits, the one-second port tick, the RSTP
// initialisation of an instance, keeping the RSTP values ready in 802.1D
// mode, and the mode and force-version changes.
#include <cstring>

#include "stpcmd.h"
#include "stpdebug.h"
#include "stpint.h"
#include "stprint.h"
#include "utlmsg.h"

namespace {

constexpr const char SOURCE[] = "stprmain";
constexpr uint32_t MSG_MCHECK = 283;
constexpr uint32_t MACHINE_ORDER[] = {STPR_BIT_PIM, STPR_BIT_PRS, STPR_BIT_PRT, STPR_BIT_PST,
                                      STPR_BIT_TCM, STPR_BIT_PPM, STPR_BIT_PTX};

uint32_t runOne_f(stpInstanceT *instance, stpPortT *record, uint32_t bit)
{
    switch (bit) {
    case STPR_BIT_PIM:
        return stprPimRun(instance, record);
    case STPR_BIT_PRT:
        return stprPrtRun(instance, record);
    case STPR_BIT_PST:
        return stprPstRun(instance, record);
    case STPR_BIT_TCM:
        return stprTcmRun(instance, record);
    case STPR_BIT_PPM:
        return stprPpmRun(instance, record);
    case STPR_BIT_PTX:
        return stprPtxRun(instance, record);
    default:
        stpAssertFail(SOURCE, __LINE__);
    }
}

uint32_t countDown_f(uint32_t *timer)
{
    if (*timer == 0)
        return 0;
    --*timer;
    return 1;
}

void bridgePriorityVector_f(stpInstanceT *instance)
{
    stprVectorT &v = instance->rapid.bridgePriority;
    v = {};
    std::memcpy(v.rootId, instance->bridgeId, STP_ID_SIZE);
    std::memcpy(v.designatedBridgeId, instance->bridgeId, STP_ID_SIZE);
}

// The bridge as its own root with its own times, and every port holding
// its own designated information: what an instance whose role selection
// has not run (disabled, or about to start) shows and starts from. The
// root port is the rapid one only in rapid mode.
void ownVectors_f(stpInstanceT *instance)
{
    stpRapidBridgeT &bridge = instance->rapid;
    bridgePriorityVector_f(instance);
    bridge.rootPriority = bridge.bridgePriority;
    bridge.rootTimes = stprBridgeTimesGet(instance);
    if (instance->protocolMode == STP_MODE_RAPID)
        instance->rootPort = STP_NO_ROOT_PORT;
    absPortNumT cursor = SWITCH_PORT_START;
    stpPortT *record = nullptr;
    while (stpInstancePortNext(instance, &cursor, &record) != 0)
        stprPortDesignatedOwn(instance, record);
}

void bridgeIdPriority_f(stpInstanceT *instance, uint16_t priority)
{
    instance->bridgeId[0] = static_cast<uint8_t>(priority >> 8);
    instance->bridgeId[1] = static_cast<uint8_t>(priority);
}

// Runs every port's machines under BEGIN with the tick started, then again
// without BEGIN, each pass followed by role selection.
void machinesStart_f(stpInstanceT *instance)
{
    instance->rapid.begin = 1;
    absPortNumT cursor = SWITCH_PORT_START;
    stpPortT *record = nullptr;
    while (stpInstancePortNext(instance, &cursor, &record) != 0) {
        stprMachinesRun(instance, cursor, STPR_BITS_PORT);
        utlTimerStart(&record->rapidTickTimer);
    }
    stprMachinesRun(instance, STP_PORTS_MAX, STPR_BIT_PRS);
    instance->rapid.begin = 0;
    stprMachinesRunAllPorts(instance, STPR_BITS_PORT, STP_PORTS_MAX);
    stprMachinesRun(instance, STP_PORTS_MAX, STPR_BIT_PRS);
}

}  // namespace

// ---------------------------------------------------------------- scheduler

void stprMachinesRun(stpInstanceT *instance, absPortNumT port, uint32_t bits)
{
    if (instance == nullptr)
        stpAssertFail(SOURCE, __LINE__);
    if (bits == STPR_BIT_PRS) {
        const uint32_t portBits = stprPrsRun(instance);
        if (portBits != 0)
            stprMachinesRunAllPorts(instance, portBits, STP_PORTS_MAX);
        return;
    }
    if (port >= STP_PORTS_MAX)
        stpAssertFail(SOURCE, __LINE__);
    stpPortT *record = instance->ports[port];
    if (record == nullptr)
        return;
    // A port whose machines have not started yet (its instance is not
    // running them, or its start is still to come) takes no transition.
    if (instance->rapid.begin == 0 && record->rapidVars.pimState == STPR_STATE_NONE)
        return;
    uint32_t prsBits = 0;
    while (bits != 0 && bits < STPR_BITS_LIMIT) {
        for (uint32_t bit : MACHINE_ORDER) {
            if ((bits & bit) == 0)
                continue;
            bits &= ~bit;
            if (bit == STPR_BIT_PRS)
                prsBits |= stprPrsRun(instance);
            else
                bits |= runOne_f(instance, record, bit);
            break;
        }
    }
    if (bits >= STPR_BITS_LIMIT)
        stpAssertFail(SOURCE, __LINE__);
    if (prsBits != 0)
        stprMachinesRunAllPorts(instance, prsBits, STP_PORTS_MAX);
}

void stprMachinesRunAllPorts(stpInstanceT *instance, uint32_t bits, absPortNumT exceptPort)
{
    absPortNumT cursor = SWITCH_PORT_START;
    stpPortT *record = nullptr;
    while (stpInstancePortNext(instance, &cursor, &record) != 0)
        if (cursor != exceptPort)
            stprMachinesRun(instance, cursor, bits);
}

stprTimesT stprBridgeTimesGet(const stpInstanceT *instance)
{
    const stpTimesT &t = instance->rapidBridgeTimes;
    return {0, t.maxAge, t.forwardDelay, t.helloTime};
}

uint32_t stprInstanceIsRoot(const stpInstanceT *instance)
{
    return stpBridgeIdCompare(instance->rapid.rootPriority.rootId, instance->bridgeId) == 0 ? 1 : 0;
}

void stprReselectAll(stpInstanceT *instance)
{
    if (instance->status != STP_STATUS_ENABLED)
        return;
    absPortNumT cursor = SWITCH_PORT_START;
    stpPortT *record = nullptr;
    while (stpInstancePortNext(instance, &cursor, &record) != 0)
        record->rapidVars.reselect = 1;
    stprMachinesRun(instance, STP_PORTS_MAX, STPR_BIT_PRS);
}

void stprMcheckAll(stpInstanceT *instance)
{
    if (instance->status != STP_STATUS_ENABLED)
        return;
    absPortNumT cursor = SWITCH_PORT_START;
    stpPortT *record = nullptr;
    while (stpInstancePortNext(instance, &cursor, &record) != 0) {
        record->rapidVars.mcheck = 1;
        stprMachinesRun(instance, cursor, STPR_BIT_PPM);
    }
}

// ---------------------------------------------------------------- tick

void stprTickExpiry(uintptr_t argument)
{
    stpInstanceT *instance = stpInstanceFindByIndex(static_cast<uint32_t>(argument >> 16));
    const auto port = static_cast<absPortNumT>(argument & 0xFFFF);
    stpPortT *record = stprPortRecordGet(instance, port, 0);
    if (record == nullptr)
        return;
    stpRapidPortT &v = record->rapidVars;
    uint32_t bits = 0;
    if (instance->rapid.begin == 0) {
        if (countDown_f(&v.fdWhile) != 0)
            bits |= STPR_BIT_PRT;
        if (countDown_f(&v.helloWhen) != 0 && v.helloWhen == 0)
            bits |= STPR_BIT_PTX;
        countDown_f(&v.mdelayWhile);
        if (countDown_f(&v.rbWhile) != 0)
            bits |= STPR_BIT_PRT;
        if (countDown_f(&v.rcvdInfoWhile) != 0 && v.rcvdInfoWhile == 0)
            bits |= STPR_BIT_PIM;
        if (countDown_f(&v.rrWhile) != 0)
            bits |= STPR_BIT_PRT;
        if (countDown_f(&v.tcWhile) != 0 && v.tcWhile == 0) {
            switchPortMapRemovePort(&instance->rapid.topologyChangePorts, port);
            if (switchPortMapIsEmpty(&instance->rapid.topologyChangePorts) != 0)
                instance->rapid.topologyChange = 0;
        }
        // A BPDU the hold count kept back goes as soon as the count allows.
        if (countDown_f(&v.txCount) != 0 && v.newInfo != 0)
            bits |= STPR_BIT_PTX;
    }
    if (bits != 0)
        stprMachinesRun(instance, port, bits);
    if ((record = stprPortRecordGet(instance, port, 0)) != nullptr)
        utlTimerStart(&record->rapidTickTimer);
}

// ---------------------------------------------------------------- initialisation

void stprInitialisation(stpInstanceT *instance, uint32_t kind)
{
    instance->rapid.topologyChange = 0;
    instance->rapid.topologyChangePorts = {};
    stpInstanceTimersStop(instance);
    stpNormalAgeingRestore(instance);
    if (kind == STP_INIT_CREATE || kind == STP_INIT_PURGE)
        instance->rstpType = STP_RSTP_TYPE_NORMAL;
    instance->rapid.begin = 0;
    instance->rapid.prsState = STPR_STATE_NONE;
    absPortNumT cursor = SWITCH_PORT_START;
    stpPortT *record = nullptr;
    while (stpInstancePortNext(instance, &cursor, &record) != 0) {
        if (kind == STP_INIT_PURGE)
            stpDebugPortReset(record);
        if (kind == STP_INIT_PURGE || record->disableReasons == 0)
            stprPortInitialise(instance, cursor);
    }
    ownVectors_f(instance);
    if (instance->status != STP_STATUS_ENABLED) {
        stprDisableInstance(instance);
        return;
    }
    machinesStart_f(instance);
    cursor = SWITCH_PORT_START;
    while (stpInstancePortNext(instance, &cursor, &record) != 0)
        if (record->disableReasons != 0)
            stprDisablePort(instance, cursor, 1);
}

void stprBridgeVarsRefresh(stpInstanceT *instance, uint32_t kind)
{
    if (kind == STP_INIT_CREATE) {
        instance->rapidBridgePriority = stpRapidBridgePriority(instance->bridgePriority);
        instance->rstpType = STP_RSTP_TYPE_NORMAL;
    } else if (kind == STP_INIT_PURGE) {
        instance->rstpType = STP_RSTP_TYPE_NORMAL;
    }
    instance->rapid.begin = 0;
    instance->rapid.prsState = STPR_STATE_NONE;
    ownVectors_f(instance);
}

void stprBridgeIdSet(stpInstanceT *instance)
{
    bridgeIdPriority_f(instance, instance->rapidBridgePriority);
    if (instance->status != STP_STATUS_ENABLED) {
        ownVectors_f(instance);
        return;
    }
    bridgePriorityVector_f(instance);
    stprReselectAll(instance);
}

void stprDisableInstance(stpInstanceT *instance)
{
    instance->status = STP_STATUS_DISABLED;
    instance->topologyChangeCount = 0;
    // The ports forget what they heard: the bridge is its own root again.
    ownVectors_f(instance);
    instance->rapid.begin = 1;
    absPortNumT cursor = SWITCH_PORT_START;
    stpPortT *record = nullptr;
    while (stpInstancePortNext(instance, &cursor, &record) != 0) {
        stprMachinesRun(instance, cursor, STPR_BITS_PORT);
        stprPortStateSet(instance, cursor, STP_PORT_STATE_STP_DISABLED);
        utlTimerStop(&record->rapidTickTimer);
    }
    stprMachinesRun(instance, STP_PORTS_MAX, STPR_BIT_PRS);
}

// ---------------------------------------------------------------- mode and force version

void stprModeSet(stpInstanceT *instance, uint32_t mode)
{
    if (instance->status != STP_STATUS_ENABLED) {
        instance->protocolMode = mode;
        bridgeIdPriority_f(instance, mode == STP_MODE_RAPID ? instance->rapidBridgePriority : instance->bridgePriority);
        if (mode != STP_MODE_RAPID)
            return;
        stpInstanceTimersStop(instance);
        stpNormalAgeingRestore(instance);
        absPortNumT cursor = SWITCH_PORT_START;
        stpPortT *record = nullptr;
        while (stpInstancePortNext(instance, &cursor, &record) != 0)
            stpPortTimersStop(record);
        stprBridgeVarsRefresh(instance, STP_INIT_RESET);
        return;
    }
    switchPortMapT disabled{};
    absPortNumT cursor = SWITCH_PORT_START;
    stpPortT *record = nullptr;
    // Only ports kept out of spanning tree stay out; every other port starts
    // over, and in 802.1D one with no link leaves the tree again (Disabled)
    // until its link comes up.
    while (stpInstancePortNext(instance, &cursor, &record) != 0)
        if (record->state == STP_PORT_STATE_STP_DISABLED)
            switchPortMapAddPort(&disabled, cursor);
    if (instance->protocolMode == STP_MODE_RAPID)
        stprDisableInstance(instance);
    else
        stpInstanceDisable(instance);
    instance->protocolMode = mode;
    instance->status = STP_STATUS_ENABLED;
    stpInstanceInitialise(instance, STP_INIT_RESET);
    cursor = SWITCH_PORT_START;
    while (stpInstancePortNext(instance, &cursor, &record) != 0) {
        if (switchPortMapIsMember(&disabled, cursor) != 0 && !stpStateOff(record->state))
            stpDisablePort(instance, cursor);
        else if (mode != STP_MODE_RAPID && switchPortIsLinkUp(cursor) == 0)
            stpPortLinkLost(instance, record);
    }
}

void stprForceVersionSet(stpInstanceT *instance, uint32_t version, utlPrintHandleT out)
{
    if (instance->protocolMode != STP_MODE_RAPID)
        return;
    const uint32_t old = instance->rstpType;
    if (version == STP_RSTP_TYPE_COMPATIBLE || version == STP_RSTP_TYPE_NORMAL)
        instance->rstpType = version;
    if (instance->status != STP_STATUS_ENABLED)
        return;
    if (instance->rstpType == STP_RSTP_TYPE_NORMAL) {
        stprMcheckAll(instance);
        stpMsg(out, UTL_MSG_SEVERITY_INFO, MSG_MCHECK);
    }
    if (instance->rstpType != old) {
        stprMachinesRunAllPorts(instance, STPR_BIT_PPM, STP_PORTS_MAX);
        stprReselectAll(instance);
    }
}
