// The receive machine's actions on partner information: the defaults, the
// comparisons that unselect a port or call for a transmission, recording a
// received LACPDU, and the checks for a partner that moved to another port.
#include <cstring>

#include "lacpint.h"

namespace {

constexpr const char *SOURCE = "lacprxm";

// The partner-state bits update_NTT compares with the actor's own.
constexpr uint8_t NTT_BITS = LACP_BIT_ACTIVITY | LACP_BIT_TIMEOUT | LACP_BIT_SYNCHRONIZATION | LACP_BIT_AGGREGATION;

struct pduActorT {
    uint16_t port;
    uint16_t portPriority;
    uint8_t system[6];
    uint16_t systemPriority;
    uint16_t key;
    uint8_t state;
};

pduActorT pduActor_f(const uint8_t *frame)
{
    pduActorT actor{};
    lacpPktActorPortGet(frame, &actor.port);
    lacpPktActorPortPriGet(frame, &actor.portPriority);
    lacpPktActorSystemGet(frame, actor.system);
    lacpPktActorSysPriGet(frame, &actor.systemPriority);
    lacpPktActorKeyGet(frame, &actor.key);
    lacpPktActorStateGet(frame, &actor.state);
    return actor;
}

// The LACPDU's view of its partner describes this port exactly.
bool partnerInfoMatches_f(const lacpPortT *record, const uint8_t *frame)
{
    uint16_t port = 0;
    uint16_t portPriority = 0;
    uint16_t systemPriority = 0;
    uint16_t key = 0;
    uint8_t system[6];
    lacpPktPartnerPortGet(frame, &port);
    lacpPktPartnerPortPriGet(frame, &portPriority);
    lacpPktPartnerSystemGet(frame, system);
    lacpPktPartnerSysPriGet(frame, &systemPriority);
    lacpPktPartnerKeyGet(frame, &key);
    uint8_t ownMac[6];
    uint16_t ownPriority = 0;
    lacpMainSystemMacGet(ownMac);
    lacpMainSystemPriorityGet(&ownPriority);
    return port == lacpPortActorPortNumberGet(record) && portPriority == record->actorPortPriority &&
           std::memcmp(system, ownMac, sizeof(ownMac)) == 0 && systemPriority == ownPriority &&
           key == lacpPortActorKeyGet(record);
}

// Tells another port that its partner now answers elsewhere: it starts over.
void markMoved_f(lacpPortT *other)
{
    other->portMoved = 1;
    lacpPortMuxReasonSet(other, LACP_REASON_PORT_MOVED);
    lacpMainMachinesRun(other, LACP_RUN_RX);
}

// The first other port of scope 3 with a record that `matches`.
template <typename MatchT>
lacpPortT *otherPortFind_f(const lacpPortT *record, MatchT matches)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (port == record->port)
            continue;
        lacpPortT *other = lacpMainPortRecordGet(port);
        if (other != nullptr && matches(other))
            return other;
    }
    return nullptr;
}

}  // namespace

uint32_t lacpRxmRecordDefault(lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    uint32_t flags = 0;
    record->partnerPortNumber = 0;
    record->partnerPortPriority = 0;
    record->partnerSystemPriority = 0;
    record->partnerKey = 0;
    std::memset(record->partnerSystem, 0, sizeof(record->partnerSystem));
    lacpPortPartnerStateSet(record, LACP_STATE_AGGREGATION, 0);
    if (lacpPortPartnerStateGet(record, LACP_STATE_ACTIVITY) != 0)
        flags |= LACP_RUN_PERIODIC;
    lacpPortPartnerStateSet(record, LACP_STATE_ACTIVITY, 0);
    if (lacpPortPartnerStateGet(record, LACP_STATE_TIMEOUT) == 0)
        flags |= LACP_RUN_PERIODIC;
    lacpPortPartnerStateSet(record, LACP_STATE_TIMEOUT, 1);
    if (lacpPortPartnerStateGet(record, LACP_STATE_SYNCHRONIZATION) == 0)
        flags |= LACP_RUN_MUX | LACP_RUN_PARTNER_CHURN;
    lacpPortPartnerStateSet(record, LACP_STATE_SYNCHRONIZATION, 1);
    lacpPortPartnerStateSet(record, LACP_STATE_COLLECTING, 1);
    lacpPortPartnerStateSet(record, LACP_STATE_DISTRIBUTING, 1);
    lacpPortPartnerStateSet(record, LACP_STATE_EXPIRED, 0);
    lacpPortActorStateSet(record, LACP_STATE_DEFAULTED, 1);
    return flags;
}

uint32_t lacpRxmUpdateDefaultSelected(lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    static constexpr uint8_t NO_SYSTEM[6] = {};
    if (record->partnerPortNumber == 0 && record->partnerPortPriority == 0 && record->partnerSystemPriority == 0 &&
        record->partnerKey == 0 && std::memcmp(record->partnerSystem, NO_SYSTEM, sizeof(NO_SYSTEM)) == 0 &&
        lacpPortPartnerStateGet(record, LACP_STATE_AGGREGATION) == 0)
        return 0;
    lacpPortSelectedSet(record, LACP_UNSELECTED);
    return LACP_RUN_SELECTION | LACP_RUN_MUX;
}

uint32_t lacpRxmUpdateSelected(lacpPortT *record, const uint8_t *frame)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    const pduActorT actor = pduActor_f(frame);
    const uint32_t aggregation = (actor.state & LACP_BIT_AGGREGATION) != 0 ? 1 : 0;
    const uint32_t recordedAggregation = lacpPortPartnerStateGet(record, LACP_STATE_AGGREGATION);
    if (actor.port == record->partnerPortNumber && actor.portPriority == record->partnerPortPriority &&
        std::memcmp(actor.system, record->partnerSystem, 6) == 0 &&
        actor.systemPriority == record->partnerSystemPriority && actor.key == record->partnerKey &&
        aggregation == recordedAggregation)
        return 0;
    lacpDebugPrint(LACP_DEBUG_DEV, "lacpRxmUpdateSelected Port %P: %P %P, %u %u,\r\n     %E %E, %u %u, %u %u, %u %u",
                   lacpPortActorPortNumberGet(record), actor.port, record->partnerPortNumber, actor.portPriority,
                   record->partnerPortPriority, actor.system, record->partnerSystem, actor.systemPriority,
                   record->partnerSystemPriority, actor.key, record->partnerKey, aggregation, recordedAggregation);
    lacpPortSelectedSet(record, LACP_UNSELECTED);
    lacpPortMuxReasonSet(record, LACP_REASON_PARTNER_CHANGE);
    lacpRxmCheckPortMoved(record);
    lacpRxmCheckLoopbackMoved(record);
    return LACP_RUN_SELECTION | LACP_RUN_MUX;
}

uint32_t lacpRxmUpdateNtt(lacpPortT *record, const uint8_t *frame)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    uint8_t partnerState = 0;
    lacpPktPartnerStateGet(frame, &partnerState);
    if (partnerInfoMatches_f(record, frame) && (partnerState & NTT_BITS) == (record->actorState & NTT_BITS))
        return 0;
    record->ntt = 1;
    return LACP_RUN_TX;
}

uint32_t lacpRxmRecordPdu(lacpPortT *record, const uint8_t *frame)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    uint32_t flags = 0;
    const pduActorT actor = pduActor_f(frame);
    uint8_t pduPartnerState = 0;
    lacpPktPartnerStateGet(frame, &pduPartnerState);

    ++record->pdusReceived;
    record->partnerPortNumber = actor.port;
    record->partnerPortPriority = actor.portPriority;
    std::memcpy(record->partnerSystem, actor.system, sizeof(record->partnerSystem));
    record->partnerSystemPriority = actor.systemPriority;
    record->partnerKey = actor.key;

    constexpr uint8_t PERIODIC_BITS = LACP_BIT_ACTIVITY | LACP_BIT_TIMEOUT;
    const uint8_t old = record->partnerState;
    record->partnerState = static_cast<uint8_t>((actor.state & ~LACP_BIT_SYNCHRONIZATION) |
                                                (old & LACP_BIT_SYNCHRONIZATION));
    if (((old ^ record->partnerState) & PERIODIC_BITS) != 0)
        flags |= LACP_RUN_PERIODIC;
    lacpPortActorStateSet(record, LACP_STATE_DEFAULTED, 0);

    const bool active = (actor.state & LACP_BIT_ACTIVITY) != 0 ||
                        ((record->actorState & LACP_BIT_ACTIVITY) != 0 && (pduPartnerState & LACP_BIT_ACTIVITY) != 0);
    const bool matched = partnerInfoMatches_f(record, frame) &&
                         (pduPartnerState & LACP_BIT_AGGREGATION) == (record->actorState & LACP_BIT_AGGREGATION);
    const uint32_t sync = (actor.state & LACP_BIT_SYNCHRONIZATION) != 0 && active &&
                                  (matched || (actor.state & LACP_BIT_AGGREGATION) == 0)
                              ? 1
                              : 0;
    const uint32_t oldSync = lacpPortPartnerStateGet(record, LACP_STATE_SYNCHRONIZATION);
    if (sync != oldSync) {
        lacpPortPartnerStateSet(record, LACP_STATE_SYNCHRONIZATION, sync);
        if (sync != 0)
            lacpPortCounterIncrement(record, LACP_COUNT_PARTNER_SYNC);
        flags |= LACP_RUN_MUX | LACP_RUN_PARTNER_CHURN;
    }
    return flags;
}

void lacpRxmCheckPortMoved(lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    const uint8_t *frame = lacpPortPendingPduGet(record);
    if (frame == nullptr)
        return;
    const pduActorT actor = pduActor_f(frame);
    lacpPortT *moved = otherPortFind_f(record, [&](const lacpPortT *other) {
        return std::memcmp(other->partnerSystem, actor.system, 6) == 0 && other->partnerPortNumber == actor.port &&
               lacpPortLinkUpGet(other) == 0;
    });
    if (moved == nullptr)
        return;
    markMoved_f(moved);
    lacpDebugPrint(LACP_DEBUG_DEV, "lacpRxmCheckPortMoved from %P to %P", lacpPortActorPortNumberGet(moved),
                   lacpPortActorPortNumberGet(record));
}

void lacpRxmCheckLoopbackMoved(lacpPortT *record)
{
    lacpPortCheck(record, SOURCE, __LINE__);
    const uint8_t *frame = lacpPortPendingPduGet(record);
    if (frame == nullptr)
        return;
    uint8_t ownMac[6];
    lacpMainSystemMacGet(ownMac);
    const pduActorT actor = pduActor_f(frame);
    if (std::memcmp(actor.system, ownMac, sizeof(ownMac)) == 0)
        return;
    const uint16_t ownPort = lacpPortActorPortNumberGet(record);
    lacpPortT *moved = otherPortFind_f(record, [&](const lacpPortT *other) {
        return std::memcmp(other->partnerSystem, ownMac, sizeof(ownMac)) == 0 && other->partnerPortNumber == ownPort;
    });
    if (moved != nullptr)
        markMoved_f(moved);
}
