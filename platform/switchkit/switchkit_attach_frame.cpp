// The fix-ups a packet socket's frames need before the port sees them: the
// 802.1Q tag the kernel took off, and the TCP/UDP checksum a local sender
// left to the hardware (segmentation is in switchkit_attach_segment.cpp),
// with the header parsing both share. Every length is checked against the
// frame before it is used.
#include <cstring>

#include "switchkit_attach_int.h"

namespace {

constexpr uint32_t macAddresses_f = 12;
constexpr uint32_t ethernetHeader_f = 14;
constexpr uint32_t tagLength_f = 4;
// Tags stacked on a frame that the checksum still looks through.
constexpr uint32_t tagsMax_f = 2;
constexpr uint16_t typeIpv4_f = 0x0800;
constexpr uint16_t typeIpv6_f = 0x86DD;
constexpr uint16_t typeTag_f = 0x8100;
constexpr uint16_t typeServiceTag_f = 0x88A8;
constexpr uint8_t protocolTcp_f = 6;
constexpr uint8_t protocolUdp_f = 17;
constexpr uint32_t ipv4HeaderMin_f = 20;
constexpr uint32_t ipv6Header_f = 40;
constexpr uint32_t tcpHeaderMin_f = 20;
constexpr uint32_t udpHeader_f = 8;
constexpr uint32_t tcpChecksumAt_f = 16;
constexpr uint32_t udpChecksumAt_f = 6;
constexpr uint16_t ipv4FragmentMask_f = 0x3FFF;  // more-fragments and the offset

uint16_t get16_f(const uint8_t *bytes)
{
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

void put16_f(uint8_t *bytes, uint16_t value)
{
    bytes[0] = static_cast<uint8_t>(value >> 8);
    bytes[1] = static_cast<uint8_t>(value);
}

// The ones'-complement sum of bytes as 16-bit big-endian words, unfolded.
uint64_t sum_f(const uint8_t *bytes, uint32_t count)
{
    uint64_t sum = 0;
    uint32_t at = 0;
    for (; at + 1 < count; at += 2)
        sum += get16_f(bytes + at);
    if (at < count)
        sum += static_cast<uint64_t>(bytes[at]) << 8;
    return sum;
}

uint16_t fold_f(uint64_t sum)
{
    while (sum >> 16 != 0)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(sum);
}

bool ipv4Find_f(const uint8_t *frame, uint32_t length, uint32_t at, switchKitTransportT *transport)
{
    if (length - at < ipv4HeaderMin_f || frame[at] >> 4 != 4)
        return false;
    const uint32_t header = (frame[at] & 0x0F) * 4u;
    const uint32_t total = get16_f(frame + at + 2);
    if (header < ipv4HeaderMin_f || total < header || total > length - at ||
        (get16_f(frame + at + 6) & ipv4FragmentMask_f) != 0)
        return false;
    transport->network = at;
    transport->version = 4;
    transport->protocol = frame[at + 9];
    transport->at = at + header;
    transport->length = total - header;
    transport->pseudoSum = sum_f(frame + at + 12, 8) + transport->protocol + transport->length;
    return true;
}

// Only a TCP or UDP header right after the fixed header: a sender that
// leaves the checksum to the hardware puts no extension header first.
bool ipv6Find_f(const uint8_t *frame, uint32_t length, uint32_t at, switchKitTransportT *transport)
{
    if (length - at < ipv6Header_f || frame[at] >> 4 != 6)
        return false;
    const uint32_t payload = get16_f(frame + at + 4);
    if (payload > length - at - ipv6Header_f)
        return false;
    transport->network = at;
    transport->version = 6;
    transport->protocol = frame[at + 6];
    transport->at = at + ipv6Header_f;
    transport->length = payload;
    transport->pseudoSum = sum_f(frame + at + 8, 32) + transport->protocol + transport->length;
    return true;
}

}  // namespace

bool SwitchKitAttachTransportFind(const uint8_t *frame, uint32_t length, switchKitTransportT *transport)
{
    if (length < ethernetHeader_f)
        return false;
    uint32_t typeAt = macAddresses_f;
    for (uint32_t tags = 0; tags < tagsMax_f; ++tags) {
        const uint16_t type = get16_f(frame + typeAt);
        if ((type != typeTag_f && type != typeServiceTag_f) || length < typeAt + tagLength_f + 2)
            break;
        typeAt += tagLength_f;
    }
    const uint16_t type = get16_f(frame + typeAt);
    const uint32_t network = typeAt + 2;
    if (type == typeIpv4_f)
        return ipv4Find_f(frame, length, network, transport);
    if (type == typeIpv6_f)
        return ipv6Find_f(frame, length, network, transport);
    return false;
}

uint16_t SwitchKitAttachInternetChecksum(const uint8_t *bytes, uint32_t count)
{
    return static_cast<uint16_t>(~fold_f(sum_f(bytes, count)));
}

bool SwitchKitAttachChecksumAt(uint8_t *frame, uint32_t length, uint32_t start, uint32_t offset)
{
    if (start >= length || offset > length - start || length - start - offset < 2)
        return false;
    // The field holds the pseudo-header's sum, which the sum takes in.
    uint16_t checksum = static_cast<uint16_t>(~fold_f(sum_f(frame + start, length - start)));
    // As a host completes it: zero would mean none to UDP.
    if (checksum == 0)
        checksum = 0xFFFF;
    put16_f(frame + start + offset, checksum);
    return true;
}

bool SwitchKitAttachTagRestore(uint8_t *frame, uint32_t length, uint16_t tpid, uint16_t tci)
{
    if (length < macAddresses_f)
        return false;
    std::memmove(frame, frame + SWITCHKIT_ATTACH_TAG_ROOM, macAddresses_f);
    put16_f(frame + macAddresses_f, tpid);
    put16_f(frame + macAddresses_f + 2, tci);
    return true;
}

bool SwitchKitAttachChecksumComplete(uint8_t *frame, uint32_t length)
{
    switchKitTransportT transport{};
    if (!SwitchKitAttachTransportFind(frame, length, &transport))
        return false;
    uint32_t checksumAt = 0;
    if (transport.protocol == protocolTcp_f && transport.length >= tcpHeaderMin_f)
        checksumAt = transport.at + tcpChecksumAt_f;
    else if (transport.protocol == protocolUdp_f && transport.length >= udpHeader_f)
        checksumAt = transport.at + udpChecksumAt_f;
    else
        return false;
    // From scratch: the field may hold the pseudo-header's sum or nothing.
    put16_f(frame + checksumAt, 0);
    uint16_t checksum = static_cast<uint16_t>(
        ~fold_f(transport.pseudoSum + sum_f(frame + transport.at, transport.length)));
    // A UDP checksum of zero means none; all ones is its other form.
    if (transport.protocol == protocolUdp_f && checksum == 0)
        checksum = 0xFFFF;
    put16_f(frame + checksumAt, checksum);
    return true;
}
