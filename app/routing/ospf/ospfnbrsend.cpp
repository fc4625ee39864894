// Packets the neighbour code sends: Database Descriptions with their
// retransmission, Link State Requests, the answers to requests, the
// retransmission of a neighbour's list, and Link State Acknowledgements.
#include <cstring>

#include "ipgbytes.h"
#include "ospfarea.h"
#include "ospfflood.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "ospfnbrint.h"
#include "ospfpkt.h"

namespace {

constexpr uint32_t DD_EMPTY_LENGTH = OSPF_PKT_HEADER_SIZE + OSPF_DD_FIXED_SIZE;
constexpr uint8_t DD_FLAGS_INIT = OSPF_DD_FLAG_I | OSPF_DD_FLAG_M | OSPF_DD_FLAG_MS;

uint32_t RxmtTicks(const ospfIfT *ifc)
{
    return ifc->cfg.rxmtInterval * OSPF_TICKS_PER_SECOND;
}

// The options of Hellos and DDs: DC only on a virtual link or a demand
// circuit point-to-point link.
uint8_t DdOptions(const ospfNbrT *nbr)
{
    const ospfIfT *ifc = nbr->ifc;
    uint8_t options = ifc->options & static_cast<uint8_t>(~OSPF_OPT_DC);
    if (ifc->type == OSPF_IF_NET_VIRTUAL ||
        (ifc->type == OSPF_IF_NET_PTP && (ifc->cfg.demandCircuit != 0 || nbr->dcPeer != 0))) {
        options |= OSPF_OPT_DC;
    }
    return options;
}

ospfAreaT *LookupArea(ospfNbrT *nbr, uint32_t type)
{
    return type == OSPF_LSA_AS_EXTERNAL ? nullptr : nbr->ifc->area;
}

// The request entry's LSA in the database, nullptr when missing.
ospfLsaT *RequestedLsa(ospfNbrT *nbr, const uint8_t *request)
{
    uint32_t type = ipGet32(request);
    if (type == 0 || type >= OSPF_LSA_TYPES || ospfLsaCapacity(type) == 0) {
        return nullptr;
    }
    return ospfLsaLookup(LookupArea(nbr, type), type, ipGet32(request + 4), ipGet32(request + 8));
}

void SendAck(uint8_t *buffer, uint32_t length, ospfIfT *ifc, ospfNbrT *to)
{
    ospfPktSend(buffer, ifc, to, length, OSPF_PKT_LSACK);
}

// The delayed acknowledgements: one multicast on broadcast, else a copy to
// every neighbour of the interface in Exchange or above.
void SendAckToInterface(uint8_t *buffer, uint32_t length, ospfIfT *ifc)
{
    if (ifc->type == OSPF_IF_NET_BROADCAST) {
        SendAck(buffer, length, ifc, nullptr);
        return;
    }
    uint8_t *copy = ospfPktAckCopyBufferGet();
    for (ospfNbrT *other = ifc->nbrList; other != nullptr; other = other->next) {
        if (other->state >= OSPF_NBR_STATE_EXCHANGE) {
            std::memcpy(copy, buffer, length);
            SendAck(copy, length, ifc, other);
        }
    }
}

}  // namespace

uint32_t ospfDoNotAgeCondition(const ospfNbrT *nbr, const ospfAreaT *area, uint32_t lsType)
{
    if (nbr->dcPeer == 0 || ospfLsdb_g.externalCounts.dcClearCount != 0) {
        return 0;
    }
    if (lsType == OSPF_LSA_AS_EXTERNAL) {
        return 1;
    }
    return area != nullptr && area->lsdbCounts.dcClearCount == 0 && area->lsdbCounts.indicationCount == 0 ? 1 : 0;
}

uint32_t ospfDdSend(ospfNbrT *nbr)
{
    ospfIfT *ifc = nbr->ifc;
    if (ifc == nullptr) {
        return 0;
    }
    uint8_t *buffer = ospfPktBufferGet(OSPF_PKT_DD);
    bool master = (nbr->ddFlags & OSPF_DD_FLAG_MS) != 0;
    uint32_t length = DD_EMPTY_LENGTH;
    if (nbr->ddFlags != DD_FLAGS_INIT) {
        // The headers already sent and waiting for their answer go again,
        // then new ones up to the packet's limit.
        ospfNbrLsEntryT *entry = nbr->summaryList.first;
        for (uint32_t n = 0; entry != nullptr && n < OSPF_DD_HEADERS_MAX; ++n) {
            std::memcpy(buffer + length, entry->header, OSPF_LSA_HDR_LEN);
            entry->sent = 1;
            length += OSPF_LSA_HDR_LEN;
            entry = ospfNbrLsEntryNext(entry);
        }
        if (master && entry == nullptr) {
            nbr->ddFlags &= static_cast<uint8_t>(~OSPF_DD_FLAG_M);
        }
    }
    ospfPktDdT dd = {ospfPktIfMtu(ifc), DdOptions(nbr), nbr->ddFlags, nbr->ddSequence};
    ospfPktDdBuild(buffer, &dd);
    uint32_t sent = ospfPktSend(buffer, ifc, nbr, length, OSPF_PKT_DD);
    if (master) {
        ospfEventCancel(OSPF_EV_RESEND_DD, ospfNbrArg(nbr), ospfDdResendEvent);
        ospfEventAdd(OSPF_EV_RESEND_DD, RxmtTicks(ifc), ospfNbrArg(nbr), ospfDdResendEvent);
    }
    return sent;
}

void ospfDdResendEvent(uintptr_t argument, uintptr_t)
{
    auto *nbr = reinterpret_cast<ospfNbrT *>(argument);
    ospfLog(OSPF_LOG_DD_RESENT, 4, "Database Descripition pkt retransmitted: neighbour: %I", nbr->cfg.ipAddress, 0);
    ospfDdSend(nbr);
}

uint32_t ospfLsrSend(ospfNbrT *nbr)
{
    ospfIfT *ifc = nbr->ifc;
    ospfNbrLsEntryT *entry = nbr->requestList.first;
    if (ifc == nullptr || entry == nullptr) {
        return 0;
    }
    uint8_t *buffer = ospfPktBufferGet(OSPF_PKT_LSR);
    uint32_t length = OSPF_PKT_HEADER_SIZE;
    for (uint32_t n = 0; entry != nullptr && n < OSPF_LSR_ENTRIES_MAX; ++n, entry = ospfNbrLsEntryNext(entry)) {
        ipPut32(buffer + length, entry->header[OSPF_LSA_OFF_TYPE]);
        std::memcpy(buffer + length + 4, entry->header + OSPF_LSA_OFF_LSID, 8);
        entry->sent = 1;
        length += OSPF_LSR_ENTRY_SIZE;
    }
    uint32_t sent = ospfPktSend(buffer, ifc, nbr, length, OSPF_PKT_LSR);
    ospfEventCancel(OSPF_EV_RESEND_LSR, ospfNbrArg(nbr), ospfLsrResendEvent);
    ospfEventAdd(OSPF_EV_RESEND_LSR, RxmtTicks(ifc), ospfNbrArg(nbr), ospfLsrResendEvent);
    return sent;
}

void ospfLsrResendEvent(uintptr_t argument, uintptr_t)
{
    ospfLsrSend(reinterpret_cast<ospfNbrT *>(argument));
}

uint32_t ospfLsuSendRequested(ospfNbrT *nbr, const uint8_t *requests, uint32_t count)
{
    for (uint32_t n = 0; n < count; ++n) {
        if (RequestedLsa(nbr, requests + n * OSPF_LSR_ENTRY_SIZE) == nullptr) {
            return 0;
        }
    }
    ospfLsuBuildT build;
    ospfLsuBuildBegin(&build, nbr->ifc, nbr);
    for (uint32_t n = 0; n < count; ++n) {
        const ospfLsaT *lsa = RequestedLsa(nbr, requests + n * OSPF_LSR_ENTRY_SIZE);
        bool doNotAge = ospfDoNotAgeCondition(nbr, lsa->area, ospfLsaTypeGet(lsa)) != 0;
        ospfLsuBuildAdd(&build, lsa, ospfLsaAgeOut(ospfLsaAgeGet(lsa), 0, doNotAge));
    }
    ospfLsuBuildEnd(&build);
    return 1;
}

void ospfRxmtSend(ospfNbrT *nbr)
{
    ospfIfT *ifc = nbr->ifc;
    if (ifc == nullptr) {
        return;
    }
    ospfLsuBuildT build;
    ospfLsuBuildBegin(&build, ifc, nbr);
    for (ospfNbrLsEntryT *entry = nbr->rxmtList.first; entry != nullptr; entry = ospfNbrLsEntryNext(entry)) {
        uint32_t type = entry->header[OSPF_LSA_OFF_TYPE];
        const ospfLsaT *lsa = ospfLsaLookup(LookupArea(nbr, type), type, ipGet32(entry->header + OSPF_LSA_OFF_LSID),
                                            ipGet32(entry->header + OSPF_LSA_OFF_ADV_RTR));
        if (lsa == nullptr) {
            continue;
        }
        uint32_t length = ospfLsaLengthGet(lsa);
        if (build.count != 0 && build.length + length > OSPF_LSU_PACKET_MAX) {
            break;
        }
        bool doNotAge = ospfDoNotAgeCondition(nbr, lsa->area, type) != 0;
        ospfLsuBuildAdd(&build, lsa, ospfLsaAgeOut(ospfLsaAgeGet(lsa), ifc->cfg.transitDelay, doNotAge));
    }
    uint32_t listed = build.count;
    ospfLsuBuildEnd(&build);
    if (listed != 0) {
        ospfEventCancel(OSPF_EV_RETRANSMIT, ospfNbrArg(nbr), ospfRxmtEvent);
        ospfEventAdd(OSPF_EV_RETRANSMIT, RxmtTicks(ifc), ospfNbrArg(nbr), ospfRxmtEvent);
    }
}

void ospfRxmtEvent(uintptr_t argument, uintptr_t)
{
    ospfRxmtSend(reinterpret_cast<ospfNbrT *>(argument));
}

void ospfLsAckSend(ospfNbrT *nbr, uint32_t direct)
{
    ospfIfT *ifc = nbr->ifc;
    if (ifc == nullptr) {
        ospfNbrLsListFree(&nbr->ackList);
        return;
    }
    uint8_t *buffer = ospfPktBufferGet(OSPF_PKT_LSACK);
    if (direct != 0) {
        ospfNbrLsEntryT *entry = nbr->ackList.first;
        if (entry == nullptr) {
            return;
        }
        std::memcpy(buffer + OSPF_PKT_HEADER_SIZE, entry->header, OSPF_LSA_HDR_LEN);
        ospfNbrLsListUnlink(&nbr->ackList, entry);
        ospfNbrLsEntryFree(entry);
        SendAck(buffer, OSPF_PKT_HEADER_SIZE + OSPF_LSA_HDR_LEN, ifc, nbr);
        return;
    }
    while (nbr->ackList.first != nullptr) {
        uint32_t length = OSPF_PKT_HEADER_SIZE;
        for (uint32_t n = 0; n < OSPF_LSACK_HEADERS_MAX; ++n) {
            ospfNbrLsEntryT *entry = nbr->ackList.first;
            if (entry == nullptr) {
                break;
            }
            std::memcpy(buffer + length, entry->header, OSPF_LSA_HDR_LEN);
            length += OSPF_LSA_HDR_LEN;
            ospfNbrLsListUnlink(&nbr->ackList, entry);
            ospfNbrLsEntryFree(entry);
        }
        SendAckToInterface(buffer, length, ifc);
    }
}

void ospfDelayedAckEvent(uintptr_t argument, uintptr_t)
{
    ospfLsAckSend(reinterpret_cast<ospfNbrT *>(argument), 0);
}
