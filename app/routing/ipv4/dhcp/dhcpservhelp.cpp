// What the server's handlers share: option values checked against the
// message's end, fixed fields, an entry's client fields and its places on
// its range's lists.
#include <algorithm>

#include "dhcpint.h"
#include "ipgbytes.h"

const uint8_t *dhcpOptionValueGet(const uint8_t *message, uint32_t udpLength, uint8_t code, uint32_t *length)
{
    // The search answers only an option that lies whole inside its area.
    const uint8_t *option = dhcpOptionFind(message, udpLength, code);
    if (option == nullptr)
        return nullptr;
    *length = option[1];
    return option + 2;
}

uint32_t dhcpOption32Get(const uint8_t *message, uint32_t udpLength, uint8_t code, uint32_t *value)
{
    uint32_t length = 0;
    const uint8_t *bytes = dhcpOptionValueGet(message, udpLength, code, &length);
    if (bytes == nullptr || length != 4)
        return 0;
    *value = ipGet32(bytes);
    return 1;
}

uint32_t dhcpMessageWord(const uint8_t *message, uint32_t offset)
{
    return ipGet32(message + offset);
}

void dhcpEntryListPut(utlListT list, dhcpEntryT *entry)
{
    if (utlListFindByFunc(list, reinterpret_cast<uintptr_t>(entry), utlListMatchDefault) == 0)
        utlListAdd(list, reinterpret_cast<uintptr_t>(entry));
}

void dhcpEntryClientIdSet(dhcpEntryT *entry, const dhcpClientKeyT *key)
{
    entry->clientIdType = key->clientIdType;
    entry->clientIdLength = key->clientIdLength;
    std::copy(key->clientId, key->clientId + DHCP_CLIENT_ID_MAX, entry->clientId);
}

void dhcpEntryHardwareSet(dhcpEntryT *entry, const dhcpClientKeyT *key)
{
    entry->hardwareType = key->hardwareType;
    entry->hardwareLength = key->hardwareLength;
    std::copy(key->hardwareAddress, key->hardwareAddress + DHCP_CHADDR_SIZE, entry->hardwareAddress);
}
