// Removing option 82 from a message: the relay places it last, so the
// message is cut where the option starts and closed by an end option.
#include <cstring>

#include "bootpint.h"
#include "dhcpint.h"

uint32_t bootpOption82Strip(uint32_t tag, uint8_t *message, uint32_t *length)
{
    bootpInfo("BOOTP_Relay_Info:");
    bootpInfo("[%x] Stripping Option 82...", tag, 8u);
    const uint8_t *option = bootpOption82Find(message, *length);
    if (option == nullptr) {
        // An option whose length runs past the message cannot be taken out whole.
        if (bootpOption82CutOff(message, *length) != nullptr) {
            bootpOption82Reason(BOOTP_REASON_TOO_SMALL);
            return 0;
        }
        return 1;
    }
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
