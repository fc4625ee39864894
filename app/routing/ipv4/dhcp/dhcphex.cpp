// Identifier bytes as hexadecimal text ("00-11-22-aa-bb-cc"), grouped more
// coarsely when the text would not fit the caller's buffer.
#include "dhcpint.h"

namespace {

constexpr uint32_t GROUP_MAX_f = 4;
constexpr char DIGITS_f[] = "0123456789abcdef";

uint32_t textLength_f(uint32_t count, uint32_t group) { return 2 * count + (count + group - 1) / group - 1; }

}  // namespace

// The text and its NUL always fit: size counts the NUL.
uint32_t dhcpHexStringFormat(char *buffer, uint32_t size, uint32_t count, const uint8_t *bytes)
{
    if (buffer == nullptr || bytes == nullptr || size == 0 || count == 0)
        return 0;
    const uint32_t room = size - 1;
    if (count > room / 2)
        count = room / 2;
    uint32_t group = 1;
    while (count != 0 && textLength_f(count, group) > room) {
        if (group < GROUP_MAX_f)
            group *= 2;
        else
            --count;
    }
    uint32_t written = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (i != 0 && i % group == 0)
            buffer[written++] = '-';
        buffer[written++] = DIGITS_f[bytes[i] >> 4];
        buffer[written++] = DIGITS_f[bytes[i] & 0x0F];
    }
    buffer[written] = '\0';
    return written;
}
