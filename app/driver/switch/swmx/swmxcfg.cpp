// Device configuration records of the packet processors: the chip layer's
// part of each record from the chip template of the board type, the
// device's settings and the unit-wide table memory handed to the SDK's
// parameter store, the board class of the SDK's board table and the map
// from discovered packet processors to switch instances.
#include <array>
#include <utility>

#include "mono.h"
#include "pssVekApp.h"
#include "shim_board_info.h"
#include "switchkit_device.h"
#include "swmxgbic.h"
#include "swmxint.h"
#include "sys.h"
#include "utlprint.h"

namespace {

constexpr int32_t CFG_NOT_SUPPORTED = -196;
constexpr uint32_t KIND_GLOBAL = 0;
constexpr uint32_t KIND_DEVICE = 1;
constexpr uint32_t MEMORY_KIND_MEGABYTES = 3;

// Words of the chip layer's part.
constexpr uint32_t W_PARAM0 = 3;
constexpr uint32_t W_THIRD = 6;
constexpr uint32_t W_TEMPLATE = 7;
constexpr uint32_t W_CLOCK = 17;
constexpr uint32_t W_MODE = 18;
constexpr uint32_t W_PARAM5 = 19;
constexpr uint32_t W_PARAM9 = 23;
constexpr uint32_t W_PARAM10_11 = 24;
constexpr uint32_t W_PARAM16 = 25;
constexpr uint32_t W_QOS_ENTRIES = 26;
constexpr uint32_t W_QOS_COUNTERS = 27;
constexpr uint32_t W_PARAM14 = 28;
constexpr uint32_t W_PARAM15 = 29;
constexpr uint32_t W_30 = 30;
constexpr uint32_t W_SIZES = 33;
constexpr uint32_t W_38 = 38;
constexpr uint32_t W_VARIANTS = 39;

// What the four chip templates set; the rest of the part is zero.
struct chipTemplateT {
    uint32_t word7;
    uint32_t portCount;
    uint32_t deviceNumber;
    uint32_t registerWindow;
    uint32_t bar0;
    uint32_t pciId;
    uint32_t modeWord;
    uint32_t word21;
    uint32_t word30;
    std::array<uint32_t, 4> sizes;
    uint32_t variant;
};
constexpr std::array<chipTemplateT, 4> TEMPLATES{{
    {48, 4, 0, 0x88000000, 0x87000000, 0x00E111AB, 2, 64, 0, {262144, 65536, 65536, 1536}, 0},
    {0, 0, 1, 0x8C000000, 0x86000000, 0x01D111AB, 0, 10, 0, {4096, 4096, 4096, 1536}, 1},
    {0, 12, 0, 0, 0, 0x00D111AB, 0, 64, 2, {262144, 65536, 65536, 1536}, 0},
    {0, 0, 0, 0, 0, 0, 1, 64, 2, {262144, 65536, 65536, 1536}, 0},
}};
constexpr uint32_t CORE_CLOCK_MHZ = 166;
constexpr uint32_t WORD23 = 20;
constexpr uint32_t WORD24 = 0x01010000;  // bytes 1, 1, 0, 0
constexpr uint32_t WORD25 = 1024;
constexpr uint32_t WORD26 = 1024;
constexpr uint32_t WORD38 = 10;

// The template of a board type code, or -1 when it has none.
int32_t templateOf_f(uint32_t type)
{
    if (type == 201 || type == 202 || type == 278)
        return 0;
    if (type == 210)
        return 1;
    if (type >= 217 && type <= 225)
        return 2;
    if (type == 255 || (type >= 265 && type <= 267) || (type >= 270 && type <= 274) || type == 279 || type == 280)
        return 3;
    return -1;
}

void templateLay_f(uint32_t *chip, const chipTemplateT &t)
{
    for (uint32_t w = 0; w < SWITCH_CHIP_WORDS; ++w)
        chip[w] = 0;
    chip[W_TEMPLATE] = t.word7;
    chip[SWMX_CFG_PORT_COUNT] = t.portCount;
    chip[SWMX_CFG_DEVICE_NUMBER] = t.deviceNumber;
    chip[SWMX_CFG_REGISTER_WINDOW] = t.registerWindow;
    chip[SWMX_CFG_BAR0] = t.bar0;
    chip[SWMX_CFG_PCI_ID] = t.pciId;
    chip[W_CLOCK] = CORE_CLOCK_MHZ;
    chip[W_MODE] = t.modeWord;
    chip[W_PARAM5 + 2] = t.word21;
    chip[W_PARAM9] = WORD23;
    chip[W_PARAM10_11] = WORD24;
    chip[W_PARAM16] = WORD25;
    chip[W_QOS_ENTRIES] = WORD26;
    chip[W_30] = t.word30;
    for (uint32_t i = 0; i < t.sizes.size(); ++i)
        chip[W_SIZES + i] = t.sizes[i];
    chip[W_38] = WORD38;
    for (uint32_t i = 0; i < 3; ++i)
        chip[W_VARIANTS + i] = t.variant;
}

// Bus placement of a device: device number, register window, BAR0, slot code.
struct placementT {
    uint32_t deviceNumber;
    uint32_t registerWindow;
    uint32_t bar0;
    uint32_t slotCode;
};
constexpr std::array<placementT, 2> BASE_PLACEMENT{{{0, 0x88000000, 0x80008000, 66},
                                                    {1, 0x84000000, 0x80004000, 67}}};
constexpr std::array<placementT, 2> BAY_PLACEMENT{{{2, 0x98000000, 0x90008000, 68},
                                                   {3, 0x94000000, 0x90004000, 69}}};
constexpr std::array<placementT, 2> LINE_PLACEMENT{{{0, 0x88000000, 0x80008000, 4},
                                                    {1, 0x84000000, 0x80004000, 1}}};
constexpr placementT EXPANSION_210{2, 0x8C000000, 0x8000C000, 0};
constexpr uint32_t SLOT_SECOND_220 = 3;

void place_f(uint32_t *chip, const placementT &placement, bool keepSlot = false)
{
    chip[SWMX_CFG_DEVICE_NUMBER] = placement.deviceNumber;
    chip[SWMX_CFG_REGISTER_WINDOW] = placement.registerWindow;
    chip[SWMX_CFG_BAR0] = placement.bar0;
    if (!keepSlot)
        chip[SWMX_CFG_SLOT_CODE] = placement.slotCode;
}

bool within_f(uint32_t type, uint32_t first, uint32_t last)
{
    return type >= first && type <= last;
}

bool isBayBoard_f(uint32_t type)
{
    return within_f(type, 265, 267) || within_f(type, 272, 274) || type == 279;
}

// The unit-wide table memory of the packet processors, pushed as global
// parameters 0 to 6.
constexpr std::array<uint32_t, 7> MEMORY_DEFAULTS{4095, 8191, 1, 2500, 15000, 1024, 2040};
std::array<uint32_t, 7> memory_f = MEMORY_DEFAULTS;
bool memoryDefaulted_f = false;
uint32_t bayDevices_f = 0;

constexpr uint32_t MEM_NEXT_HOPS = 3;
constexpr uint32_t MEM_PREFIXES = 4;
constexpr uint32_t MEM_MC_ROUTES = 5;
constexpr uint32_t MEM_MC_GROUPS = 6;

int32_t placement_f(uint32_t *chip, uint32_t type, uint32_t device)
{
    const uint32_t base = boardTypeCodeGet(0);
    const bool base220 = within_f(base, 220, 222);
    if (type == 210 && base220) {
        place_f(chip, EXPANSION_210, true);
    } else if (within_f(type, 217, 225) && device < LINE_PLACEMENT.size()) {
        place_f(chip, LINE_PLACEMENT[device]);
        if (device == 1 && within_f(type, 220, 222))
            chip[SWMX_CFG_SLOT_CODE] = SLOT_SECOND_220;
    } else if ((type == 255 || type == 270 || type == 271 || type == 280) && device < BASE_PLACEMENT.size()) {
        place_f(chip, BASE_PLACEMENT[device]);
    } else if (isBayBoard_f(type)) {
        if (bayDevices_f >= BAY_PLACEMENT.size()) {
            // A unit has two expansion bays.
            monoAppAssertFail(MONO_APP_ASSERT_FATAL, __FILE__, __LINE__);
            return SWITCH_ERR_BAD_CONFIG;
        }
        place_f(chip, BAY_PLACEMENT[bayDevices_f++]);
    }
    if (within_f(type, 220, 222) && device < 2)
        chip[W_MODE] = 1;
    return SWITCH_OK;
}

void portsAndId_f(uint32_t *chip, uint32_t type)
{
    struct portsIdT {
        std::array<uint16_t, 6> types;
        uint32_t ports;
        uint32_t pciId;
    };
    static constexpr std::array<portsIdT, 4> TABLE{{
        {{255, 266, 267, 0, 0, 0}, 12, 0x00D111AB},
        {{265, 0, 0, 0, 0, 0}, 1, 0x01D111AB},
        {{270, 271, 273, 274, 279, 280}, 12, 0x011111AB},
        {{272, 0, 0, 0, 0, 0}, 1, 0x015111AB},
    }};
    for (const portsIdT &row : TABLE) {
        for (uint16_t code : row.types) {
            if (code == type) {
                chip[SWMX_CFG_PORT_COUNT] = row.ports;
                chip[SWMX_CFG_PCI_ID] = row.pciId;
                return;
            }
        }
    }
}

struct boardClassT {
    uint32_t first;
    uint32_t last;
    uint32_t boardIndex;
};
constexpr std::array<boardClassT, 15> BOARD_CLASSES{{
    {201, 202, 1},
    {278, 278, 1},
    {217, 219, 4},
    {220, 222, 5},
    {255, 255, 3},
    {265, 265, 6},
    {266, 266, 8},
    {267, 267, 7},
    {270, 270, 9},
    {280, 280, 9},
    {271, 271, 10},
    {272, 272, 11},
    {273, 273, 12},
    {274, 274, 13},
    {279, 279, 13},
}};

constexpr const char *PANIC_MESSAGE = "PANIC message %s\r\n";
constexpr const char *PANIC_EXPRESSION = "PANIC expression %s, in file %s, at line %u\r\n";
constexpr const char *BOARD_NOT_SUPPORTED = "System board type or hardware version not supported";

int32_t deviceSet_f(uint32_t id, uint32_t device, uint32_t value)
{
    return vekAppParamSet(KIND_DEVICE, id, device, value) == GT_OK ? SWITCH_OK : SWITCH_ERR_GENERAL;
}

int32_t deviceParamsPush_f(const uint32_t *chip, uint32_t boardIndex)
{
    const uint32_t device = chip[SWMX_CFG_DEVICE_NUMBER] & 0xFF;
    struct pushT {
        uint32_t id;
        uint32_t value;
        bool present;
    };
    const bool nextHops = chip[W_PARAM5 + 3] != 0;
    const bool qos = chip[W_QOS_ENTRIES] != 0;
    const std::array<pushT, 16> pushes{{
        {0, chip[W_PARAM0], true},
        {1, boardIndex, true},
        {2, chip[SWMX_CFG_HW_VERSION], true},
        {3, chip[W_THIRD], true},
        {5, chip[W_PARAM5], true},
        {6, chip[W_PARAM5 + 1], true},
        {7, chip[W_PARAM5 + 2], true},
        {8, chip[W_PARAM5 + 3], true},
        {9, chip[W_PARAM9], nextHops},
        {10, chip[W_PARAM10_11] >> 24, nextHops},
        {11, (chip[W_PARAM10_11] >> 16) & 0xFF, nextHops},
        {12, chip[W_QOS_ENTRIES], true},
        {13, chip[W_QOS_COUNTERS], qos},
        {16, chip[W_PARAM16], true},
        {14, chip[W_PARAM14], true},
        {15, chip[W_PARAM15], true},
    }};
    for (const pushT &push : pushes) {
        if (push.present && deviceSet_f(push.id, device, push.value) != SWITCH_OK)
            return SWITCH_ERR_GENERAL;
    }
    return SWITCH_OK;
}

}  // namespace

int32_t swmxCfgDevConfigCreate(switchDevConfigT *record, const boardRecordT *board, uint32_t device)
{
    if (record == nullptr || board == nullptr)
        return SWITCH_ERR_BAD_CONFIG;
    if (!memoryDefaulted_f) {
        memory_f = MEMORY_DEFAULTS;
        memoryDefaulted_f = true;
    }
    const uint32_t type = board->typeCode;
    const int32_t chosen = templateOf_f(type);
    if (chosen < 0)
        return SWITCH_ERR_BAD_CONFIG;
    uint32_t *chip = record->chip;
    templateLay_f(chip, TEMPLATES[static_cast<uint32_t>(chosen)]);
    chip[SWMX_CFG_BOARD_TYPE] = type;
    chip[SWMX_CFG_HW_VERSION] = board->revision;
    chip[W_THIRD] = board->boardClass;
    if (type == 210 && (board->revision == 0x8000 || board->revision == 0x8001))
        return CFG_NOT_SUPPORTED;
    const int32_t placed = placement_f(chip, type, device);
    if (placed != SWITCH_OK)
        return placed;
    portsAndId_f(chip, type);
    return SWITCH_OK;
}

void swmxCfgClear()
{
    bayDevices_f = 0;
    memoryDefaulted_f = false;
    memory_f = MEMORY_DEFAULTS;
    SwmxXcvrBuffersRelease();
}

int32_t swmxCfgBoardClassGet(uint32_t *boardIndex, uint32_t *revision, uint32_t boardType, uint32_t hwVersion)
{
    if (boardIndex == nullptr || revision == nullptr)
        return CFG_NOT_SUPPORTED;
    if ((boardType == 201 || boardType == 210) && (hwVersion == 0x8000 || hwVersion == 0x8001))
        return CFG_NOT_SUPPORTED;
    if (boardType == 210) {
        *boardIndex = 2;
        *revision = hwVersion == 0x8002 ? 0 : 1;
        return SWITCH_OK;
    }
    for (const boardClassT &row : BOARD_CLASSES) {
        if (boardType >= row.first && boardType <= row.last) {
            *boardIndex = row.boardIndex;
            *revision = 0;
            return SWITCH_OK;
        }
    }
    return CFG_NOT_SUPPORTED;
}

int32_t swmxCfgDeviceInitialise(switchDevConfigT *record)
{
    if (record == nullptr)
        return SWITCH_ERR_GENERAL;
    uint32_t *chip = record->chip;
    const uint32_t mode = swmxGlobals_g.enhancedMode;
    if (mode == 1) {
        chip[W_QOS_ENTRIES] = 682;
        chip[W_QOS_COUNTERS] = 1;
    } else if (mode == 2) {
        memory_f[MEM_NEXT_HOPS] = 5060;
        memory_f[MEM_MC_ROUTES] = 256;
        memory_f[MEM_MC_GROUPS] = 2800;
        chip[W_QOS_ENTRIES] = 256;
        chip[W_QOS_COUNTERS] = 0;
    }
    uint32_t boardIndex = 0;
    uint32_t revision = 0;
    if (swmxCfgBoardClassGet(&boardIndex, &revision, chip[SWMX_CFG_BOARD_TYPE], chip[SWMX_CFG_HW_VERSION]) !=
        SWITCH_OK) {
        utlPrintDirect(PANIC_MESSAGE, BOARD_NOT_SUPPORTED);
        utlPrintDirect(PANIC_EXPRESSION, "FALSE", __FILE__, __LINE__);
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, __FILE__, __LINE__);
        return SWITCH_ERR_GENERAL;
    }
    return deviceParamsPush_f(chip, boardIndex);
}

int32_t swmxCfgGlobalParamsSet()
{
    const uint32_t megabytes = sysMemorySizeGet(MEMORY_KIND_MEGABYTES);
    memory_f[MEM_PREFIXES] = megabytes <= 128 ? 15000 : megabytes <= 256 ? 90000 : 262144;
    if (boardTypeCodeGet(0) == 219) {
        constexpr std::array<std::pair<uint32_t, uint32_t>, 4> CLAMPS{
            {{MEM_NEXT_HOPS, 256}, {MEM_PREFIXES, 4096}, {MEM_MC_ROUTES, 16}, {MEM_MC_GROUPS, 16}}};
        for (const auto &[index, most] : CLAMPS)
            memory_f[index] = memory_f[index] < most ? memory_f[index] : most;
    }
    for (uint32_t id = 0; id < memory_f.size(); ++id) {
        const uint32_t value = id == 0 ? (memory_f[0] & 0xFFFF) : memory_f[id];
        if (vekAppParamSet(KIND_GLOBAL, id, VEK_APP_ALL_DEVICES, value) != GT_OK)
            return SWITCH_ERR_GENERAL;
    }
    return SWITCH_OK;
}

uint32_t swmxCfgMemoryGet(uint32_t id)
{
    return id < memory_f.size() ? memory_f[id] : 0;
}

uint32_t swmxCfgDevicePpMapBuild(uint8_t *devMap, uint32_t)
{
    if (devMap == nullptr)
        return GT_BAD_PARAM;
    for (uint32_t k = 0; k < VEK_APP_MAX_DEVICES; ++k)
        devMap[k] = VEK_APP_DEV_NONE;
    uint32_t next = 0;
    for (uint32_t pair = 0; vekAppPpDeviceIdGet(pair) != 0; ++pair) {
        const uint32_t id = vekAppPpDeviceIdGet(pair);
        for (uint32_t index = 0; index <= switchLastInstIndex_g && index < SWITCH_INST_MAX; ++index) {
            const switchDevConfigT *config = switchDevConfigGet(index);
            if (config == nullptr || config->driverType != SWITCH_DRIVER_TYPE_SWMX ||
                config->chip[SWMX_CFG_PCI_ID] != id)
                continue;
            if (next < VEK_APP_MAX_DEVICES)
                devMap[next++] = static_cast<uint8_t>(index);
        }
    }
    return GT_OK;
}

uint32_t swmxDeviceIsFamily6(const swmxDynT *dyn)
{
    if (dyn == nullptr)
        return 0;
    const switchKitDeviceT *record = SwitchKitDeviceGet(static_cast<uint8_t>(dyn->devNum));
    return record != nullptr && record->family == SWITCHKIT_FAMILY_10G ? 1 : 0;
}
