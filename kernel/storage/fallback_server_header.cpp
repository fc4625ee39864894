// The image's 64-byte header at the start of the fallback area's data: its
// byte image, reading and writing it, and the date of a write.
#include <cstring>

#include "drflsmtd.h"
#include "fallback_server_int.h"
#include "time_interface.h"
#include "utl_string.h"

namespace {

// Field offsets and sizes of the header image.
constexpr uint32_t AT_MAGIC = 0;
constexpr uint32_t AT_LENGTH = 4;
constexpr uint32_t AT_VERSION = 6;
constexpr uint32_t AT_SIZE = 8;
constexpr uint32_t AT_CRC = 12;
constexpr uint32_t AT_NAME = 16;
constexpr uint32_t AT_YEAR = 48;
constexpr uint32_t AT_MONTH = 50;
constexpr uint32_t AT_DAY = 51;
constexpr uint32_t AT_HOUR = 52;
constexpr uint32_t AT_MINUTE = 53;
constexpr uint32_t AT_SECOND = 54;

struct headerFieldT {
    uint32_t at;
    uint32_t size;
    uint32_t fallbackImageHeaderT::*member;
};

// Every numeric field; the name is handled apart.
constexpr headerFieldT headerFields_f[] = {
    {AT_MAGIC, 4, &fallbackImageHeaderT::magic},
    {AT_LENGTH, 2, &fallbackImageHeaderT::headerLength},
    {AT_VERSION, 1, &fallbackImageHeaderT::version},
    {AT_SIZE, 4, &fallbackImageHeaderT::size},
    {AT_CRC, 4, &fallbackImageHeaderT::crc},
    {AT_YEAR, 2, &fallbackImageHeaderT::year},
    {AT_MONTH, 1, &fallbackImageHeaderT::month},
    {AT_DAY, 1, &fallbackImageHeaderT::day},
    {AT_HOUR, 1, &fallbackImageHeaderT::hour},
    {AT_MINUTE, 1, &fallbackImageHeaderT::minute},
    {AT_SECOND, 1, &fallbackImageHeaderT::second},
};

// A big-endian field of size bytes (1 to 4).
void FieldPut(uint8_t *at, uint32_t value, uint32_t size)
{
    for (uint32_t index = size; index-- > 0; value >>= 8)
        at[index] = static_cast<uint8_t>(value);
}

uint32_t FieldGet(const uint8_t *at, uint32_t size)
{
    uint32_t value = 0;
    for (uint32_t index = 0; index < size; ++index)
        value = value << 8 | at[index];
    return value;
}

}  // namespace

void FallbackHeaderEncode(const fallbackImageHeaderT *header, uint8_t *image)
{
    std::memset(image, FALLBACK_ERASED_BYTE, FALLBACK_AREA_HEADER_SIZE);
    for (const headerFieldT &field : headerFields_f)
        FieldPut(image + field.at, header->*field.member, field.size);
    UtlStringCopyPadded(reinterpret_cast<char *>(image + AT_NAME), header->name,
                        FALLBACK_NAME_LENGTH);
}

void FallbackHeaderDecode(const uint8_t *image, fallbackImageHeaderT *header)
{
    for (const headerFieldT &field : headerFields_f)
        header->*field.member = FieldGet(image + field.at, field.size);
    std::memcpy(header->name, image + AT_NAME, FALLBACK_NAME_LENGTH);
    header->name[FALLBACK_NAME_LENGTH] = '\0';
}

void FallbackHeaderFresh(const char *name, fallbackImageHeaderT *header)
{
    uint8_t image[FALLBACK_AREA_HEADER_SIZE];
    std::memset(image, FALLBACK_ERASED_BYTE, sizeof image);
    FallbackHeaderDecode(image, header);
    header->magic = FALLBACK_HEADER_MAGIC;
    header->headerLength = FALLBACK_AREA_HEADER_SIZE;
    header->version = FALLBACK_HEADER_VERSION;
    UtlStringCopyBounded(header->name, name, FALLBACK_NAME_LENGTH);
}

fallbackStatusT FallbackHeaderRead(fallbackImageHeaderT *header, BOOL *stored)
{
    uint8_t image[FALLBACK_AREA_HEADER_SIZE];
    std::memset(image, FALLBACK_ERASED_BYTE, sizeof image);
    *stored = FALSE;
    if (!flashFallbackRead(0, image, sizeof image))
        return FALLBACK_STATUS_NOT_FORMATTED;
    FallbackHeaderDecode(image, header);
    if (header->magic == FALLBACK_ERASED_WORD)
        return FALLBACK_STATUS_SUCCESS;
    if (header->magic != FALLBACK_HEADER_MAGIC ||
        header->headerLength != FALLBACK_AREA_HEADER_SIZE ||
        header->version > FALLBACK_HEADER_VERSION)
        return FALLBACK_STATUS_NOT_FORMATTED;
    *stored = TRUE;
    return FALLBACK_STATUS_SUCCESS;
}

BOOL FallbackHeaderWrite(const fallbackImageHeaderT *header)
{
    uint8_t image[FALLBACK_AREA_HEADER_SIZE];
    FallbackHeaderEncode(header, image);
    return flashFallbackWrite(0, image, sizeof image);
}

void FallbackHeaderDateSet(fallbackImageHeaderT *header)
{
    utlCalendarTimeT now{};
    if (TimeIfaceLocalTimeGet(&now) != TIME_SUCCESS)
        return;
    header->year = now.year;
    header->month = now.month;
    header->day = now.day;
    header->hour = now.hour;
    header->minute = now.minute;
    header->second = now.second;
}
