// The ICMPv6 echo request of the ping module: built in a pool buffer with
// its checksum and handed to the IPv6 output from the source's address entry.
#include <cstring>

#include "ipgbytes.h"
#include "ipgpktinfo.h"
#include "mono.h"
#include "ipv6.h"
#include "ipv6tcp.h"
#include "sys.h"

namespace {

constexpr uint32_t NEXT_HEADER_ICMPV6_f = 58;
constexpr uint8_t ECHO_REQUEST_f = 128;
constexpr uint32_t ECHO_HEADER_f = 8;
constexpr uint32_t TIMESTAMP_f = 4;
constexpr uint32_t DATA_MAX_f = 1500;
constexpr uint32_t ROOM_f = 100;
constexpr uint32_t SEQUENCE_MODULO_f = 65535;

bool entryIsSource_f(const ipv6AddressEntryT *entry, const void *source, uint32_t)
{
    return std::memcmp(entry->address, source, 16) == 0;
}

}  // namespace

uint32_t ipv6PingEchoSend(const uint8_t *destination, const uint8_t *source, uint32_t, uint32_t identifier,
                          uint32_t sequence, uint32_t trafficClass, uint32_t hopLimit, uint32_t length,
                          uint32_t pattern)
{
    if (length < TIMESTAMP_f)
        length = TIMESTAMP_f;
    const ipv6AddressEntryT *entry = ipv6AddressFind(entryIsSource_f, source, 0);
    if (entry == nullptr || length > DATA_MAX_f)
        return 0;
    switchPktT *packet = ipPktNew(ROOM_f);
    if (packet == nullptr)
        return 0;
    uint8_t *ip = packet->data;
    uint8_t *icmp = ip + IPV6_HEADER_SIZE;
    const uint32_t icmpLength = ECHO_HEADER_f + length;
    icmp[0] = ECHO_REQUEST_f;
    icmp[1] = 0;
    ipPut16(icmp + 2, 0);
    ipPut16(icmp + 4, identifier & 0xFFFF);
    ipPut16(icmp + 6, sequence % SEQUENCE_MODULO_f);
    ipPut32(icmp + ECHO_HEADER_f, sysMicrosecondsGet());
    for (uint32_t i = 0; i + TIMESTAMP_f < length; ++i)
        icmp[ECHO_HEADER_f + TIMESTAMP_f + i] = static_cast<uint8_t>(pattern >> (8 * (3 - i % 4)));
    ipv6HeaderBuild(ip, icmpLength, destination, source, NEXT_HEADER_ICMPV6_f, trafficClass, hopLimit);
    packet->length = static_cast<uint16_t>(IPV6_HEADER_SIZE + icmpLength);
    packet->totalLength = packet->length;
    ipPut16(icmp + 2, ipv6Checksum(packet, 0, NEXT_HEADER_ICMPV6_f));
    ipv6PacketOutput(packet, entry, destination);
    return 1;
}
