// Aggregators: one per port, each with its sets of selected, attached and
// standby ports and the trunk group of the aggregation, the walks that find
// the best and worst ports, moving an aggregation, loopback conflicts and
// the readiness evaluation that lets the selected ports attach.
#include <array>
#include <cstring>

#include "lacpaggrint.h"
#include "log.h"
#include "switrunk.h"

namespace {

constexpr const char *SOURCE = "lacpaggr";
constexpr uint32_t AGGREGATOR_RECORDS = LACP_INSTANCES * LACP_PORTS_PER_INSTANCE;
constexpr uint32_t ITERATOR_SCOPE = 3;
constexpr uint32_t LOG_TYPE_LACP = 70;
constexpr uint32_t LOG_SUBTYPE_STATUS = 1;
constexpr uint32_t LOG_SEVERITY_REFUSAL = 4;
constexpr uint8_t FILL_TAKEN = 0xA3;
constexpr uint8_t FILL_FREED = 0xF3;

std::array<lacpAggregatorT, AGGREGATOR_RECORDS> pool_f{};
std::array<bool, AGGREGATOR_RECORDS> used_f{};
// Owners of the aggregations the switch refused a trunk group since the
// last trunk group was destroyed.
switchPortMapT refused_f{};

void check_f(const lacpAggregatorT *aggregator, uint32_t line)
{
    lacpAssert(aggregator != nullptr && aggregator->tag == LACP_AGGR_TAG, SOURCE, line);
}

const lacpPortT *ownerRecord_f(const lacpAggregatorT *aggregator, uint32_t line)
{
    check_f(aggregator, line);
    const lacpPortT *record = lacpMainPortRecordGet(aggregator->ownerPort);
    lacpAssert(record != nullptr, SOURCE, line);
    return record;
}

// The set's ports in the iterator's order, each with its record.
template <typename VisitT>
void walk_f(const switchPortMapT *ports, VisitT visit)
{
    absPortNumT cursor = 0x0FFFFFFF;
    absPortNumT port = 0;
    while (switchPortGetNext(ITERATOR_SCOPE, &cursor, &port) != 0) {
        cursor = port;
        if (switchPortMapIsMember(ports, port) == 0)
            continue;
        lacpPortT *record = lacpMainPortRecordGet(port);
        lacpAssert(record != nullptr, SOURCE, __LINE__);
        if (!visit(record))
            return;
    }
}

uint32_t count_f(const switchPortMapT *ports)
{
    uint32_t count = 0;
    absPortNumT cursor = 0x0FFFFFFF;
    absPortNumT port = 0;
    while (switchPortGetNext(ITERATOR_SCOPE, &cursor, &port) != 0) {
        cursor = port;
        if (switchPortMapIsMember(ports, port) != 0)
            ++count;
    }
    return count;
}

bool higher_f(const lacpPortT *a, const lacpPortT *b)
{
    uint32_t result = 0;
    lacpPortIsHigherPriority(a, b, &result);
    return result != 0;
}

lacpPortT *highest_f(const switchPortMapT *ports)
{
    lacpPortT *best = nullptr;
    walk_f(ports, [&](lacpPortT *record) {
        if (best == nullptr || higher_f(record, best))
            best = record;
        return true;
    });
    return best;
}

// Only one link of the aggregation carries traffic, without trunk group,
// until the switch can give it one.
void limitToBestLink_f(lacpAggregatorT *aggregator)
{
    aggregator->trunkWait = 1;
    lacpPortT *best = highest_f(&aggregator->selected);
    lacpAssert(best != nullptr, SOURCE, __LINE__);
    const uint32_t attached = count_f(&aggregator->attached);
    lacpAssert(attached <= 1, SOURCE, __LINE__);
    if (attached == 1) {
        lacpPortT *current = nullptr;
        walk_f(&aggregator->attached, [&](lacpPortT *record) {
            current = record;
            return false;
        });
        if (current == best)
            return;
        lacpPortSelectedSet(current, LACP_UNSELECTED);
        lacpPortMuxReasonSet(current, LACP_REASON_TRUNK_LIMIT);
        lacpMainMachinesRun(current, LACP_RUN_MUX);
    }
    best->ready = 1;
    lacpMainMachinesRun(best, LACP_RUN_MUX);
}

// The selected ports may attach: the aggregation has or can get a trunk
// group, or needs none.
bool attachable_f(const lacpAggregatorT *aggregator)
{
    const bool refused = switchPortMapIsMember(&refused_f, aggregator->ownerPort) != 0;
    return (switchTrunkCanCreate() != 0 && !refused) || aggregator->trunk != nullptr ||
           count_f(&aggregator->selected) <= 1;
}

}  // namespace

void lacpAggrFreeListCreate()
{
    used_f.fill(false);
    switchPortMapClear(&refused_f);
}

uint32_t lacpAggrCreate(absPortNumT port, lacpAggregatorT **aggregator)
{
    lacpAssert(aggregator != nullptr, SOURCE, __LINE__);
    uint32_t index = 0;
    while (index < AGGREGATOR_RECORDS && used_f[index])
        ++index;
    lacpAssert(index < AGGREGATOR_RECORDS, SOURCE, __LINE__);
    used_f[index] = true;
    lacpAggregatorT *record = &pool_f[index];
    std::memset(record, FILL_TAKEN, sizeof *record);
    record->tag = LACP_AGGR_TAG;
    lacpMainAggrSet(lacpInstanceOf(port), lacpPortNumberOf(port), record);
    record->ownerPort = port;
    record->trunk = nullptr;
    record->trunkWait = 0;
    switchPortMapClear(&record->selected);
    switchPortMapClear(&record->attached);
    switchPortMapClear(&record->standby);
    *aggregator = record;
    return LACP_OK;
}

void lacpAggrDestroy(lacpAggregatorT *aggregator)
{
    check_f(aggregator, __LINE__);
    const auto index = static_cast<uint32_t>(aggregator - pool_f.data());
    std::memset(aggregator, FILL_FREED, sizeof *aggregator);
    used_f[index] = false;
}

void lacpAggrTrunkRemove(lacpAggregatorT *aggregator)
{
    check_f(aggregator, __LINE__);
    if (switchTrunkT *trunk = aggregator->trunk; trunk != nullptr) {
        switchTrunkDeletePorts(&aggregator->attached, trunk);
        switchTrunkListRemove(trunk->name);
        switchTrunkDestroy(trunk);
        aggregator->trunk = nullptr;
    }
    switchPortMapClear(&aggregator->selected);
    switchPortMapClear(&aggregator->attached);
    switchPortMapClear(&aggregator->standby);
    aggregator->trunkWait = 0;
}

absPortNumT lacpAggrPortGet(const lacpAggregatorT *aggregator)
{
    check_f(aggregator, __LINE__);
    return aggregator->ownerPort;
}

uint32_t lacpAggrSwitchPortGet(const lacpAggregatorT *aggregator, switchPortT **switchPort)
{
    check_f(aggregator, __LINE__);
    lacpAssert(switchPort != nullptr, SOURCE, __LINE__);
    *switchPort = lacpInstanceOf(aggregator->ownerPort) == 0 ? switchPortGet(aggregator->ownerPort) : nullptr;
    return *switchPort != nullptr ? LACP_OK : LACP_NOT_FOUND;
}

void lacpAggrTrunkSet(lacpAggregatorT *aggregator, switchTrunkT *trunk)
{
    check_f(aggregator, __LINE__);
    aggregator->trunk = trunk;
}

switchTrunkT *lacpAggrTrunkGet(const lacpAggregatorT *aggregator)
{
    check_f(aggregator, __LINE__);
    return aggregator->trunk;
}

void lacpAggrTrunkWaitSet(lacpAggregatorT *aggregator, uint32_t waiting)
{
    check_f(aggregator, __LINE__);
    aggregator->trunkWait = waiting != 0 ? 1 : 0;
}

uint32_t lacpAggrTrunkWaitGet(const lacpAggregatorT *aggregator)
{
    check_f(aggregator, __LINE__);
    return aggregator->trunkWait;
}

#define LACP_AGGR_SET_OPERATIONS(NAME, FIELD)                                                                  \
    void lacpAggr##NAME##Add(lacpAggregatorT *aggregator, const lacpPortT *record)                             \
    {                                                                                                          \
        check_f(aggregator, __LINE__);                                                                         \
        lacpPortCheck(record, SOURCE, __LINE__);                                                               \
        switchPortMapAddPort(&aggregator->FIELD, record->port);                                                \
    }                                                                                                          \
    void lacpAggr##NAME##Remove(lacpAggregatorT *aggregator, const lacpPortT *record)                          \
    {                                                                                                          \
        check_f(aggregator, __LINE__);                                                                         \
        lacpPortCheck(record, SOURCE, __LINE__);                                                               \
        switchPortMapRemovePort(&aggregator->FIELD, record->port);                                             \
    }                                                                                                          \
    void lacpAggr##NAME##Get(const lacpAggregatorT *aggregator, switchPortMapT *ports)                         \
    {                                                                                                          \
        check_f(aggregator, __LINE__);                                                                         \
        lacpAssert(ports != nullptr, SOURCE, __LINE__);                                                        \
        *ports = aggregator->FIELD;                                                                            \
    }

LACP_AGGR_SET_OPERATIONS(Selected, selected)
LACP_AGGR_SET_OPERATIONS(Attached, attached)
LACP_AGGR_SET_OPERATIONS(Standby, standby)
#undef LACP_AGGR_SET_OPERATIONS

uint32_t lacpAggrSelectedCountGet(const lacpAggregatorT *aggregator)
{
    check_f(aggregator, __LINE__);
    return count_f(&aggregator->selected);
}

uint32_t lacpAggrAttachedCountGet(const lacpAggregatorT *aggregator)
{
    check_f(aggregator, __LINE__);
    return count_f(&aggregator->attached);
}

lacpPortT *lacpAggrHighestSelectedGet(const lacpAggregatorT *aggregator)
{
    check_f(aggregator, __LINE__);
    return highest_f(&aggregator->selected);
}

lacpPortT *lacpAggrLowestSelectedGet(const lacpAggregatorT *aggregator)
{
    check_f(aggregator, __LINE__);
    lacpPortT *worst = nullptr;
    walk_f(&aggregator->selected, [&](lacpPortT *record) {
        if (worst == nullptr || !higher_f(record, worst))
            worst = record;
        return true;
    });
    return worst;
}

lacpPortT *lacpAggrHighestStandbyGet(const lacpAggregatorT *aggregator)
{
    check_f(aggregator, __LINE__);
    return highest_f(&aggregator->standby);
}

lacpPortT *lacpAggrFirstMemberGet(const lacpAggregatorT *aggregator)
{
    check_f(aggregator, __LINE__);
    switchPortMapT members{};
    switchPortMapOr(&aggregator->selected, &aggregator->standby, &members);
    lacpPortT *first = nullptr;
    walk_f(&members, [&](lacpPortT *record) {
        first = record;
        return false;
    });
    return first;
}

uint32_t lacpAggrLoopbackConflict(const lacpAggregatorT *aggregator, const lacpPortT *record)
{
    check_f(aggregator, __LINE__);
    lacpPortCheck(record, SOURCE, __LINE__);
    switchPortMapT members{};
    switchPortMapOr(&aggregator->selected, &aggregator->standby, &members);
    uint32_t conflict = 0;
    walk_f(&members, [&](const lacpPortT *other) {
        if (lacpPortIsLoopbackPeer(record, other) == 0)
            return true;
        conflict = record->port > other->port ? 1 : 0;
        return false;
    });
    return conflict;
}

void lacpAggrMovePorts(lacpAggregatorT *from, lacpAggregatorT *to)
{
    check_f(from, __LINE__);
    check_f(to, __LINE__);
    lacpAssert(to->trunk == nullptr && switchPortMapIsEmpty(&to->selected) != 0 &&
                   switchPortMapIsEmpty(&to->attached) != 0 && switchPortMapIsEmpty(&to->standby) != 0,
               SOURCE, __LINE__);
    lacpDebugPrint(LACP_DEBUG_DEV, "lacpAggrMovePorts fromAggr:%P toAggr:%P\r\n",
                   switchPortGetDisplayNum(from->ownerPort), switchPortGetDisplayNum(to->ownerPort));
    to->attached = from->attached;
    to->selected = from->selected;
    to->standby = from->standby;
    switchPortMapClear(&from->attached);
    switchPortMapClear(&from->selected);
    switchPortMapClear(&from->standby);
    switchPortMapT members{};
    switchPortMapOr(&to->selected, &to->standby, &members);
    walk_f(&members, [&](lacpPortT *record) {
        record->selectedAggregator = to;
        return true;
    });
    to->trunk = from->trunk;
    from->trunk = nullptr;
}

void lacpAggrReadinessEvaluate(lacpAggregatorT *aggregator)
{
    check_f(aggregator, __LINE__);
    bool allReady = true;
    walk_f(&aggregator->selected, [&](const lacpPortT *record) {
        allReady = record->readyN != 0;
        return allReady;
    });
    if (!allReady)
        return;
    aggregator->trunkWait = 0;
    if (attachable_f(aggregator)) {
        // A refusal met by one of them, or a change their machines make,
        // is seen before the next one is let attach.
        const switchPortMapT ports = aggregator->selected;
        walk_f(&ports, [aggregator](lacpPortT *record) {
            if (!attachable_f(aggregator))
                return false;
            record->ready = 1;
            lacpMainMachinesRun(record, LACP_RUN_MUX);
            return true;
        });
        return;
    }
    limitToBestLink_f(aggregator);
}

void lacpAggrTrunkRefused(lacpAggregatorT *aggregator, const lacpPortT *record)
{
    check_f(aggregator, __LINE__);
    logMessageGenerate(SOURCE, __LINE__, LACP_MODULE_ID, LOG_TYPE_LACP, LOG_SUBTYPE_STATUS, LOG_SEVERITY_REFUSAL,
                       nullptr, 0, 0, "Port %P: LACP trunk group refused by the switch",
                       switchPortGetDisplayNum(record->port));
    switchPortMapAddPort(&refused_f, aggregator->ownerPort);
    if (aggregator->trunk == nullptr) {
        limitToBestLink_f(aggregator);
        return;
    }
    // The trunk group carries on without the port, which waits.
    aggregator->trunkWait = 1;
}

void lacpAggrTrunkRefusalsClear()
{
    switchPortMapClear(&refused_f);
}

void lacpAggrLagIdGet(const lacpAggregatorT *aggregator, lacpLagIdT *lagId)
{
    lacpAssert(lagId != nullptr, SOURCE, __LINE__);
    lacpPortLagIdGet(ownerRecord_f(aggregator, __LINE__), lagId);
}

uint16_t lacpAggrAdminKeyGet(const lacpAggregatorT *aggregator)
{
    return ownerRecord_f(aggregator, __LINE__)->actorAdminKey;
}

uint16_t lacpAggrOperKeyGet(const lacpAggregatorT *aggregator)
{
    return lacpPortActorKeyGet(ownerRecord_f(aggregator, __LINE__));
}

uint16_t lacpAggrPartnerSystemPriorityGet(const lacpAggregatorT *aggregator)
{
    return ownerRecord_f(aggregator, __LINE__)->partnerSystemPriority;
}

void lacpAggrPartnerSystemGet(const lacpAggregatorT *aggregator, uint8_t *mac)
{
    lacpAssert(mac != nullptr, SOURCE, __LINE__);
    std::memcpy(mac, ownerRecord_f(aggregator, __LINE__)->partnerSystem, sizeof lacpPortT::partnerSystem);
}

uint16_t lacpAggrPartnerKeyGet(const lacpAggregatorT *aggregator)
{
    return ownerRecord_f(aggregator, __LINE__)->partnerKey;
}

uint32_t lacpAggrIsIndividual(const lacpAggregatorT *aggregator)
{
    return lacpPortIsIndividual(ownerRecord_f(aggregator, __LINE__));
}

uint16_t lacpAggrCollectorMaxDelayGet(const lacpAggregatorT *aggregator)
{
    check_f(aggregator, __LINE__);
    return 0;
}

void lacpAggrAdminKeySet(lacpAggregatorT *aggregator, uint16_t key)
{
    check_f(aggregator, __LINE__);
    switchPortMapT members{};
    switchPortMapOr(&aggregator->selected, &aggregator->standby, &members);
    lacpMainSetPorts(&members, 1, key, 0, 0, 0, 0, 0, 0);
}
