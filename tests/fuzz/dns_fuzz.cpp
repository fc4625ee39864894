// Every reader of DNS message bytes on one input: the input as a name
// server's response to A, MX, AAAA and reverse (IPv4 and IPv6) queries of
// the name its own question holds, as a host's query to the relay inside a
// UDP datagram, and names decoded and stepped over at every offset. What
// they give back must be bounded text, and the relay's own answer for the
// question must read back as the address it carries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ipgnamint.h"

namespace {

constexpr uint32_t DECODE_SIZE = IP_DNS_DECODED_NAME_MAX + 2;
constexpr uint32_t RELAY_DATA_MAX = IP_DNS_RELAY_QUERY_MAX - 28;
const uint8_t V6[IP_DNS_IPV6_SIZE] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool bounded(const char *text, uint32_t size) { return std::memchr(text, '\0', size) != nullptr; }

void queryName(ipgDnsQueryT *query, const char *name)
{
    query->nameLength = static_cast<uint32_t>(strnlen(name, IP_DNS_QUERY_NAME_MAX));
    std::memcpy(query->name, name, query->nameLength);
    query->name[query->nameLength] = '\0';
}

void answerRead(const uint8_t *data, uint32_t size, ipgDnsQueryT *query)
{
    const uint16_t askedType = query->queryType;
    const uint32_t read = ipgDnsAnswerRead(query, data, size);
    check(bounded(query->exchange, IP_DNS_NAME_SIZE) && bounded(query->owner, IP_DNS_NAME_SIZE));
    if (read == IP_DNS_READ_EXCHANGE)
        check(askedType == IP_DNS_TYPE_MX && query->kind == IP_DNS_KIND_NAME && query->exchange[0] != '\0');
    if (read == IP_DNS_READ_TAKEN) {
        check(bounded(query->result.name, IP_DNS_NAME_SIZE));
        const bool ipv6 = query->result.family == IP_DNS_FAMILY_IPV6;
        check(query->result.status == (ipv6 ? IP_DNS_STATUS_IPV6_OK : IP_DNS_STATUS_IPV4_OK));
        check(query->result.ttl <= 0x7FFFFFFF);
    }
}

void answersRead(const uint8_t *data, uint32_t size, const char *question)
{
    static const struct {
        uint16_t type;
        uint32_t family;
    } forward[] = {{IP_DNS_TYPE_A, IP_DNS_FAMILY_IPV4},
                   {IP_DNS_TYPE_MX, IP_DNS_FAMILY_IPV4},
                   {IP_DNS_TYPE_AAAA, IP_DNS_FAMILY_IPV6}};
    for (const auto &shape : forward) {
        ipgDnsQueryT query{};
        query.kind = IP_DNS_KIND_NAME;
        query.queryType = shape.type;
        query.askedType = shape.type;
        query.result.family = shape.family;
        queryName(&query, question);
        answerRead(data, size, &query);
    }
    // Reverse: the address the question names, else any.
    uint32_t address = 0xC6120310;
    ipgDnsArpaToAddr(question, &address);
    ipgDnsQueryT reverse{};
    reverse.kind = IP_DNS_KIND_REVERSE;
    reverse.queryType = IP_DNS_TYPE_PTR;
    reverse.result.family = IP_DNS_FAMILY_IPV4;
    reverse.nameLength = 4;
    for (int i = 0; i < 4; ++i)
        reverse.name[i] = static_cast<uint8_t>(address >> (24 - 8 * i));
    answerRead(data, size, &reverse);
    reverse = ipgDnsQueryT{};
    reverse.kind = IP_DNS_KIND_REVERSE;
    reverse.queryType = IP_DNS_TYPE_PTR;
    reverse.result.family = IP_DNS_FAMILY_IPV6;
    reverse.nameLength = IP_DNS_IPV6_SIZE;
    std::memcpy(reverse.name, V6, IP_DNS_IPV6_SIZE);
    answerRead(data, size, &reverse);
}

void relayQueryParse(const uint8_t *data, uint32_t size)
{
    if (size > RELAY_DATA_MAX)
        return;
    uint8_t packet[IP_DNS_RELAY_QUERY_MAX] = {0x45, 0, 0, 0, 0, 0, 0, 0, 64, 17, 0, 0, 198, 18, 1, 10, 198, 18, 1, 1};
    const uint32_t udpLength = 8 + size;
    const uint32_t total = 20 + udpLength;
    packet[2] = static_cast<uint8_t>(total >> 8);
    packet[3] = static_cast<uint8_t>(total);
    packet[20] = 0x9C;
    packet[21] = 0x40;
    packet[23] = 53;
    packet[24] = static_cast<uint8_t>(udpLength >> 8);
    packet[25] = static_cast<uint8_t>(udpLength);
    std::memcpy(packet + 28, data, size);
    ipDnsRequestT request{};
    char name[IP_DNS_NAME_SIZE];
    if (ipgDnsQueryParse(packet, &request, name) == 0)
        return;
    check(request.name == name && std::strlen(name) <= IP_DNS_DECODED_NAME_MAX);
    check(request.queryType <= 256 && request.kind == IP_DNS_KIND_NAME);
}

// The relay's own answer for the name: a success reads back as its address.
void relayAnswerRoundTrip(const char *name, uint32_t status)
{
    ipDnsResultT result{};
    result.status = status;
    const bool ipv6 = status >= IP_DNS_STATUS_IPV6_FAILED;
    result.family = ipv6 ? IP_DNS_FAMILY_IPV6 : IP_DNS_FAMILY_IPV4;
    result.ttl = 60;
    result.ipv4 = 0xC6120310;
    std::memcpy(result.ipv6, V6, IP_DNS_IPV6_SIZE);
    std::strcpy(result.name, name);
    uint8_t answer[2 * IP_DNS_NAME_SIZE + 64];
    const uint32_t length = ipgDnsRelayAnswerBuild(&result, 0x1234, IP_DNS_TYPE_A, answer, sizeof answer);
    if (length == 0)
        return;
    check(length <= sizeof answer);
    ipgDnsQueryT query{};
    query.kind = IP_DNS_KIND_NAME;
    query.queryType = ipv6 ? IP_DNS_TYPE_AAAA : IP_DNS_TYPE_A;
    query.result.family = result.family;
    queryName(&query, name);
    const uint32_t read = ipgDnsAnswerRead(&query, answer, length);
    const bool failed = status == IP_DNS_STATUS_IPV4_FAILED || status == IP_DNS_STATUS_IPV6_FAILED;
    if (failed) {
        check(read == IP_DNS_READ_FAILED);
    } else if (std::strlen(name) < IP_DNS_DECODED_NAME_MAX) {
        check(read == IP_DNS_READ_TAKEN);
        check(ipv6 ? std::memcmp(query.result.ipv6, V6, IP_DNS_IPV6_SIZE) == 0 : query.result.ipv4 == result.ipv4);
    }
}

void namesDecode(const uint8_t *data, uint32_t size)
{
    for (uint32_t at = 0; at < size; ++at) {
        char text[IP_DNS_NAME_SIZE];
        if (ipgDnsNameDecode(data, size, at, text, DECODE_SIZE) != 0)
            check(std::strlen(text) <= IP_DNS_DECODED_NAME_MAX);
        char small[8];
        if (ipgDnsNameDecode(data, size, at, small, sizeof small) != 0)
            check(std::strlen(small) <= sizeof small - 2);
        uint32_t next = 0;
        if (ipgDnsNameSkip(data, size, at, &next) != 0)
            check(next > at && next <= size);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 0xFFFF)
        return 0;
    const auto length = static_cast<uint32_t>(size);
    char question[IP_DNS_NAME_SIZE] = "h5.test";
    if (ipgDnsNameDecode(data, length, IP_DNS_HEADER_SIZE, question, DECODE_SIZE) == 0)
        std::strcpy(question, "h5.test");
    answersRead(data, length, question);
    relayQueryParse(data, length);
    const uint32_t status = size > 3 ? data[3] & 3u : 1u;
    relayAnswerRoundTrip(question, status);
    namesDecode(data, length);
    return 0;
}
