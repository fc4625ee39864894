// Reading a message's option 82: the walk of the options field, the option
// in it (whole, or cut off by the message's end), the walk of its
// sub-options, which never leaves the option or the message, and what the
// option says (bootpOption82Parse).
#include <cstring>

#include "bootpint.h"
#include "dhcp.h"
#include "dhcpint.h"
#include "ip.h"
#include "ipgip.h"

namespace {

constexpr uint32_t SUB_OPTION_MAX_f = BOOTP_SUB_SUBSCRIBER_ID;

// The sub-options' area of an option 82 that lies whole inside `limit`
// bytes from its code byte: [*start, *end). False when it does not.
bool area_f(const uint8_t *option, uint32_t limit, const uint8_t **start, const uint8_t **end)
{
    if (option == nullptr || limit < 2 || option[0] != DHCP_OPT_RELAY_AGENT || 2u + option[1] > limit)
        return false;
    *start = option + 2;
    *end = *start + option[1];
    return true;
}

}  // namespace

uint32_t bootpOptionsEnd(const uint8_t *message, uint32_t length, uint32_t *padRun)
{
    uint32_t at = DHCP_OFF_OPTIONS;
    uint32_t pads = 0;  // first pad of the run up to `at`, 0: none
    while (at < length && message[at] != DHCP_OPT_END) {
        if (message[at] == DHCP_OPT_PAD) {
            if (pads == 0)
                pads = at;
            ++at;
            continue;
        }
        if (at + 2 > length || at + 2 + message[at + 1] > length)
            break;
        pads = 0;
        at += 2 + message[at + 1];
    }
    *padRun = pads;
    return at;
}

const uint8_t *bootpOption82CutOff(const uint8_t *message, uint32_t length)
{
    if (bootpOption82Find(message, length) != nullptr)
        return nullptr;
    uint32_t padRun = 0;
    const uint32_t at = bootpOptionsEnd(message, length, &padRun);
    return at < length && message[at] == DHCP_OPT_RELAY_AGENT ? message + at : nullptr;
}

const uint8_t *bootpOption82Find(const uint8_t *message, uint32_t length)
{
    if (length <= DHCP_OFF_OPTIONS)
        return nullptr;
    const uint8_t *option = dhcpOptionFind(message, length + IP_UDP_HEADER_SIZE, DHCP_OPT_RELAY_AGENT);
    // One in the overloaded sname or file field is none of the relay's.
    return option != nullptr && option >= message + DHCP_OFF_OPTIONS ? option : nullptr;
}

uint32_t bootpOption82Valid(const uint8_t *option, uint32_t limit)
{
    const uint8_t *at = nullptr;
    const uint8_t *end = nullptr;
    if (!area_f(option, limit, &at, &end))
        return 0;
    while (at < end) {
        if (end - at < 2 || end - at < 2 + at[1])
            return 0;
        at += 2 + at[1];
    }
    return 1;
}

const uint8_t *bootpSubOptionFind(const uint8_t *option, uint32_t limit, uint8_t code)
{
    const uint8_t *at = nullptr;
    const uint8_t *end = nullptr;
    if (code > SUB_OPTION_MAX_f || !area_f(option, limit, &at, &end))
        return nullptr;
    // A sub-option running past the option ends the walk: nothing behind it is read.
    while (end - at >= 2 && end - at >= 2 + at[1]) {
        if (at[0] == code)
            return at;
        at += 2 + at[1];
    }
    return nullptr;
}

void bootpOption82Parse(const uint8_t *message, uint32_t length, bootpOption82InfoT *info)
{
    *info = bootpOption82InfoT{};
    const uint8_t *option = bootpOption82Find(message, length);
    if (option == nullptr)
        return;
    const uint32_t limit = static_cast<uint32_t>(message + length - option);
    const uint8_t *circuit = bootpSubOptionFind(option, limit, BOOTP_SUB_CIRCUIT_ID);
    if (circuit != nullptr && circuit[1] == BOOTP_CIRCUIT_ID_SIZE && circuit[2] == 0 &&
        circuit[3] == BOOTP_CIRCUIT_ID_SIZE - 2) {
        const uint32_t vid = (static_cast<uint32_t>(circuit[4]) << 8 | circuit[5]) & BOOTP_VID_MASK;
        info->port = switchPortGetAbsPortNum(static_cast<uint32_t>(circuit[6]) << 8 | circuit[7]);
        info->interfaceId = ipIfIdVlan(vid);
        info->flags |= BOOTP_O82_CIRCUIT_ID;
    }
    const uint8_t *remote = bootpSubOptionFind(option, limit, BOOTP_SUB_REMOTE_ID);
    if (remote != nullptr && remote[1] == BOOTP_REMOTE_ID_SIZE && remote[2] == 0 &&
        remote[3] == BOOTP_REMOTE_ID_SIZE - 2) {
        std::memcpy(info->remoteId, remote + 4, sizeof info->remoteId);
        info->flags |= BOOTP_O82_REMOTE_ID;
    }
}
