// The loader commands' readings of names: what a server text names and the
// DEFAULT keyword of SET LOADER.
#include <cstring>

#include "ipv6.h"
#include "loader_cmd.h"
#include "utlval.h"

namespace {

constexpr char DEFAULT_TEXT[] = "DEFAULT";
constexpr uint32_t DEFAULT_MIN = 3;

}  // namespace

uint32_t loaderHostTextParse(const char *text, bool ipv6Allowed, uint32_t *ipv4, uint8_t ipv6[16])
{
    if (ipv6Allowed && std::strchr(text, ':') != nullptr && ipv6AddrFromString(text, ipv6) != 0)
        return LOADER_HOST_IPV6;
    const utlTokenT token{text, static_cast<uint32_t>(std::strlen(text))};
    if (utlCmdIpAddrGet(&token, ipv4) != 0)
        return LOADER_HOST_IPV4;
    return LOADER_HOST_NAME;
}

bool loaderCmdIsDefault(const char *text)
{
    const size_t length = std::strlen(text);
    if (length < DEFAULT_MIN || length > sizeof DEFAULT_TEXT - 1)
        return false;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 'a' + 'A') : text[i];
        if (c != DEFAULT_TEXT[i])
            return false;
    }
    return true;
}
