// DVMRP grafts: an entry pruned upstream grafts back when interest returns
// and repeats the graft, at doubling intervals, until its upstream
// neighbour acknowledges it; a graft received from downstream undoes the
// sender's prune and is acknowledged at once, whether or not an entry
// matches.
#include "dvmrpint.h"
#include "ipgbytes.h"

namespace {

constexpr uint32_t ALL_ONES_f = 0xFFFFFFFF;

void bad_f(dvmrpInterfaceT *interface, uint32_t kind, const char *text)
{
    dvmrpDebug(text);
    dvmrpCountBad(interface, kind);
}

// Sends a graft or graft-ack of (source, group) to the neighbour.
void send_f(dvmrpInterfaceT *interface, const dvmrpNeighbourT *neighbour, uint8_t code, uint32_t source,
            uint32_t group)
{
    switchPktT *packet = dvmrpPacketGet();
    if (packet == nullptr)
        return;
    uint8_t *body = dvmrpPacketBody(packet);
    ipPut32(body, source);
    ipPut32(body + 4, group);
    dvmrpPacketSend(interface, neighbour, packet, code, DVMRP_GRAFT_BODY);
}

void debugFromNeighbour_f(const dvmrpInterfaceT *interface, const char *format, const dvmrpNeighbourT *neighbour)
{
    char name[DVMRP_NAME_SIZE];
    dvmrpInterfaceName(interface, name, sizeof(name));
    dvmrpDebugIf(interface, DVMRP_DEBUG_GRAFT, format, neighbour->address, 0u, name);
}

}  // namespace

void dvmrpSendGraft(dvmrpFwdEntryT *entry)
{
    static constexpr dvmrpUpstreamTextsT TEXTS = {"\r\nDVMRP>>SendGraft>>Can't send graft to external!\r\n",
                                                   "\r\nDVMRP>>SendGraft>>Can't send graft to my local host!\r\n",
                                                   "\r\nDVMRP>>SendGraft>>This neighbour doesn't support graft!\r\n"};
    dvmrpInterfaceT *upstream = nullptr;
    const dvmrpNeighbourT *neighbour = nullptr;
    if (!dvmrpFwdUpstreamReady(entry, TEXTS, &upstream, &neighbour))
        return;
    if (entry->prunedUpstream == 0) {
        dvmrpDebug("\r\nDVMRP>>SendGraft>>Have not send prune to this neighbour before!\r\n");
        return;
    }
    if (utlTimerIsRunning(&entry->graftTimer) != 0)
        return;
    send_f(upstream, neighbour, DVMRP_CODE_GRAFT, entry->source, entry->group);
    debugFromNeighbour_f(upstream, "\r\nDVMRP>>Debug>>Send GRAFT to neighbour %I on interface %s\r\n", neighbour);
    utlTimerTimeoutSet(&entry->graftTimer, entry->graftInterval);
    utlTimerStart(&entry->graftTimer);
    // The interval doubles up to its ceiling, where it stays.
    if (entry->graftInterval < DVMRP_RETRANSMIT_MAX)
        entry->graftInterval = entry->graftInterval * 2 < DVMRP_RETRANSMIT_MAX ? entry->graftInterval * 2
                                                                               : DVMRP_RETRANSMIT_MAX;
    utlTimerStop(&entry->pruneTimer);
}

void dvmrpSendGraftAck(dvmrpInterfaceT *interface, dvmrpNeighbourT *neighbour, uint32_t source, uint32_t group)
{
    debugFromNeighbour_f(interface, "\r\nDVMRP>>Debug>>Send GRAFT ACK to neighbour %I on interface %s\r\n",
                         neighbour);
    if ((neighbour->capabilities & DVMRP_CAP_PRUNE) == 0) {
        dvmrpDebug("\r\nDVMRP>>SendGraft>>This neighbour doesn't support graftack!\r\n");
        return;
    }
    send_f(interface, neighbour, DVMRP_CODE_GRAFT_ACK, source, group);
}

void dvmrpRcvGraft(const uint8_t *body, uint32_t length, dvmrpInterfaceT *interface, dvmrpNeighbourT *neighbour)
{
    dvmrpCountReceived(interface, DVMRP_KIND_GRAFT);
    debugFromNeighbour_f(interface, "\r\nDVMRP>>Debug>>Receive GRAFT from neighbour %I on interface %s\r\n",
                         neighbour);
    if ((neighbour->capabilities & DVMRP_CAP_PRUNE) == 0)
        return bad_f(interface, DVMRP_KIND_GRAFT, "\r\nDVMRP>>RcvPrune>>This neighbour doesn't support graft!\r\n");
    if (length < DVMRP_GRAFT_BODY)
        return bad_f(interface, DVMRP_KIND_GRAFT, "\r\nDVMRP>>RcvGraft>>Too short data length!\r\n");
    const uint32_t source = ipGet32(body);
    const uint32_t group = ipGet32(body + 4);
    const bool withMask = length == DVMRP_GRAFT_BODY + DVMRP_MASK_LENGTH;
    const uint32_t mask = withMask ? ipGet32(body + DVMRP_GRAFT_BODY) : ALL_ONES_f;
    const bool hostGraft = withMask && mask == ALL_ONES_f;
    const dvmrpRouteT *route = mask == ALL_ONES_f ? dvmrpRouteLookup(source) : dvmrpRouteFind(source & mask, mask);
    if (route == nullptr)
        return bad_f(interface, DVMRP_KIND_GRAFT, "\r\nDVMRP>>RcvGraft>>No route for the source!\r\n");
    dvmrpSendGraftAck(interface, neighbour, source, group);
    bool matched = false;
    for (dvmrpFwdEntryT *entry = dvmrp_g.fwdEntries; entry != nullptr; entry = entry->next) {
        if (entry->group != group || (hostGraft ? entry->source != source : entry->route != route))
            continue;
        matched = true;
        dvmrpDsT *record = dvmrpDsFind(entry, interface);
        dvmrpPruneT *prune = record != nullptr ? dvmrpPruneFind(record, neighbour) : nullptr;
        if (prune == nullptr)
            continue;
        dvmrpPruneDeactivate(prune);
        prune->lifetime = 0;
        dvmrpDsUpdate(record);
    }
    if (!matched)
        bad_f(interface, DVMRP_KIND_GRAFT, "\r\nDVMRP>>RcvGraft>>No entry for this (G,S) pair!\r\n");
}

void dvmrpRcvGraftack(const uint8_t *body, uint32_t length, dvmrpInterfaceT *interface, dvmrpNeighbourT *neighbour)
{
    dvmrpCountReceived(interface, DVMRP_KIND_GRAFT_ACK);
    debugFromNeighbour_f(interface, "\r\nDVMRP>>Debug>>Receive GRAFT ACK from neighbour %I on interface %s\r\n",
                         neighbour);
    if ((neighbour->capabilities & DVMRP_CAP_PRUNE) == 0)
        return bad_f(interface, DVMRP_KIND_GRAFT_ACK,
                     "\r\nDVMRP>>RcvPrune>>This neighbour doesn't support graftack!\r\n");
    if (length < DVMRP_GRAFT_BODY)
        return bad_f(interface, DVMRP_KIND_GRAFT_ACK, "\r\nDVMRP>>RcvGraftack>>Too short data length!\r\n");
    dvmrpFwdEntryT *entry = dvmrpFwdEntryFind(ipGet32(body), ALL_ONES_f, ipGet32(body + 4));
    if (entry == nullptr)
        return bad_f(interface, DVMRP_KIND_GRAFT_ACK, "\r\nDVMRP>>RcvGraftack>>No entry for this (G,S) pair!\r\n");
    // Only the upstream neighbour's acknowledgement ends the grafting: one
    // from another router leaves the retransmission running.
    if (neighbour != dvmrpFwdUpstreamNeighbour(entry))
        return;
    utlTimerStop(&entry->graftTimer);
    entry->graftInterval = DVMRP_GRAFT_INTERVAL_START;
    entry->prunedUpstream = 0;
}
