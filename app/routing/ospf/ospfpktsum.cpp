// The Internet checksum of OSPF packets: computed with the checksum field and
// the 8 authentication bytes taken as zero, and checked on receipt by summing
// the whole packet so that both encodings of a zero sum are accepted.
#include "ipgoutput.h"
#include "ospfpkt.h"

namespace {

// The one's-complement sum of the packet with the checksum field (and, when
// withChecksum is false, nothing of it) and the authentication data skipped.
uint32_t Sum(const uint8_t *packet, uint32_t length, bool withChecksum)
{
    uint32_t sum = ipChecksumAdd(0, packet, OSPF_HDR_CHECKSUM);
    if (withChecksum)
        sum = ipChecksumAdd(sum, packet + OSPF_HDR_CHECKSUM, 2);
    sum = ipChecksumAdd(sum, packet + OSPF_HDR_AUTH_TYPE, 2);
    return ipChecksumAdd(sum, packet + OSPF_PKT_HEADER_SIZE, length - OSPF_PKT_HEADER_SIZE);
}

}  // namespace

uint16_t ospfPktChecksum(const uint8_t *packet, uint32_t length)
{
    if (length < OSPF_PKT_HEADER_SIZE)
        return 0xFFFF;
    const uint16_t checksum = static_cast<uint16_t>(~Sum(packet, length, false));
    return checksum == 0 ? 0xFFFF : checksum;
}

uint32_t ospfPktChecksumVerify(const uint8_t *packet, uint32_t length)
{
    if (length < OSPF_PKT_HEADER_SIZE)
        return 0;
    return Sum(packet, length, true) == 0xFFFF ? 1 : 0;
}
