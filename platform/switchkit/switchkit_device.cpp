// The boards the model knows, the family table of its packet processors,
// device records and the kit's device list.
#include <array>

#include "switchkit_egressint.h"
#include "switchkit_fabricqosint.h"
#include "switchkit_int.h"
#include "switchkit_log.h"
#include "switchkit_relay.h"
#include "switchkit_sdma.h"
#include "switchkit_settings.h"
#include "switchkit_tcmstate.h"
#include "switchkit_ipmc.h"
#include "switchkit_lif.h"
#include "switchkit_mcgroup.h"
#include "switchkit_pcestate.h"
#include "switchkit_pceint.h"
#include "switchkit_policyint.h"
#include "switchkit_routeint.h"
#include "switchkit_trunk.h"

namespace {

constexpr std::array<switchKitFamilyT, 6> families_f = {{
    {{0x00D1, 0x00D7}, 0x02, 416, 0x121, 0x142, 0x14B, 0x161, 12, SWITCHKIT_FAMILY_GIGABIT},
    {{0x00E1, 0x00E7, 0x00EF, 0x00F1, 0x00F7}, 0x03, 864, 0x221, 0x242, 0x24B, 0x261, 52,
     SWITCHKIT_FAMILY_GIGABIT},
    {{0x01D1, 0x01D7}, 0x04, 352, 0x101, 0x122, 0x12B, 0x141, 1, SWITCHKIT_FAMILY_10G},
    {{0x0111, 0x0115}, 0x0E, 704, 0x141, 0x162, 0x16B, 0x181, 12, SWITCHKIT_FAMILY_GIGABIT},
    {{0x0121, 0x0125, 0x012A, 0x012B}, 0x0F, 1120, 0x221, 0x242, 0x24B, 0x261, 52, SWITCHKIT_FAMILY_GIGABIT},
    {{0x0151, 0x0155}, 0x10, 736, 0x161, 0x182, 0x18B, 0x1A1, 1, SWITCHKIT_FAMILY_10G},
}};

constexpr std::array<switchKitBoardT, 3> boards_f = {{
    {255, {{{0, 0x00D111AB}, {1, 0x00D111AB}}}, SWITCHKIT_MAIN_PROCESSORS, 2, 1},
    {270, {{{0, 0x011111AB}, {1, 0x011111AB}}}, SWITCHKIT_MAIN_PROCESSORS, 2, 1},
    {271, {{{0, 0x011111AB}, {1, 0x011111AB}}}, SWITCHKIT_MAIN_PROCESSORS, 2, 1},
}};

// The expansion modules that carry a packet processor, with its PCI id:
// the 10-gigabit modules, one port each.
struct switchKitModuleT {
    uint32_t boardType;
    uint32_t pciId;
};
constexpr std::array<switchKitModuleT, 2> modules_f = {{
    {265, 0x01D111AB},
    {272, 0x015111AB},
}};

// The main board with the packet processors of its bays' modules.
switchKitBoardT boardWithModules_f(const switchKitBoardT &main, const switchKitBayModulesT &modules)
{
    switchKitBoardT board = main;
    for (const uint32_t type : modules)
        for (const switchKitModuleT &module : modules_f)
            if (module.boardType == type) {
                const auto number = board.packetProcessorCount++;
                board.packetProcessors[number] = {number, module.pciId};
            }
    return board;
}

constexpr uint32_t CORE_CLOCK_MHZ = 166;
constexpr uint32_t CPU_BUFFER_MODE = 1536;
constexpr uint32_t CPU_PORT_MODE = 1;

std::unique_ptr<kitDevModelT> model_f = std::make_unique<kitDevModelT>();

}  // namespace

kitDevModelT &kitDevModel()
{
    return *model_f;
}

kitDevStateT &kitDevStateSlot(uint8_t device)
{
    std::unique_ptr<kitDevStateT> &slot = model_f->devices[device % SWITCHKIT_DEVICE_SLOTS];
    if (!slot)
        slot = std::make_unique<kitDevStateT>();
    return *slot;
}

kitDevStateT *kitDevState(uint8_t device)
{
    if (device >= SWITCHKIT_DEVICE_SLOTS)
        return nullptr;
    kitDevStateT *state = model_f->devices[device].get();
    return state != nullptr && state->created ? state : nullptr;
}

const switchKitFamilyT *SwitchKitFamilyFind(uint16_t deviceId)
{
    for (const switchKitFamilyT &family : families_f)
        for (uint16_t id : family.deviceIds)
            if (id != 0 && id == deviceId)
                return &family;
    return nullptr;
}

std::span<const switchKitPciDeviceT> SwitchKitBoardProcessors(const switchKitBoardT &board)
{
    return {board.packetProcessors.data(), board.packetProcessorCount};
}

GT_STATUS SwitchKitBoardCreate(uint32_t boardType, std::span<const switchKitDeviceOptionsT> options,
                               const switchKitBayModulesT &modules)
{
    const switchKitBoardT *board = nullptr;
    for (const switchKitBoardT &candidate : boards_f)
        if (candidate.boardType == boardType)
            board = &candidate;
    if (board == nullptr)
        return GT_BAD_PARAM;
    SwitchKitRelayReset();
    skFabricQosReset();
    model_f = std::make_unique<kitDevModelT>();
    model_f->board = boardWithModules_f(*board, modules);
    model_f->boardMade = true;
    for (const switchKitPciDeviceT &pci : SwitchKitBoardProcessors(model_f->board)) {
        kitDevStateT &slot = kitDevStateSlot(pci.number);
        if (pci.number < options.size())
            slot.options = options[pci.number];
    }
    SwitchKitCallLogClear();
    SwitchKitCallFaultsClear();
    SwitchKitSettingsClear();
    skEgressSettingsReset();
    SwitchKitTrunksClear();
    SwitchKitMcRoutesClear();
    SwitchKitMcGroupsClear();
    SwitchKitLifTablesClear();
    skRouteTablesClear();
    skPolicyUdfClear();
    skPceDataPathClear();
    skPceControlClear();
    skTcTablesClear();
    SwitchKitCpuCode21WantedSet(false);
    return GT_OK;
}

const switchKitBoardT *SwitchKitBoardGet()
{
    return model_f->boardMade ? &model_f->board : nullptr;
}

const switchKitDeviceT *SwitchKitDeviceGet(uint8_t device)
{
    const kitDevStateT *state = kitDevState(device);
    return state != nullptr ? &state->record : nullptr;
}

// Makes the kit's record of a packet processor from its device type; false
// for a type the kit does not know.
bool kitDevRecordMake(uint8_t device, uint32_t deviceType)
{
    uint16_t vendorId = deviceType & 0xFFFF;
    uint16_t deviceId = deviceType >> 16;
    const switchKitFamilyT *family = SwitchKitFamilyFind(deviceId);
    if (vendorId != SWITCHKIT_VENDOR_ID || family == nullptr)
        return false;
    kitDevStateT &state = kitDevStateSlot(device);
    switchKitDeviceT &r = state.record;
    r = {};
    r.number = device;
    r.vendorId = vendorId;
    r.deviceId = deviceId;
    r.revision = state.options.revision;
    r.family = family->deviceFamily;
    r.intFamily = family->intFamily;
    r.portCount = family->portCount;
    r.portLimit = family->portCount;
    r.unit = 0;
    r.typeWord = 0;
    r.coreClock = CORE_CLOCK_MHZ;
    r.cpuPortMode = CPU_PORT_MODE;
    r.bufferMode = CPU_BUFFER_MODE;
    r.fabricGeneration = state.options.fabricGeneration;
    r.deviceType = deviceType;
    r.nextDevice = SWITCHKIT_NO_DEVICE;
    r.d2 = state.options.d2;
    r.lockupProbeFails = state.options.lockupProbeFails;
    state.created = true;
    // Link the device list in device-number order.
    uint8_t previous = SWITCHKIT_NO_DEVICE;
    for (uint8_t d = 0; d < SWITCHKIT_DEVICE_SLOTS; ++d) {
        kitDevStateT *other = kitDevState(d);
        if (other == nullptr)
            continue;
        if (previous != SWITCHKIT_NO_DEVICE)
            kitDevState(previous)->record.nextDevice = d;
        other->record.nextDevice = SWITCHKIT_NO_DEVICE;
        previous = d;
    }
    return true;
}

GT_STATUS coreDeviceFirstGet(uint8_t *device)
{
    for (uint8_t d = 0; d < SWITCHKIT_DEVICE_SLOTS; ++d)
        if (kitDevState(d) != nullptr) {
            *device = d;
            return GT_OK;
        }
    return GT_NO_MORE;
}

GT_STATUS coreDeviceNextGet(uint8_t device, uint8_t *next)
{
    const kitDevStateT *state = kitDevState(device);
    if (state == nullptr || state->record.nextDevice == SWITCHKIT_NO_DEVICE)
        return GT_NO_MORE;
    *next = state->record.nextDevice;
    return GT_OK;
}
