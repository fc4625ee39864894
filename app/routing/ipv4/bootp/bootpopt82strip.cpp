// Removing option 82 from a message. The relay places its own option last,
// so a reply is cut where the option starts and closed by an end option; a
// client's option may stand anywhere, so what follows it closes the gap.
#include <cstring>

#include "bootpint.h"
#include "dhcpint.h"

namespace {

constexpr uint32_t REFUSED_f = 0;
constexpr uint32_t NONE_f = 1;
constexpr uint32_t FOUND_f = 2;

// The option to remove: FOUND_f with its *offset and *size, NONE_f when the
// message has none, REFUSED_f when it runs past the message's end and
// cannot be taken out whole.
uint32_t locate_f(uint32_t tag, const uint8_t *message, uint32_t length, uint32_t *offset, uint32_t *size)
{
    bootpInfo("BOOTP_Relay_Info:");
    bootpInfo("[%x] Stripping Option 82...", tag, 8u);
    const uint8_t *option = bootpOption82Find(message, length);
    if (option != nullptr) {
        *offset = static_cast<uint32_t>(option - message);
        *size = 2u + option[1];
        bootpTrace("stripped %u bytes\r\n", *size);
        return FOUND_f;
    }
    if (bootpOption82CutOff(message, length) == nullptr)
        return NONE_f;
    bootpOption82Reason(BOOTP_REASON_TOO_SMALL);
    return REFUSED_f;
}

}  // namespace

uint32_t bootpOption82Strip(uint32_t tag, uint8_t *message, uint32_t *length)
{
    uint32_t offset = 0;
    uint32_t size = 0;
    const uint32_t found = locate_f(tag, message, *length, &offset, &size);
    if (found != FOUND_f)
        return found;
    message[offset] = DHCP_OPT_END;
    uint32_t cut = offset + 1;
    if (cut < BOOTP_MESSAGE_MIN) {
        std::memset(message + cut, 0, BOOTP_MESSAGE_MIN - cut);
        cut = BOOTP_MESSAGE_MIN;
    }
    *length = cut;
    return 1;
}

uint32_t bootpOption82Remove(uint32_t tag, uint8_t *message, uint32_t *length)
{
    uint32_t offset = 0;
    uint32_t size = 0;
    const uint32_t found = locate_f(tag, message, *length, &offset, &size);
    if (found != FOUND_f)
        return found;
    std::memmove(message + offset, message + offset + size, *length - offset - size);
    *length -= size;
    return 1;
}
