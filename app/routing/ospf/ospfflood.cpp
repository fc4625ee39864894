// Reliable flooding: which neighbours get a new LSA on their retransmission
// lists and which interfaces send it, the removal of listed LSAs on
// acknowledgement or replacement, the database summary of a neighbour
// entering Exchange, and the queueing of acknowledgements.
#include "ospfflood.h"

#include "ospfarea.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfnbr.h"

namespace {

uint32_t headerType(const uint8_t *header) { return header[OSPF_LSA_OFF_TYPE]; }
uint32_t headerId(const uint8_t *header) { return ipGet32(header + OSPF_LSA_OFF_LSID); }
uint32_t headerAdvRtr(const uint8_t *header) { return ipGet32(header + OSPF_LSA_OFF_ADV_RTR); }

ospfNbrLsEntryT *listFind(const ospfNbrLsListT *list, const uint8_t *header)
{
    return ospfNbrLsListFind(list, headerType(header), headerId(header), headerAdvRtr(header));
}

void debugHeader(const uint8_t *header)
{
    constexpr uint32_t SEQ_DIGITS = 8;
    ospfDebugPrint("  Type:%s, ID:%I, Adv:%I, Seq:%x\r\n", ospfLsaTypeName(headerType(header)), headerId(header), 0,
                   headerAdvRtr(header), 0, ipGet32(header + OSPF_LSA_OFF_SEQ), SEQ_DIGITS);
}

// Takes an entry off the retransmission list; an emptied list stops event 1003.
void rxmtRemove(ospfNbrT *nbr, ospfNbrLsEntryT *entry)
{
    ospfNbrLsListUnlink(&nbr->rxmtList, entry);
    ospfNbrLsEntryFree(entry);
    if (nbr->rxmtCount > 0)
        --nbr->rxmtCount;
    if (ospfNbrLsListEmpty(&nbr->rxmtList) != 0)
        ospfEventCancel(OSPF_EV_RETRANSMIT, reinterpret_cast<uintptr_t>(nbr), ospfRxmtEvent);
}

// Puts a copy of the header at the head of the retransmission list and
// (re)starts event 1003; 0 without memory.
uint32_t rxmtAdd(ospfNbrT *nbr, const uint8_t *header)
{
    ospfNbrLsEntryT *entry = ospfNbrLsEntryAlloc(header);
    if (entry == nullptr)
        return 0;
    ospfNbrLsListPush(&nbr->rxmtList, entry);
    ++nbr->rxmtCount;
    const auto argument = reinterpret_cast<uintptr_t>(nbr);
    ospfEventCancel(OSPF_EV_RETRANSMIT, argument, ospfRxmtEvent);
    ospfEventAdd(OSPF_EV_RETRANSMIT, nbr->ifc->cfg.rxmtInterval * OSPF_TICKS_PER_SECOND, argument, ospfRxmtEvent);
    return 1;
}

// Whether a neighbour in Exchange or Loading still wants this LSA from its
// request list: false when its request is for a more recent or the same
// instance (the neighbour is skipped); a request this instance satisfies is
// removed, and an emptied list ends the loading.
bool requestSatisfied(ospfNbrT *nbr, const uint8_t *header)
{
    if (nbr->state != OSPF_NBR_STATE_EXCHANGE && nbr->state != OSPF_NBR_STATE_LOADING)
        return true;
    ospfNbrLsEntryT *request = listFind(&nbr->requestList, header);
    if (request == nullptr)
        return true;
    const int32_t recency = ospfLsaCompare(request->header, header);
    if (recency < 0)
        return false;
    ospfNbrLsListUnlink(&nbr->requestList, request);
    ospfNbrLsEntryFree(request);
    if (ospfNbrLsListEmpty(&nbr->requestList) != 0) {
        ospfEventCancel(OSPF_EV_RESEND_LSR, reinterpret_cast<uintptr_t>(nbr), ospfLsrResendEvent);
        if (nbr->state == OSPF_NBR_STATE_LOADING)
            ospfNbrEvent(nbr, OSPF_NBR_EV_LOADDONE);
    }
    return recency != 0;
}

// On a demand circuit an unchanged LSA is not listed while every router
// supports demand circuits.
bool demandSuppressed(const ospfNbrT *nbr, const ospfAreaT *area, const ospfLsaT *lsa)
{
    if (nbr->dcPeer == 0 || lsa->unchanged == 0)
        return false;
    if (ospfLsaTypeGet(lsa) == OSPF_LSA_AS_EXTERNAL)
        return ospfLsdb_g.externalCounts.dcClearCount == 0;
    return area->lsdbCounts.dcClearCount == 0 && area->lsdbCounts.indicationCount == 0;
}

// Lists the LSA for the neighbours of one interface; 1 when any got it.
uint32_t listForNeighbours(ospfIfT *ifc, ospfAreaT *area, const ospfNbrT *from, ospfLsaT *lsa)
{
    const uint8_t *header = ospfLsaData(lsa);
    uint32_t listed = 0;
    for (ospfNbrT *nbr = ifc->nbrList; nbr != nullptr; nbr = nbr->next) {
        if (nbr->state < OSPF_NBR_STATE_EXCHANGE || !requestSatisfied(nbr, header) || nbr == from)
            continue;
        if (demandSuppressed(nbr, area, lsa))
            continue;
        if (rxmtAdd(nbr, header) == 0)
            continue;
        listed = 1;
        if (ospfDebugOn(OSPF_DEBUG_NRL)) {
            ospfDebugPrint("Nbr: %I, NRL add - flooding LSA, len=%u\r\n", nbr->cfg.ipAddress, 0, nbr->rxmtCount);
            debugHeader(header);
        }
    }
    return listed;
}

bool floodsOn(const ospfIfT *ifc, uint32_t type)
{
    if (ifc->cfg.passive == 1 || ifc->area == nullptr)
        return false;
    if (type != OSPF_LSA_AS_EXTERNAL)
        return true;
    return ifc->cfg.status == OSPF_IF_STATUS_ENABLED && ifc->type != OSPF_IF_NET_VIRTUAL &&
           (ifc->options & OSPF_OPT_E) != 0;
}

// Step 5 of the flooding on one interface whose neighbours got the LSA:
// whether it is sent out of it.
bool sendsOn(const ospfIfT *ifc, const ospfNbrT *from, const ospfIfT *rxIf)
{
    if (rxIf != ifc || from == nullptr)
        return true;
    // An LSA from the DR or Backup reached every router of the network; one
    // received by the Backup is sent on by the DR.
    if (from->cfg.ipAddress == ifc->dr || from->cfg.ipAddress == ifc->bdr)
        return false;
    return ifc->state != OSPF_IFS_BACKUP;
}

uint32_t floodOnInterface(ospfIfT *ifc, ospfAreaT *area, ospfNbrT *from, ospfLsaT *lsa, uint32_t *floodedBack,
                          const ospfIfT *rxIf)
{
    if (listForNeighbours(ifc, area, from, lsa) == 0 || !sendsOn(ifc, from, rxIf))
        return 0;
    if (ifc == rxIf && floodedBack != nullptr)
        *floodedBack = 1;
    return ospfFloodPendAdd(ifc, lsa);
}

// Every neighbour of the LSA's scope: all of them for type 5, else those on
// the area's interfaces.
template <typename FnT>
void forScopeNeighbours(const ospfAreaT *area, uint32_t type, FnT fn)
{
    for (ospfNbrT *nbr = ospfNbrList_g; nbr != nullptr;) {
        ospfNbrT *next = nbr->globalNext;
        if (nbr->ifc != nullptr && (type == OSPF_LSA_AS_EXTERNAL || nbr->ifc->area == area))
            fn(nbr);
        nbr = next;
    }
}

}  // namespace

uint32_t ospfFloodLsa(ospfAreaT *area, ospfNbrT *from, ospfLsaT *lsa, uint32_t *floodedBack, ospfIfT *rxIf)
{
    const uint32_t type = ospfLsaTypeGet(lsa);
    uint32_t queued = 0;
    if (type == OSPF_LSA_AS_EXTERNAL) {
        for (ospfIfT *ifc = ospfIfs_g.first; ifc != nullptr; ifc = ifc->next)
            if (floodsOn(ifc, type))
                queued |= floodOnInterface(ifc, ifc->area, from, lsa, floodedBack, rxIf);
        return queued;
    }
    if (area == nullptr || (type == OSPF_LSA_NSSA && ospfAreaIsNssa(area) == 0))
        return 0;
    for (ospfIfT *ifc = area->ifList; ifc != nullptr; ifc = ifc->areaNext)
        if (floodsOn(ifc, type))
            queued |= floodOnInterface(ifc, area, from, lsa, floodedBack, rxIf);
    return queued;
}

void ospfNrlRemoveLsa(ospfAreaT *area, ospfLsaT *lsa)
{
    const uint8_t *header = ospfLsaData(lsa);
    bool printed = false;
    forScopeNeighbours(area, ospfLsaTypeGet(lsa), [&](ospfNbrT *nbr) {
        ospfNbrLsEntryT *entry = listFind(&nbr->rxmtList, header);
        if (entry == nullptr)
            return;
        rxmtRemove(nbr, entry);
        if (!ospfDebugOn(OSPF_DEBUG_NRL))
            return;
        if (!printed)
            ospfDebugPrint("NRL delete - purge\r\n");
        printed = true;
        ospfDebugPrint("  Nbr: %I, NRL delete - purge, len=%u\r\n", nbr->cfg.ipAddress, 0, nbr->rxmtCount);
    });
}

uint32_t ospfNrlAckReceived(ospfNbrT *nbr, const uint8_t *header)
{
    ospfNbrLsEntryT *entry = listFind(&nbr->rxmtList, header);
    if (entry == nullptr || ospfLsaCompare(entry->header, header) < 0)
        return 0;
    rxmtRemove(nbr, entry);
    if (ospfDebugOn(OSPF_DEBUG_NRL))
        ospfDebugPrint("Nbr: %I, NRL delete - update, len=%u\r\n", nbr->cfg.ipAddress, 0, nbr->rxmtCount);
    return 1;
}

uint32_t ospfNrlHoldsLsa(const ospfLsaT *lsa)
{
    const uint8_t *header = ospfLsaData(lsa);
    for (const ospfNbrT *nbr = ospfNbrList_g; nbr != nullptr; nbr = nbr->globalNext) {
        const ospfNbrLsEntryT *entry = listFind(&nbr->rxmtList, header);
        if (entry != nullptr && ipGet32(entry->header + OSPF_LSA_OFF_SEQ) == ipGet32(header + OSPF_LSA_OFF_SEQ))
            return 1;
    }
    return 0;
}

uint32_t ospfDatabaseSummaryBuild(ospfNbrT *nbr)
{
    ospfIfT *ifc = nbr->ifc;
    ospfAreaT *area = ifc == nullptr ? nullptr : ifc->area;
    if (area == nullptr)
        return 0;
    const bool nssa = ospfAreaIsNssa(area) != 0;
    const bool external = (ifc->options & OSPF_OPT_E) != 0 && !nssa && ifc->type != OSPF_IF_NET_VIRTUAL;
    uint32_t listed = 0;
    for (uint32_t type = OSPF_LSA_ROUTER; type <= OSPF_LSA_NSSA; ++type) {
        if ((type == OSPF_LSA_AS_EXTERNAL && !external) || (type == OSPF_LSA_NSSA && !nssa))
            continue;
        ospfLsdbTableT *table = ospfLsdbTableOf(area, type);
        if (table == nullptr)
            continue;
        for (ospfLsaT *bucket : table->buckets) {
            for (ospfLsaT *lsa = bucket; lsa != nullptr; lsa = lsa->bucketNext) {
                const uint8_t *header = ospfLsaData(lsa);
                if (ospfLsaAgeOf(ospfLsaAgeGet(lsa)) >= OSPF_LSA_MAX_AGE) {
                    if (rxmtAdd(nbr, header) != 0 && ospfDebugOn(OSPF_DEBUG_NRL))
                        ospfDebugPrint("Nbr: %I, NRL add - database summary, len=%u\r\n", nbr->cfg.ipAddress, 0,
                                       nbr->rxmtCount);
                    continue;
                }
                ospfNbrLsEntryT *entry = ospfNbrLsEntryAlloc(header);
                if (entry == nullptr)
                    continue;
                ospfNbrLsListAppend(&nbr->summaryList, entry);
                ++listed;
            }
        }
    }
    return listed;
}

uint32_t ospfDelayedAckAdd(ospfNbrT *nbr, const uint8_t *header, uint32_t mode)
{
    ospfNbrLsEntryT *entry = ospfNbrLsEntryAlloc(header);
    if (entry == nullptr)
        return 0;
    ospfNbrLsListPush(&nbr->ackList, entry);
    if (mode == OSPF_ACK_DIRECT) {
        ospfLsAckSend(nbr, 1);
        return 1;
    }
    const auto argument = reinterpret_cast<uintptr_t>(nbr);
    if (ospfEventTimeGet(OSPF_EV_DELAYED_ACK, argument, ospfDelayedAckEvent) == 0 && nbr->ifc != nullptr)
        ospfEventAdd(OSPF_EV_DELAYED_ACK, nbr->ifc->cfg.rxmtInterval * OSPF_TICKS_PER_SECOND / 2, argument,
                     ospfDelayedAckEvent);
    return 1;
}
