// IGMP's messages out of an interface: the checksum, the datagram around
// a message (IGMP's own 8 bytes, or a DVMRP message), and the queries,
// reports and leaves the router sends.
#include "ipgbytes.h"
#include "ipgigmpint.h"
#include "ipgip.h"
#include "ipgoutput.h"
#include "ipgpktinfo.h"
#include "ipgsrcaddr.h"
#include "log.h"
#include "mono.h"

namespace {

constexpr const char *SOURCE_f = "ipgigmptx.cpp";
constexpr uint32_t IP_HEADER_f = 20;
constexpr uint32_t PROTOCOL_f = 2;
constexpr uint32_t TTL_f = 1;
constexpr uint32_t TX_PRIORITY_f = 5;
constexpr uint32_t SEVERITY_INTERNAL_f = 7;
constexpr uint8_t REPORT_RESPONSE_f = 100;

// An 8-byte message with its checksum.
void messageBuild_f(uint8_t *message, uint8_t type, uint8_t maxResponse, uint32_t group)
{
    message[0] = type;
    message[1] = maxResponse;
    ipPut16(message + 2, 0);
    ipPut32(message + 4, group);
    ipPut16(message + 2, igmpChecksum(message, IGMP_MESSAGE_LENGTH));
}

// The logical interface and its IP interface must exist for a query or a
// leave; a missing one is an internal error, logged.
bool sendable_f(uint32_t ipIntIndex, uint32_t logicalNumber, uint32_t line)
{
    if (ipIntGet(ipIntIndex) == nullptr) {
        logMessageGenerate(SOURCE_f, line, IGMP_MODULE_ID, IGMP_LOG_TYPE, IGMP_LOG_INTERNAL, SEVERITY_INTERNAL_f,
                           nullptr, 0, 0, "IGMP - Internal error : ipIntPt is NULL. Contact customer support");
        return false;
    }
    if (ipLogIntGet(ipIntIndex, logicalNumber) == nullptr) {
        logMessageGenerate(SOURCE_f, line, IGMP_MODULE_ID, IGMP_LOG_TYPE, IGMP_LOG_INTERNAL, SEVERITY_INTERNAL_f,
                           nullptr, 0, 0, "IGMP - Internal error : logIntPt is NULL. Contact customer support");
        return false;
    }
    return true;
}

}  // namespace

uint16_t igmpChecksum(const uint8_t *message, uint32_t length) { return ipChecksum(message, length); }

uint32_t igmpPacketSend(const uint8_t *message, uint32_t length, uint32_t destination, uint32_t ipIntIndex,
                        uint32_t logicalNumber, int32_t port, uint32_t flood, uint32_t tos,
                        const switchPortMapT *ports)
{
    ipIntT *ipInt = ipIntGet(ipIntIndex);
    const ipLogIntT *logInt = ipLogIntGet(ipIntIndex, logicalNumber);
    if (ipInt == nullptr || logInt == nullptr || ipLogIntIsUp(ipIntIndex, logicalNumber) == 0) {
        igmpDebugPrint(destination, IGMP_FILTER_NONE, "IGMP : - failed to send packet, interface is down.\r\n");
        return 0;
    }
    uint32_t source = logInt->address;
    if (source == 0)
        ipSourceAddressGet(destination, 0, &source);
    uint8_t datagram[IP_HEADER_f + IGMP_PACKET_MAX];
    if (length > IGMP_PACKET_MAX)
        return 0;
    ipHeaderBuild(datagram, IP_HEADER_f + length, PROTOCOL_f, source, destination, tos, TTL_f);
    for (uint32_t n = 0; n < length; ++n)
        datagram[IP_HEADER_f + n] = message[n];
    switchPktT *packet = ipPktFromData(datagram, IP_HEADER_f + length);
    if (packet == nullptr)
        return 0;
    ipPktInfo(packet)->txIpIndex = ipIntIndex;
    ipPktInfo(packet)->txLogInt = logicalNumber;
    ipPktInfo(packet)->priority = TX_PRIORITY_f;
    if (ipInt->igmp != nullptr)
        ++ipInt->igmp->counters.outTotal;
    if (!igmpIsClassD(destination))
        return ipPacketOutput(packet, destination);
    const bool somePorts = flood == 0 && igmpVidOf(ipInt) != 0 && igmpSnoopEnabled() != 0 &&
                           (port >= 0 || ports != nullptr);
    if (!somePorts) {
        ipMcastOutput(ipInt, packet, 0);
        return 1;
    }
    switchPortMapT one{};
    if (ports == nullptr)
        switchPortMapAddPort(&one, static_cast<absPortNumT>(port));
    ipMcastOutputPortMap(ipInt, packet, 0, ports != nullptr ? ports : &one);
    return 1;
}

void igmpQuerySend(uint32_t ipIntIndex, uint32_t logicalNumber, int32_t port, uint32_t group,
                   const switchPortMapT *ports)
{
    if (!sendable_f(ipIntIndex, logicalNumber, __LINE__))
        return;
    const ipIntT *ipInt = ipIntGet(ipIntIndex);
    uint8_t message[IGMP_MESSAGE_LENGTH];
    uint32_t handed = 0;
    if (group == IGMP_ALL_SYSTEMS) {
        igmpDebugPrint(IGMP_FILTER_NONE, IGMP_FILTER_NONE, "\r\nIGMP Tx(%i): general membership query\r\n",
                       ipInt->ifId, 0);
        messageBuild_f(message, IGMP_TYPE_QUERY, static_cast<uint8_t>(igmpSettings_g.queryResponseInterval), 0);
        handed = igmpPacketSend(message, IGMP_MESSAGE_LENGTH, IGMP_ALL_SYSTEMS, ipIntIndex, logicalNumber, port, 1, 0,
                                nullptr);
    } else {
        igmpDebugPrint(group, IGMP_FILTER_NONE, "\r\nIGMP Tx(%i): group membership query for %I\r\n", ipInt->ifId,
                       0, group, 0u);
        messageBuild_f(message, IGMP_TYPE_QUERY, static_cast<uint8_t>(igmpSettings_g.lastMemberQueryInterval),
                       group);
        handed = igmpPacketSend(message, IGMP_MESSAGE_LENGTH, group, ipIntIndex, logicalNumber, port, 0, 0, ports);
    }
    if (handed != 0 && ipInt->igmp != nullptr)
        ++ipInt->igmp->counters.outQuery;
}

void igmpReportSend(uint32_t ipIntIndex, uint32_t logicalNumber, uint32_t group)
{
    const ipIntT *ipInt = ipIntGet(ipIntIndex);
    if (ipInt == nullptr)
        return;
    const uint8_t code = group == IGMP_ALL_ROUTERS ? 0 : REPORT_RESPONSE_f;
    igmpDebugPrint(group, IGMP_FILTER_NONE, "\r\nIGMP Tx(%j): Membership report, group=%I, code=%u\r\n", ipInt->ifId,
                   logicalNumber, 0, group, 0u, static_cast<uint32_t>(code));
    uint8_t message[IGMP_MESSAGE_LENGTH];
    messageBuild_f(message, IGMP_TYPE_V2_REPORT, code, group);
    igmpPacketSend(message, IGMP_MESSAGE_LENGTH, group, ipIntIndex, logicalNumber, IGMP_PORT_NONE, 1, 0, nullptr);
}

void igmpLeaveSend(uint32_t ipIntIndex, uint32_t logicalNumber, uint32_t group)
{
    if (!sendable_f(ipIntIndex, logicalNumber, __LINE__))
        return;
    const ipIntT *ipInt = ipIntGet(ipIntIndex);
    igmpDebugPrint(group, IGMP_FILTER_NONE, "\r\nIGMP Tx(%i): membership leave, code=%u\r\n", ipInt->ifId, 0, 0u);
    uint8_t message[IGMP_MESSAGE_LENGTH];
    messageBuild_f(message, IGMP_TYPE_LEAVE, 0, group);
    igmpPacketSend(message, IGMP_MESSAGE_LENGTH, IGMP_ALL_ROUTERS, ipIntIndex, logicalNumber, IGMP_PORT_NONE, 1, 0,
                   nullptr);
}
