// The IPv6 services TCP calls: address helpers, header and checksum, and
// the stack calls behind a replaceable table whose own entries find no
// route, no address and free what they are to send.
#include "ipv6tcp.h"

#include <cstring>

namespace {

uint32_t noRoute_f(const uint8_t *, uint32_t *, uint32_t *)
{
    return 0;
}
uint32_t noSource_f(const uint8_t *, uint32_t, uint8_t *)
{
    return 0;
}
const ipv6AddressEntryT *noEntry_f(uint32_t, uint32_t)
{
    return nullptr;
}
const ipv6AddressEntryT *noAddress_f(ipv6AddressMatchT, const void *, uint32_t)
{
    return nullptr;
}
void outputFree_f(switchPktT *packet, const ipv6AddressEntryT *, const uint8_t *)
{
    monoAppBufferChainFree(packet);
}

constexpr ipv6TcpOpsT STACK_f = {noRoute_f, noSource_f, noEntry_f, noAddress_f, outputFree_f};
const ipv6TcpOpsT *ops_f = &STACK_f;

uint32_t sum_f(uint32_t sum, const uint8_t *data, uint32_t length)
{
    uint32_t i = 0;
    for (; i + 1 < length; i += 2)
        sum += static_cast<uint32_t>(data[i]) << 8 | data[i + 1];
    if (i < length)
        sum += static_cast<uint32_t>(data[i]) << 8;
    return sum;
}

bool sameAddress_f(const ipv6AddressEntryT *entry, const void *address, uint32_t)
{
    return std::memcmp(entry->address, address, 16) == 0;
}

}  // namespace

void ipv6TcpOpsSet(const ipv6TcpOpsT *ops)
{
    ops_f = ops != nullptr ? ops : &STACK_f;
}

void ipv6AddrCopy(uint8_t *to, const uint8_t *from)
{
    std::memcpy(to, from, 16);
}

int32_t ipv6AddrCompare(const uint8_t *a, const uint8_t *b)
{
    return std::memcmp(a, b, 16);
}

uint32_t ipv6AddrIsUnspecified(const uint8_t *address)
{
    static constexpr uint8_t ZERO[16] = {};
    return std::memcmp(address, ZERO, 16) == 0 ? 1 : 0;
}

uint32_t ipv6AddrTypeGet(const uint8_t *address)
{
    static constexpr uint8_t LOOPBACK[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    if (std::memcmp(address, LOOPBACK, 16) == 0)
        return IPV6_ADDR_TYPE_LOOPBACK;
    if (address[0] == 0xfe && (address[1] & 0xc0) == 0x80)
        return IPV6_ADDR_TYPE_LINK_LOCAL;
    return 0;
}

void ipv6HeaderBuild(uint8_t *header, uint32_t payloadLength, const uint8_t *destination, const uint8_t *source,
                     uint32_t nextHeader, uint32_t trafficClass, uint32_t hopLimit)
{
    header[0] = static_cast<uint8_t>(0x60 | (trafficClass >> 4 & 0x0F));
    header[1] = static_cast<uint8_t>(trafficClass << 4 & 0xF0);
    header[2] = 0;
    header[3] = 0;
    header[4] = static_cast<uint8_t>(payloadLength >> 8);
    header[5] = static_cast<uint8_t>(payloadLength);
    header[6] = static_cast<uint8_t>(nextHeader);
    header[7] = static_cast<uint8_t>(hopLimit != 0 ? hopLimit : IPV6_HOP_LIMIT_DEFAULT);
    std::memcpy(header + 8, source, 16);
    std::memcpy(header + 24, destination, 16);
}

uint16_t ipv6Checksum(const switchPktT *packet, uint32_t offset, uint32_t nextHeader)
{
    const uint8_t *header = packet->data + offset;
    const uint32_t length = static_cast<uint32_t>(header[4]) << 8 | header[5];
    const uint8_t *upper = header + IPV6_HEADER_SIZE;
    uint32_t sum = sum_f(0, header + 8, 32);
    sum += length;
    sum += nextHeader;
    sum = sum_f(sum, upper, length);
    // The checksum field itself counts as 0.
    const uint32_t field = nextHeader == IPV6_NEXT_HEADER_TCP ? 16 : nextHeader == 17 ? 6 : 2;
    if (field + 1 < length)
        sum += 0xFFFF - (static_cast<uint32_t>(upper[field]) << 8 | upper[field + 1]);
    while ((sum >> 16) != 0)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

uint32_t ipv6RouteInterfaceGet(const uint8_t *destination, uint32_t *ifIndex, uint32_t *addrIndex)
{
    return ops_f->routeInterfaceGet(destination, ifIndex, addrIndex);
}

uint32_t ipv6SourceAddressGet(const uint8_t *destination, uint32_t ifIndex, uint8_t *source)
{
    return ops_f->sourceAddressGet(destination, ifIndex, source);
}

const ipv6AddressEntryT *ipv6AddressEntryGet(uint32_t ifIndex, uint32_t addrIndex)
{
    return ops_f->addressEntryGet(ifIndex, addrIndex);
}

const ipv6AddressEntryT *ipv6AddressFind(ipv6AddressMatchT match, const void *argument1, uint32_t argument2)
{
    return ops_f->addressFind(match, argument1, argument2);
}

uint32_t ipv6AddressIsOwn(const uint8_t *address)
{
    return ops_f->addressFind(sameAddress_f, address, 0) != nullptr ? 1 : 0;
}

void ipv6PacketOutput(switchPktT *packet, const ipv6AddressEntryT *source, const uint8_t *destination)
{
    ops_f->packetOutput(packet, source, destination);
}
