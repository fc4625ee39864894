// IGMP messages from IP local delivery: the checks every message passes,
// the dispatch to the handler of its type, and the query and report
// handlers; the router's own reports.
#include "ipgbytes.h"
#include "ipgigmpint.h"
#include "ipgip.h"
#include "ipgoutput.h"
#include "switrunk.h"
#include "sys.h"

namespace {

constexpr uint32_t IP_HEADER_MIN_f = 20;
constexpr int32_t CHECKSUM_DIGITS_f = 4;

// The IP header of the message being handled, for its source address.
const uint8_t *rxHeader_f = nullptr;

void bad_f(igmpInterfaceT *record, uint32_t igmpCountersT::*counter)
{
    ++(record->counters.*counter);
    ++record->counters.badTotal;
}

uint32_t tenthsToSeconds_f(uint32_t tenths) { return tenths / 10; }

bool isReport_f(uint8_t type) { return type == IGMP_TYPE_V1_REPORT || type == IGMP_TYPE_V2_REPORT; }

// The checks of the message's own fields (after the lengths and the
// checksum); false when it is dropped, counted.
bool fieldsCheck_f(igmpInterfaceT *record, const ipIntT *ipInt, uint8_t type, uint32_t destination, uint32_t group,
                   uint32_t source)
{
    if (type < IGMP_TYPE_QUERY || type >= IGMP_TYPE_FIRST + IGMP_TYPE_SLOTS) {
        bad_f(record, &igmpCountersT::badType);
        igmpDebugPrint(IGMP_FILTER_NONE, source, "IGMP Rx: discard - unknown type%u\r\n", static_cast<uint32_t>(type));
        return false;
    }
    if ((isReport_f(type) || type == IGMP_TYPE_LEAVE) && destination == IGMP_ALL_SYSTEMS) {
        bad_f(record, &igmpCountersT::badDest);
        igmpDebugPrint(IGMP_FILTER_NONE, source, "IGMP Rx: ignore - report/leave to all host group\r\n");
        return false;
    }
    if (type == IGMP_TYPE_QUERY &&
        ((group == 0 && destination != IGMP_ALL_SYSTEMS) || (group != 0 && !igmpIsClassD(group)))) {
        bad_f(record, &igmpCountersT::badQuery);
        igmpDebugPrint(IGMP_FILTER_NONE, source, "IGMP Rx: ignore - query with errors\r\n");
        return false;
    }
    if (ipInt->igmpProxy == IGMP_PROXY_UPSTREAM && isReport_f(type)) {
        bad_f(record, type == IGMP_TYPE_V2_REPORT ? &igmpCountersT::badV2Report : &igmpCountersT::badV1Report);
        igmpDebugPrintAlways("IGMP Rx: ignore - report on upstream proxy interface\r\n");
        return false;
    }
    if (ipInt->igmpProxy == IGMP_PROXY_UPSTREAM && type == IGMP_TYPE_LEAVE) {
        bad_f(record, &igmpCountersT::badLeave);
        igmpDebugPrintAlways("IGMP Rx: ignore - leave on upstream proxy interface\r\n");
        return false;
    }
    if (ipInt->igmpProxy == IGMP_PROXY_DOWNSTREAM && type == IGMP_TYPE_QUERY) {
        bad_f(record, &igmpCountersT::badQuery);
        igmpDebugPrintAlways("IGMP Rx: ignore - query on downstream proxy interface\r\n");
        return false;
    }
    return true;
}

}  // namespace

uint32_t igmpPacketSource(const switchPktT *packet)
{
    return packet != nullptr && rxHeader_f != nullptr ? ipGet32(rxHeader_f + 12) : 0;
}

void igmpReceive(switchPktT *packet, uint32_t ipIntIndex, uint32_t logicalNumber, int32_t port)
{
    ipIntT *ipInt = ipIntGet(ipIntIndex);
    if (packet == nullptr || ipLogIntGet(ipIntIndex, logicalNumber) == nullptr || ipInt == nullptr ||
        ipInt->igmp == nullptr)
        return;
    igmpInterfaceT *record = ipInt->igmp;
    const uint8_t *ip = packet->data;
    const uint32_t bufferLength = packet->length;
    if (bufferLength < IP_HEADER_MIN_f) {
        bad_f(record, &igmpCountersT::badLength);
        igmpDebugPrint(IGMP_FILTER_NONE, IGMP_FILTER_NONE, "IGMP Rx: discard - IGMP data length too short.\r\n");
        return;
    }
    const uint32_t source = ipGet32(ip + 12);
    const uint32_t destination = ipGet32(ip + 16);
    const uint32_t headerLength = (ip[0] & 0x0F) * 4u;
    const uint32_t totalLength = ipGet16(ip + 2);
    if (headerLength < IP_HEADER_MIN_f || totalLength < headerLength || bufferLength < headerLength) {
        bad_f(record, &igmpCountersT::badLength);
        igmpDebugPrint(IGMP_FILTER_NONE, source, "IGMP Rx: discard - IGMP data length too short.\r\n");
        return;
    }
    const uint32_t igmpLength = totalLength - headerLength;
    if (ipInt->igmpActive == 0) {
        igmpDebugPrint(IGMP_FILTER_NONE, source, "IGMP Rx: discard - IGMP not enabled on int %i.\r\n", ipInt->ifId,
                       0);
        return;
    }
    if (igmpLength > bufferLength - headerLength || igmpLength < IGMP_MESSAGE_LENGTH) {
        bad_f(record, &igmpCountersT::badLength);
        igmpDebugPrint(IGMP_FILTER_NONE, source, "IGMP Rx: discard - pkt length anomaly\r\n");
        return;
    }
    const uint8_t *igmp = ip + headerLength;
    const uint32_t received = ipGet16(igmp + 2);
    // The sum over the whole message with the checksum field taken as 0.
    const uint32_t sum = ipChecksumAdd(ipChecksumAdd(0, igmp, 2), igmp + 4, igmpLength - 4);
    const uint32_t computed = ~sum & 0xFFFF;
    if (received != computed) {
        bad_f(record, &igmpCountersT::badChecksum);
        igmpDebugPrint(IGMP_FILTER_NONE, source, "IGMP Rx: discard - csum incorrect 0x%x (correct=0x%x)\r\n",
                       received, CHECKSUM_DIGITS_f, computed, CHECKSUM_DIGITS_f);
        return;
    }
    const uint8_t type = igmp[0];
    if (!fieldsCheck_f(record, ipInt, type, destination, ipGet32(igmp + 4), source))
        return;
    if (igmpVidOf(ipInt) != 0 && port >= 0) {
        absPortNumT master = 0;
        if (switchPortGetTrunkMasterPort(static_cast<absPortNumT>(port), &master) != 0)
            port = static_cast<int32_t>(master);
    }
    const igmpReceiveFnT handler = igmpState_g.receive[type - IGMP_TYPE_FIRST];
    if (handler == nullptr) {
        bad_f(record, &igmpCountersT::badNoReceiver);
        igmpDebugPrint(IGMP_FILTER_NONE, source, "IGMP Rx: discard - no receiver for code %u\r\n",
                       static_cast<uint32_t>(type));
        return;
    }
    // The handler sees the message at the data pointer; the packet goes
    // back to the caller as it came.
    const uint8_t *savedHeader = rxHeader_f;
    rxHeader_f = ip;
    packet->data += headerLength;
    packet->length = static_cast<uint16_t>(packet->length - headerLength);
    handler(ipIntIndex, logicalNumber, port, packet, igmpLength);
    packet->data -= headerLength;
    packet->length = static_cast<uint16_t>(packet->length + headerLength);
    rxHeader_f = savedHeader;
}

void igmpReceiveMembershipQuery(uint32_t ipIntIndex, uint32_t logicalNumber, int32_t port, switchPktT *packet,
                                uint32_t)
{
    ipIntT *ipInt = ipIntGet(ipIntIndex);
    const uint8_t *igmp = packet->data;
    const uint32_t code = igmp[1];
    const uint32_t group = ipGet32(igmp + 4);
    const uint32_t source = igmpPacketSource(packet);
    if (ipInt == nullptr)
        return;
    igmpDebugPrint(group, source, "IGMP Rx(%u) on %i: Query -> code %u\r\n", static_cast<uint32_t>(port),
                   ipInt->ifId, 0, code);
    if (!igmpInterfaceRuns(ipInt)) {
        igmpDebugPrint(group, source, "discarded\r\n");
        return;
    }
    igmpInterfaceT *record = ipInt->igmp;
    ++record->counters.inQuery;
    ++record->counters.inTotal;
    const ipLogIntT *logInt = ipLogIntGet(ipIntIndex, logicalNumber);
    if (logInt != nullptr && source < logInt->address) {
        if (record->querier != 0)
            igmpQuerierResign(ipIntIndex, 1);
        utlTimerStop(&record->otherQuerierTimer);
        utlTimerTimeoutSet(&record->otherQuerierTimer, igmpOtherQuerierTimeout());
        if (ipInt->igmpProxy != IGMP_PROXY_UPSTREAM)
            utlTimerStart(&record->otherQuerierTimer);
    }
    if (group != 0) {
        igmpGroupT *entry = igmpGroupFind(record, group);
        if (entry != nullptr && entry->remaining != IGMP_TIME_INFINITE) {
            uint32_t seconds = tenthsToSeconds_f(code) * igmpSettings_g.lastMemberQueryCount;
            if (seconds == 0)
                seconds = 1;
            igmpDebugPrint(group, source, "igmpReceiveMembershipQuery >> setting timer at %u secs for group %I\r\n",
                           seconds, group, 0u);
            igmpGroupTimerSet(ipInt, entry, seconds);
        }
    } else if (utlTimerIsRunning(&ipInt->igmpQueryTimer) != 0) {
        utlTimerStart(&ipInt->igmpQueryTimer);
    }
    igmpProxyQueryHeard(group, code);
}

void igmpReceiveMembershipReport(uint32_t ipIntIndex, uint32_t logicalNumber, int32_t port, switchPktT *packet,
                                 uint32_t)
{
    ipIntT *ipInt = ipIntGet(ipIntIndex);
    const uint8_t *igmp = packet->data;
    const uint8_t type = igmp[0];
    uint32_t group = ipGet32(igmp + 4);
    const uint32_t source = igmpPacketSource(packet);
    if (ipInt == nullptr)
        return;
    igmpDebugPrint(group, source, "IGMP Rx(%u): Report -> ", static_cast<uint32_t>(port));
    if (!igmpInterfaceRuns(ipInt)) {
        igmpDebugPrint(group, source, "discarded\r\n");
        return;
    }
    igmpInterfaceT *record = ipInt->igmp;
    const bool v2 = type == IGMP_TYPE_V2_REPORT;
    if (!igmpIsClassD(group)) {
        bad_f(record, v2 ? &igmpCountersT::badV2Report : &igmpCountersT::badV1Report);
        igmpDebugPrint(group, source, "discarded - not multicast group\r\n");
        return;
    }
    ++(v2 ? record->counters.inV2Report : record->counters.inV1Report);
    ++record->counters.inTotal;
    if (igmpSnoopRouterAddress(group) != 0)
        group = IGMP_ALL_ROUTERS;
    if (!igmpIsRoutable(group))
        return;
    igmpGroupAdd(ipIntIndex, logicalNumber, port, source, type, group, 0);
    igmpNotifyAll(ipIntIndex, logicalNumber, port, IGMP_NOTIFY_REPORT, group, source,
                  "Calling notify Report 0x%x\r\n");
}

void igmpReceiveTrace(uint32_t, uint32_t, int32_t, switchPktT *packet, uint32_t)
{
    // Multicast trace requests and responses are not answered here.
    igmpDebugPrint(IGMP_FILTER_NONE, igmpPacketSource(packet), "IGMP Rx: trace message ignored\r\n");
}

void igmpLocalReport(uint32_t source, uint32_t group, uint32_t ipIntIndex, uint32_t logicalNumber)
{
    ipIntT *ipInt = ipIntGet(ipIntIndex);
    if (ipInt == nullptr)
        return;
    igmpDebugPrint(group, source, "IGMP Rx(Loc %j): Report %I from %I -> ", ipInt->ifId, logicalNumber, 0, group, 0u,
                   source, 0u);
    if (ipInt->igmp == nullptr || ipInt->igmpActive == 0) {
        igmpDebugPrint(group, source, "discarded\r\n");
        return;
    }
    if (!igmpIsClassD(group)) {
        igmpDebugPrint(group, source, "discarded - not multicast group\r\n");
        return;
    }
    igmpGroupAdd(ipIntIndex, logicalNumber, IGMP_PORT_NONE, source, IGMP_TYPE_V2_REPORT, group, 0);
}
