// The selection logic: the aggregator an unselected port joins, as SELECTED
// or as STANDBY above the trunk limit, and the release of that aggregator.
// The lowest-numbered port of a LAG ID keeps the aggregation on its own
// aggregator; two ports of this system cabled to each other never share one.
#include <cstring>

#include "lacpint.h"
#include "swi.h"

namespace {

constexpr const char *SOURCE = "lacpslm";
constexpr uint32_t INSTANCE_0 = 0;

// A port's identifier in priority comparisons: lower wins.
struct portIdT {
    uint16_t priority;
    uint32_t number;
};

bool idBetter_f(const portIdT &a, const portIdT &b)
{
    return a.priority < b.priority || (a.priority == b.priority && a.number < b.number);
}

portIdT actorId_f(const lacpPortT *record)
{
    return portIdT{record->actorPortPriority, record->port};
}

portIdT partnerId_f(const lacpPortT *record)
{
    return portIdT{record->partnerPortPriority, record->partnerPortNumber};
}

// Of the two ends of a looped-back port, the one with the lower priority,
// or with equal priorities the lower number.
portIdT loopbackId_f(const lacpPortT *record)
{
    const portIdT actor = actorId_f(record);
    const portIdT partner = partnerId_f(record);
    return idBetter_f(partner, actor) ? partner : actor;
}

// This system decides when its identifier (priority, MAC) is not worse
// than the partner's.
bool systemIsBetter_f(const lacpPortT *record)
{
    uint16_t priority = 0;
    uint8_t mac[6] = {};
    lacpMainSystemPriorityGet(&priority);
    lacpMainSystemMacGet(mac);
    if (priority != record->partnerSystemPriority)
        return priority < record->partnerSystemPriority;
    return std::memcmp(mac, record->partnerSystem, sizeof mac) <= 0;
}

lacpAggregatorT *aggregatorOf_f(uint32_t portNumber)
{
    lacpAggregatorT *aggregator = nullptr;
    if (lacpMainAggrGet(INSTANCE_0, portNumber, &aggregator) != LACP_OK || aggregator == nullptr)
        return nullptr;
    switchPortT *owner = nullptr;
    if (lacpAggrSwitchPortGet(aggregator, &owner) != LACP_OK || owner == nullptr)
        return nullptr;
    return aggregator;
}

bool sameLagId_f(const lacpAggregatorT *aggregator, const lacpLagIdT *lagId)
{
    lacpLagIdT other{};
    lacpAggrLagIdGet(aggregator, &other);
    return lacpLagIdEqual(&other, lagId);
}

// The record kept for a port number, or null.
lacpPortT *recordOf_f(uint32_t portNumber)
{
    lacpPortT *record = nullptr;
    return lacpMainPortGet(INSTANCE_0, portNumber, &record) == LACP_OK ? record : nullptr;
}

void becomeSelected_f(lacpPortT *record, lacpAggregatorT *aggregator)
{
    lacpPortSelectedSet(record, LACP_SELECTED);
    record->selectedAggregator = aggregator;
    lacpAggrSelectedAdd(aggregator, record);
    lacpDebugPrint(LACP_DEBUG_STATE, "Port %P Selected Aggregator %P\r\n", lacpPortActorPortNumberGet(record),
                   switchPortGetDisplayNum(lacpAggrPortGet(aggregator)));
}

void becomeStandby_f(lacpPortT *record, lacpAggregatorT *aggregator)
{
    lacpPortSelectedSet(record, LACP_STANDBY);
    record->selectedAggregator = aggregator;
    lacpAggrStandbyAdd(aggregator, record);
}

// Step 3: a later aggregator already carrying this LAG ID hands its ports
// and trunk group to the lower-numbered port's own aggregator.
void gatherLaterAggregation_f(lacpPortT *record, lacpAggregatorT *own, const lacpLagIdT *lagId)
{
    const bool loopback = lacpPortIsLoopback(record) != 0;
    for (uint32_t number = lacpPortNumberOf(record->port) + 1; number < LACP_PORTS_PER_INSTANCE; ++number) {
        lacpAggregatorT *aggregator = aggregatorOf_f(number);
        if (aggregator == nullptr || aggregator == own)
            continue;
        const lacpPortT *owner = recordOf_f(number);
        if (owner == nullptr || lacpPortLacpEnabledGet(owner) == 0 || !sameLagId_f(aggregator, lagId))
            continue;
        if (loopback && lacpAggrSelectedCountGet(aggregator) == 0)
            continue;
        lacpAggrMovePorts(aggregator, own);
        return;
    }
}

// A lower-numbered port cabled to this one that holds an aggregator: the
// two must never both collect, or every flooded frame loops between them.
bool loopbackPeerHolds_f(const lacpPortT *record)
{
    for (uint32_t number = 0; number < lacpPortNumberOf(record->port); ++number) {
        const lacpPortT *peer = recordOf_f(number);
        if (peer != nullptr && peer->selected != LACP_UNSELECTED && lacpPortIsLoopbackPeer(record, peer) != 0)
            return true;
    }
    return false;
}

}  // namespace

uint32_t lacpPortIsHigherPriority(const lacpPortT *a, const lacpPortT *b, uint32_t *result)
{
    lacpPortCheck(a, SOURCE, __LINE__);
    lacpPortCheck(b, SOURCE, __LINE__);
    lacpAssert(result != nullptr, SOURCE, __LINE__);
    lacpAssert(a->partnerSystemPriority == b->partnerSystemPriority &&
                   std::memcmp(a->partnerSystem, b->partnerSystem, sizeof a->partnerSystem) == 0,
               SOURCE, __LINE__);
    portIdT idA{};
    portIdT idB{};
    if (lacpPortIsLoopback(a) != 0) {
        idA = loopbackId_f(a);
        idB = loopbackId_f(b);
    } else if (systemIsBetter_f(a)) {
        idA = actorId_f(a);
        idB = actorId_f(b);
    } else {
        idA = partnerId_f(a);
        idB = partnerId_f(b);
    }
    *result = idBetter_f(idA, idB) ? 1 : 0;
    return LACP_OK;
}

lacpAggregatorT *lacpSlmAggregatorFind(lacpPortT *record)
{
    lacpLagIdT lagId{};
    lacpPortLagIdGet(record, &lagId);
    const bool loopback = lacpPortIsLoopback(record) != 0;
    const lacpAggregatorT *own = lacpPortOwnAggregatorGet(record);
    for (uint32_t number = 0; number < LACP_PORTS_PER_INSTANCE; ++number) {
        lacpAggregatorT *aggregator = aggregatorOf_f(number);
        if (aggregator == nullptr)
            continue;
        const lacpPortT *other = recordOf_f(number);
        if (other != nullptr && other != record && lacpPortLacpEnabledGet(other) == 0)
            continue;
        if (!sameLagId_f(aggregator, &lagId))
            continue;
        if (!loopback)
            return aggregator;
        if (lacpAggrLoopbackConflict(aggregator, record) != 0)
            continue;
        if (aggregator == own || lacpAggrSelectedCountGet(aggregator) > 0)
            return aggregator;
    }
    lacpAssertFail(SOURCE, __LINE__);
}

uint32_t lacpSlmRun(lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    if (record->begin != 0 || record->selected != LACP_UNSELECTED)
        return 0;
    if (lacpPortIsLoopback(record) != 0 && loopbackPeerHolds_f(record)) {
        // It stays unselected, and so learns without forwarding, until its
        // partner changes.
        lacpPortMuxReasonSet(record, LACP_REASON_LOOPBACK);
        return 0;
    }
    lacpAggregatorT *aggregator = lacpSlmAggregatorFind(record);
    if (aggregator == lacpPortOwnAggregatorGet(record) && lacpPortIsIndividual(record) == 0) {
        lacpLagIdT lagId{};
        lacpPortLagIdGet(record, &lagId);
        gatherLaterAggregation_f(record, aggregator, &lagId);
    }
    if (lacpAggrSelectedCountGet(aggregator) < switchTrunkMaxPortsGet()) {
        becomeSelected_f(record, aggregator);
    } else {
        lacpPortT *worst = lacpAggrLowestSelectedGet(aggregator);
        uint32_t better = 0;
        if (worst != nullptr)
            lacpPortIsHigherPriority(record, worst, &better);
        if (better != 0) {
            becomeSelected_f(record, aggregator);
            lacpPortSelectedSet(worst, LACP_STANDBY);
            lacpPortMuxReasonSet(worst, LACP_REASON_HIGHER_PRIORITY);
            lacpAggrSelectedRemove(aggregator, worst);
            lacpAggrStandbyAdd(aggregator, worst);
            lacpDebugPrint(LACP_DEBUG_STATE, "Port %P Setting %P to Standby\r\n", lacpPortActorPortNumberGet(record),
                           lacpPortActorPortNumberGet(worst));
            lacpMainMachinesRun(worst, LACP_RUN_MUX);
        } else {
            becomeStandby_f(record, aggregator);
            lacpDebugPrint(LACP_DEBUG_STATE, "Port %P Selected Aggregator %P for Standby\r\n",
                           lacpPortActorPortNumberGet(record), switchPortGetDisplayNum(lacpAggrPortGet(aggregator)));
        }
    }
    if (lacpPortIsLoopback(record) != 0) {
        for (uint32_t number = lacpPortNumberOf(record->port) + 1; number < LACP_PORTS_PER_INSTANCE; ++number) {
            lacpPortT *peer = recordOf_f(number);
            if (peer == nullptr || peer->selectedAggregator != aggregator ||
                lacpPortIsLoopbackPeer(record, peer) == 0)
                continue;
            lacpPortSelectedSet(peer, LACP_UNSELECTED);
            lacpPortMuxReasonSet(peer, LACP_REASON_LOOPBACK);
            lacpMainMachinesRun(peer, LACP_RUN_MUX);
        }
    }
    return LACP_RUN_MUX;
}

void lacpSlmUnselect(lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    lacpAssert(record->selected != LACP_SELECTED, SOURCE, __LINE__);
    lacpAggregatorT *aggregator = record->selectedAggregator;
    if (aggregator == nullptr)
        return;
    record->selectedAggregator = nullptr;
    lacpAggrStandbyRemove(aggregator, record);
    lacpAggrSelectedRemove(aggregator, record);
    if (lacpAggrAttachedCountGet(aggregator) == 0 && lacpAggrTrunkWaitGet(aggregator) != 0) {
        lacpAggrReadinessEvaluate(aggregator);
    } else if (lacpAggrSelectedCountGet(aggregator) < switchTrunkMaxPortsGet()) {
        if (lacpPortT *best = lacpAggrHighestStandbyGet(aggregator); best != nullptr) {
            lacpPortSelectedSet(best, LACP_SELECTED);
            lacpAggrStandbyRemove(aggregator, best);
            lacpAggrSelectedAdd(aggregator, best);
            best->ready = 1;
            lacpDebugPrint(LACP_DEBUG_STATE, "Port %P Setting %P to Selected\r\n", lacpPortActorPortNumberGet(record),
                           lacpPortActorPortNumberGet(best));
            lacpMainMachinesRun(best, LACP_RUN_MUX);
        }
    }
    if (record->selected == LACP_STANDBY) {
        record->selectedAggregator = aggregator;
        lacpAggrStandbyAdd(aggregator, record);
        return;
    }
    if (aggregator != lacpPortOwnAggregatorGet(record))
        return;
    if (const lacpPortT *member = lacpAggrFirstMemberGet(aggregator); member != nullptr)
        lacpAggrMovePorts(aggregator, lacpPortOwnAggregatorGet(member));
}
