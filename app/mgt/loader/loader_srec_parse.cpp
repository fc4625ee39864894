// Motorola S-records: the record types the installer takes, the hex fields
// and the checksum.
#include "loader_text.h"

namespace {

constexpr char CR_f = '\r';

// Address bytes of a record type; 0 for a type that is refused.
uint32_t addressBytes_f(char type)
{
    switch (type) {
    case '0':
    case '1':
    case '9':
        return 2;
    case '2':
    case '8':
        return 3;
    case '3':
    case '7':
        return 4;
    default:
        return 0;
    }
}

int32_t hexDigit_f(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The byte of the two hex digits at line[at]; false when they are not there.
bool hexByte_f(const char *line, uint32_t length, uint32_t at, uint8_t *value)
{
    if (at + 2 > length)
        return false;
    const int32_t high = hexDigit_f(line[at]);
    const int32_t low = hexDigit_f(line[at + 1]);
    if (high < 0 || low < 0)
        return false;
    *value = static_cast<uint8_t>(high << 4 | low);
    return true;
}

// Only blanks may follow the checksum, up to the line's end.
bool restBlank_f(const char *line, uint32_t length, uint32_t at)
{
    for (; at < length && line[at] != CR_f; ++at) {
        if (line[at] != ' ' && line[at] != '\t')
            return false;
    }
    return true;
}

}  // namespace

bool loaderSRecordParse(const char *line, uint32_t length, loaderSRecordT *record)
{
    if (length < 2 || (line[0] != 'S' && line[0] != 's'))
        return false;
    const uint32_t addressBytes = addressBytes_f(line[1]);
    uint8_t count = 0;
    if (addressBytes == 0 || !hexByte_f(line, length, 2, &count) || count < addressBytes + 1)
        return false;
    uint32_t sum = count;
    uint32_t at = 4;
    uint32_t address = 0;
    for (uint32_t i = 0; i < addressBytes; ++i, at += 2) {
        uint8_t byte = 0;
        if (!hexByte_f(line, length, at, &byte))
            return false;
        address = address << 8 | byte;
        sum += byte;
    }
    const uint32_t dataLength = count - addressBytes - 1;
    for (uint32_t i = 0; i < dataLength; ++i, at += 2) {
        if (!hexByte_f(line, length, at, &record->data[i]))
            return false;
        sum += record->data[i];
    }
    uint8_t checksum = 0;
    if (!hexByte_f(line, length, at, &checksum) || checksum != static_cast<uint8_t>(~sum) ||
        !restBlank_f(line, length, at + 2))
        return false;
    record->type = static_cast<uint8_t>(line[1] - '0');
    record->address = address;
    record->length = dataLength;
    return true;
}
