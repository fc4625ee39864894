// The query message a look-up sends, and the reverse names of addresses:
// "in-addr.arpa" for IPv4, nibble labels under "ip6.int" for IPv6.
#include <cstring>

#include "ipgbytes.h"
#include "ipgnamint.h"
#include "utlsprint.h"
#include "utlstr.h"
#include "utlval.h"

namespace {

constexpr char ARPA_SUFFIX_f[] = ".in-addr.arpa";
constexpr uint32_t ARPA_SUFFIX_LENGTH_f = sizeof ARPA_SUFFIX_f - 1;
constexpr uint32_t DOTTED_MAX_f = 15;  // "255.255.255.255"
// 32 nibble labels of two characters and "ip6.int".
constexpr uint32_t REVERSE_TEXT_MAX_f = 32 * 2 + 7;
constexpr uint16_t QUERY_FLAGS_f = IP_DNS_FLAG_RD;
constexpr uint32_t QUESTION_TAIL_f = 4;  // QTYPE and QCLASS

}  // namespace

void ipgDnsReverseNameMake(uint32_t family, uint32_t ipv4, const uint8_t *ipv6, char *text, uint32_t size)
{
    if (size == 0)
        return;
    char made[REVERSE_TEXT_MAX_f + 1];
    uint32_t length = 0;
    if (family == IP_DNS_FAMILY_IPV6) {
        for (int32_t i = IP_DNS_IPV6_SIZE - 1; i >= 0; --i) {
            length += utlSprint(made + length, "%X.%X.", static_cast<uint32_t>(ipv6[i] & 0x0F), 1u,
                                static_cast<uint32_t>(ipv6[i] >> 4), 1u);
        }
        length += utlSprint(made + length, "ip6.int");
    } else {
        length = utlSprint(made, "%u.%u.%u.%u.in-addr.arpa", ipv4 & 0xFF, ipv4 >> 8 & 0xFF, ipv4 >> 16 & 0xFF,
                           ipv4 >> 24);
    }
    if (length > size - 1)
        length = size - 1;
    std::memcpy(text, made, length);
    text[length] = '\0';
}

uint32_t ipgDnsArpaToAddr(const char *text, uint32_t *address)
{
    const char *suffix = utlStrCaseStr(text, ARPA_SUFFIX_f);
    if (suffix == nullptr)
        return 0;
    // Nothing but the root's "." may follow: "...in-addr.arpa.example" is
    // another name.
    const char *after = suffix + ARPA_SUFFIX_LENGTH_f;
    if (after[0] != '\0' && !(after[0] == '.' && after[1] == '\0'))
        return 0;
    const uint32_t dottedLength = static_cast<uint32_t>(suffix - text);
    if (dottedLength == 0 || dottedLength > DOTTED_MAX_f)
        return 0;
    char dotted[DOTTED_MAX_f + 1];
    std::memcpy(dotted, text, dottedLength);
    dotted[dottedLength] = '\0';
    uint8_t bytes[4];
    if (utlCmdIpv4TextGet(dotted, bytes) == 0)
        return 0;
    *address = static_cast<uint32_t>(bytes[3]) << 24 | static_cast<uint32_t>(bytes[2]) << 16 |
               static_cast<uint32_t>(bytes[1]) << 8 | bytes[0];
    return 1;
}

uint32_t ipgDnsQueryBuild(const ipgDnsQueryT *query, uint8_t *output, uint32_t size)
{
    char text[IP_DNS_NAME_SIZE];
    if (query->kind == IP_DNS_KIND_REVERSE) {
        ipgDnsReverseNameMake(query->result.family, ipGet32(query->name), query->name, text, sizeof text);
    } else {
        // A longer name is asked by its first IP_DNS_QUERY_NAME_MAX characters.
        const uint32_t bound = query->nameLength < IP_DNS_QUERY_NAME_MAX ? query->nameLength : IP_DNS_QUERY_NAME_MAX;
        const size_t length = strnlen(reinterpret_cast<const char *>(query->name), bound);
        std::memcpy(text, query->name, length);
        text[length] = '\0';
    }
    if (size < IP_DNS_HEADER_SIZE + QUESTION_TAIL_f)
        return 0;
    const uint32_t nameBytes =
        ipgDnsNameEncode(text, output + IP_DNS_HEADER_SIZE, size - IP_DNS_HEADER_SIZE - QUESTION_TAIL_f);
    if (nameBytes == 0)
        return 0;
    ipPut16(output, query->id);
    ipPut16(output + 2, QUERY_FLAGS_f);
    ipPut16(output + 4, 1);
    ipPut16(output + 6, 0);
    ipPut16(output + 8, 0);
    ipPut16(output + 10, 0);
    uint8_t *tail = output + IP_DNS_HEADER_SIZE + nameBytes;
    ipPut16(tail, query->kind == IP_DNS_KIND_REVERSE ? IP_DNS_TYPE_PTR : (query->queryType & 0xFF));
    ipPut16(tail + 2, IP_DNS_CLASS_IN);
    return IP_DNS_HEADER_SIZE + nameBytes + QUESTION_TAIL_f;
}
