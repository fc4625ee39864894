// The mux machine (coupled control): a selected port waits, is attached to
// its aggregator's trunk group of the switch, and collects and distributes
// once its partner is in synchronization; the trunk group exists from the
// second attached port until the last one leaves.
#include <cstdio>

#include "if_table.h"
#include "lacpaggrint.h"
#include "lacpporttimer.h"
#include "swiprim.h"
#include "switrunk.h"

namespace {

constexpr const char *SOURCE = "lacpmuxm";
constexpr uint32_t INSTANCE_0 = 0;
// Trunk names once no interface index is free continue from here.
constexpr uint32_t TRUNK_NAME_OVERFLOW_FIRST = 4501;
constexpr uint32_t TRUNK_SELECTION = SWITCH_TRUNK_SELECT_MACBOTH;

utlTimerQueueT waitWhileQueue_f{};
uint32_t trunkNameCounter_f = TRUNK_NAME_OVERFLOW_FIRST;

void waitWhileExpired_f(uintptr_t argument)
{
    lacpMuxmWaitWhileExpiry(reinterpret_cast<lacpPortT *>(argument));
}

switchPortT *switchPortOf_f(const lacpPortT *record, uint32_t line)
{
    switchPortT *port = nullptr;
    lacpAssert(lacpPortSwitchPortGet(record, &port) == LACP_OK && port != nullptr, SOURCE, line);
    return port;
}

uint32_t nextState_f(const lacpPortT *record)
{
    const uint32_t selected = record->selected;
    const uint32_t partnerSync = lacpPortPartnerStateGet(record, LACP_STATE_SYNCHRONIZATION);
    switch (record->muxState) {
    case LACP_MUXM_DETACHED:
        return selected != LACP_UNSELECTED ? LACP_MUXM_WAITING : LACP_MUXM_NO_CHANGE;
    case LACP_MUXM_WAITING:
        if (selected == LACP_UNSELECTED)
            return LACP_MUXM_DETACHED;
        return selected == LACP_SELECTED && record->ready != 0 ? LACP_MUXM_ATTACHED : LACP_MUXM_NO_CHANGE;
    case LACP_MUXM_ATTACHED:
        if (selected != LACP_SELECTED)
            return LACP_MUXM_DETACHED;
        return partnerSync != 0 ? LACP_MUXM_COLLECTING_DISTRIBUTING : LACP_MUXM_NO_CHANGE;
    case LACP_MUXM_COLLECTING_DISTRIBUTING:
        return selected != LACP_SELECTED || partnerSync == 0 ? LACP_MUXM_ATTACHED : LACP_MUXM_NO_CHANGE;
    default:
        lacpAssertFail(SOURCE, __LINE__);
    }
}

uint32_t enterDetached_f(lacpPortT *record)
{
    utlTimerStop(&record->waitWhileTimer);
    lacpMuxmDetachMuxFromAggregator(record);
    lacpMuxmDisableCollectingDistributing(record);
    lacpPortActorStateSet(record, LACP_STATE_SYNCHRONIZATION, 0);
    record->ntt = 1;
    record->ready = 0;
    record->readyN = 0;
    lacpSlmUnselect(record);
    const uint32_t flags = LACP_RUN_TX | LACP_RUN_ACTOR_CHURN;
    return record->selected == LACP_UNSELECTED ? flags | LACP_RUN_SELECTION : flags;
}

uint32_t enterWaiting_f(lacpPortT *record)
{
    if (lacpMainLacpEnabledGet() != 0 && record->portLacpEnabled != 0)
        utlTimerStart(&record->waitWhileTimer);
    else
        lacpMuxmWaitWhileExpiry(record);
    return 0;
}

uint32_t enterAttached_f(lacpPortT *record)
{
    lacpMuxmAttachMuxToAggregator(record);
    if (record->attached == 0) {
        // No trunk group for it: the port waits, selected but not ready,
        // while the aggregation runs on its best link.
        lacpPortMuxStateSet(record, LACP_MUXM_WAITING);
        return 0;
    }
    lacpMuxmDisableCollectingDistributing(record);
    if (lacpPortActorStateGet(record, LACP_STATE_SYNCHRONIZATION) == 0)
        lacpPortCounterIncrement(record, LACP_COUNT_ACTOR_SYNC);
    lacpPortActorStateSet(record, LACP_STATE_SYNCHRONIZATION, 1);
    record->ntt = 1;
    return LACP_RUN_TX | LACP_RUN_ACTOR_CHURN;
}

uint32_t enterCollectingDistributing_f(lacpPortT *record)
{
    lacpMuxmEnableCollectingDistributing(record);
    record->ntt = 1;
    return LACP_RUN_TX;
}

uint32_t enter_f(lacpPortT *record, uint32_t state)
{
    lacpPortMuxStateSet(record, state);
    switch (state) {
    case LACP_MUXM_DETACHED:
        return enterDetached_f(record);
    case LACP_MUXM_WAITING:
        return enterWaiting_f(record);
    case LACP_MUXM_ATTACHED:
        return enterAttached_f(record);
    default:
        return enterCollectingDistributing_f(record);
    }
}

// The switch reports a member active or inactive only while it is enabled and its link is up.
void trunkMemberActive_f(const lacpPortT *record, uint32_t active)
{
    switchTrunkT *trunk = switchPortGetTrunk(record->port);
    if (trunk == nullptr || switchPortIsEnabled(record->port) == 0 || switchPortIsLinkUp(record->port) == 0)
        return;
    switchTrunkPortSetActive(record->port, active);
    switchTrunkUpdateStp(trunk);
}

// Set while LACP takes down a trunk group whose ports the switch refused:
// its going frees nothing that a waiting aggregation could use.
bool refusedTakeDown_f = false;

// A trunk group for the aggregation's first two attached ports; null when
// the switch refuses the group or its ports (the group is taken down again).
switchTrunkT *trunkCreate_f(lacpAggregatorT *aggregator, const lacpPortT *record)
{
    char name[SWITCH_TRUNK_NAME_SIZE] = {};
    lacpMuxmTrunkNameGet(name, sizeof name);
    uint32_t action = 0;
    uint32_t timeout = 0;
    lacpMainThrashActionGet(&action);
    lacpMainThrashTimeoutGet(&timeout);
    switchTrunkT *trunk = nullptr;
    switchTrunkCreate(name, switchPortGetSpeedClass(record->port), TRUNK_SELECTION, action, timeout, &trunk, 0);
    if (trunk == nullptr)
        return nullptr;
    switchTrunkListAdd(trunk);
    switchPortMapT ports{};
    lacpAggrAttachedGet(aggregator, &ports);
    switchPortMapAddPort(&ports, record->port);
    if (switchTrunkAddPorts(&ports, trunk) == 0) {
        switchTrunkListRemove(trunk->name);
        refusedTakeDown_f = true;
        switchTrunkDestroy(trunk);
        refusedTakeDown_f = false;
        return nullptr;
    }
    lacpAggrTrunkSet(aggregator, trunk);
    return trunk;
}

}  // namespace

void lacpMuxmInitialise()
{
    utlTimerQueueInit(&waitWhileQueue_f, UTL_TIMER_TICK_100MS, waitWhileExpired_f, LACP_WAIT_WHILE_TICKS);
    trunkNameCounter_f = TRUNK_NAME_OVERFLOW_FIRST;
}

void lacpMuxmTimerInit(lacpPortT *record)
{
    utlTimerInitInQueue(&record->waitWhileTimer, &waitWhileQueue_f, waitWhileExpired_f,
                        reinterpret_cast<uintptr_t>(record));
}

void lacpMuxmTrunkNameGet(char *name, uint32_t size)
{
    uint32_t number = ifIndexFreeGet();
    if (number == 0)
        number = trunkNameCounter_f++;
    std::snprintf(name, size, "lacp%u", number);
}

uint32_t lacpMuxmRun(lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    const auto print = [](const lacpPortT *port, uint32_t state) {
        lacpDebugPrint(LACP_DEBUG_STATE, "Port %P Mux Machine nextState: %s\r\n", lacpPortActorPortNumberGet(port),
                       lacpPortStateName(state));
    };
    return lacpMachineRun(record, LACP_MUXM_DETACHED, LACP_MUXM_NO_CHANGE, nextState_f, enter_f, print);
}

void lacpMuxmWaitWhileExpiry(lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    record->readyN = 1;
    if (record->selected == LACP_SELECTED && record->selectedAggregator != nullptr)
        lacpAggrReadinessEvaluate(record->selectedAggregator);
}

void lacpMuxmAttachMuxToAggregator(lacpPortT *record)
{
    if (record->attached != 0)
        return;
    switchPortOf_f(record, __LINE__);
    lacpAggregatorT *aggregator = record->selectedAggregator;
    lacpAssert(aggregator != nullptr, SOURCE, __LINE__);
    lacpDebugPrint(LACP_DEBUG_DEV, "lacpMuxmAttachMuxToAggregator %P\r\n", lacpPortActorPortNumberGet(record));
    const uint32_t count = lacpAggrAttachedCountGet(aggregator);
    if (count == 1 && lacpAggrTrunkGet(aggregator) == nullptr) {
        // The readiness evaluation holds the aggregation on one link when
        // the switch cannot give it a trunk group; a refusal it could not
        // foresee is met the same way.
        if (trunkCreate_f(aggregator, record) == nullptr) {
            record->ready = 0;
            lacpAggrTrunkRefused(aggregator, record);
            return;
        }
    } else if (count >= 1) {
        switchTrunkT *trunk = lacpAggrTrunkGet(aggregator);
        lacpAssert(trunk != nullptr, SOURCE, __LINE__);
        switchPortMapT ports{};
        switchPortMapAddPort(&ports, record->port);
        // A port the switch keeps out of the trunk group must not collect.
        if (switchTrunkAddPorts(&ports, trunk) == 0) {
            record->ready = 0;
            lacpAggrTrunkRefused(aggregator, record);
            return;
        }
    }
    lacpAggrAttachedAdd(aggregator, record);
    record->attached = 1;
}

void lacpMuxmDetachMuxFromAggregator(lacpPortT *record)
{
    if (record->attached == 0)
        return;
    lacpAggregatorT *aggregator = record->selectedAggregator;
    lacpAssert(aggregator != nullptr, SOURCE, __LINE__);
    lacpDebugPrint(LACP_DEBUG_DEV, "lacpMuxmDetachMuxFromAggregator %P\r\n", lacpPortActorPortNumberGet(record));
    const uint32_t count = lacpAggrAttachedCountGet(aggregator);
    switchTrunkT *trunk = lacpAggrTrunkGet(aggregator);
    if (count == 1 && trunk != nullptr) {
        switchPortMapT ports{};
        lacpAggrAttachedGet(aggregator, &ports);
        switchTrunkDeletePorts(&ports, trunk);
        switchTrunkListRemove(trunk->name);
        switchTrunkDestroy(trunk);
        lacpAggrTrunkSet(aggregator, nullptr);
    } else if (count >= 2) {
        lacpAssert(trunk != nullptr, SOURCE, __LINE__);
        switchPortMapT ports{};
        switchPortMapAddPort(&ports, record->port);
        switchTrunkDeletePorts(&ports, trunk);
    }
    lacpAggrAttachedRemove(aggregator, record);
    record->attached = 0;
}

void lacpMuxmDisableCollectingDistributing(lacpPortT *record)
{
    if (lacpPortActorStateGet(record, LACP_STATE_COLLECTING) == 0)
        return;
    lacpDebugPrint(LACP_DEBUG_DEV, "lacpMuxmDisableCollectingDistributing %P\r\n", lacpPortActorPortNumberGet(record));
    lacpPortActorStateSet(record, LACP_STATE_COLLECTING, 0);
    lacpPortActorStateSet(record, LACP_STATE_DISTRIBUTING, 0);
    switchLacpStateSetPerStp(record->port, 0);
    trunkMemberActive_f(record, 0);
}

void lacpMuxmEnableCollectingDistributing(lacpPortT *record)
{
    if (lacpPortActorStateGet(record, LACP_STATE_COLLECTING) != 0)
        return;
    lacpDebugPrint(LACP_DEBUG_DEV, "lacpMuxmEnableCollectingDistributing %P\r\n", lacpPortActorPortNumberGet(record));
    lacpPortActorStateSet(record, LACP_STATE_COLLECTING, 1);
    lacpPortActorStateSet(record, LACP_STATE_DISTRIBUTING, 1);
    trunkMemberActive_f(record, 1);
    switchLacpStateSetPerStp(record->port, 1);
}

void lacpMuxmAggregatorsRecheck()
{
    if (refusedTakeDown_f)
        return;
    // A trunk group went: what the switch refused before may be had now.
    lacpAggrTrunkRefusalsClear();
    for (uint32_t number = 0; number < LACP_PORTS_PER_INSTANCE; ++number) {
        lacpAggregatorT *aggregator = nullptr;
        if (lacpMainAggrGet(INSTANCE_0, number, &aggregator) == LACP_OK && aggregator != nullptr &&
            lacpAggrTrunkWaitGet(aggregator) != 0)
            lacpAggrReadinessEvaluate(aggregator);
    }
}
