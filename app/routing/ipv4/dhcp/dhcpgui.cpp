// The DHCP module's GUI entry (module table slot 5): pages 1 to 7, and
// the helpers the page builders share.
#include "dhcpgui.h"

#include <cstring>

#include "guiobject.h"
#include "utldtmsg.h"

namespace {

using builderT = void (*)();

// By page number; page 0 has no builder.
constexpr builderT builders_f[] = {
    nullptr,
    dhcpGuiSummaryBuild,
    dhcpGuiRangesBuild,
    dhcpGuiPoliciesBuild,
    dhcpGuiStaticBuild,
    dhcpGuiCountersBuild,
    dhcpGuiRangeCountersBuild,
    dhcpGuiEntriesBuild,
};
constexpr uint32_t PAGE_COUNT_f = sizeof builders_f / sizeof builders_f[0];

std::vector<dhcpGuiNameT> namesTake_f(utlListT list)
{
    std::vector<dhcpGuiNameT> names;
    utlListIterT iterator;
    utlListIterInit(&iterator, list);
    // Policies and ranges both begin with their name.
    while (const auto *name = reinterpret_cast<const char *>(utlListIterNext(&iterator))) {
        dhcpGuiNameT copy{};
        std::memcpy(copy.data(), name, DHCP_NAME_SIZE - 1);
        names.push_back(copy);
    }
    return names;
}

}  // namespace

uint32_t dhcpGuiPage(uint32_t page)
{
    if (page >= PAGE_COUNT_f || builders_f[page] == nullptr)
        return 0;
    builders_f[page]();
    return 1;
}

std::vector<dhcpGuiNameT> dhcpGuiRangeNames()
{
    return namesTake_f(dhcp_g.ranges);
}

std::vector<dhcpGuiNameT> dhcpGuiPolicyNames()
{
    return namesTake_f(dhcp_g.policies);
}

void dhcpGuiEntryMac(const dhcpEntryT *entry, uint8_t *mac)
{
    std::memset(mac, 0, DHCP_GUI_MAC_SIZE);
    const uint32_t length = entry->clientIdLength < DHCP_GUI_MAC_SIZE ? entry->clientIdLength : DHCP_GUI_MAC_SIZE;
    std::memcpy(mac, entry->clientId, length);
}

void dhcpGuiMessageField(uint32_t field, utlDtmsgT *message)
{
    guiAddField(field, utlDtmsgLengthGet(message), GUI_FIELD_DATA_MESSAGE, message, 0);
    if (message != nullptr)
        utlDtmsgFree(message);
}

void dhcpGuiAddressBytes(uint32_t first, uint32_t address)
{
    for (uint32_t n = 0; n < 4; ++n)
        guiAddNumberByte(first + n, address >> (24 - 8 * n));
}
