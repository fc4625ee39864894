// IPv6 address and prefix text for the command line.
#include <cstring>

#include "ipv6.h"
#include "os.h"

uint32_t ipv6CmdPrefixLength_g = IPV6_PREFIX_LENGTH_NONE;

namespace {

// Copies at most size - 1 of length characters and a NUL.
void partCopy_f(char *destination, size_t size, const char *source, size_t length)
{
    if (destination == nullptr || size == 0) {
        return;
    }
    const size_t copied = length < size - 1 ? length : size - 1;
    std::memcpy(destination, source, copied);
    destination[copied] = '\0';
}

}  // namespace

uint32_t ipv6PrefixTextSplit(const char *text, char *address, size_t addressSize, char *length, size_t lengthSize)
{
    const char *source = text != nullptr ? text : "";
    const char *slash = std::strchr(source, '/');
    if (slash == nullptr) {
        partCopy_f(address, addressSize, source, std::strlen(source));
        partCopy_f(length, lengthSize, "", 0);
    } else {
        partCopy_f(address, addressSize, source, static_cast<size_t>(slash - source));
        partCopy_f(length, lengthSize, slash + 1, std::strlen(slash + 1));
    }
    return 1;
}

uint32_t ipv6AddrFromString(const char *text, uint8_t address[16])
{
    return OsInet6AddressParse(text, address) ? 1 : 0;
}

uint32_t ipv6PrefixMatch(const uint8_t *a, const uint8_t *b, uint32_t n)
{
    const uint32_t bits = n > 128 ? 128 : n;
    const uint32_t whole = bits / 8;
    if (std::memcmp(a, b, whole) != 0)
        return 0;
    const uint32_t rest = bits % 8;
    if (rest == 0)
        return 1;
    const auto mask = static_cast<uint8_t>(0xFF << (8 - rest));
    return ((a[whole] ^ b[whole]) & mask) == 0 ? 1 : 0;
}
