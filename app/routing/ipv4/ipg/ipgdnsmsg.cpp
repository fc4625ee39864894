// Name-server messages: a query of one question with recursion desired,
// and the reading of its answer, every offset checked against the datagram
// and compression pointers followed a bounded number of times.
#include <cstring>
#include <strings.h>

#include "ipgnam.h"

namespace {

constexpr uint32_t HEADER_SIZE_f = 12;
constexpr uint32_t LABEL_MAX_f = 63;
constexpr uint32_t POINTER_JUMPS_MAX_f = 16;
constexpr uint16_t CLASS_IN_f = 1;
constexpr uint16_t FLAG_RESPONSE_f = 0x8000;
constexpr uint16_t FLAG_RECURSION_DESIRED_f = 0x0100;

uint16_t get16_f(const uint8_t *at) { return static_cast<uint16_t>(at[0] << 8 | at[1]); }

void put16_f(uint8_t *at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

// Reads the name at *offset into text (dotted, no final dot): 1 and *offset
// past the name where it lies in place, else 0.
uint32_t nameRead_f(const uint8_t *data, size_t length, size_t *offset, char (&text)[IP_DNS_NAME_MAX + 1])
{
    size_t at = *offset;
    size_t after = 0;  // where the name ends in place, once a pointer was followed
    size_t used = 0;
    uint32_t jumps = 0;
    text[0] = '\0';
    for (;;) {
        if (at >= length)
            return 0;
        const uint8_t octet = data[at];
        if ((octet & 0xC0) == 0xC0) {
            if (at + 1 >= length || ++jumps > POINTER_JUMPS_MAX_f)
                return 0;
            if (after == 0)
                after = at + 2;
            at = static_cast<size_t>(octet & 0x3F) << 8 | data[at + 1];
            continue;
        }
        if ((octet & 0xC0) != 0)
            return 0;
        if (octet == 0) {
            *offset = after != 0 ? after : at + 1;
            text[used] = '\0';
            return 1;
        }
        if (at + 1 + octet > length || used + octet + (used != 0 ? 1 : 0) > IP_DNS_NAME_MAX)
            return 0;
        if (used != 0)
            text[used++] = '.';
        std::memcpy(text + used, data + at + 1, octet);
        used += octet;
        at += 1 + octet;
    }
}

}  // namespace

uint32_t ipDnsQueryBuild(uint8_t *buffer, size_t size, uint16_t id, const char *name, uint32_t queryType)
{
    const size_t nameLength = name != nullptr ? std::strlen(name) : 0;
    if (nameLength == 0 || nameLength > IP_DNS_NAME_MAX || name[nameLength - 1] == '.' ||
        size < HEADER_SIZE_f + nameLength + 2 + 4)
        return 0;
    std::memset(buffer, 0, HEADER_SIZE_f);
    put16_f(buffer, id);
    put16_f(buffer + 2, FLAG_RECURSION_DESIRED_f);
    put16_f(buffer + 4, 1);
    size_t at = HEADER_SIZE_f;
    const char *label = name;
    while (*label != '\0') {
        const char *end = std::strchr(label, '.');
        const size_t labelLength = end != nullptr ? static_cast<size_t>(end - label) : std::strlen(label);
        if (labelLength == 0 || labelLength > LABEL_MAX_f)
            return 0;
        buffer[at++] = static_cast<uint8_t>(labelLength);
        std::memcpy(buffer + at, label, labelLength);
        at += labelLength;
        label += labelLength + (end != nullptr ? 1 : 0);
    }
    buffer[at++] = 0;
    put16_f(buffer + at, static_cast<uint16_t>(queryType));
    put16_f(buffer + at + 2, CLASS_IN_f);
    return static_cast<uint32_t>(at + 4);
}

uint32_t ipDnsAnswerParse(const uint8_t *data, size_t length, uint16_t id, const char *name, uint32_t queryType,
                          ipDnsAnswerT *answer)
{
    *answer = {};
    if (length < HEADER_SIZE_f || get16_f(data) != id || (get16_f(data + 2) & FLAG_RESPONSE_f) == 0 ||
        get16_f(data + 4) != 1)
        return 0;
    answer->rcode = data[3] & 0x0F;
    size_t at = HEADER_SIZE_f;
    char owner[IP_DNS_NAME_MAX + 1];
    if (nameRead_f(data, length, &at, owner) == 0 || at + 4 > length || strcasecmp(owner, name) != 0 ||
        get16_f(data + at) != queryType || get16_f(data + at + 2) != CLASS_IN_f)
        return 0;
    at += 4;
    // Answer, authority and additional records alike: the A records are
    // matched to the exchange once all are read.
    const uint32_t records = static_cast<uint32_t>(get16_f(data + 6)) + get16_f(data + 8) + get16_f(data + 10);
    const uint32_t answers = get16_f(data + 6);
    uint32_t bestPreference = 0x10000;
    struct addressT {
        size_t ownerAt;
        uint32_t address;
    };
    addressT found[32];
    uint32_t foundCount = 0;
    for (uint32_t r = 0; r < records; ++r) {
        const size_t ownerAt = at;
        if (nameRead_f(data, length, &at, owner) == 0 || at + 10 > length)
            return 0;
        const uint16_t type = get16_f(data + at);
        const uint16_t recordClass = get16_f(data + at + 2);
        const uint16_t dataLength = get16_f(data + at + 8);
        at += 10;
        if (at + dataLength > length)
            return 0;
        if (recordClass == CLASS_IN_f && type == IP_DNS_TYPE_A && dataLength == 4) {
            const uint32_t address = static_cast<uint32_t>(get16_f(data + at)) << 16 | get16_f(data + at + 2);
            if (r < answers && answer->address == 0)
                answer->address = address;
            if (foundCount < sizeof found / sizeof found[0])
                found[foundCount++] = {ownerAt, address};
        } else if (recordClass == CLASS_IN_f && type == IP_DNS_TYPE_MX && r < answers && dataLength >= 3) {
            const uint16_t preference = get16_f(data + at);
            size_t exchangeAt = at + 2;
            char exchange[IP_DNS_NAME_MAX + 1];
            if (nameRead_f(data, at + dataLength, &exchangeAt, exchange) == 0)
                return 0;
            if (preference < bestPreference && exchange[0] != '\0') {
                bestPreference = preference;
                answer->hasExchange = 1;
                std::memcpy(answer->exchange, exchange, sizeof exchange);
            }
        }
        at += dataLength;
    }
    if (answer->hasExchange != 0) {
        for (uint32_t f = 0; f < foundCount && answer->exchangeAddress == 0; ++f) {
            size_t ownerAt = found[f].ownerAt;
            if (nameRead_f(data, length, &ownerAt, owner) != 0 && strcasecmp(owner, answer->exchange) == 0)
                answer->exchangeAddress = found[f].address;
        }
    }
    return 1;
}
