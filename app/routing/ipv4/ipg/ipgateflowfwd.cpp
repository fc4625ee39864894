// The fast path of a set-up flow direction: the route and the output
// interface come from the flow half, so a packet costs one TTL and checksum
// update, the counters and the link output.
#include "ipg.h"
#include "ipgflow.h"
#include "ipgip.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgroute.h"
#include "ipgrx.h"
#include "ipgutl.h"
#include "mono.h"
#include "rsvp.h"

void ipFlowFastForward(switchPktT *packet, ipFlowT *flow, uint32_t half)
{
    ipFlowHalfT &record = flow->half[half - 1];
    uint8_t *ip = packet->data;
    ipPktInfoT *info = ipPktInfo(packet);
    info->rxLogInt = record.inLogIntNum;
    // TTL 1 (or 0) expires here: the sender hears of it.
    if (ip[8] <= 1) {
        ip[8] = 0;
        ++ipCounters_g.inHdrErrors;
        ipIcmpErrorSend(packet, 0, 0, 11);
        ++ipCounters_g.inDiscards;
        if (record.inLogInt != nullptr)
            ++record.inLogInt->counters[IP_CNT_IN_DISCARDS];
        monoAppBufferChainFree(packet);
        return;
    }
    --ip[8];
    uint16_t checksum = static_cast<uint16_t>(ip[10] << 8 | ip[11]);
    ipChecksumAdjust(&checksum, 0x100);
    ipPut16(ip + 10, checksum);
    // The filters the half cached: counted, the policy's type of service
    // written again, the transmit priority taken.
    ipgFlowPolicyPriorityCount(&record, ip);
    info->priority = record.txPriority;
    ++ipCounters_g.forwDatagrams;
    ipLogIntT *out = record.outLogInt;
    if (out->enabled == 0) {
        ++ipCounters_g.outDiscards;
        ++out->counters[IP_CNT_OUT_DISCARDS];
        monoAppBufferChainFree(packet);
        return;
    }
    if (ipRouteSettings_g.byteCounting != 0)
        record.route->octetsOut += ipHdrTotal(ip);
    rsvpPacketClassify(packet, out->ipInt->index, out->number, 0);
    ipPacketSend(packet, record.route, IP_KIND_UNICAST, &record);
}
