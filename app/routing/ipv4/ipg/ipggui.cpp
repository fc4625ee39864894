// The IP module's GUI dispatcher (module 5's GUI slot), the field helpers
// its builders share, and the address check the GUI runs before a page
// changes an interface address.
#include "ipggui.h"

#include <cstdarg>
#include <cstring>

#include "ipgguiint.h"
#include "pim.h"
#include "swi.h"
#include "sysmod.h"
#include "utldtmsg.h"
#include "vlan.h"
#include "utlcmd.h"
#include "utlsprint.h"
#include "utlval.h"

namespace {

using ipGuiBuilderT = void (*)();

// The builders by object type; index 0 serves no type.
const ipGuiBuilderT builders_f[IP_GUI_TYPE_COUNT + 1] = {
    nullptr,
    ipGuiSettingsBuild,
    ipGuiFiltersBuild,
    ipGuiRoutesBuild,
    ipGuiInterfacesBuild,
    ipGuiIpCountersBuild,
    ipGuiIcmpCountersBuild,
    ipGuiRipTimersBuild,
    ipGuiRipNeighboursBuild,
    ipGuiIgmpSettingsBuild,
    ipGuiIgmpInterfacesBuild,
    ipGuiIgmpGroupsBuild,
    ipGuiArpBuild,
    ipGuiUdpCountersBuild,
    ipGuiRipTotalsBuild,
    ipGuiRouteRecordsBuild,
    ipGuiPreferencesBuild,
    ipGuiIgmpStaticBuild,
    ipGuiIpInterfacesBuild,
    ipGuiLocalInterfacesBuild,
};

struct ifTypeNameT {
    uint32_t type;
    const char *name;
};
const ifTypeNameT ifTypeNames_f[] = {
    {0x0100, "LAPB"}, {0x0200, "Ethernet"}, {0x0300, "LAPD"}, {0x0400, "Frame Relay"},
    {0x0500, "BRI"}, {0x0600, "Synchronous"}, {0x0700, "Asynchronous"}, {0x0800, "PPP"},
    {0x0900, "PRI"}, {0x0a00, "DS3"}, {0x0b00, "Port"}, {0x1000, "Virtual"},
    {0x2000, "X25T"}, {0x4000, "SLIP"}, {0x8000, "VLAN"},
};

constexpr uint32_t ADDRESS_ALL_ONES = 0xFFFFFFFF;

uint32_t addressParse_f(const char *text, uint32_t *address)
{
    const utlTokenT token = {text, static_cast<uint32_t>(std::strlen(text))};
    return utlCmdIpAddrGet(&token, address);
}

uint32_t addressMatch_f(ipLogIntT *logInt, uintptr_t address, uintptr_t)
{
    return logInt->address == address ? 1 : 0;
}

// Another logical interface (not `self`) whose network is the given one; a
// logical interface that waits for its DHCP address holds no network.
uint32_t otherNetwork_f(ipLogIntT *logInt, uintptr_t network, uintptr_t self)
{
    if (logInt == reinterpret_cast<const ipLogIntT *>(self) || (logInt->dhcp != 0 && logInt->address == 0))
        return 0;
    return (logInt->address & logInt->mask) == network ? 1 : 0;
}

// The rules for an address other than 0.0.0.0 that need no other logical
// interface: not all ones, and, below a host mask, neither the network nor
// the broadcast address of its subnet.
uint32_t addressItselfFits_f(uint32_t address, uint32_t mask)
{
    if (address == ADDRESS_ALL_ONES)
        return 0;
    if (mask != ADDRESS_ALL_ONES && ((address & mask) == address || (address | ~mask) == address))
        return 0;
    return 1;
}

}  // namespace

uint32_t ipgGuiDispatch(uint8_t type)
{
    if (type == 0 || type > IP_GUI_TYPE_COUNT)
        return 0;
    builders_f[type]();
    return 1;
}

void ipGuiRow(uint32_t row)
{
    guiAddNumber(228, row);
}

void ipGuiHostId()
{
    guiAddNumber(249, sysHostIdGet());
}

void ipGuiAddressOctets(uint32_t field, uint32_t address, uint32_t firstOctet, uint32_t dash)
{
    if (dash != 0) {
        guiAddText(field, "-");
        for (uint32_t octet = 0; octet < 4; ++octet)
            guiAddText(firstOctet + octet, "");
        return;
    }
    guiAddAddress(field, address);
    for (uint32_t octet = 0; octet < 4; ++octet)
        guiAddNumberByte(firstOctet + octet, (address >> (24 - 8 * octet)) & 0xFF);
}

void ipGuiTextf(uint32_t field, const char *format, ...)
{
    char text[IP_GUI_TEXT_SIZE];
    va_list arguments;
    va_start(arguments, format);
    utlSnprintV(text, sizeof text, format, arguments);
    va_end(arguments);
    guiAddText(field, text);
}

const char *ipGuiIfTypeName(interfaceIdT ifId)
{
    for (const ifTypeNameT &entry : ifTypeNames_f)
        if (entry.type == (ifId & 0xFF00))
            return entry.name;
    return nullptr;
}

void ipGuiPortValues(uint32_t field, const switchPortMapT *ones, const switchPortMapT *zeros, uint32_t otherValue)
{
    switchPortMapValueT rows[3] = {};
    const switchPortMapValueT *values[5] = {};
    uint32_t count = 0;
    if (ones != nullptr)
        rows[count++] = {*ones, 1};
    if (zeros != nullptr)
        rows[count++] = {*zeros, 0};
    rows[count] = {{}, otherValue};
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_DENSE, &cursor, &port) != 0)
        switchPortMapAddPort(&rows[count].map, port);
    for (uint32_t i = 0; i <= count; ++i)
        values[i] = &rows[i];
    char text[SWITCH_PORT_STRING_LIMIT];
    switchMakePortValueString(values, text, sizeof text);
    utlDtmsgT *message = utlDtmsgCreate();
    if (message == nullptr) {
        guiAddField(field, 0, GUI_FIELD_DATA_MESSAGE, nullptr, 0);  // fails the object
        return;
    }
    utlDtmsgStringPut(message, text);
    guiAddField(field, utlDtmsgLengthGet(message), GUI_FIELD_DATA_MESSAGE, message, 0);
    utlDtmsgFree(message);
}

void ipGuiVlanMembers(uint32_t vid, switchPortMapT *members)
{
    *members = {};
    const vlanRecordT *vlan = vlanGetVlanPt(vid);
    if (vlan != nullptr)
        switchPortMapOr(&vlan->untaggedPorts, &vlan->taggedPorts, members);
}

uint32_t ipGuiFilterShown(uint32_t filter)
{
    return filter == IP_FILTER_NONE ? IP_GUI_FILTER_NONE_SHOWN : filter;
}

uint32_t ipGuiAddressCheck(const char *interfaceText, const char *addressText, const char *maskText)
{
    if (interfaceText == nullptr || addressText == nullptr || maskText == nullptr)
        return 0;
    uint32_t address = 0;
    uint32_t mask = 0;
    uint32_t ifId = 0;
    uint32_t number = 0;
    const utlTokenT interfaceToken = {interfaceText, static_cast<uint32_t>(std::strlen(interfaceText))};
    if (addressParse_f(addressText, &address) == 0 || addressParse_f(maskText, &mask) == 0 ||
        utlCmdInterfaceGet(&interfaceToken, &ifId, &number, false) == 0)
        return 0;
    ipLogIntT *logInt = nullptr;
    if (ipLogIntGetByIfId(ifId, number, &logInt) == 0 || logInt == nullptr)
        return 0;
    if (address != 0 && (addressItselfFits_f(address, mask) == 0 ||
                         ipLogIntFind(addressMatch_f, address, 0) != nullptr))
        return 0;
    if (ipAddrMaskIsValid(address, mask) == 0)
        return 0;
    if (address != 0) {
        if (ipLogIntFind(otherNetwork_f, address & mask, reinterpret_cast<uintptr_t>(logInt)) != nullptr)
            return 0;
        // PIM keeps the address of an interface it runs on.
        if (pim4InterfaceFind(logInt->ipInt->index, logInt->number, PIM4_DLCI_ANY) != nullptr &&
            (address != logInt->address || mask != logInt->mask))
            return 0;
    }
    return 1;
}
