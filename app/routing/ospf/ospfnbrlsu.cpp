// Link State Updates received: each LSA checked (length, checksum, type),
// then installed and flooded when newer than the database's copy,
// acknowledged as the flooding rules say, re-originated or flushed when it
// is one of the router's own, or answered with the newer copy.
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
#include "utllist.h"

ospfNbrRxCountersT ospfNbrRxCounters_g = {};

namespace {

constexpr uint32_t MIN_ARRIVAL_SECONDS = 1;

// One LSA of the packet: its bytes and header fields.
struct ReceivedT {
    const uint8_t *bytes;
    uint32_t length;
    uint32_t type;
    uint32_t lsId;
    uint32_t advRtr;
    uint32_t age;
};

bool Debug()
{
    return ospfDebugOn(OSPF_DEBUG_LSU);
}

void Acknowledge(ospfNbrT *nbr, const uint8_t *header, uint32_t mode)
{
    ospfDelayedAckAdd(nbr, header, mode);
}

// The delayed acknowledgement of a new LSA not flooded back out: not on a
// Backup DR unless it came from the DR.
void AcknowledgeNew(ospfIfT *ifc, ospfNbrT *nbr, const ReceivedT &lsa)
{
    if (ifc->state == OSPF_IFS_BACKUP && nbr->cfg.ipAddress != ifc->dr) {
        return;
    }
    if (Debug()) {
        ospfDebugPrint("LSU: Delayed LSAck. Type:%s, ID:%I\r\n", ospfLsaTypeName(lsa.type), lsa.lsId, 0);
    }
    Acknowledge(nbr, lsa.bytes, OSPF_ACK_DELAYED);
}

void RequestRemove(ospfNbrT *nbr, const ReceivedT &lsa)
{
    ospfNbrLsEntryT *entry = ospfNbrLsListFind(&nbr->requestList, lsa.type, lsa.lsId, lsa.advRtr);
    if (entry != nullptr) {
        ospfNbrLsListUnlink(&nbr->requestList, entry);
        ospfNbrLsEntryFree(entry);
    }
}

// Whether the router still originates an LSA it just received a newer copy
// of: its router-LSA always; a network-LSA while it is DR on the interface
// with that address; a summary or external LSA while it has sources.
bool StillOriginated(const ospfAreaT *area, const ospfLsaT *lsa)
{
    uint32_t type = ospfLsaTypeGet(lsa);
    if (ospfLsaAdvRtrGet(lsa) != ospf_g.cfg.routerId) {
        return false;
    }
    if (type == OSPF_LSA_ROUTER) {
        return true;
    }
    if (type == OSPF_LSA_NETWORK) {
        for (const ospfIfT *ifc = area != nullptr ? area->ifList : nullptr; ifc != nullptr; ifc = ifc->areaNext) {
            if (ifc->address == ospfLsaIdGet(lsa)) {
                return ifc->state == OSPF_IFS_DR;
            }
        }
        return false;
    }
    return lsa->sourceList != nullptr && utlListCountGet(lsa->sourceList) != 0;
}

void SelfOriginated(ospfAreaT *area, ospfLsaT *lsa, const ReceivedT &received)
{
    if (Debug()) {
        ospfDebugPrint("LSU: Self originated. Type:%s, ID:%I, Age:%u, Seq:%u\r\n", ospfLsaTypeName(received.type),
                       received.lsId, 0, received.age, static_cast<uint32_t>(ospfLsaSeqGet(lsa)));
    }
    if (!StillOriginated(area, lsa)) {
        if (Debug()) {
            ospfDebugPrint("LSU: Flush, no longer originate.\r\n");
        }
        lsa->withdrawn = 1;
        ospfLsaFlush(lsa, area);
        return;
    }
    if (Debug()) {
        ospfDebugPrint("LSU: Immediate refresh.\r\n");
    }
    ospfLsaRefreshEvent(ospfNbrArg(lsa), OSPF_EV_REFRESHLSA);
}

// Step 5: the LSA is new to the database or newer than its copy.
void Newer(ospfIfT *ifc, ospfNbrT *nbr, ospfAreaT *area, const ospfLsaT *held, const ReceivedT &received)
{
    if (Debug()) {
        ospfDebugPrint(held == nullptr ? "LSU: No LSA. Type:%s, ID:%I, Age:%u\r\n"
                                       : "LSU: Current copy older. Type:%s, ID:%I, Age:%u\r\n",
                       ospfLsaTypeName(received.type), received.lsId, 0, received.age);
    }
    if (held != nullptr && held->neighbour != nullptr && held->secondsInstalled < MIN_ARRIVAL_SECONDS) {
        if (Debug()) {
            ospfDebugPrint("     Copy less than %us old\r\n", MIN_ARRIVAL_SECONDS);
        }
        return;
    }
    ospfLsaT *lsa = ospfLsaCreate(received.bytes, received.length);
    if (lsa == nullptr) {
        AcknowledgeNew(ifc, nbr, received);
        return;
    }
    lsa->neighbour = nbr;
    lsa->area = area;
    lsa->intf = ifc;
    lsa->unchanged = ospfLsaContentsEqual(lsa, held);
    if (Debug()) {
        ospfDebugPrint("LSU: Flooding. Type:%s, ID:%I\r\n", ospfLsaTypeName(received.type), received.lsId, 0);
    }
    // Installed before it is flooded: the install takes the old instance
    // off the retransmission lists, which flooding fills for the new one.
    if (ospfLsaInstall(area, lsa) != 0) {
        ospfLsaFree(lsa);
        AcknowledgeNew(ifc, nbr, received);
        return;
    }
    uint32_t floodedBack = 0;
    ospfFloodLsa(area, nbr, lsa, &floodedBack, ifc);
    if (floodedBack == 0) {
        AcknowledgeNew(ifc, nbr, received);
    }
    if (ospfLsaSelfOriginated(area, received.bytes) != 0) {
        SelfOriginated(area, lsa, received);
    }
}

// Step 8: the database holds a newer copy; it goes back to the neighbour.
void Older(ospfIfT *ifc, ospfNbrT *nbr, const ospfLsaT *held, const ReceivedT &received)
{
    if (ospfLsaAgeOf(ospfLsaAgeGet(held)) == OSPF_LSA_MAX_AGE && ospfLsaSeqGet(held) == OSPF_LSA_MAX_SEQ) {
        ospfLog(OSPF_LOG_OLDER_LSA, 4, "Older %s LSA %I received: router ID: %I, seq: %x, age: %u, csum: %x",
                ospfLsaTypeName(received.type), received.lsId, 0, received.advRtr, 0,
                ipGet32(received.bytes + OSPF_LSA_OFF_SEQ), OSPF_NBR_HEX_SEQUENCE, received.age,
                ipGet16(received.bytes + OSPF_LSA_OFF_CHECKSUM), OSPF_NBR_HEX_CHECKSUM);
        return;
    }
    ospfLsuBuildT build;
    ospfLsuBuildBegin(&build, ifc, nbr);
    bool doNotAge = ospfDoNotAgeCondition(nbr, held->area, received.type) != 0;
    ospfLsuBuildAdd(&build, held, ospfLsaAgeOut(ospfLsaAgeGet(held), ifc->cfg.transitDelay, doNotAge));
    ospfLsuBuildEnd(&build);
}

// The checks before the database is asked: length, checksum, LS type.
// False when the LSA is skipped.
bool Acceptable(const ospfIfT *ifc, const ospfNbrT *nbr, const ReceivedT &lsa)
{
    if (lsa.length > OSPF_LSA_MAX_LEN) {
        ++ospfNbrRxCounters_g.tooLong;
        ospfLog(OSPF_LOG_LSA_TOO_LONG, 6, "Too long %s LSA %I: router ID: %I, length: %u, max allowed: %u",
                ospfLsaTypeName(lsa.type), lsa.lsId, 0, lsa.advRtr, 0, lsa.length, OSPF_LSA_MAX_LEN);
        return false;
    }
    if (ospfLsaChecksumOk(lsa.bytes, lsa.length) == 0) {
        ++ospfNbrRxCounters_g.badChecksum;
        if ((ospf_g.cfg.logging & OSPF_LOG_CHECKSUM_BIT) != 0) {
            ospfLog(OSPF_LOG_LSA_BAD_CHECKSUM, 4, "Incorrect checksum on %s LSA %I: router ID: %I, neighbour: %I",
                    ospfLsaTypeName(lsa.type), lsa.lsId, 0, lsa.advRtr, 0, nbr->cfg.ipAddress, 0);
        }
        return false;
    }
    bool typeKnown = lsa.type >= OSPF_LSA_ROUTER && lsa.type < OSPF_LSA_TYPES && ospfLsaCapacity(lsa.type) != 0;
    if (!typeKnown || (lsa.type == OSPF_LSA_AS_EXTERNAL && (ifc->options & OSPF_OPT_E) == 0) ||
        (lsa.type == OSPF_LSA_NSSA && ospfAreaIsNssa(ifc->area) == 0)) {
        ++ospfNbrRxCounters_g.badType;
        return false;
    }
    return true;
}

// One LSA through the steps of reception; false when the rest of the packet
// is to be dropped (BadLSReq).
bool OneLsa(ospfIfT *ifc, ospfNbrT *nbr, const ReceivedT &received)
{
    if (!Acceptable(ifc, nbr, received)) {
        return true;
    }
    ospfAreaT *area = received.type == OSPF_LSA_AS_EXTERNAL ? nullptr : ifc->area;
    ospfLsaT *held = ospfLsaLookup(area, received.type, received.lsId, received.advRtr);
    if (received.age == OSPF_LSA_MAX_AGE && held == nullptr && ospfExchangeInProgress() == 0) {
        if (Debug()) {
            ospfDebugPrint("LSU: Maxage LSA (not found). Type:%s, ID:%I, Age:%u\r\n", ospfLsaTypeName(received.type),
                           received.lsId, 0, received.age);
        }
        Acknowledge(nbr, received.bytes, OSPF_ACK_DIRECT);
        RequestRemove(nbr, received);
        return true;
    }
    int32_t recency = held == nullptr ? 1 : ospfLsaCompare(ospfLsaData(held), received.bytes);
    if (recency == 1) {
        Newer(ifc, nbr, area, held, received);
        return true;
    }
    if (ospfNbrLsListFind(&nbr->requestList, received.type, received.lsId, received.advRtr) != nullptr) {
        ospfNbrEvent(nbr, OSPF_NBR_EV_BADLSREQ);
        return false;
    }
    if (recency == 0) {
        if (ospfNbrLsListFind(&nbr->rxmtList, received.type, received.lsId, received.advRtr) != nullptr) {
            ospfNrlAckReceived(nbr, received.bytes);
            if (ifc->state == OSPF_IFS_BACKUP && nbr->cfg.ipAddress == ifc->dr) {
                Acknowledge(nbr, received.bytes, OSPF_ACK_DELAYED);
            }
        } else {
            Acknowledge(nbr, received.bytes, OSPF_ACK_DIRECT);
        }
        return true;
    }
    Older(ifc, nbr, held, received);
    return true;
}

}  // namespace

void ospfLsuReceive(ospfIfT *ifc, ospfNbrT *nbr, const ospfPktRxT *rx)
{
    if (nbr->state < OSPF_NBR_STATE_EXCHANGE) {
        ospfLog(OSPF_LOG_LSU_REJECT, 4, "Link State Update pkt reject: neighbour: %I, state: %s", nbr->cfg.ipAddress,
                0, ospfNbrStateName(nbr->state));
        return;
    }
    const uint8_t *body = ospfPktRxBody(rx);
    uint32_t bodyLength = ospfPktRxBodyLength(rx);
    if (bodyLength < OSPF_LSU_FIXED_SIZE) {
        ++ospfNbrRxCounters_g.badLength;
        return;
    }
    uint32_t count = ipGet32(body);
    uint32_t at = OSPF_LSU_FIXED_SIZE;
    for (uint32_t n = 0; n < count && bodyLength - at >= OSPF_LSA_HDR_LEN; ++n) {
        ospfTaskYield();
        if (n != 0 && Debug()) {
            ospfDebugPrint("---------------------------------------\r\n");
        }
        ReceivedT received = {};
        received.bytes = body + at;
        received.length = ipGet16(received.bytes + OSPF_LSA_OFF_LENGTH);
        if (received.length < OSPF_LSA_HDR_LEN || received.length > bodyLength - at) {
            // A length that runs past the packet: nothing after it can be
            // trusted, so the rest of the packet goes.
            ++ospfNbrRxCounters_g.badLength;
            break;
        }
        received.type = received.bytes[OSPF_LSA_OFF_TYPE];
        received.lsId = ipGet32(received.bytes + OSPF_LSA_OFF_LSID);
        received.advRtr = ipGet32(received.bytes + OSPF_LSA_OFF_ADV_RTR);
        received.age = ospfLsaAgeOf(ipGet16(received.bytes + OSPF_LSA_OFF_AGE));
        at += received.length;
        if (!OneLsa(ifc, nbr, received)) {
            return;
        }
        if (nbr->state < OSPF_NBR_STATE_EXCHANGE) {
            return;
        }
    }
    ospfNbrLsEntryT *first = nbr->requestList.first;
    if (first == nullptr || first->sent == 0) {
        ospfEventCancel(OSPF_EV_RESEND_LSR, ospfNbrArg(nbr), ospfLsrResendEvent);
        if (first != nullptr) {
            ospfLsrSend(nbr);
        }
    }
}
