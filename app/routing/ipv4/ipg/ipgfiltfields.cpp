// The fields of a datagram that filter entries test, read within the
// datagram's total length and the bytes in the buffer.
#include "ipgbytes.h"
#include "ipgfilt.h"
#include "ipgflow.h"

namespace {

constexpr uint32_t PROTO_ICMP_f = 1;
constexpr uint32_t PROTO_TCP_f = 6;
constexpr uint32_t PROTO_UDP_f = 17;
constexpr uint32_t TCP_SYN_f = 0x02;
constexpr uint32_t TCP_ACK_f = 0x10;

// Bytes of the protocol's header when the payload holds it whole, else 0.
uint32_t L4HeaderLength(uint32_t protocol, const uint8_t *l4, uint32_t payload)
{
    switch (protocol) {
    case PROTO_ICMP_f:
        return payload >= 4 ? 4 : 0;
    case PROTO_TCP_f: {
        if (payload < 20)
            return 0;
        const uint32_t offset = (l4[12] >> 4) * 4u;
        return offset >= 20 && offset <= payload ? offset : 0;
    }
    case PROTO_UDP_f:
        return payload >= 8 ? 8 : 0;
    default:
        return 0;
    }
}

}  // namespace

uint32_t ipPacketFieldsGet(const uint8_t *ip, uint32_t available, ipFilterFieldsT *fields)
{
    if (fields == nullptr)
        return 0;
    *fields = ipFilterFieldsT{};
    if (ip == nullptr || available < 20)
        return 0;
    const uint32_t header = (ip[0] & 0x0Fu) * 4;
    if (header < 20 || header > available)
        return 0;
    fields->source = ipGet32(ip + 12);
    fields->destination = ipGet32(ip + 16);
    fields->protocol = ip[9];
    fields->headerLength = header;
    fields->totalLength = ipGet16(ip + 2);
    fields->fragment = ipGet16(ip + 6);
    const uint32_t offset = fields->fragment & 0x1FFFu;
    fields->size = fields->totalLength + offset * 8;
    fields->options = header > 20 ? 1 : 0;
    // The protocol's bytes: within the total length and within the buffer.
    const uint32_t end = fields->totalLength < available ? fields->totalLength : available;
    const uint32_t payload = end > header ? end - header : 0;
    const uint8_t *l4 = ip + header;
    fields->data = l4;
    fields->dataLength = payload;
    // A later fragment carries no protocol header, and a first fragment too
    // short for it has none to read: its ports, type and code stay 0.
    const uint32_t l4Length = offset == 0 ? L4HeaderLength(fields->protocol, l4, payload) : 0;
    if (l4Length == 0)
        return 1;
    fields->l4Known = 1;
    fields->data = l4 + l4Length;
    fields->dataLength = payload - l4Length;
    uint32_t first = 0;
    uint32_t second = 0;
    ipFlowPortsOf(ip, &first, &second);
    switch (fields->protocol) {
    case PROTO_ICMP_f:
        fields->icmpType = first;
        fields->icmpCode = second;
        fields->session = IP_FILTER_SESSION_ANY;
        break;
    case PROTO_TCP_f:
        fields->sourcePort = first;
        fields->destinationPort = second;
        fields->session = (l4[13] & (TCP_SYN_f | TCP_ACK_f)) == TCP_SYN_f ? IP_FILTER_SESSION_START
                                                                            : IP_FILTER_SESSION_ESTABLISHED;
        break;
    default:
        fields->sourcePort = first;
        fields->destinationPort = second;
        fields->session = IP_FILTER_SESSION_ESTABLISHED;
        break;
    }
    return 1;
}
