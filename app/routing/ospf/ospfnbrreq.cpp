// Link State Requests and Link State Acknowledgements received: requests are
// answered from the database (or end the exchange with BadLSReq), each
// acknowledged instance leaves the neighbour's retransmission list.
#include "ipgbytes.h"
#include "ospfflood.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "ospfnbrint.h"
#include "ospfpkt.h"

void ospfLsrReceive(ospfIfT *, ospfNbrT *nbr, const ospfPktRxT *rx)
{
    if (nbr->state < OSPF_NBR_STATE_EXCHANGE) {
        ospfLog(OSPF_LOG_LSR_REJECT, 4, "Link State Request pkt reject: neighbour: %I, state: %s", nbr->cfg.ipAddress,
                0, ospfNbrStateName(nbr->state));
        return;
    }
    uint32_t count = ospfPktRxBodyLength(rx) / OSPF_LSR_ENTRY_SIZE;
    if (ospfLsuSendRequested(nbr, ospfPktRxBody(rx), count) == 0) {
        ospfNbrEvent(nbr, OSPF_NBR_EV_BADLSREQ);
    }
}

void ospfLsAckReceive(ospfIfT *ifc, ospfNbrT *nbr, const ospfPktRxT *rx)
{
    if (nbr->state < OSPF_NBR_STATE_EXCHANGE) {
        ospfLog(OSPF_LOG_LSACK_REJECT, 4, "Link State Ack pkt reject: neighbour: %I, state: %s", nbr->cfg.ipAddress, 0,
                ospfNbrStateName(nbr->state));
        return;
    }
    const uint8_t *headers = ospfPktRxBody(rx);
    uint32_t count = ospfPktRxBodyLength(rx) / OSPF_LSA_HDR_LEN;
    for (uint32_t n = 0; n < count; ++n) {
        const uint8_t *header = headers + n * OSPF_LSA_HDR_LEN;
        uint32_t type = header[OSPF_LSA_OFF_TYPE];
        if (type < OSPF_LSA_ROUTER || type >= OSPF_LSA_TYPES || ospfLsaCapacity(type) == 0) {
            continue;
        }
        uint32_t lsId = ipGet32(header + OSPF_LSA_OFF_LSID);
        uint32_t advRtr = ipGet32(header + OSPF_LSA_OFF_ADV_RTR);
        ospfLsaT *held = ospfLsaLookup(type == OSPF_LSA_AS_EXTERNAL ? nullptr : ifc->area, type, lsId, advRtr);
        if (held == nullptr) {
            ospfLog(OSPF_LOG_UNEXPECTED_ACK, 4, "Unexpected Ack %s LSA %I: router ID: %I, neighbour: %I, seq: %x",
                    ospfLsaTypeName(type), lsId, 0, advRtr, 0, nbr->cfg.ipAddress, 0,
                    ipGet32(header + OSPF_LSA_OFF_SEQ), OSPF_NBR_HEX_SEQUENCE);
            continue;
        }
        if (ospfLsaCompare(ospfLsaData(held), header) == 0) {
            held->withdrawn = 0;
            ospfNrlAckReceived(nbr, header);
        }
    }
}
