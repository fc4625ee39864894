// Database Description packets received: the MTU check, the master/slave
// negotiation of ExStart, the sequence-number rules of Exchange, Loading and
// Full, and the headers that fill the request list.
#include "ipgbytes.h"
#include "ospfarea.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "ospfnbrint.h"
#include "ospfpkt.h"
#include "sys.h"

namespace {

constexpr uint8_t DD_FLAGS_INIT = OSPF_DD_FLAG_I | OSPF_DD_FLAG_M | OSPF_DD_FLAG_MS;
constexpr uint32_t DD_EMPTY_LENGTH = OSPF_PKT_HEADER_SIZE + OSPF_DD_FIXED_SIZE;
constexpr uint32_t MS_PER_SECOND = 1000;

void Reject(const ospfNbrT *nbr)
{
    ospfLog(OSPF_LOG_DD_REJECT, 4, "Database Description pkt reject: neighbour: %I, state: %s", nbr->cfg.ipAddress, 0,
            ospfNbrStateName(nbr->state));
}

// The MTU a DD announces must fit the receiving interface's MIB row (none
// on a virtual link, where DDs announce 0).
bool MtuAcceptable(const ospfIfT *ifc, uint32_t mtu)
{
    return mtu <= ospfPktIfMtu(ifc);
}

bool DemandCircuitCapable(const ospfIfT *ifc)
{
    return ifc->type == OSPF_IF_NET_PTP || ifc->type == OSPF_IF_NET_VIRTUAL || ifc->cfg.demandCircuit != 0;
}

uint32_t MsSince(uint32_t then)
{
    uint32_t now = sysMillisecondClockGet();
    return now >= then ? now - then : now + SYS_MS_PER_DAY - then;
}

// The LS types a DD may announce: 1 to 5 and 7, AS-external only from a
// neighbour with the E option.
bool HeaderTypeAcceptable(const ospfNbrT *nbr, uint32_t type)
{
    if (type == OSPF_LSA_AS_EXTERNAL) {
        return (nbr->ddOptions & OSPF_OPT_E) != 0;
    }
    return type >= OSPF_LSA_ROUTER && type < OSPF_LSA_TYPES && ospfLsaCapacity(type) != 0;
}

// Every header whose LSA the database lacks or holds older goes at the head
// of the request list. False (SeqMis already run) on a header of a wrong type.
bool HeadersProcess(ospfNbrT *nbr, const uint8_t *headers, uint32_t count)
{
    for (uint32_t n = 0; n < count; ++n) {
        const uint8_t *header = headers + n * OSPF_LSA_HDR_LEN;
        uint32_t type = header[OSPF_LSA_OFF_TYPE];
        if (!HeaderTypeAcceptable(nbr, type)) {
            ospfNbrEvent(nbr, OSPF_NBR_EV_SEQMIS);
            return false;
        }
        ospfAreaT *area = type == OSPF_LSA_AS_EXTERNAL ? nullptr : nbr->ifc->area;
        const ospfLsaT *held = ospfLsaLookup(area, type, ipGet32(header + OSPF_LSA_OFF_LSID),
                                             ipGet32(header + OSPF_LSA_OFF_ADV_RTR));
        if (held != nullptr && ospfLsaCompare(ospfLsaData(held), header) != 1) {
            continue;
        }
        ospfNbrLsEntryT *entry = ospfNbrLsEntryAlloc(header);
        if (entry != nullptr) {
            ospfNbrLsListPush(&nbr->requestList, entry);
        }
    }
    return true;
}

// After the headers: the summary entries that went out are answered; the
// master moves to its next sequence number, the slave echoes the master's.
void ExchangeStep(ospfNbrT *nbr, const ospfPktDdT *dd)
{
    while (nbr->summaryList.first != nullptr && nbr->summaryList.first->sent != 0) {
        ospfNbrLsEntryT *entry = nbr->summaryList.first;
        ospfNbrLsListUnlink(&nbr->summaryList, entry);
        ospfNbrLsEntryFree(entry);
    }
    bool listEmpty = ospfNbrLsListEmpty(&nbr->summaryList) != 0;
    bool peerMore = (dd->flags & OSPF_DD_FLAG_M) != 0;
    if ((nbr->ddFlags & OSPF_DD_FLAG_MS) != 0) {
        ++nbr->ddSequence;
        if (listEmpty && !peerMore) {
            ospfNbrEvent(nbr, OSPF_NBR_EV_EXCHDONE);
        } else {
            ospfDdSend(nbr);
        }
        return;
    }
    nbr->ddSequence = dd->sequence;
    if (listEmpty) {
        nbr->ddFlags &= static_cast<uint8_t>(~OSPF_DD_FLAG_M);
    }
    ospfDdSend(nbr);
    if (listEmpty && !peerMore) {
        ospfNbrEvent(nbr, OSPF_NBR_EV_EXCHDONE);
    }
}

void Process(ospfNbrT *nbr, const ospfPktRxT *rx, const ospfPktDdT *dd, uint32_t count)
{
    nbr->lastDdMs = sysMillisecondClockGet();
    if (HeadersProcess(nbr, ospfPktRxBody(rx) + OSPF_DD_FIXED_SIZE, count)) {
        ExchangeStep(nbr, dd);
    }
}

void ExStartReceive(ospfNbrT *nbr, const ospfPktRxT *rx, const ospfPktDdT *dd, uint32_t count)
{
    uint32_t ownId = ospf_g.cfg.routerId;
    if ((dd->flags & DD_FLAGS_INIT) == DD_FLAGS_INIT && rx->ospfLength == DD_EMPTY_LENGTH && rx->routerId > ownId) {
        nbr->ddFlags &= static_cast<uint8_t>(~(OSPF_DD_FLAG_I | OSPF_DD_FLAG_MS));
        nbr->ddSequence = dd->sequence;
    } else if ((dd->flags & (OSPF_DD_FLAG_I | OSPF_DD_FLAG_MS)) == 0 && dd->sequence == nbr->ddSequence &&
               rx->routerId < ownId) {
        nbr->ddFlags = static_cast<uint8_t>((nbr->ddFlags & ~OSPF_DD_FLAG_I) | OSPF_DD_FLAG_MS);
    } else {
        return;
    }
    ospfEventCancel(OSPF_EV_RESEND_DD, ospfNbrArg(nbr), ospfDdResendEvent);
    ospfNbrEvent(nbr, OSPF_NBR_EV_NEGDONE);
    nbr->ddOptions = dd->options;
    Process(nbr, rx, dd, count);
}

void ExchangeReceive(ospfNbrT *nbr, const ospfPktRxT *rx, const ospfPktDdT *dd, uint32_t count)
{
    bool master = (nbr->ddFlags & OSPF_DD_FLAG_MS) != 0;
    bool exchange = nbr->state == OSPF_NBR_STATE_EXCHANGE;
    if ((exchange && (dd->flags & OSPF_DD_FLAG_MS) == (nbr->ddFlags & OSPF_DD_FLAG_MS)) ||
        (dd->flags & OSPF_DD_FLAG_I) != 0 || dd->options != nbr->ddOptions) {
        ospfNbrEvent(nbr, OSPF_NBR_EV_SEQMIS);
        return;
    }
    if (master) {
        if (exchange && dd->sequence == nbr->ddSequence) {
            ospfEventCancel(OSPF_EV_RESEND_DD, ospfNbrArg(nbr), ospfDdResendEvent);
            Process(nbr, rx, dd, count);
        } else if (dd->sequence != nbr->ddSequence - 1) {
            ospfNbrEvent(nbr, OSPF_NBR_EV_SEQMIS);
        }
        return;
    }
    if (exchange && dd->sequence == nbr->ddSequence + 1) {
        Process(nbr, rx, dd, count);
    } else if (dd->sequence != nbr->ddSequence) {
        ospfNbrEvent(nbr, OSPF_NBR_EV_SEQMIS);
    } else if (!exchange && MsSince(nbr->lastDdMs) > nbr->ifc->cfg.deadInterval * MS_PER_SECOND) {
        ospfNbrEvent(nbr, OSPF_NBR_EV_SEQMIS);
    } else {
        // A duplicate of the master's last packet: the answer goes again.
        ospfDdSend(nbr);
    }
}

}  // namespace

void ospfDdReceive(ospfIfT *ifc, ospfNbrT *nbr, const ospfPktRxT *rx)
{
    ospfPktDdT dd = {};
    uint32_t count = ospfPktDdParse(rx, &dd);
    if (!MtuAcceptable(ifc, dd.mtu) || nbr->state == OSPF_NBR_STATE_DOWN || nbr->state == OSPF_NBR_STATE_ATTEMPT) {
        Reject(nbr);
        return;
    }
    if (nbr->state == OSPF_NBR_STATE_INIT) {
        ospfNbrEvent(nbr, OSPF_NBR_EV_TWOWAY);
    }
    if (nbr->state == OSPF_NBR_STATE_TWOWAY || nbr->state == OSPF_NBR_STATE_INIT) {
        return;
    }
    if ((dd.options & OSPF_OPT_DC) == 0) {
        nbr->dcPeer = 0;
    } else if (DemandCircuitCapable(ifc)) {
        nbr->dcPeer = 1;
    }
    if (nbr->state == OSPF_NBR_STATE_EXSTART) {
        ExStartReceive(nbr, rx, &dd, count);
    } else {
        ExchangeReceive(nbr, rx, &dd, count);
    }
}
