// The displays of the kit's logical interface tables: the output LIF list
// and each port's internal and external input LIF entries.
#include "swmxint.h"
#include "swmxshow.h"
#include "switchkit_device.h"
#include "switchkit_ipv4.h"
#include "switchkit_lif.h"

namespace {

constexpr int32_t RULE_WIDTH = 79;
constexpr uint32_t HEX_DIGITS = 8;
constexpr uint8_t FAMILY_6 = 6;
constexpr uint32_t EXTERNAL_NONE = 1;
constexpr uint32_t TRUNK_NAME_SIZE = 17;
constexpr int32_t PORT_COLUMN = 5;
constexpr int32_t PROFILE_COLUMN = 7;
constexpr int32_t PCL_COLUMN = 4;

// Entry word 0's flags.
constexpr uint32_t BRIDGE_DISABLED_BIT = 0;
constexpr uint32_t IPV4_BIT = 3;
constexpr uint32_t IPV4_MC_BIT = 4;
constexpr uint32_t IPV6_BIT = 5;
constexpr uint32_t IPV6_MC_BIT = 6;
constexpr uint32_t CLASSIFY_BIT = 7;
constexpr uint32_t FLOW_TEMPLATE_BIT = 8;
constexpr uint32_t FORCE_CLASSIFY_BIT = 10;
constexpr uint32_t FORCE_CLASSIFY_BIT_6 = 12;

const char *enabled_f(uint32_t word, uint32_t bit)
{
    return (word >> bit & 1) != 0 ? "Ena" : "Dis";
}

void outLifLine_f(utlPrintHandleT handle, uint32_t index, const kitOutLifDescT &lif)
{
    utlPrint(handle, "%U%U%U%U%U%U%U%U%U%U%U%U\r\n", index, -6, lif.ifIndex, -11, lif.type, -5,
             lif.nextHops, -9, lif.encap, -7, static_cast<uint32_t>(lif.vid), -5,
             static_cast<uint32_t>(lif.useVidx), -6, static_cast<uint32_t>(lif.vidx), -5,
             static_cast<uint32_t>(lif.isTrunk), -7, static_cast<uint32_t>(lif.port), -6,
             static_cast<uint32_t>(lif.device), -5, static_cast<uint32_t>(lif.trunkId), -6);
}

// The port's trunk group name, or "- " outside a trunk.
void trunkName_f(absPortNumT port, char (&name)[TRUNK_NAME_SIZE])
{
    if (port == SWITCH_PORT_NONE || switchPortGetTrunkName(port, name, sizeof name) == 0) {
        name[0] = '-';
        name[1] = ' ';
        name[2] = '\0';
    }
}

// One port's internal entry; false when the layout ends here.
bool internalEntry_f(const swmxDynT &dyn, utlPrintHandleT handle, bool family6, uint8_t port)
{
    const uint8_t device = static_cast<uint8_t>(dyn.devNum);
    uint32_t address = 0;
    coreInLifEntryAddressGet(device, port, &address);
    uint32_t w[4] = {};
    if (coreDevTableRead(device, address, 4, w) != GT_OK) {
        utlPrint(handle, "\r\nswmxShowIntInterface - internal inLif Data get failed! %x\r\n",
                 address, HEX_DIGITS);
        return family6;
    }
    const absPortNumT abs = swmxDevicePortAbs(&dyn, port);
    const uint32_t shown = family6 ? abs + 1 : switchPortGetDisplayNum(abs);
    utlPrint(handle, " %U %U", static_cast<uint32_t>(port), PORT_COLUMN, shown, PORT_COLUMN);
    char trunk[TRUNK_NAME_SIZE];
    trunkName_f(abs, trunk);
    const char *flags[] = {(w[0] & 1 << BRIDGE_DISABLED_BIT) != 0 ? "Dis" : "Ena",
                           enabled_f(w[0], IPV4_BIT),    enabled_f(w[0], IPV4_MC_BIT),
                           enabled_f(w[0], IPV6_BIT),    enabled_f(w[0], IPV6_MC_BIT),
                           enabled_f(w[0], CLASSIFY_BIT)};
    if (family6) {
        const uint32_t pcl = (w[3] & 0x3F) << 1 | (w[1] >> 23 & 1);
        utlPrint(handle, "%s %s  %s    %s  %s    %s    %U %U %s    %s\r\n", flags[0], flags[1],
                 flags[2], flags[3], flags[4], flags[5], w[0] >> 8 & 0xF, PROFILE_COLUMN, pcl,
                 PCL_COLUMN, enabled_f(w[0], FORCE_CLASSIFY_BIT_6), trunk);
    } else {
        utlPrint(handle, "%s %s  %s    %s  %s    %s    %s     %U %s    %s\r\n", flags[0],
                 flags[1], flags[2], flags[3], flags[4], flags[5],
                 enabled_f(w[0], FLOW_TEMPLATE_BIT), w[3] >> 20 & 0xF, PCL_COLUMN,
                 enabled_f(w[0], FORCE_CLASSIFY_BIT), trunk);
    }
    utlPrint(handle, "       Data 0x%x: %x %x %x %x \r\n\r\n", address, HEX_DIGITS, w[3], HEX_DIGITS,
             w[2], HEX_DIGITS, w[1], HEX_DIGITS, w[0], HEX_DIGITS);
    return true;
}

// The port's external entries; false when it has none.
bool externalEntries_f(const swmxDynT &dyn, utlPrintHandleT handle, uint8_t port)
{
    const uint8_t device = static_cast<uint8_t>(dyn.devNum);
    uint32_t mode = EXTERNAL_NONE;
    uint16_t minVid = 0;
    uint16_t maxVid = 0;
    if (inlifPortModeGet(device, port, &mode) != GT_OK || mode == EXTERNAL_NONE ||
        inlifExtRangeGet(device, port, &minVid, &maxVid) != GT_OK)
        return false;
    utlPrint(handle, "  Port %P\r\n", switchPortGetDisplayNum(swmxDevicePortAbs(&dyn, port)));
    utlPrint(handle, "      MinVid: %u\r\n", static_cast<uint32_t>(minVid));
    utlPrint(handle, "      MaxVid: %u\r\n", static_cast<uint32_t>(maxVid));
    for (uint32_t vid = minVid; vid < maxVid; ++vid) {
        switchKitLifWordsT w{};
        if (inlifExtEntryRead(device, port, vid - minVid, &w) != GT_OK)
            continue;
        utlPrint(handle, "          Line %u    %x %x %x %x\r\n", vid, w[3], HEX_DIGITS, w[2],
                 HEX_DIGITS, w[1], HEX_DIGITS, w[0], HEX_DIGITS);
    }
    return true;
}

// An action's output logical interface word as the outLif it names: VID
// in bits 13-2; bit 15 a multicast group (VIDX in bits 29-16), else bit 16
// a trunk (its id in bits 19-17), else device bits 29-23 and port 22-17.
kitOutLifDescT outLifWordDecode_f(uint32_t word)
{
    kitOutLifDescT lif{static_cast<uint16_t>(word >> 2 & 0xFFF), 0, 0};
    lif.useVidx = static_cast<uint8_t>(word >> 15 & 1);
    lif.vidx = static_cast<uint16_t>(word >> 16 & 0x3FFF);
    lif.isTrunk = static_cast<uint8_t>(lif.useVidx == 0 ? word >> 16 & 1 : 0);
    lif.trunkId = static_cast<uint16_t>(word >> 17 & 0x7);
    lif.device = static_cast<uint8_t>(word >> 23 & 0x7F);
    lif.port = static_cast<uint8_t>(word >> 17 & 0x3F);
    return lif;
}

}  // namespace

void swmxShowDotted(utlPrintHandleT handle, const char *label, int32_t column, const char *format, uint32_t value)
{
    const int32_t printed = static_cast<int32_t>(utlPrint(handle, "%s", label));
    utlPrint(handle, "%r", '.', column - printed);
    utlPrint(handle, format, value);
}

void swmxOutlifShow(const swmxDynT *, utlPrintHandleT handle, uint32_t outLif, int32_t column)
{
    swmxShowDotted(handle, "  Output Logical Interface ", column, " %y\r\n", outLif);
    if (outLif == 0)
        return;
    const kitOutLifDescT lif = outLifWordDecode_f(outLif);
    swmxShowDotted(handle, "    VID ", column, " %u\r\n", lif.vid);
    if (lif.useVidx != 0) {
        swmxShowDotted(handle, "    VIDX ", column, " %u\r\n", lif.vidx);
        return;
    }
    if (lif.isTrunk != 0) {
        swmxShowDotted(handle, "    Trunk ID ", column, " %u\r\n", lif.trunkId);
        return;
    }
    const swmxDynT *target = swmxDevDyn(lif.device);
    const absPortNumT port = target != nullptr ? swmxDevicePortAbs(target, lif.port) : SWITCH_PORT_NONE;
    if (port == SWITCH_PORT_NONE) {
        utlPrint(handle, "    *** could not decode outlif ***\r\n");
        return;
    }
    swmxShowDotted(handle, "    Port ", column, " %P\r\n", switchPortGetDisplayNum(port));
}

absPortNumT swmxDevicePortAbs(const swmxDynT *dyn, uint32_t port)
{
    const switchDevConfigT *config = dyn->cfgPt;
    if (config == nullptr || port >= SWITCH_DEV_PORT_MAX || config->ports[port] == nullptr)
        return SWITCH_PORT_NONE;
    return config->ports[port]->absPort;
}

uint32_t swmxShowOutLifTable(const swmxDynT *, utlPrintHandleT handle, uint32_t first,
                             uint32_t count)
{
    if (linkLayerOutLifListCheck() != GT_OK)
        return 1;
    utlPrint(handle, "MX Link-Layer Output Logical Interface table (aggregated from software)\r\n%r\r\n",
             '-', RULE_WIDTH);
    utlPrintString(handle, "index ifIndex    Type NextHops Encap  vid  Vidx? vidx Trunk? Port# Dev# "
                           "TrunkID\r\n");
    uint32_t cursor = 0;
    kitOutLifDescT lif{};
    for (uint32_t index = 1; linkLayerOutLifNextGet(&cursor, &lif) == GT_OK; ++index) {
        if (index < first)
            continue;
        if (count != 0 && index >= first + count)
            break;
        outLifLine_f(handle, index, lif);
    }
    return 0;
}

void swmxShowIntInterface(const swmxDynT *dyn, utlPrintHandleT handle)
{
    const switchKitDeviceT *device = SwitchKitDeviceGet(static_cast<uint8_t>(dyn->devNum));
    const uint32_t family = device != nullptr ? device->family : 0;
    const uint32_t ports = device != nullptr ? device->portCount : 0;
    utlPrint(handle, "Input Logical Interface table\r\n%r\r\n", '-', RULE_WIDTH);
    utlPrint(handle, "Internal InLif table: family %u device %u\r\n", family, dyn->devNum);
    const bool family6 = family == FAMILY_6;
    if (family6) {
        utlPrintString(handle, "                                                            Force  Trunk\r\n");
        utlPrintString(handle, " Index Port Brg IPv4 IPv4MC IPv6 IPv6MC Clasfy Profile PCL  Clasfy Group\r\n");
    } else {
        utlPrintString(handle, "                                               Flow         Force  Trunk\r\n");
        utlPrintString(handle, " Index Port Brg IPv4 IPv4MC IPv6 IPv6MC Clasfy Templte PCL  Clasfy Group\r\n");
    }
    for (uint32_t port = 0; port < ports; ++port) {
        if (!internalEntry_f(*dyn, handle, family6, static_cast<uint8_t>(port)))
            return;
    }
    utlPrintString(handle, "\r\nExternal InLif table\r\n");
    bool any = false;
    for (uint32_t port = 0; port < ports; ++port)
        any = externalEntries_f(*dyn, handle, static_cast<uint8_t>(port)) || any;
    if (!any)
        utlPrintString(handle, "    No entry in External InLif table.\r\n");
}
