// The stored image of a log record: 248 bytes, multi-byte fields big-endian,
// the same in RAM stores, in NVS and in the router log protocol's copies.
#include "logint.h"

#include <algorithm>
#include <cstring>

#include "utl_wire.h"

namespace {

// Field offsets of the image; bytes 0-3 are reserved and zero.
constexpr uint32_t AT_ORIGIN = 4;
constexpr uint32_t AT_TIME = 8;
constexpr uint32_t AT_DEVICE = 12;
constexpr uint32_t AT_MESSAGE_ID = 16;
constexpr uint32_t AT_SEVERITY = 18;
constexpr uint32_t AT_DATE = 20;
constexpr uint32_t AT_TYPE = 22;
constexpr uint32_t AT_SUBTYPE = 24;
constexpr uint32_t AT_LINE = 26;
constexpr uint32_t AT_MODULE = 28;
constexpr uint32_t AT_SOURCE = 30;
constexpr uint32_t AT_REFERENCE = AT_SOURCE + LOG_RECORD_SOURCE_SIZE;
constexpr uint32_t AT_TEXT = AT_REFERENCE + LOG_RECORD_REFERENCE_SIZE;
static_assert(AT_TEXT + LOG_RECORD_TEXT_SIZE + 2 + 16 == LOG_RECORD_SIZE);

constexpr uint32_t SECONDS_PER_DAY = 86400;
constexpr uint32_t MONTHS_PER_YEAR = 12;

// Copies a text field up to its NUL into the zeroed image; the field's last
// byte stays the NUL.
void textPut_f(uint8_t *at, const char *text, uint32_t size)
{
    std::memcpy(at, text, strnlen(text, size - 1));
}

void textGet_f(char *text, const uint8_t *at, uint32_t size)
{
    std::memcpy(text, at, size);
    text[size - 1] = '\0';
}

}  // namespace

void logRecordEncode(const logRecordT *record, std::span<uint8_t, LOG_RECORD_SIZE> image)
{
    uint8_t *at = image.data();
    std::fill(image.begin(), image.end(), 0);
    UtlWirePutU32(at + AT_ORIGIN, record->origin);
    UtlWirePutU32(at + AT_TIME, record->timeOfDay);
    UtlWirePutU32(at + AT_DEVICE, record->device);
    UtlWirePutU16(at + AT_MESSAGE_ID, record->messageId);
    UtlWirePutU16(at + AT_SEVERITY, record->severity);
    UtlWirePutU16(at + AT_DATE, record->date);
    UtlWirePutU16(at + AT_TYPE, record->type);
    UtlWirePutU16(at + AT_SUBTYPE, record->subtype);
    UtlWirePutU16(at + AT_LINE, record->line);
    UtlWirePutU16(at + AT_MODULE, record->module);
    textPut_f(at + AT_SOURCE, record->sourceFile, LOG_RECORD_SOURCE_SIZE);
    textPut_f(at + AT_REFERENCE, record->reference, LOG_RECORD_REFERENCE_SIZE);
    textPut_f(at + AT_TEXT, record->text, LOG_RECORD_TEXT_SIZE);
}

bool logRecordDecode(std::span<const uint8_t, LOG_RECORD_SIZE> image, logRecordT *record)
{
    const uint8_t *at = image.data();
    *record = logRecordT{};
    record->origin = UtlWireGetU32(at + AT_ORIGIN);
    record->timeOfDay = UtlWireGetU32(at + AT_TIME);
    record->device = UtlWireGetU32(at + AT_DEVICE);
    record->messageId = UtlWireGetU16(at + AT_MESSAGE_ID);
    record->severity = UtlWireGetU16(at + AT_SEVERITY);
    record->date = UtlWireGetU16(at + AT_DATE);
    record->type = UtlWireGetU16(at + AT_TYPE);
    record->subtype = UtlWireGetU16(at + AT_SUBTYPE);
    record->line = UtlWireGetU16(at + AT_LINE);
    record->module = UtlWireGetU16(at + AT_MODULE);
    textGet_f(record->sourceFile, at + AT_SOURCE, LOG_RECORD_SOURCE_SIZE);
    textGet_f(record->reference, at + AT_REFERENCE, LOG_RECORD_REFERENCE_SIZE);
    textGet_f(record->text, at + AT_TEXT, LOG_RECORD_TEXT_SIZE);
    // A record always has a time of day and a calendar date.
    const uint32_t day = logDateDay(record->date);
    const uint32_t month = logDateMonth(record->date);
    return record->timeOfDay < SECONDS_PER_DAY && day != 0 && month >= 1 && month <= MONTHS_PER_YEAR;
}
