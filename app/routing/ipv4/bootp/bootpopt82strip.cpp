// Removing option 82 from a message. The relay places its own option last,
// so a reply is cut where the option starts and closed by an end option; a
// client's option may stand anywhere, so what follows it closes the gap.
#include <cstring>

#include "bootpint.h"
#include "dhcpint.h"

namespace {

// The option to remove: 1 with *option (nullptr when the message has
// none), 0 when it runs past the message's end and cannot be taken out whole.
uint32_t locate_f(uint32_t tag, const uint8_t *message, uint32_t length, const uint8_t **option)
{
    bootpInfo("BOOTP_Relay_Info:");
    bootpInfo("[%x] Stripping Option 82...", tag, 8u);
    *option = bootpOption82Find(message, length);
    if (*option == nullptr && bootpOption82CutOff(message, length) != nullptr) {
        bootpOption82Reason(BOOTP_REASON_TOO_SMALL);
        return 0;
    }
    return 1;
}

}  // namespace

uint32_t bootpOption82Strip(uint32_t tag, uint8_t *message, uint32_t *length)
{
    const uint8_t *option = nullptr;
    if (locate_f(tag, message, *length, &option) == 0)
        return 0;
    if (option == nullptr)
        return 1;
    const uint32_t size = 2u + option[1];
    const auto offset = static_cast<uint32_t>(option - message);
    message[offset] = DHCP_OPT_END;
    uint32_t cut = offset + 1;
    if (cut < BOOTP_MESSAGE_MIN) {
        std::memset(message + cut, 0, BOOTP_MESSAGE_MIN - cut);
        cut = BOOTP_MESSAGE_MIN;
    }
    *length = cut;
    bootpTrace("stripped %u bytes\r\n", size);
    return 1;
}

uint32_t bootpOption82Remove(uint32_t tag, uint8_t *message, uint32_t *length)
{
    const uint8_t *option = nullptr;
    if (locate_f(tag, message, *length, &option) == 0)
        return 0;
    if (option == nullptr)
        return 1;
    const uint32_t size = 2u + option[1];
    const auto offset = static_cast<uint32_t>(option - message);
    std::memmove(message + offset, message + offset + size, *length - offset - size);
    *length -= size;
    bootpTrace("stripped %u bytes\r\n", size);
    return 1;
}
