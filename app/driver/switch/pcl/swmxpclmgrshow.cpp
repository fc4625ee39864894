// The policy resources in use, as the switch configuration display ends:
// rule space, rules per user, actions, and per device its rules and the
// match bytes of each profile, every number in one value column.
#include <cstring>

#include "swmxpcl.h"
#include "swmxpclmdb.h"
#include "swmxpclmint.h"
#include "utlprint.h"

namespace {

constexpr uint32_t VALUE_COLUMN = 35;
constexpr uint32_t INDENT_STEP = 5;
constexpr uint32_t LIMIT_SHIFT = 4;
constexpr uint32_t KEYED_PACKET_TYPES = 3;

constexpr const char *USER_NAMES[SWMX_PCL_USERS] = {"MLD Snooping",      "DHCP Snooping",   "ZOLT",
                                                    "Accel. Card(IPv6)", "Switch HwFilter", "QOS"};
constexpr const char *PACKET_TYPE_LINES[KEYED_PACKET_TYPES] = {
    "IPv4 bytes used %r %u of %u\r\n", "IPv6 bytes used %r %u of %u\r\n", "Other-Eth bytes used %r %u of %u\r\n"};

struct layoutT {
    uint32_t handle;
    uint32_t column;
};

// The dots that bring a number after "label " at an indent to the column.
uint32_t dots_f(const layoutT &layout, uint32_t indent, uint32_t labelWidth)
{
    const uint32_t used = indent + labelWidth + 1;
    return layout.column > used ? layout.column - used : 0;
}

// The label of a value line: its format up to " %r".
uint32_t labelWidth_f(const char *format)
{
    const char *end = std::strstr(format, " %r");
    return static_cast<uint32_t>(end != nullptr ? end - format : std::strlen(format)) + 1;
}

void valueLine_f(const layoutT &layout, uint32_t indent, const char *format, uint32_t value)
{
    utlPrint(layout.handle, "%r", ' ', indent);
    utlPrint(layout.handle, format, '.', dots_f(layout, indent, labelWidth_f(format)), value);
}

void textLine_f(const layoutT &layout, uint32_t indent, const char *text)
{
    utlPrint(layout.handle, "%r", ' ', indent);
    utlPrint(layout.handle, "%s", text);
}

void usersLines_f(const layoutT &layout, uint32_t indent, const uint32_t *rulesPerUser)
{
    textLine_f(layout, indent, "Number of rules per application:\r\n");
    for (uint32_t user = 0; user < SWMX_PCL_USERS; ++user) {
        if (rulesPerUser[user] == 0)
            continue;
        const char *name = USER_NAMES[user];
        utlPrint(layout.handle, "%r", ' ', indent + 2);
        utlPrint(layout.handle, "%s %r %u\r\n", name,
                 '.', dots_f(layout, indent + 2, static_cast<uint32_t>(std::strlen(name)) + 1), rulesPerUser[user]);
    }
}

void deviceLines_f(const layoutT &layout, uint32_t indent, uint32_t device, const swmxPclDeviceUsageT &usage)
{
    utlPrint(layout.handle, "%r", ' ', indent);
    utlPrint(layout.handle, "Device Resource, device #%u:\r\n", device);
    valueLine_f(layout, indent + 2, "Number of rules used %r %u\r\n", usage.numEntries);
    valueLine_f(layout, indent + 2, "Rule space usage %r %u\r\n", usage.ruleSpaceUsed);
    if (usage.numEntries != 0)
        usersLines_f(layout, indent + 2, usage.rulesPerUser);
    // The limit's number stands four columns right of the block's others.
    const layoutT shifted{layout.handle, layout.column + LIMIT_SHIFT};
    valueLine_f(shifted, indent + 2, "Device rule space limit %r %u\r\n", usage.maxNumEntries);
    textLine_f(layout, indent + 2, "Profile Usage:\r\n");
    for (uint32_t profile = 0; profile < SWMX_PCL_PROFILES; ++profile) {
        utlPrint(layout.handle, "%r", ' ', indent + 4);
        utlPrint(layout.handle, "Profile #%u:\r\n", profile + 1);
        for (uint32_t type = 0; type < KEYED_PACKET_TYPES; ++type) {
            const char *format = PACKET_TYPE_LINES[type];
            utlPrint(layout.handle, "%r", ' ', indent + 6);
            utlPrint(layout.handle, format, '.', dots_f(layout, indent + 6, labelWidth_f(format)),
                     usage.keyBytesUsed[profile][type], usage.maxKeyBytes);
        }
    }
}

}  // namespace

int32_t swmxShowPCLResourceUsage(uint32_t handle, uint32_t indent)
{
    swmxPclResourceUsageT usage{};
    if (const int32_t result = swmxPclMgmtDbGetResourceUsage(&usage); result < 0)
        return result;
    const uint32_t column = indent <= 4 ? VALUE_COLUMN : VALUE_COLUMN + INDENT_STEP * ((indent + 4) / INDENT_STEP);
    const layoutT layout{handle, column};
    textLine_f(layout, indent, "Traffic Control Unit, hardware resource usage:\r\n");
    valueLine_f(layout, indent + 2, "Total system rule space %r %u\r\n", usage.maxNumEntries);
    valueLine_f(layout, indent + 2, "Total number of rules used %r %u\r\n", usage.numEntries);
    valueLine_f(layout, indent + 2, "Total rule space usage %r %u\r\n", usage.ruleSpaceUsed);
    if (usage.numEntries != 0)
        usersLines_f(layout, indent + 2, usage.rulesPerUser);
    valueLine_f(layout, indent + 2, "Total number of actions %r %u\r\n", usage.totalRuleSpace);
    valueLine_f(layout, indent + 2, "Number of actions used %r %u\r\n", usage.numActionsUsed);
    for (uint32_t device = 0; device < usage.numMgmtInstances && device < SWMX_PCL_MAX_MGMT_INST; ++device)
        deviceLines_f(layout, indent + 2, device, usage.devices[device]);
    utlPrint(handle, "\r\n");
    return SWMX_PCL_OK;
}
