// Values derived from a port record: whether LACP operates on the port, its
// link, its numbers and key, its LAG ID, individual and loopback tests, and
// the printed names of the machine states.
#include <cstring>
#include <iterator>

#include "lacpint.h"

namespace {

constexpr const char *SOURCE = "lacpport";

constexpr const char *RX_NAMES[] = {"No Change", "Initialise", "Port Disabled", "Expired",
                                    "LACP Disabled", "Defaulted", "Current"};
constexpr const char *PTM_NAMES[] = {"No Change", "No Periodic", "Fast Periodic", "Slow Periodic", "Periodic Tx"};
constexpr const char *MUX_NAMES[] = {"No Change", "Detached", "Waiting", "Attached", "Collecting Distributing"};
constexpr const char *ACDM_NAMES[] = {"No Change", "No Actor Churn", "Actor Churn Monitor", "Actor Churn",
                                      "Initialise"};
constexpr const char *PCDM_NAMES[] = {"No Change", "No Partner Churn", "Partner Churn Monitor", "Partner Churn",
                                      "Initialise"};

struct stateNamesT {
    const char *const *names;
    uint32_t count;
};
constexpr stateNamesT STATE_NAMES[] = {
    {RX_NAMES, std::size(RX_NAMES)},     {PTM_NAMES, std::size(PTM_NAMES)},   {MUX_NAMES, std::size(MUX_NAMES)},
    {ACDM_NAMES, std::size(ACDM_NAMES)}, {PCDM_NAMES, std::size(PCDM_NAMES)},
};

}  // namespace

const char *lacpPortStateName(uint32_t state)
{
    const uint32_t machine = state >> 8;
    const uint32_t index = state & 0xFF;
    if (machine < 1 || machine > std::size(STATE_NAMES) || index >= STATE_NAMES[machine - 1].count)
        return "-";
    return STATE_NAMES[machine - 1].names[index];
}

uint32_t lacpPortLacpEnabledGet(const lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    return record->portLacpEnabled != 0 && lacpMainLacpEnabledGet() != 0 && record->disabledForReason == 0 ? 1
                                                                                                              : 0;
}

uint32_t lacpPortLinkUpGet(const lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    return switchPortIsLinkUp(record->port) != 0 ? 1 : 0;
}

uint16_t lacpPortActorPortGet(const lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    return static_cast<uint16_t>(record->port & 0xFFFF);
}

uint16_t lacpPortActorPortNumberGet(const lacpPortT *record)
{
    return static_cast<uint16_t>(switchPortGetDisplayNum(lacpPortActorPortGet(record)));
}

uint16_t lacpPortActorKeyGet(const lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    uint16_t value = 0;
    if (record->key != nullptr)
        lacpKeyValueGet(record->key, &value);
    return value;
}

lacpAggregatorT *lacpPortOwnAggregatorGet(const lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    lacpAggregatorT *aggregator = nullptr;
    const uint32_t found = lacpMainAggrGet(lacpInstanceOf(record->port), lacpPortNumberOf(record->port), &aggregator);
    lacpAssert(found == LACP_OK && aggregator != nullptr, SOURCE, __LINE__);
    return aggregator;
}

uint32_t lacpPortSwitchPortGet(const lacpPortT *record, switchPortT **switchPort)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    lacpAssert(switchPort != nullptr, SOURCE, __LINE__);
    *switchPort = switchPortGet(record->port);
    return *switchPort != nullptr ? LACP_OK : LACP_NOT_FOUND;
}

uint32_t lacpPortIsIndividual(const lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    return (record->actorState & LACP_BIT_AGGREGATION) == 0 || (record->partnerState & LACP_BIT_AGGREGATION) == 0
               ? 1
               : 0;
}

void lacpPortIndividualSet(lacpPortT *record, uint32_t individual)
{
    lacpPortActorStateSet(record, LACP_STATE_AGGREGATION, individual != 0 ? 0 : 1);
}

void lacpPortLagIdGet(const lacpPortT *record, lacpLagIdT *lagId)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    lacpAssert(lagId != nullptr, SOURCE, __LINE__);
    const bool individual = lacpPortIsIndividual(record) != 0;
    std::memset(lagId, 0, sizeof(*lagId));
    lacpMainSystemMacGet(lagId->actorSystem);
    lacpMainSystemPriorityGet(&lagId->actorSystemPriority);
    lagId->actorKey = lacpPortActorKeyGet(record);
    lagId->actorPortPriority = individual ? record->actorPortPriority : 0;
    lagId->actorPort = individual ? lacpPortActorPortGet(record) : 0;
    std::memcpy(lagId->partnerSystem, record->partnerSystem, sizeof(lagId->partnerSystem));
    lagId->partnerSystemPriority = record->partnerSystemPriority;
    lagId->partnerKey = record->partnerKey;
    lagId->partnerPortPriority = individual ? record->partnerPortPriority : 0;
    lagId->partnerPort = individual ? record->partnerPortNumber : 0;
}

bool lacpLagIdEqual(const lacpLagIdT *a, const lacpLagIdT *b)
{
    return std::memcmp(a->actorSystem, b->actorSystem, 6) == 0 && a->actorSystemPriority == b->actorSystemPriority &&
           a->actorKey == b->actorKey && a->actorPortPriority == b->actorPortPriority && a->actorPort == b->actorPort &&
           std::memcmp(a->partnerSystem, b->partnerSystem, 6) == 0 &&
           a->partnerSystemPriority == b->partnerSystemPriority && a->partnerKey == b->partnerKey &&
           a->partnerPortPriority == b->partnerPortPriority && a->partnerPort == b->partnerPort;
}

uint32_t lacpPortIsLoopback(const lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    uint8_t mac[6];
    lacpMainSystemMacGet(mac);
    return std::memcmp(record->partnerSystem, mac, sizeof(mac)) == 0 ? 1 : 0;
}

uint32_t lacpPortIsLoopbackPeer(const lacpPortT *a, const lacpPortT *b)
{
    return lacpPortIsLoopback(a) != 0 && lacpPortIsLoopback(b) != 0 &&
                   a->partnerPortNumber == lacpPortActorPortNumberGet(b) &&
                   b->partnerPortNumber == lacpPortActorPortNumberGet(a)
               ? 1
               : 0;
}
