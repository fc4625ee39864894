// The NEW router log protocol's message block: the tag-length-value
// elements of a record or of an acknowledgement, the scrambler, the
// checksum and the password digest.
#include <algorithm>
#include <array>
#include <cstring>

#include "logint.h"
#include "utlmd5.h"
#include "utlstr.h"

namespace {

constexpr uint8_t BLOCK_FIRST = 0;
constexpr uint8_t BLOCK_VERSION = 1;
constexpr uint32_t BLOCK_HEADER_SIZE = 3;
constexpr uint32_t ELEMENT_HEADER_SIZE = 2;
constexpr uint32_t SOURCE_CHARS_MAX = 31;  // the source file travels with at most 31 characters

enum logTagT : uint8_t {
    TAG_MESSAGE_ID = 1,
    TAG_SEVERITY = 2,
    TAG_DATE = 3,
    TAG_TIME = 4,
    TAG_ORIGIN = 5,
    TAG_MODULE = 6,
    TAG_TYPE = 7,
    TAG_SUBTYPE = 8,
    TAG_SOURCE = 9,
    TAG_LINE = 10,
    TAG_REFERENCE = 11,
    TAG_TEXT = 12,
    TAG_DEFINITION = 13,
    TAG_SEQUENCE = 14,
    TAG_DEVICE = 15,
    TAG_ACK_MESSAGE_ID = 240,
    TAG_ACK_TIME = 241,
    TAG_ACK_TYPE = 242,
    TAG_ACK_SUBTYPE = 243,
    TAG_ACK_DEFINITION = 244,
    TAG_ACK_SEQUENCE = 245,
};

// The lengths a tag allows: exactly `length` for a number, 1..length for a
// NUL-ended text.
struct tagRuleT {
    uint8_t tag;
    uint8_t kind;
    uint8_t length;
    bool text;
};
constexpr std::array<tagRuleT, 21> tagRules_f{{
    {TAG_MESSAGE_ID, LOG_ROUTER_KIND_MESSAGE, 4, false},
    {TAG_SEVERITY, LOG_ROUTER_KIND_MESSAGE, 2, false},
    {TAG_DATE, LOG_ROUTER_KIND_MESSAGE, 2, false},
    {TAG_TIME, LOG_ROUTER_KIND_MESSAGE, 4, false},
    {TAG_ORIGIN, LOG_ROUTER_KIND_MESSAGE, 4, false},
    {TAG_MODULE, LOG_ROUTER_KIND_MESSAGE, 1, false},
    {TAG_TYPE, LOG_ROUTER_KIND_MESSAGE, 2, false},
    {TAG_SUBTYPE, LOG_ROUTER_KIND_MESSAGE, 2, false},
    {TAG_SOURCE, LOG_ROUTER_KIND_MESSAGE, SOURCE_CHARS_MAX + 1, true},
    {TAG_LINE, LOG_ROUTER_KIND_MESSAGE, 2, false},
    {TAG_REFERENCE, LOG_ROUTER_KIND_MESSAGE, LOG_RECORD_REFERENCE_SIZE, true},
    {TAG_TEXT, LOG_ROUTER_KIND_MESSAGE, LOG_RECORD_TEXT_SIZE, true},
    {TAG_DEFINITION, LOG_ROUTER_KIND_MESSAGE, 4, false},
    {TAG_SEQUENCE, LOG_ROUTER_KIND_MESSAGE, 4, false},
    {TAG_DEVICE, LOG_ROUTER_KIND_MESSAGE, 4, false},
    {TAG_ACK_MESSAGE_ID, LOG_ROUTER_KIND_ACK, 4, false},
    {TAG_ACK_TIME, LOG_ROUTER_KIND_ACK, 4, false},
    {TAG_ACK_TYPE, LOG_ROUTER_KIND_ACK, 2, false},
    {TAG_ACK_SUBTYPE, LOG_ROUTER_KIND_ACK, 2, false},
    {TAG_ACK_DEFINITION, LOG_ROUTER_KIND_ACK, 4, false},
    {TAG_ACK_SEQUENCE, LOG_ROUTER_KIND_ACK, 4, false},
}};

bool tagAllows_f(uint8_t kind, uint8_t tag, uint8_t length)
{
    for (const tagRuleT &rule : tagRules_f) {
        if (rule.tag == tag && rule.kind == kind)
            return rule.text ? length >= 1 && length <= rule.length : length == rule.length;
    }
    return false;
}

// Appends elements to a block, refusing any that would pass its end.
struct blockWriterT {
    std::span<uint8_t> block;
    uint32_t used;
    bool full;
};

uint8_t *elementStart_f(blockWriterT *writer, uint8_t tag, uint32_t length)
{
    if (writer->full || writer->used + ELEMENT_HEADER_SIZE + length > writer->block.size()) {
        writer->full = true;
        return nullptr;
    }
    uint8_t *at = writer->block.data() + writer->used;
    at[0] = tag;
    at[1] = static_cast<uint8_t>(length);
    writer->used += ELEMENT_HEADER_SIZE + length;
    return at + ELEMENT_HEADER_SIZE;
}

void putU32_f(blockWriterT *writer, uint8_t tag, uint32_t value)
{
    if (uint8_t *at = elementStart_f(writer, tag, 4); at != nullptr)
        utlBytesPutU32(at, value);
}

void putU16_f(blockWriterT *writer, uint8_t tag, uint16_t value)
{
    if (uint8_t *at = elementStart_f(writer, tag, 2); at != nullptr)
        utlBytesPutU16(at, value);
}

// A text with its NUL, at most `chars` characters of it; nothing when empty.
void putText_f(blockWriterT *writer, uint8_t tag, const char *text, size_t size, uint32_t chars)
{
    const auto length = static_cast<uint32_t>(std::min<size_t>(strnlen(text, size), chars));
    if (length == 0)
        return;
    if (uint8_t *at = elementStart_f(writer, tag, length + 1); at != nullptr) {
        std::memcpy(at, text, length);
        at[length] = 0;
    }
}

uint32_t blockStart_f(blockWriterT *writer, uint8_t kind)
{
    if (writer->block.size() < BLOCK_HEADER_SIZE)
        return 0;
    writer->block[0] = BLOCK_FIRST;
    writer->block[1] = BLOCK_VERSION;
    writer->block[2] = kind;
    writer->used = BLOCK_HEADER_SIZE;
    return 1;
}

uint32_t readU32_f(const uint8_t *at)
{
    uint32_t value = 0;
    utlBytesGetU32(at, &value);
    return value;
}

uint16_t readU16_f(const uint8_t *at)
{
    uint16_t value = 0;
    utlBytesGetU16(at, &value);
    return value;
}

// A received text: at most the field's size less one, ending at its NUL.
template <size_t N>
void textTake_f(char (&field)[N], const uint8_t *value, uint8_t length)
{
    const size_t kept = std::min<size_t>(length, N - 1);
    std::memcpy(field, value, kept);
    field[kept] = '\0';
}

void recordElement_f(logRecordT *record, uint32_t *definition, uint32_t *sequence, uint8_t tag,
                     const uint8_t *value, uint8_t length)
{
    switch (tag) {
    case TAG_MESSAGE_ID: record->messageId = static_cast<uint16_t>(readU32_f(value)); break;
    case TAG_SEVERITY: record->severity = readU16_f(value); break;
    case TAG_DATE: record->date = readU16_f(value); break;
    case TAG_TIME: record->timeOfDay = readU32_f(value); break;
    case TAG_ORIGIN: record->origin = readU32_f(value); break;
    case TAG_MODULE: record->module = value[0]; break;
    case TAG_TYPE: record->type = readU16_f(value); break;
    case TAG_SUBTYPE: record->subtype = readU16_f(value); break;
    case TAG_SOURCE: textTake_f(record->sourceFile, value, length); break;
    case TAG_LINE: record->line = readU16_f(value); break;
    case TAG_REFERENCE: textTake_f(record->reference, value, length); break;
    case TAG_TEXT: textTake_f(record->text, value, length); break;
    case TAG_DEFINITION: *definition = readU32_f(value); break;
    case TAG_SEQUENCE: *sequence = readU32_f(value); break;
    default: record->device = readU32_f(value); break;  // TAG_DEVICE
    }
}

void ackElement_f(logRouterAckBodyT *ack, uint8_t tag, const uint8_t *value)
{
    switch (tag) {
    case TAG_ACK_MESSAGE_ID: ack->messageId = readU32_f(value); break;
    case TAG_ACK_TIME: ack->timeOfDay = readU32_f(value); break;
    case TAG_ACK_TYPE: ack->type = readU16_f(value); break;
    case TAG_ACK_SUBTYPE: ack->subtype = readU16_f(value); break;
    case TAG_ACK_DEFINITION: ack->definition = readU32_f(value); break;
    default: ack->sequence = readU32_f(value); break;  // TAG_ACK_SEQUENCE
    }
}

}  // namespace

void logRouterScramble(std::span<uint8_t> block, uint8_t seed)
{
    uint32_t key = seed;
    for (uint8_t &byte : block) {
        byte ^= static_cast<uint8_t>(key);
        key = 2 * key + (key >> 7) + 1;
    }
}

uint32_t logRouterChecksum(std::span<const uint8_t> block)
{
    uint32_t sum = 0;
    for (const uint8_t byte : block) {
        const uint32_t t = sum + byte;
        sum = 2 * t;
        if (sum <= t)
            sum += 1;
    }
    return sum;
}

void logRouterDigest(uint32_t destination, uint32_t checksum, const char *password,
                     std::span<uint8_t, LOG_ROUTER_DIGEST_SIZE> digest)
{
    std::fill(digest.begin(), digest.end(), 0);
    if (password == nullptr || password[0] == '\0')
        return;
    std::array<uint8_t, 8 + LOG_ROUTER_DIGEST_SIZE> input{};
    utlBytesPutU32(input.data(), destination);
    utlBytesPutU32(input.data() + 4, checksum);
    std::memcpy(input.data() + 8, password, strnlen(password, LOG_ROUTER_DIGEST_SIZE));
    utlMd5CtxT context{};
    utlMd5Init(&context);
    utlMd5Update(&context, input.data(), static_cast<uint32_t>(input.size()));
    uint8_t result[UTL_MD5_DIGEST_SIZE];
    utlMd5Final(result, &context);
    std::copy(std::begin(result), std::end(result), digest.begin());
}

uint32_t logRouterBlockEncodeRecord(const logRecordT *record, uint32_t definition, uint32_t sequence,
                                    std::span<uint8_t> block)
{
    blockWriterT writer{block, 0, false};
    if (blockStart_f(&writer, LOG_ROUTER_KIND_MESSAGE) == 0)
        return 0;
    putU32_f(&writer, TAG_MESSAGE_ID, record->messageId);
    putU16_f(&writer, TAG_SEVERITY, record->severity);
    putU16_f(&writer, TAG_DATE, record->date);
    putU32_f(&writer, TAG_TIME, record->timeOfDay);
    if (record->origin != 0)
        putU32_f(&writer, TAG_ORIGIN, record->origin);
    if (uint8_t *at = elementStart_f(&writer, TAG_MODULE, 1); at != nullptr)
        at[0] = static_cast<uint8_t>(record->module);
    putU16_f(&writer, TAG_TYPE, record->type);
    putU16_f(&writer, TAG_SUBTYPE, record->subtype);
    putText_f(&writer, TAG_SOURCE, record->sourceFile, sizeof(record->sourceFile), SOURCE_CHARS_MAX);
    if (record->line != 0)
        putU16_f(&writer, TAG_LINE, record->line);
    putText_f(&writer, TAG_REFERENCE, record->reference, sizeof(record->reference), LOG_RECORD_REFERENCE_SIZE - 1);
    putText_f(&writer, TAG_TEXT, record->text, sizeof(record->text), LOG_RECORD_TEXT_SIZE - 1);
    putU32_f(&writer, TAG_DEFINITION, definition);
    putU32_f(&writer, TAG_SEQUENCE, sequence);
    putU32_f(&writer, TAG_DEVICE, record->device);
    return writer.full ? 0 : writer.used;
}

uint32_t logRouterBlockEncodeAck(const logRouterAckBodyT *ack, std::span<uint8_t> block)
{
    blockWriterT writer{block, 0, false};
    if (blockStart_f(&writer, LOG_ROUTER_KIND_ACK) == 0)
        return 0;
    putU32_f(&writer, TAG_ACK_MESSAGE_ID, ack->messageId);
    putU32_f(&writer, TAG_ACK_TIME, ack->timeOfDay);
    putU16_f(&writer, TAG_ACK_TYPE, ack->type);
    putU16_f(&writer, TAG_ACK_SUBTYPE, ack->subtype);
    putU32_f(&writer, TAG_ACK_DEFINITION, ack->definition);
    putU32_f(&writer, TAG_ACK_SEQUENCE, ack->sequence);
    return writer.full ? 0 : writer.used;
}

uint32_t logRouterBlockDecode(std::span<const uint8_t> block, uint8_t *kind, logRecordT *record,
                              logRouterAckBodyT *ack)
{
    if (block.size() < BLOCK_HEADER_SIZE || block[0] != BLOCK_FIRST || block[1] != BLOCK_VERSION)
        return 0;
    *kind = block[2];
    if (*kind != LOG_ROUTER_KIND_MESSAGE && *kind != LOG_ROUTER_KIND_ACK)
        return 0;
    *record = {};
    *ack = {};
    uint32_t definition = 0;
    uint32_t sequence = 0;
    size_t at = BLOCK_HEADER_SIZE;
    while (at < block.size()) {
        if (block.size() - at < ELEMENT_HEADER_SIZE)
            return 0;
        const uint8_t tag = block[at];
        const uint8_t length = block[at + 1];
        at += ELEMENT_HEADER_SIZE;
        if (!tagAllows_f(*kind, tag, length) || block.size() - at < length)
            return 0;
        if (*kind == LOG_ROUTER_KIND_MESSAGE)
            recordElement_f(record, &definition, &sequence, tag, block.data() + at, length);
        else
            ackElement_f(ack, tag, block.data() + at);
        at += length;
    }
    if (*kind == LOG_ROUTER_KIND_MESSAGE)
        *ack = {record->messageId, record->timeOfDay, record->type, record->subtype, definition, sequence};
    return 1;
}
