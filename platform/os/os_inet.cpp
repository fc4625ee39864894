// Address text conversion through the host's resolver library.
#include <arpa/inet.h>

#include <cstring>

#include "os.h"

bool OsInet6AddressParse(const char *text, uint8_t address[16])
{
    if (text == nullptr || address == nullptr) {
        return false;
    }
    in6_addr parsed{};
    if (inet_pton(AF_INET6, text, &parsed) != 1) {
        return false;
    }
    std::memcpy(address, parsed.s6_addr, sizeof(parsed.s6_addr));
    return true;
}
