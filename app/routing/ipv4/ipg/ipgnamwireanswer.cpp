// Reading a name server's response to one of our queries: the error code,
// the questions (a reverse look-up's must ask for its address), then the
// answer records in order until one is taken and, for a mail-exchanger
// look-up, the additional records of the best exchange. An address record
// counts only when its owner is the name asked or the end of the CNAME
// chain that starts there, so records about other names that a server (or
// a forger) adds are never believed.
#include <cstring>

#include "ipgbytes.h"
#include "ipgnamint.h"
#include "utlstr.h"
#include "utlval.h"

namespace {

constexpr uint32_t DECODE_SIZE_f = IP_DNS_DECODED_NAME_MAX + 2;
constexpr uint32_t RECORD_FIXED_f = 10;    // TYPE, CLASS, TTL, RDLENGTH
constexpr uint32_t QUESTION_TAIL_f = 4;    // QTYPE, QCLASS
constexpr uint32_t MX_PREFERENCE_f = 2;
constexpr uint32_t PREFERENCE_START_f = 65535;
constexpr uint32_t TTL_MAX_f = 0x7FFFFFFF;  // larger values read as 0
constexpr uint32_t IPV4_SIZE_f = 4;

struct readT {
    ipgDnsQueryT *query;
    const uint8_t *message;
    uint32_t length;
    uint32_t at;
    uint32_t ended;          // an undecodable name or a record past the end
    uint32_t ipv6;           // the query asks for an IPv6 address (or name)
    uint32_t bestPreference;
    uint32_t foreign;        // address records of the family asked, refused for their owner
    char question[IP_DNS_NAME_SIZE];  // the name asked, or the reverse name
    char chain[IP_DNS_NAME_SIZE];     // where the CNAME records from it lead
};

struct recordT {
    uint16_t type;
    uint16_t recordClass;
    uint32_t ttl;
    uint32_t dataAt;
    uint32_t dataLength;
};

// Equal names, case aside and a final root "." aside.
bool nameEqual_f(const char *a, const char *b)
{
    size_t aLength = std::strlen(a);
    size_t bLength = std::strlen(b);
    if (aLength > 0 && a[aLength - 1] == '.')
        --aLength;
    if (bLength > 0 && b[bLength - 1] == '.')
        --bLength;
    return aLength == bLength && utlStrNCaseCmp(a, b, static_cast<uint32_t>(aLength)) == 0;
}

// The owner is the name asked or where its CNAME chain has led so far.
bool ownerAsked_f(const readT *read, const char *owner)
{
    return nameEqual_f(owner, read->question) || (read->chain[0] != '\0' && nameEqual_f(owner, read->chain));
}

// A name inside the record's data: decoded, and lying in place within it.
uint32_t dataNameRead_f(const readT *read, const recordT *record, uint32_t position, char *output)
{
    uint32_t next = 0;
    const uint32_t dataEnd = record->dataAt + record->dataLength;
    if (position >= dataEnd || ipgDnsNameSkip(read->message, dataEnd, position, &next) == 0)
        return 0;
    return ipgDnsNameDecode(read->message, read->length, position, output, DECODE_SIZE_f);
}

void questionMake_f(readT *read)
{
    const ipgDnsQueryT *query = read->query;
    if (query->kind == IP_DNS_KIND_REVERSE) {
        ipgDnsReverseNameMake(query->result.family, ipGet32(query->name), query->name, read->question,
                              sizeof read->question);
        return;
    }
    const uint32_t bound = query->nameLength < IP_DNS_QUERY_NAME_MAX ? query->nameLength : IP_DNS_QUERY_NAME_MAX;
    const size_t length = strnlen(reinterpret_cast<const char *>(query->name), bound);
    std::memcpy(read->question, query->name, length);
    read->question[length] = '\0';
}

// A reverse look-up's question must name the address asked.
bool questionMatches_f(const readT *read, const char *name)
{
    if (read->ipv6 != 0)
        return nameEqual_f(name, read->question);
    uint32_t address = 0;
    return ipgDnsArpaToAddr(name, &address) != 0 && address == ipGet32(read->query->name);
}

uint32_t questionsSkip_f(readT *read, uint32_t count)
{
    const bool reverse = read->query->kind == IP_DNS_KIND_REVERSE;
    for (uint32_t i = 0; i < count; ++i) {
        if (reverse) {
            char name[IP_DNS_NAME_SIZE];
            if (ipgDnsNameDecode(read->message, read->length, read->at, name, DECODE_SIZE_f) == 0 ||
                !questionMatches_f(read, name))
                return 0;
        }
        uint32_t next = 0;
        if (ipgDnsNameSkip(read->message, read->length, read->at, &next) == 0 ||
            next + QUESTION_TAIL_f > read->length)
            return 0;
        read->at = next + QUESTION_TAIL_f;
    }
    return 1;
}

// The next record: its owner into the query's work area, its fixed fields,
// its data within the message. 0 ends the usable message.
uint32_t recordRead_f(readT *read, recordT *record)
{
    uint32_t next = 0;
    if (ipgDnsNameDecode(read->message, read->length, read->at, read->query->owner, DECODE_SIZE_f) == 0 ||
        ipgDnsNameSkip(read->message, read->length, read->at, &next) == 0 ||
        next + RECORD_FIXED_f > read->length)
        return 0;
    const uint8_t *fixed = read->message + next;
    record->type = ipGet16(fixed);
    record->recordClass = ipGet16(fixed + 2);
    record->ttl = ipGet32(fixed + 4);
    if (record->ttl > TTL_MAX_f)
        record->ttl = 0;
    record->dataLength = ipGet16(fixed + 8);
    record->dataAt = next + RECORD_FIXED_f;
    if (record->dataLength > read->length - record->dataAt)
        return 0;
    read->at = record->dataAt + record->dataLength;
    return 1;
}

void take_f(readT *read, uint32_t status, uint32_t ttl, const char *name)
{
    ipDnsResultT *result = &read->query->result;
    result->status = status;
    result->ttl = ttl;
    const size_t length = strnlen(name, IP_DNS_NAME_SIZE - 1);
    std::memcpy(result->name, name, length);
    result->name[length] = '\0';
}

void cnameFollow_f(readT *read, const recordT *record)
{
    char target[IP_DNS_NAME_SIZE];
    if (ownerAsked_f(read, read->query->owner) && dataNameRead_f(read, record, record->dataAt, target) != 0)
        std::memcpy(read->chain, target, sizeof target);
}

// A better exchange becomes the best; one written as an address is the
// answer at once.
uint32_t exchangeRead_f(readT *read, const recordT *record)
{
    if (record->dataLength <= MX_PREFERENCE_f || !ownerAsked_f(read, read->query->owner))
        return 0;
    const uint32_t preference = ipGet16(read->message + record->dataAt);
    char exchange[IP_DNS_NAME_SIZE];
    if (preference >= read->bestPreference ||
        dataNameRead_f(read, record, record->dataAt + MX_PREFERENCE_f, exchange) == 0 || exchange[0] == '\0')
        return 0;
    read->bestPreference = preference;
    std::memcpy(read->query->exchange, exchange, sizeof exchange);
    uint8_t bytes[IPV4_SIZE_f];
    if (utlCmdIpv4TextGet(exchange, bytes) == 0)
        return 0;
    read->query->result.ipv4 = ipGet32(bytes);
    take_f(read, IP_DNS_STATUS_IPV4_OK, record->ttl, "");
    return 1;
}

// Whose address records a look-up believes: a mail-exchanger look-up only
// the best exchange's (an IPv6 one also naming the domain asked), every
// other one the name asked or its CNAME target.
bool addressOwnerOk_f(const readT *read, uint32_t ipv6)
{
    const char *owner = read->query->owner;
    if (read->query->queryType != IP_DNS_TYPE_MX)
        return ownerAsked_f(read, owner);
    if (read->query->exchange[0] == '\0' || !nameEqual_f(owner, read->query->exchange))
        return false;
    return ipv6 == 0 || utlStrCaseStr(owner, read->question) != nullptr;
}

uint32_t addressRead_f(readT *read, const recordT *record)
{
    const uint8_t *data = read->message + record->dataAt;
    if (record->type == IP_DNS_TYPE_A) {
        if (read->ipv6 != 0 || record->dataLength != IPV4_SIZE_f)
            return 0;
        if (!addressOwnerOk_f(read, 0)) {
            ++read->foreign;
            return 0;
        }
        read->query->result.ipv4 = ipGet32(data);
        take_f(read, IP_DNS_STATUS_IPV4_OK, record->ttl, read->query->owner);
        return 1;
    }
    if (read->ipv6 == 0 || record->dataLength != IP_DNS_IPV6_SIZE || utlMemIsAll(data, 0, IP_DNS_IPV6_SIZE) != 0)
        return 0;
    if (!addressOwnerOk_f(read, 1)) {
        ++read->foreign;
        return 0;
    }
    std::memcpy(read->query->result.ipv6, data, IP_DNS_IPV6_SIZE);
    take_f(read, IP_DNS_STATUS_IPV6_OK, record->ttl, read->query->owner);
    return 1;
}

uint32_t pointerRead_f(readT *read, const recordT *record)
{
    char target[IP_DNS_NAME_SIZE];
    if (!ownerAsked_f(read, read->query->owner) || dataNameRead_f(read, record, record->dataAt, target) == 0)
        return 0;
    ipDnsResultT *result = &read->query->result;
    if (read->ipv6 != 0) {
        std::memcpy(result->ipv6, read->query->name, IP_DNS_IPV6_SIZE);
        take_f(read, IP_DNS_STATUS_IPV6_OK, record->ttl, target);
    } else {
        result->ipv4 = ipGet32(read->query->name);
        take_f(read, IP_DNS_STATUS_IPV4_OK, record->ttl, target);
    }
    return 1;
}

// One record of the answer section: 1 when it gives the answer.
uint32_t answerUse_f(readT *read, const recordT *record)
{
    const bool reverse = read->query->kind == IP_DNS_KIND_REVERSE;
    switch (record->type) {
    case IP_DNS_TYPE_CNAME:
        cnameFollow_f(read, record);
        return 0;
    case IP_DNS_TYPE_MX:
        return !reverse && read->query->queryType == IP_DNS_TYPE_MX ? exchangeRead_f(read, record) : 0;
    case IP_DNS_TYPE_PTR:
        return reverse ? pointerRead_f(read, record) : 0;
    case IP_DNS_TYPE_A:
    case IP_DNS_TYPE_AAAA:
        return !reverse && record->recordClass == IP_DNS_CLASS_IN ? addressRead_f(read, record) : 0;
    default:
        return 0;
    }
}

// Reads count records, each used as an answer record when use is set: 1
// as soon as one gives the answer, else 0 with the position after them
// (or the message ended).
uint32_t recordsRead_f(readT *read, uint32_t count, bool use)
{
    for (uint32_t i = 0; i < count && read->ended == 0; ++i) {
        recordT record{};
        if (recordRead_f(read, &record) == 0) {
            read->ended = 1;
            return 0;
        }
        if (use && answerUse_f(read, &record) != 0)
            return 1;
    }
    return 0;
}

// The additional section of a mail-exchanger answer: address records of
// the best exchange only.
uint32_t additionalRead_f(readT *read, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        recordT record{};
        if (recordRead_f(read, &record) == 0) {
            read->ended = 1;
            return 0;
        }
        if ((record.type == IP_DNS_TYPE_A || record.type == IP_DNS_TYPE_AAAA) &&
            record.recordClass == IP_DNS_CLASS_IN && addressRead_f(read, &record) != 0)
            return 1;
    }
    return 0;
}

}  // namespace

uint32_t ipgDnsAnswerRead(ipgDnsQueryT *query, const uint8_t *message, uint32_t length)
{
    if (length < IP_DNS_HEADER_SIZE)
        return IP_DNS_READ_FAILED;
    const uint16_t flags = ipGet16(message + 2);
    if ((flags & IP_DNS_FLAG_QR) == 0 || (flags & IP_DNS_FLAGS_RCODE) != 0)
        return IP_DNS_READ_FAILED;
    readT read{};
    read.query = query;
    read.message = message;
    read.length = length;
    read.at = IP_DNS_HEADER_SIZE;
    read.ipv6 = query->result.family == IP_DNS_FAMILY_IPV6 ? 1 : 0;
    read.bestPreference = PREFERENCE_START_f;
    query->exchange[0] = '\0';
    questionMake_f(&read);
    if (questionsSkip_f(&read, ipGet16(message + 4)) == 0)
        return IP_DNS_READ_FAILED;
    if (recordsRead_f(&read, ipGet16(message + 6), true) != 0)
        return IP_DNS_READ_TAKEN;
    const bool mailExchange = query->kind != IP_DNS_KIND_REVERSE && query->queryType == IP_DNS_TYPE_MX;
    if (!mailExchange)
        return read.foreign != 0 ? IP_DNS_READ_FOREIGN : IP_DNS_READ_FAILED;
    if (read.ended == 0 && query->exchange[0] != '\0') {
        recordsRead_f(&read, ipGet16(message + 8), false);
        if (read.ended == 0 && additionalRead_f(&read, ipGet16(message + 10)) != 0)
            return IP_DNS_READ_TAKEN;
    }
    return query->exchange[0] != '\0' ? IP_DNS_READ_EXCHANGE : IP_DNS_READ_FAILED;
}
