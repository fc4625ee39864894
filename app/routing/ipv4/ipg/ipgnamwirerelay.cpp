// The relay's side of the wire: whether a datagram a host sent to port 53
// is a plain query the relay passes on (and what it asks), and the answer
// the relay writes itself, from the cache or as a server failure.
#include <cstring>

#include "ipgbytes.h"
#include "ipgnamint.h"

namespace {

constexpr uint32_t QUERY_UDP_MIN_f = IP_UDP_HEADER_SIZE + IP_DNS_HEADER_SIZE;
constexpr uint32_t IP_HEADER_WORDS_MIN_f = 5;
constexpr uint16_t QUERY_TYPE_MAX_f = 256;
// Room the relay decodes a question's name into.
constexpr uint32_t QUESTION_NAME_SIZE_f = IP_DNS_NAME_SIZE - 1;
constexpr uint32_t QUESTION_TAIL_f = 4;  // QTYPE, QCLASS
constexpr uint32_t RECORD_FIXED_f = 10;  // TYPE, CLASS, TTL, RDLENGTH
constexpr uint32_t IPV4_SIZE_f = 4;

}  // namespace

uint32_t ipgDnsQueryParse(const uint8_t *ipHeader, ipDnsRequestT *request, char (&name)[IP_DNS_NAME_SIZE])
{
    const uint32_t headerLength = (ipHeader[0] & 0x0F) * 4u;
    const uint32_t totalLength = ipGet16(ipHeader + 2);
    if (headerLength < IP_HEADER_WORDS_MIN_f * 4 || totalLength > IP_DNS_RELAY_QUERY_MAX || totalLength < headerLength)
        return 0;
    const uint8_t *udp = ipHeader + headerLength;
    const uint32_t udpLength = totalLength - headerLength >= IP_UDP_HEADER_SIZE ? ipGet16(udp + 4) : 0;
    if (udpLength < QUERY_UDP_MIN_f || totalLength - headerLength != udpLength)
        return 0;
    const uint8_t *message = udp + IP_UDP_HEADER_SIZE;
    const uint32_t length = udpLength - IP_UDP_HEADER_SIZE;
    const uint16_t flags = ipGet16(message + 2);
    if ((flags & (IP_DNS_FLAG_QR | IP_DNS_FLAGS_Z)) != 0 || ipGet16(message + 6) != 0 || ipGet16(message + 4) == 0)
        return 0;
    request->handle = ipGet16(message);
    if ((flags & IP_DNS_FLAGS_OPCODE) != 0) {
        request->kind = IP_DNS_KIND_REVERSE;
        return 0;
    }
    request->kind = IP_DNS_KIND_NAME;
    uint32_t next = 0;
    if (ipgDnsNameDecode(message, length, IP_DNS_HEADER_SIZE, name, QUESTION_NAME_SIZE_f) == 0 ||
        ipgDnsNameSkip(message, length, IP_DNS_HEADER_SIZE, &next) == 0 || next + 2 > length)
        return 0;
    const uint16_t queryType = ipGet16(message + next);
    if (queryType > QUERY_TYPE_MAX_f)
        return 0;
    request->queryType = queryType;
    request->name = name;
    return 1;
}

uint32_t ipgDnsRelayAnswerBuild(const ipDnsResultT *result, uint16_t clientId, uint16_t queryType, uint8_t *output,
                                uint32_t size)
{
    const bool ipv6 = result->status == IP_DNS_STATUS_IPV6_FAILED || result->status == IP_DNS_STATUS_IPV6_OK;
    const bool failed = result->status == IP_DNS_STATUS_IPV4_FAILED || result->status == IP_DNS_STATUS_IPV6_FAILED;
    if (size < IP_DNS_HEADER_SIZE + QUESTION_TAIL_f)
        return 0;
    uint8_t *name = output + IP_DNS_HEADER_SIZE;
    const uint32_t nameBytes = ipgDnsNameEncode(result->name, name, size - IP_DNS_HEADER_SIZE - QUESTION_TAIL_f);
    if (nameBytes == 0)
        return 0;
    // A failure carries no answer record: an address 0.0.0.0 in one would
    // be taken by clients as the name's address.
    ipPut16(output, clientId);
    ipPut16(output + 2, failed ? IP_DNS_FLAG_QR | IP_DNS_RCODE_SERVFAIL : IP_DNS_FLAG_QR);
    ipPut16(output + 4, 1);
    ipPut16(output + 6, failed ? 0 : 1);
    ipPut16(output + 8, 0);
    ipPut16(output + 10, 0);
    // The host's question as it asked it: a client drops an answer whose
    // question is not its own.
    const uint16_t type = ipv6 ? IP_DNS_TYPE_AAAA : IP_DNS_TYPE_A;
    uint32_t at = IP_DNS_HEADER_SIZE + nameBytes;
    ipPut16(output + at, failed ? queryType : type);
    ipPut16(output + at + 2, IP_DNS_CLASS_IN);
    at += QUESTION_TAIL_f;
    if (failed)
        return at;
    const uint32_t dataLength = ipv6 ? IP_DNS_IPV6_SIZE : IPV4_SIZE_f;
    if (size - at < nameBytes + RECORD_FIXED_f + dataLength)
        return 0;
    std::memcpy(output + at, name, nameBytes);
    at += nameBytes;
    ipPut16(output + at, type);
    ipPut16(output + at + 2, IP_DNS_CLASS_IN);
    ipPut32(output + at + 4, result->ttl);
    ipPut16(output + at + 8, dataLength);
    at += RECORD_FIXED_f;
    if (ipv6)
        std::memcpy(output + at, result->ipv6, IP_DNS_IPV6_SIZE);
    else
        ipPut32(output + at, result->ipv4);
    return at + dataLength;
}
