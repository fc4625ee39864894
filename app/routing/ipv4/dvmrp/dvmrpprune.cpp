// DVMRP prunes: the prune an entry sends upstream when nothing downstream
// wants its stream, the prunes dependent neighbours send (kept as prune
// records of the downstream record of their interface), and the ageing of
// both every ten seconds.
#include "dvmrpint.h"
#include "ipgmrout.h"
#include "utlfree.h"
#include "utlrandom.h"
#include "ipgbytes.h"

namespace {

struct listsT {
    utlFreeListT prunes;
};
listsT lists_f;

constexpr uint32_t ALL_ONES_f = 0xFFFFFFFF;
constexpr uint32_t NEW_LIFETIME_MASK_f = 0xFFFF;

void bad_f(dvmrpInterfaceT *interface, const char *text)
{
    dvmrpDebug(text);
    dvmrpCountBad(interface, DVMRP_KIND_PRUNE);
}

// The lifetime to send: drawn from 120 to 7199 s, never above the shortest
// prune still active downstream, never below 120.
uint32_t lifetimeToSend_f(const dvmrpFwdEntryT *entry)
{
    uint8_t bytes[4];
    utlRandomBytesGet(bytes, sizeof(bytes));
    uint32_t lifetime = ipGet32(bytes) % DVMRP_PRUNE_LIFETIME_SPAN + DVMRP_PRUNE_LIFETIME_MIN;
    for (const dvmrpDsT *record = entry->dsList; record != nullptr; record = record->next) {
        for (const dvmrpPruneT *prune = record->prunes; prune != nullptr; prune = prune->next) {
            if (prune->active != 0 && prune->lifetime < lifetime)
                lifetime = prune->lifetime;
        }
    }
    return lifetime < DVMRP_PRUNE_LIFETIME_MIN ? DVMRP_PRUNE_LIFETIME_MIN : lifetime;
}

// The route's dependent neighbours, on any interface, heard on the port.
uint32_t dependentsOnPort_f(const dvmrpRouteT *route, uint32_t port)
{
    uint32_t count = 0;
    for (const dvmrpDependentT *dependent = route->dependents; dependent != nullptr; dependent = dependent->next) {
        if (dependent->neighbour != nullptr && dependent->neighbour->port == port)
            ++count;
    }
    return count;
}

bool isDependent_f(const dvmrpRouteT *route, const dvmrpInterfaceT *interface, const dvmrpNeighbourT *neighbour)
{
    for (const dvmrpDependentT *dependent = route->dependents; dependent != nullptr; dependent = dependent->next) {
        if (dependent->interface == interface && dependent->neighbour == neighbour)
            return true;
    }
    return false;
}

// The neighbour's prune on the entry's downstream record of the interface:
// made or made active again, the port pruned once all dependents behind
// it have pruned, and the record re-evaluated. False when the entry has no
// record there.
bool pruneEntry_f(dvmrpFwdEntryT *entry, dvmrpInterfaceT *interface, dvmrpNeighbourT *neighbour, uint32_t lifetime)
{
    dvmrpDsT *record = dvmrpDsFind(entry, interface);
    if (record == nullptr)
        return false;
    dvmrpPruneT *prune = dvmrpPruneFind(record, neighbour);
    bool activated = false;
    if (prune == nullptr) {
        prune = static_cast<dvmrpPruneT *>(utlFreeListGetZeroed(&lists_f.prunes));
        if (prune == nullptr)
            return true;
        prune->neighbour = neighbour;
        prune->downstream = record;
        prune->active = 1;
        prune->lifetime = lifetime & NEW_LIFETIME_MASK_f;
        prune->next = record->prunes;
        record->prunes = prune;
        ++record->pruneCount;
        ++record->activePrunes;
        activated = true;
    } else {
        if (prune->active == 0) {
            prune->active = 1;
            ++record->activePrunes;
            activated = true;
        }
        prune->lifetime = lifetime;
    }
    if (activated && dependentsOnPort_f(entry->route, neighbour->port) <= record->activePrunes)
        switchPortMapAddPort(&record->prunedMap, neighbour->port);
    dvmrpDsUpdate(record);
    return true;
}

}  // namespace

void dvmrpPruneInit() { utlFreeListCreateBounded(&lists_f.prunes, sizeof(dvmrpPruneT)); }

dvmrpPruneT *dvmrpPruneFind(const dvmrpDsT *record, const dvmrpNeighbourT *neighbour)
{
    for (dvmrpPruneT *prune = record->prunes; prune != nullptr; prune = prune->next) {
        if (prune->neighbour == neighbour)
            return prune;
    }
    return nullptr;
}

void dvmrpPruneDeactivate(dvmrpPruneT *prune)
{
    if (prune->active == 0)
        return;
    dvmrpDsT *record = prune->downstream;
    prune->active = 0;
    --record->activePrunes;
    switchPortMapRemovePort(&record->prunedMap, prune->neighbour->port);
}

uint32_t dvmrpPruneRemove(dvmrpDsT *record, const dvmrpNeighbourT *neighbour)
{
    for (dvmrpPruneT **link = &record->prunes; *link != nullptr; link = &(*link)->next) {
        dvmrpPruneT *prune = *link;
        if (prune->neighbour != neighbour)
            continue;
        dvmrpPruneDeactivate(prune);
        *link = prune->next;
        --record->pruneCount;
        utlFreeListPut(&lists_f.prunes, prune);
        return 1;
    }
    return 0;
}

void dvmrpPruneFreeAll(dvmrpDsT *record)
{
    while (dvmrpPruneT *prune = record->prunes) {
        record->prunes = prune->next;
        utlFreeListPut(&lists_f.prunes, prune);
    }
    record->pruneCount = 0;
    record->activePrunes = 0;
}

void dvmrpSendPrune(dvmrpFwdEntryT *entry)
{
    static constexpr dvmrpUpstreamTextsT TEXTS = {"\r\nDVMRP>>SendPrune>>Can't send prune to external!\r\n",
                                                   "\r\nDVMRP>>SendPrune>>Can't send prune to my local host!\r\n",
                                                   "\r\nDVMRP>>SendPrune>>This neighbour doesn't support prune!\r\n"};
    dvmrpInterfaceT *upstream = nullptr;
    const dvmrpNeighbourT *neighbour = nullptr;
    if (!dvmrpFwdUpstreamReady(entry, TEXTS, &upstream, &neighbour))
        return;
    utlTimerStop(&entry->graftTimer);
    const uint32_t lifetime = lifetimeToSend_f(entry);
    switchPktT *packet = dvmrpPacketGet();
    if (packet == nullptr)
        return;
    uint8_t *body = dvmrpPacketBody(packet);
    ipPut32(body, entry->source);
    ipPut32(body + 4, entry->group);
    ipPut32(body + 8, lifetime);
    if (dvmrpPacketSend(upstream, neighbour, packet, DVMRP_CODE_PRUNE, DVMRP_PRUNE_BODY) == 0)
        return;
    char name[DVMRP_NAME_SIZE];
    dvmrpInterfaceName(upstream, name, sizeof(name));
    dvmrpDebugIf(upstream, DVMRP_DEBUG_PRUNE, "\r\nDVMRP>>Debug>>Send PRUNE to neighbour %I on interface %s\r\n",
                 neighbour->address, 0u, name);
    entry->prunedUpstream = 1;
    entry->upstreamPruneLifetime = lifetime;
    entry->lifetime = DVMRP_PRUNED_ENTRY_LIFETIME;
    utlTimerTimeoutSet(&entry->pruneTimer, entry->pruneInterval);
    utlTimerStart(&entry->pruneTimer);
}

void dvmrpRcvPrune(const uint8_t *body, uint32_t length, dvmrpInterfaceT *interface, dvmrpNeighbourT *neighbour)
{
    dvmrpCountReceived(interface, DVMRP_KIND_PRUNE);
    char name[DVMRP_NAME_SIZE];
    dvmrpInterfaceName(interface, name, sizeof(name));
    dvmrpDebugIf(interface, DVMRP_DEBUG_PRUNE, "\r\nDVMRP>>Debug>>Receive PRUNE from neighbour %I on interface %s\r\n",
                 neighbour->address, 0u, name);
    if ((neighbour->capabilities & DVMRP_CAP_PRUNE) == 0)
        return bad_f(interface, "\r\nDVMRP>>RcvPrune>>This neighbour doesn't support prune!\r\n");
    if (length < DVMRP_PRUNE_BODY)
        return bad_f(interface, "\r\nDVMRP>>RcvPrune>>Too short data length!\r\n");
    const uint32_t source = ipGet32(body);
    const uint32_t group = ipGet32(body + 4);
    const uint32_t lifetime = ipGet32(body + 8);
    const bool withMask = length == DVMRP_PRUNE_BODY + DVMRP_MASK_LENGTH;
    const uint32_t mask = withMask ? ipGet32(body + DVMRP_PRUNE_BODY) : ALL_ONES_f;
    const bool hostPrune = withMask && mask == ALL_ONES_f;
    if (lifetime < DVMRP_PRUNE_LIFETIME_MIN)
        return bad_f(interface, "\r\nDVMRP>>RcvPrune>>Too short prune lifetime!\r\n");
    dvmrpRouteT *route = mask == ALL_ONES_f ? dvmrpRouteLookup(source) : dvmrpRouteFind(source & mask, mask);
    if (route == nullptr)
        return bad_f(interface, "\r\nDVMRP>>RcvPrune>>No route for the source!\r\n");
    if (!isDependent_f(route, interface, neighbour))
        return bad_f(interface, "\r\nDVMRP>>RcvPrune>>Prune is not from a dependent neighbour!\r\n");
    bool matched = false;
    for (dvmrpFwdEntryT *entry = dvmrp_g.fwdEntries; entry != nullptr; entry = entry->next) {
        if (entry->group != group || (hostPrune ? entry->source != source : entry->route != route))
            continue;
        matched = true;
        if (!pruneEntry_f(entry, interface, neighbour, lifetime))
            bad_f(interface, "\r\nDVMRP>>RcvPrune>>Interface not in the forward list!\r\n");
    }
    if (!matched)
        bad_f(interface, "\r\nDVMRP>>RcvPrune>>No entry for this (G,S) pair!\r\n");
}

void dvmrpPruneAgeing()
{
    for (dvmrpFwdEntryT *entry = dvmrp_g.fwdEntries; entry != nullptr; entry = entry->next) {
        for (dvmrpDsT *record = entry->dsList; record != nullptr; record = record->next) {
            bool expired = false;
            for (dvmrpPruneT *prune = record->prunes; prune != nullptr; prune = prune->next) {
                if (prune->active == 0)
                    continue;
                if (prune->lifetime > DVMRP_AGEING_INTERVAL) {
                    prune->lifetime -= DVMRP_AGEING_INTERVAL;
                    continue;
                }
                prune->lifetime = 0;
                dvmrpPruneDeactivate(prune);
                expired = true;
            }
            if (expired)
                dvmrpDsUpdate(record);
        }
        if (entry->prunedUpstream == 0 || entry->upstreamPruneLifetime == 0)
            continue;
        if (entry->upstreamPruneLifetime > DVMRP_AGEING_INTERVAL) {
            entry->upstreamPruneLifetime -= DVMRP_AGEING_INTERVAL;
        } else {
            entry->upstreamPruneLifetime = 0;
            entry->lifetime = DVMRP_PRUNED_ENTRY_LIFETIME;
        }
    }
}
