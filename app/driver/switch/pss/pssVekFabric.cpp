// The fabric configurations: how the packet processors' fabric ports and
// lanes are wired through the fabric adapters and crossbars, one complete
// configuration per main board and bay fitting, and the operation that
// programs one of them into the devices.
#include <array>
#include <span>

#include "pssVekApp.h"
#include "pssVekVornak.h"
#include "switchkit_fabric.h"
#include "switchkit_reg.h"

namespace {

// Every group of a port-lane entry.
constexpr uint8_t ALL_GROUPS = 0xFF;
constexpr uint8_t LAST_GROUP = 4;
constexpr uint8_t LANES = 4;

struct portLaneT {
    uint8_t device;
    uint8_t port;
    uint8_t group;  // ALL_GROUPS: groups 0 to 4
    std::array<uint8_t, LANES> lanes;
};

struct targetT {
    uint8_t device;
    uint8_t selector;
    std::array<uint8_t, 5> entry;
};

struct deviceSettingT {
    uint8_t device;
    uint8_t selector;
    uint8_t secondSelector;
    std::array<uint8_t, 5> setting;
};

struct fabricConfigT {
    std::span<const portLaneT> portLanes;
    std::span<const targetT> targets;
    std::span<const deviceSettingT> devices;
};

// Two packet processors, no expansion module: each one's fabric port 0 or 1
// on lane 4 of its own adapter, the other port across to the other device.
constexpr portLaneT portLanes2_f[] = {
    {0, 0, ALL_GROUPS, {4, 4, 4, 4}},
    {0, 1, ALL_GROUPS, {0, 3, 0, 3}},
    {1, 0, ALL_GROUPS, {0, 3, 0, 3}},
    {1, 1, ALL_GROUPS, {4, 4, 4, 4}},
};

// Three packet processors: the main board's pair and one module, whose
// single-port device carries one lane.
constexpr portLaneT portLanes3_f[] = {
    {0, 0, ALL_GROUPS, {4, 4, 4, 4}}, {0, 1, ALL_GROUPS, {0, 3, 0, 3}}, {0, 2, ALL_GROUPS, {1, 2, 1, 2}},
    {1, 0, ALL_GROUPS, {0, 3, 0, 3}}, {1, 1, ALL_GROUPS, {4, 4, 4, 4}}, {1, 2, ALL_GROUPS, {1, 2, 1, 2}},
    {2, 0, ALL_GROUPS, {0, 0, 0, 0}}, {2, 1, 2, {0, 0, 0, 0}},           {2, 2, 3, {0, 0, 0, 0}},
};

// Three packet processors on the first main board: the module's lanes
// spread over the main pair's groups 0 to 3 as well.
constexpr portLaneT portLanes3Wide_f[] = {
    {0, 0, ALL_GROUPS, {4, 4, 4, 4}}, {0, 1, ALL_GROUPS, {0, 3, 0, 3}}, {0, 2, ALL_GROUPS, {1, 2, 1, 2}},
    {1, 0, ALL_GROUPS, {0, 3, 0, 3}}, {1, 1, ALL_GROUPS, {4, 4, 4, 4}}, {1, 2, ALL_GROUPS, {1, 2, 1, 2}},
    {2, 0, ALL_GROUPS, {0, 0, 0, 0}}, {2, 1, 2, {0, 0, 0, 0}},           {2, 2, 3, {0, 0, 0, 0}},
    {0, 3, 0, {5, 6, 5, 6}},          {0, 3, 1, {6, 5, 6, 5}},           {0, 4, 0, {7, 8, 7, 8}},
    {0, 4, 1, {8, 7, 8, 7}},          {0, 5, 2, {5, 6, 5, 6}},           {0, 5, 3, {6, 5, 6, 5}},
    {0, 6, 2, {7, 8, 7, 8}},          {0, 6, 3, {8, 7, 8, 7}},           {1, 3, 0, {5, 6, 5, 6}},
    {1, 3, 1, {6, 5, 6, 5}},          {1, 4, 0, {7, 8, 7, 8}},           {1, 4, 1, {8, 7, 8, 7}},
    {1, 5, 2, {5, 6, 5, 6}},          {1, 5, 3, {6, 5, 6, 5}},           {1, 6, 2, {7, 8, 7, 8}},
    {1, 6, 3, {8, 7, 8, 7}},
};

// Four packet processors: the main pair and both modules.
constexpr portLaneT portLanes4_f[] = {
    {0, 0, ALL_GROUPS, {4, 4, 4, 4}}, {0, 1, ALL_GROUPS, {0, 3, 0, 3}}, {0, 2, ALL_GROUPS, {1, 2, 1, 2}},
    {0, 3, ALL_GROUPS, {5, 6, 5, 6}}, {1, 0, ALL_GROUPS, {0, 3, 0, 3}}, {1, 1, ALL_GROUPS, {4, 4, 4, 4}},
    {1, 2, ALL_GROUPS, {1, 2, 1, 2}}, {1, 3, ALL_GROUPS, {5, 6, 5, 6}}, {2, 0, ALL_GROUPS, {0, 0, 0, 0}},
    {2, 1, 2, {0, 0, 0, 0}},          {2, 2, 3, {0, 0, 0, 0}},           {2, 3, 1, {0, 0, 0, 0}},
    {3, 0, ALL_GROUPS, {0, 0, 0, 0}}, {3, 1, 2, {0, 0, 0, 0}},           {3, 2, 3, {0, 0, 0, 0}},
    {3, 3, 1, {0, 0, 0, 0}},
};

// Four packet processors on the first main board, with the main pair's
// further ports over groups 0 to 3.
constexpr portLaneT portLanes4Wide_f[] = {
    {0, 0, ALL_GROUPS, {4, 4, 4, 4}}, {0, 1, ALL_GROUPS, {0, 3, 0, 3}}, {0, 2, ALL_GROUPS, {1, 2, 1, 2}},
    {0, 3, ALL_GROUPS, {5, 6, 5, 6}}, {1, 0, ALL_GROUPS, {0, 3, 0, 3}}, {1, 1, ALL_GROUPS, {4, 4, 4, 4}},
    {1, 2, ALL_GROUPS, {1, 2, 1, 2}}, {1, 3, ALL_GROUPS, {5, 6, 5, 6}}, {2, 0, ALL_GROUPS, {0, 0, 0, 0}},
    {2, 1, 2, {0, 0, 0, 0}},          {2, 2, 3, {0, 0, 0, 0}},           {2, 3, 1, {0, 0, 0, 0}},
    {3, 0, ALL_GROUPS, {0, 0, 0, 0}}, {3, 1, 2, {0, 0, 0, 0}},           {3, 2, 3, {0, 0, 0, 0}},
    {3, 3, 1, {0, 0, 0, 0}},          {0, 4, 0, {7, 8, 7, 8}},           {0, 4, 1, {8, 7, 8, 7}},
    {0, 4, 2, {7, 8, 7, 8}},          {0, 4, 3, {8, 7, 8, 7}},           {0, 5, 0, {9, 10, 9, 10}},
    {0, 5, 1, {10, 9, 10, 9}},        {0, 5, 2, {9, 10, 9, 10}},         {0, 5, 3, {10, 9, 10, 9}},
    {0, 6, 0, {11, 7, 11, 7}},        {0, 6, 1, {7, 11, 7, 11}},         {0, 6, 2, {11, 7, 11, 7}},
    {0, 6, 3, {7, 11, 7, 11}},        {1, 4, 0, {7, 8, 7, 8}},           {1, 4, 1, {8, 7, 8, 7}},
    {1, 4, 2, {7, 8, 7, 8}},          {1, 4, 3, {8, 7, 8, 7}},           {1, 5, 0, {9, 10, 9, 10}},
    {1, 5, 1, {10, 9, 10, 9}},        {1, 5, 2, {9, 10, 9, 10}},         {1, 5, 3, {10, 9, 10, 9}},
    {1, 6, 0, {11, 7, 11, 7}},        {1, 6, 1, {7, 11, 7, 11}},         {1, 6, 2, {11, 7, 11, 7}},
    {1, 6, 3, {7, 11, 7, 11}},
};

// Four packet processors with three fabric ports each.
constexpr portLaneT portLanes4Narrow_f[] = {
    {0, 0, ALL_GROUPS, {4, 4, 4, 4}}, {0, 1, ALL_GROUPS, {0, 3, 0, 3}}, {0, 2, ALL_GROUPS, {1, 2, 1, 2}},
    {1, 0, ALL_GROUPS, {0, 3, 0, 3}}, {1, 1, ALL_GROUPS, {4, 4, 4, 4}}, {1, 2, ALL_GROUPS, {1, 2, 1, 2}},
    {2, 0, ALL_GROUPS, {0, 0, 0, 0}}, {2, 1, 2, {0, 0, 0, 0}},           {2, 2, 3, {0, 0, 0, 0}},
    {3, 0, ALL_GROUPS, {0, 0, 0, 0}}, {3, 1, 2, {0, 0, 0, 0}},           {3, 2, 3, {0, 0, 0, 0}},
};

constexpr targetT targets2_f[] = {{0, 2, {0, 4, 0, 0, 0}}, {1, 2, {0, 4, 0, 0, 0}}};
constexpr targetT targets3_f[] = {{0, 2, {0, 4, 0, 0, 0}}, {1, 2, {0, 4, 0, 0, 0}}, {2, 2, {0, 0, 0, 0, 0}}};
constexpr targetT targets4_f[] = {
    {0, 2, {0, 4, 0, 0, 0}}, {1, 2, {0, 4, 0, 0, 0}}, {2, 2, {0, 0, 0, 0, 0}}, {3, 2, {0, 0, 0, 0, 0}}};

constexpr deviceSettingT devices2_f[] = {
    {0, 0, 1, {4, 0, 0, 0, 0}}, {0, 4, 1, {0, 0, 0, 0, 0}}, {1, 0, 1, {4, 0, 0, 0, 0}}, {1, 4, 1, {0, 0, 0, 0, 0}}};
constexpr deviceSettingT devices3_f[] = {
    {0, 0, 1, {4, 0, 0, 0, 0}}, {0, 4, 1, {0, 0, 0, 0, 0}}, {0, 8, 1, {2, 0, 0, 0, 0}},
    {1, 0, 1, {4, 0, 0, 0, 0}}, {1, 4, 1, {0, 0, 0, 0, 0}}, {1, 8, 1, {2, 0, 0, 0, 0}},
    {2, 0, 1, {0, 0, 0, 0, 0}}, {2, 4, 1, {1, 0, 0, 0, 0}}, {2, 8, 1, {2, 0, 0, 0, 0}},
};
constexpr deviceSettingT devices4_f[] = {
    {0, 0, 1, {4, 0, 0, 0, 0}}, {0, 4, 1, {0, 0, 0, 0, 0}}, {0, 8, 1, {2, 0, 0, 0, 0}},
    {1, 0, 1, {4, 0, 0, 0, 0}}, {1, 4, 1, {0, 0, 0, 0, 0}}, {1, 8, 1, {2, 0, 0, 0, 0}},
    {2, 0, 1, {0, 0, 0, 0, 0}}, {2, 4, 1, {1, 0, 0, 0, 0}}, {3, 0, 1, {0, 0, 0, 0, 0}},
    {3, 4, 1, {1, 0, 0, 0, 0}},
};

constexpr fabricConfigT two_f{portLanes2_f, targets2_f, devices2_f};
constexpr fabricConfigT three_f{portLanes3_f, targets3_f, devices3_f};
constexpr fabricConfigT threeWide_f{portLanes3Wide_f, targets3_f, devices3_f};
constexpr fabricConfigT four_f{portLanes4_f, targets4_f, devices4_f};
constexpr fabricConfigT fourWide_f{portLanes4Wide_f, targets4_f, devices4_f};
constexpr fabricConfigT fourNarrow_f{portLanes4Narrow_f, targets4_f, devices4_f};

// Configurations 0 to 15; 6 to 9 are the first main board's (no bay, bay 0,
// bay 1, both), 11 to 14 the other main boards'.
constexpr std::array<fabricConfigT, PSS_VEK_FABRIC_CONFIGS> configs_f = {
    two_f, three_f, three_f, four_f, two_f, four_f, two_f, threeWide_f,
    threeWide_f, fourWide_f, fourNarrow_f, two_f, three_f, three_f, four_f, fourNarrow_f,
};

// Entries per configuration: port-lane, target and device lists.
constexpr std::array<std::array<size_t, 3>, PSS_VEK_FABRIC_CONFIGS> counts_f = {{
    {4, 2, 4}, {9, 3, 9}, {9, 3, 9}, {16, 4, 10}, {4, 2, 4}, {16, 4, 10}, {4, 2, 4}, {25, 3, 9},
    {25, 3, 9}, {40, 4, 10}, {12, 4, 10}, {4, 2, 4}, {9, 3, 9}, {9, 3, 9}, {16, 4, 10}, {12, 4, 10},
}};

constexpr bool CountsHold()
{
    for (size_t k = 0; k < PSS_VEK_FABRIC_CONFIGS; ++k)
        if (configs_f[k].portLanes.size() != counts_f[k][0] || configs_f[k].targets.size() != counts_f[k][1] ||
            configs_f[k].devices.size() != counts_f[k][2])
            return false;
    return true;
}
static_assert(CountsHold());

// Register groups each packet processor copies after the configuration:
// the word at base + 4 goes to base and base + 8.
constexpr std::array<uint32_t, 5> copiedGroups_f = {0x42000050, 0x42008050, 0x42010050, 0x42100050,
                                                    0x42108050};

bool GroupProgram(const portLaneT &entry, uint8_t group)
{
    for (uint8_t i = 0; i < LANES; ++i) {
        const uint8_t lane = entry.lanes[i];
        if (coreXbarLaneAssign(entry.device, group, lane, entry.port, i) != GT_OK ||
            coreXbarLaneEnable(entry.device, lane, 1) != GT_OK ||
            (group == LAST_GROUP && coreFaLaneEnable(entry.device, lane, 1) != GT_OK))
            return false;
    }
    if (coreXbarGroupEnable(entry.device, group, 1) != GT_OK)
        return false;
    return group != LAST_GROUP || (corePpFabricLaneMapSet(entry.device, entry.port, entry.lanes) == GT_OK &&
                                   coreFaFabricPortEnable(entry.device, entry.port, 1) == GT_OK);
}

bool PortLanesProgram(std::span<const portLaneT> entries)
{
    for (const portLaneT &entry : entries) {
        const uint8_t first = entry.group == ALL_GROUPS ? 0 : entry.group;
        const uint8_t last = entry.group == ALL_GROUPS ? LAST_GROUP : entry.group;
        for (uint8_t group = first; group <= last; ++group)
            if (!GroupProgram(entry, group))
                return false;
    }
    return true;
}

bool TargetsProgram(std::span<const targetT> entries)
{
    for (const targetT &entry : entries) {
        for (uint32_t index = 0; index < SWITCHKIT_TARGET_ENTRIES; ++index)
            if (coreXbarTargetWrite(entry.device, index, entry.entry, entry.selector) != GT_OK)
                return false;
        if (coreXbarTargetEnable(entry.device, 1) != GT_OK)
            return false;
    }
    return true;
}

bool DevicesProgram(std::span<const deviceSettingT> entries)
{
    for (const deviceSettingT &entry : entries)
        if (coreXbarDeviceSet(entry.device, entry.selector, entry.setting, entry.secondSelector) != GT_OK)
            return false;
    return true;
}

// Results of the copies are not looked at: the configuration stands.
void GroupsCopy()
{
    for (const vekAppDevInfoT &info : vekAppDevInfo) {
        if (info.inSystem != 1)
            continue;
        for (uint32_t base : copiedGroups_f) {
            uint32_t value = 0;
            hwPpReadRegister(info.devNum, base + 4, &value);
            hwPpWriteRegister(info.devNum, base, value);
            hwPpWriteRegister(info.devNum, base + 8, value);
        }
    }
}

}  // namespace

GT_STATUS vekAppFabricConfigApply(uint32_t configuration)
{
    if (configuration >= PSS_VEK_FABRIC_CONFIGS)
        return GT_FAIL;
    const fabricConfigT &config = configs_f[configuration];
    if (!PortLanesProgram(config.portLanes) || !TargetsProgram(config.targets) ||
        !DevicesProgram(config.devices))
        return GT_FAIL;
    GroupsCopy();
    return GT_OK;
}
