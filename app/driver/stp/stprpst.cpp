// Port State Transition and the rapid protocol's state setter: the port's
// discarding, learning and forwarding states, handed to the hardware and to
// GARP, with the hold of a port that hears its own BPDUs.
#include "layer2.h"
#include "stpint.h"
#include "stprint.h"
#include "swiportop.h"
#include "sys.h"

namespace {

constexpr const char STEM[] = "stprpst";
constexpr uint64_t MICROSECONDS_PER_SECOND = 1000000;

// The discarding state a role shows: Listening for a role that will forward, else Blocking.
uint32_t discardingState_f(const stpRapidPortT &v)
{
    return v.role == STPR_ROLE_ROOT || v.role == STPR_ROLE_DESIGNATED ? STP_PORT_STATE_LISTENING
                                                                        : STP_PORT_STATE_BLOCKING;
}

// A Backup port that heard its own BPDU is held Blocking; one loopback
// event is counted per four hello times however often the BPDUs return.
void loopbackHold_f(stpInstanceT *instance, stpPortT *record)
{
    stpRapidPortT &v = record->rapidVars;
    v.loopbackBlocked = 1;
    const uint32_t now = sysMicrosecondsGet();
    const uint64_t quiet = 4 * MICROSECONDS_PER_SECOND * instance->rapidBridgeTimes.helloTime;
    if (v.loopbackEvents == 0 || static_cast<uint32_t>(now - v.loopbackLastTime) > quiet) {
        ++v.loopbackEvents;
        v.loopbackLastTime = now;
    }
    switchPortSetStpState(record->port, instance->stpIndex, STP_PORT_STATE_BLOCKING);
    garpPortStpStatus(instance->name, record->port, 0);
}

void stateSet_f(stpInstanceT *instance, absPortNumT port, uint32_t state, bool lacpHold)
{
    stpPortT *record = stpInstancePortGet(instance, port);
    if (record == nullptr)
        return;
    stpRapidPortT &v = record->rapidVars;
    const uint32_t old = record->state;
    record->state = state;
    uint32_t hardware = state;
    if (lacpHold && stpLacpHoldsAtLearning(port, state)) {
        if (old == STP_PORT_STATE_LEARNING) {
            v.loopbackBlocked = 0;
            garpPortStpStatus(instance->name, port, stpGarpForwarding(record, state));
            return;
        }
        hardware = STP_PORT_STATE_LEARNING;
    }
    if (stpStateForwards(old) && !stpStateForwards(hardware))
        switchPortMapRemovePort(&instance->forwardingMap, port);
    else if (!stpStateForwards(old) && stpStateForwards(hardware))
        switchPortMapAddPort(&instance->forwardingMap, port);
    if (v.role == STPR_ROLE_BACKUP && v.loopbackSeen != 0) {
        loopbackHold_f(instance, record);
        return;
    }
    v.loopbackBlocked = 0;
    switchPortSetStpState(port, instance->stpIndex, hardware);
    garpPortStpStatus(instance->name, port, stpGarpForwarding(record, hardware));
}

}  // namespace

void stprPortStateSet(stpInstanceT *instance, absPortNumT port, uint32_t state)
{
    stateSet_f(instance, port, state, true);
}

void stprPortStateSetDiscarding(stpInstanceT *instance, absPortNumT port)
{
    if (const stpPortT *record = stpInstancePortGet(instance, port); record != nullptr)
        stateSet_f(instance, port, discardingState_f(record->rapidVars), true);
}

void stprPortStateSetLearning(stpInstanceT *instance, absPortNumT port)
{
    stateSet_f(instance, port, STP_PORT_STATE_LEARNING, false);
}

void stprPortStateSetForwarding(stpInstanceT *instance, absPortNumT port)
{
    stateSet_f(instance, port, STP_PORT_STATE_FORWARDING, true);
}

uint32_t stprPstEnter(stpInstanceT *instance, stpPortT *record, uint32_t state)
{
    stpRapidPortT &v = record->rapidVars;
    v.pstState = state;
    switch (state) {
    case STPR_PST_DISCARDING:
        stprPortStateSetDiscarding(instance, record->port);
        v.learning = 0;
        v.forwarding = 0;
        return STPR_BIT_PRT;
    case STPR_PST_LEARNING:
        stprPortStateSetLearning(instance, record->port);
        v.learning = 1;
        return STPR_BIT_PRT;
    case STPR_PST_FORWARDING:
        v.tc = v.operEdge != 0 ? 0 : 1;
        stprPortStateSetForwarding(instance, record->port);
        ++record->forwardTransitions;
        v.forwarding = 1;
        return STPR_BIT_PRT | STPR_BIT_TCM;
    default:
        stpAssertFail(STEM, __LINE__);
    }
}

uint32_t stprPstNext(const stpInstanceT *, const stpPortT *record)
{
    const stpRapidPortT &v = record->rapidVars;
    switch (v.pstState) {
    case STPR_PST_DISCARDING:
        if (v.learn != 0)
            return STPR_PST_LEARNING;
        // Only a Backup port is held by the setter; another role would
        // find its hold never taken and repeat the state for ever.
        if (v.loopbackSeen != 0 && v.loopbackBlocked == 0 && v.role == STPR_ROLE_BACKUP)
            return STPR_PST_DISCARDING;
        return STPR_STATE_NONE;
    case STPR_PST_LEARNING:
        if (v.forward != 0)
            return STPR_PST_FORWARDING;
        return v.learn == 0 ? STPR_PST_DISCARDING : STPR_STATE_NONE;
    case STPR_PST_FORWARDING:
        return v.forward == 0 ? STPR_PST_DISCARDING : STPR_STATE_NONE;
    default:
        stpAssertFail(STEM, __LINE__);
    }
}

const stprMachineT PST_MACHINE = {STPR_PST, STPR_PST_DISCARDING, stprPstEnter, stprPstNext};

uint32_t stprPstRun(stpInstanceT *instance, stpPortT *record)
{
    return stprMachineStep(instance, record, PST_MACHINE);
}
