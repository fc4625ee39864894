// Reading a received BOOTP message: the search for an option (following
// option overload into the server-name and file fields) and the identity
// of its sender.
#include <cstddef>
#include <cstring>

#include "dhcpint.h"

namespace {

constexpr uint32_t UDP_HEADER_f = 8;
constexpr uint8_t OVERLOAD_FILE_f = 1;
constexpr uint8_t OVERLOAD_SNAME_f = 2;
constexpr uint32_t OVERLOAD_SIZE_f = 3;

// Whole inside [place, end): the code and length bytes and the value.
bool optionInside_f(const uint8_t *place, const uint8_t *end)
{
    return end - place >= 2 && end - place >= 2 + static_cast<ptrdiff_t>(place[1]);
}

// Walks [start, end) of the message for the code; records an overload value
// when `overload` is given. No byte past the area is read, and an option
// found is whole inside it (a truncated one is not found), so callers may
// read its length and value.
const uint8_t *walk_f(const uint8_t *start, const uint8_t *end, uint8_t code, uint8_t *overload)
{
    const uint8_t *place = start;
    while (place < end) {
        if (*place == code) {
            if (code == DHCP_OPT_PAD || code == DHCP_OPT_END || optionInside_f(place, end))
                return place;
            return nullptr;
        }
        if (*place == DHCP_OPT_END)
            return nullptr;
        if (*place == DHCP_OPT_PAD) {
            ++place;
            continue;
        }
        if (overload != nullptr && *place == DHCP_OPT_OVERLOAD) {
            if (end - place < static_cast<ptrdiff_t>(OVERLOAD_SIZE_f))
                return nullptr;
            *overload = place[2];
            place += OVERLOAD_SIZE_f;
            continue;
        }
        if (end - place < 2)
            return nullptr;
        place += 2 + place[1];
    }
    return nullptr;
}

}  // namespace

const uint8_t *dhcpOptionFind(const uint8_t *message, uint32_t udpLength, uint8_t code)
{
    if (udpLength <= UDP_HEADER_f)
        return nullptr;
    const uint32_t length = udpLength - UDP_HEADER_f;
    if (length <= DHCP_OFF_OPTIONS)
        return nullptr;
    uint8_t overload = 0;
    const uint8_t *found = walk_f(message + DHCP_OFF_OPTIONS, message + length, code, &overload);
    if (found != nullptr)
        return found;
    if ((overload & OVERLOAD_SNAME_f) != 0) {
        const uint8_t *field = message + DHCP_OFF_SNAME;
        found = walk_f(field, field + DHCP_SNAME_SIZE, code, nullptr);
        if (found != nullptr)
            return found;
    }
    if ((overload & OVERLOAD_FILE_f) != 0) {
        const uint8_t *field = message + DHCP_OFF_FILE;
        return walk_f(field, field + DHCP_FILE_SIZE, code, nullptr);
    }
    return nullptr;
}

uint32_t dhcpClientKeyGet(const uint8_t *message, uint32_t udpLength, dhcpClientKeyT *key)
{
    // A message without the whole fixed part has no chaddr to take.
    const uint8_t hlen = udpLength >= UDP_HEADER_f + DHCP_OFF_COOKIE ? message[DHCP_OFF_HLEN] : 0xFF;
    if (hlen > DHCP_CHADDR_SIZE) {
        key->clientIdLength = 0;
        key->hardwareLength = 0;
        return 0;
    }
    key->hardwareLength = hlen;
    key->hardwareType = message[DHCP_OFF_HTYPE];
    std::memcpy(key->hardwareAddress, message + DHCP_OFF_CHADDR, hlen);
    const uint8_t *option = dhcpOptionFind(message, udpLength, DHCP_OPT_CLIENT_ID);
    if (option == nullptr) {
        key->clientIdType = key->hardwareType;
        key->clientIdLength = hlen;
        std::memcpy(key->clientId, message + DHCP_OFF_CHADDR, hlen);
        return 1;
    }
    const uint8_t valueLength = option[1];
    key->clientIdType = valueLength != 0 ? option[2] : 0;
    uint32_t idLength = valueLength != 0 ? valueLength - 1u : 0;
    if (idLength > DHCP_CLIENT_ID_MAX) {
        if (key->hardwareType != 0) {
            key->clientIdLength = 0;
            return 0;
        }
        idLength = DHCP_CLIENT_ID_MAX;
    }
    key->clientIdLength = static_cast<uint8_t>(idLength);
    std::memcpy(key->clientId, option + 3, idLength);
    return 1;
}
