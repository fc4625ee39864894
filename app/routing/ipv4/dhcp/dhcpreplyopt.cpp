// The policy's share of a reply: option values written from the policy
// chain within the room the reply has for them, and the BOOTP header
// fields (next server, server name, boot file) from the address's own
// policy.
#include <algorithm>
#include <cstring>

#include "dhcpint.h"
#include "ipgbytes.h"

uint32_t dhcpOptionPut(uint8_t *place, const dhcpPolicyT *policy, uint32_t length, uint8_t code)
{
    place[0] = code;
    place[1] = static_cast<uint8_t>(length);
    const dhcpOptionValueT &value = policy->value[code];
    switch (dhcpOptionInfo_g[code].store) {
    case DHCP_STORE_U32:
        ipPut32(place + 2, value.u32);
        break;
    case DHCP_STORE_S32:
        ipPut32(place + 2, static_cast<uint32_t>(value.s32));
        break;
    case DHCP_STORE_U16:
        ipPut16(place + 2, value.u16);
        break;
    case DHCP_STORE_U8:
        place[2] = value.u8;
        break;
    case DHCP_STORE_COPY:
        std::memcpy(place + 2, value.copy, length);
        break;
    }
    return length + 2;
}

uint32_t dhcpReplyOptionAdd(uint8_t *message, const dhcpPolicyT *policy, uint8_t code, uint32_t *running,
                            uint32_t limit)
{
    const dhcpPolicyT *owner = policy != nullptr ? dhcpPolicyOptionOwner(policy, code) : nullptr;
    if (owner == nullptr)
        return 0;
    const uint32_t length = owner->optionLength[code];
    // The value alone is measured against the room, as clients have always
    // been sent: the last option may end two bytes past it.
    if (*running + length > limit)
        return 0;
    *running += dhcpOptionPut(message + DHCP_OFF_COOKIE + *running, owner, length, code);
    return 1;
}

void dhcpReplyBootFieldsPut(uint8_t *message, const dhcpPolicyT *policy)
{
    if (policy == nullptr)
        return;
    if (policy->optionLength[DHCP_SLOT_SERVER] != 0)
        ipPut32(message + DHCP_OFF_SIADDR, policy->value[DHCP_SLOT_SERVER].u32);
    if (const uint32_t length = policy->optionLength[DHCP_SLOT_SERVER_NAME]; length != 0)
        std::memcpy(message + DHCP_OFF_SNAME, policy->value[DHCP_SLOT_SERVER_NAME].copy,
                    std::min(length, DHCP_SNAME_SIZE));
    if (const uint32_t length = policy->optionLength[DHCP_SLOT_FILE]; length != 0)
        std::memcpy(message + DHCP_OFF_FILE, policy->value[DHCP_SLOT_FILE].copy, std::min(length, DHCP_FILE_SIZE));
}
