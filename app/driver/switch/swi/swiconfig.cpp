// Board configuration: the board table, the device configuration records
// and port records of each board, and the stores they come from.
#include <array>
#include <cstring>

#include "if_table.h"
#include "shim_board_info.h"
#include "swiint.h"
#include "swmx.h"
#include "swmxgbic.h"
#include "switrace.h"
#include "utlprint.h"

namespace {

constexpr uint32_t CONFIG_KIND_BAY = 14;
constexpr uint32_t BAY_PORTS = 12;
constexpr uint32_t CPU_DEVICE_PORT = 63;
constexpr uint32_t DEVICE_CLASS = 4;
constexpr uint32_t JACK_OTHER = 1;
constexpr uint32_t JACK_RJ45 = 2;
constexpr uint32_t PORT_CAPABILITY = 0x83F;    // 10/100/1000 both duplexes, autonegotiation
constexpr uint32_t MODULE_CAPABILITY = 0x820;  // 1000 full, autonegotiation
constexpr uint32_t DEFAULT_MODE = 0x1;       // autonegotiate
constexpr uint32_t SPEED_CLASS_GIGABIT = 3;
constexpr uint32_t SPEED_CLASS_10G = 4;
constexpr uint32_t MAX_PORT_RECORDS = 256;
constexpr uint16_t BAY_WORD_FLAG = 0x8000;

// Front-panel position of each device port of a 12-port bay device. Board
// 255 uses the first, board 270 the second: its devices face the other way,
// so the rows run mirrored.
using permutationT = std::array<uint8_t, BAY_PORTS>;
constexpr permutationT PERMUTATION_255{10, 11, 8, 1, 0, 3, 7, 6, 9, 4, 5, 2};
constexpr permutationT PERMUTATION_270{11, 10, 9, 0, 1, 2, 6, 7, 8, 5, 4, 3};
// The board with transceiver cages numbers its ports as its cages.
constexpr permutationT PERMUTATION_271{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
// Its ports: SFP cages behind a PHY, 10/100/1000 over a copper module.
constexpr uint32_t CAGE_CAPABILITY = 0x0300082F;
constexpr uint32_t CAGE_DEFAULT_MODE = 0x5807;
// The 10-gigabit expansion modules have a single-port bay: one device of
// one port, behind an XFP cage, that runs 10 Gbit/s full duplex only.
constexpr permutationT PERMUTATION_SINGLE{0};
constexpr uint32_t SINGLE_BAY_PORTS = 1;
constexpr uint32_t XFP_CAPABILITY = 0x80;
constexpr uint32_t XFP_DEFAULT_MODE = 0x7000;

// What a board's ports are: copper, SFP cages or XFP cages.
enum class portKindT : uint8_t { Copper, Sfp, Xfp };

// Numbering of bay devices: (bay identifier, local base, display base).
struct bayNumberingT {
    uint16_t bayId;
    uint32_t localBase;
    uint32_t displayBase;
};
constexpr std::array<bayNumberingT, 2> BASE_BAYS{{{66, 0, 0}, {67, 12, 12}}};
constexpr std::array<bayNumberingT, 2> EXPANSION_BAYS{{{68, 24, 100}, {69, 36, 200}}};

// The boards of this build: every one is a bay board of config kind 14,
// which allows 12 trunk groups; the two base boards take 8 ports a trunk.
// Each has the description the GUI shows: a model name, a description and
// the display number of its last port (-1: the switch's last port, as an
// expansion bay's numbers depend on its bay).
struct boardEntryT {
    uint16_t typeCode;
    uint8_t devices;
    bool expansion;  // an expansion bay: numbered after the base board, keeps the unit MAC
    const permutationT *permutation;
    uint8_t trunkPorts;
    const char *model;
    const char *description;
    int32_t lastPort;
    portKindT portKind;
    uint8_t ports;  // of each device
};
constexpr uint32_t TRUNK_GROUPS_BAY = 12;
constexpr int32_t LAST_PORT_OF_SWITCH = -1;
constexpr std::array<boardEntryT, 6> BOARDS{
    {{255, 2, false, &PERMUTATION_255, 8, "QL-24", "QL-24 base board", 24, portKindT::Copper, BAY_PORTS},
     {265, 1, true, &PERMUTATION_SINGLE, 4, "QL-XG", "QL-XG 10-gigabit expansion module", LAST_PORT_OF_SWITCH,
      portKindT::Xfp, SINGLE_BAY_PORTS},
     {266, 1, true, &PERMUTATION_255, 4, "QL-12E", "QL-12E expansion bay", LAST_PORT_OF_SWITCH, portKindT::Copper,
      BAY_PORTS},
     {270, 2, false, &PERMUTATION_270, 8, "QL-24R", "QL-24R base board", 24, portKindT::Copper, BAY_PORTS},
     {271, 2, false, &PERMUTATION_271, 8, "QL-24F", "QL-24F base board", 24, portKindT::Sfp, BAY_PORTS},
     {272, 1, true, &PERMUTATION_SINGLE, 4, "QL-XGR", "QL-XGR 10-gigabit expansion module", LAST_PORT_OF_SWITCH,
      portKindT::Xfp, SINGLE_BAY_PORTS}}};

// Plug-in modules: one port each, at the device port of a host instance
// that the board record names. Chip kind 2 takes no module.
constexpr std::array<uint16_t, 1> MODULES{273};
// Module ports are numbered above the base board and both expansion bays.
constexpr uint32_t MODULE_LOCAL_FIRST = 48;
constexpr uint32_t LOCAL_PORT_LIMIT = 256;

const boardEntryT *boardFind_f(uint32_t typeCode)
{
    for (const boardEntryT &entry : BOARDS) {
        if (entry.typeCode == typeCode)
            return &entry;
    }
    return nullptr;
}

// The stores of records swiConfig makes; they live until the board records
// are forgotten.
std::array<switchDevConfigT, SWITCH_INST_MAX> devConfigStore_f{};
uint32_t devConfigUsed_f = 0;
std::array<switchPortT, MAX_PORT_RECORDS> portStore_f{};
std::array<switchPort2T, MAX_PORT_RECORDS> port2Store_f{};
uint32_t portUsed_f = 0;
std::array<switchDriverRecordT, SWITCH_INST_MAX> driverRecordStore_f{};
uint32_t driverRecordUsed_f = 0;

void templateLay_f(switchDevConfigT *record, uint32_t ports)
{
    *record = switchDevConfigT{};
    record->configKind = CONFIG_KIND_BAY;
    record->portCount = static_cast<uint16_t>(ports);
    record->portSlotCount = static_cast<uint16_t>(ports);
    record->cpuDevPort = CPU_DEVICE_PORT;
    record->driverType = SWITCH_DRIVER_TYPE_SWMX;
    record->chipKind = SWITCH_CHIP_KIND_6;
    record->deviceClass = DEVICE_CLASS;
}

void numberingFill_f(switchDevConfigT *record, const permutationT &permutation,
                     const bayNumberingT &numbering)
{
    record->bayId = numbering.bayId;
    for (uint32_t k = 0; k < record->portCount; ++k) {
        record->localPort[k] = numbering.localBase + permutation[k];
        record->displayNum[k] = permutation[k] + numbering.displayBase + 1;
    }
}

// A port record with its second record and interface entry; nullptr when the store is used up.
switchPortT *portMake_f(uint32_t boardNumber, uint32_t jackType, uint32_t capability)
{
    switchPortT *port = switchPortRecordTake();
    if (port == nullptr)
        return nullptr;
    port->port2 = switchPort2RecordTake();
    for (switchPortLedT &led : port->led)
        led.id = SWITCH_LED_FREE;
    ifRecordT *entry = ifCreate();
    if (entry != nullptr && entry->ifIndex != 0) {
        entry->mau.present = 1;
        entry->mau.jackType = jackType;
        port->ifEntry = entry;
    }
    port->boardNumber = static_cast<uint8_t>(boardNumber);
    port->capability = capability;
    port->defaultMode = DEFAULT_MODE;
    port->gigCapable = 1;
    port->maxSpeedClass = SPEED_CLASS_GIGABIT;
    return port;
}

// A port of the board's kind. A cage's serial-ID buffer and read
// operation belong to the chip layer's transceiver management.
switchPortT *portOfKind_f(uint32_t boardPort, portKindT kind)
{
    switchPortT *port = nullptr;
    switch (kind) {
    case portKindT::Copper:
        return portMake_f(boardPort, JACK_RJ45, PORT_CAPABILITY);
    case portKindT::Sfp:
        port = portMake_f(boardPort, JACK_OTHER, CAGE_CAPABILITY);
        if (port != nullptr) {
            port->gbicPort = 1;
            port->defaultMode = CAGE_DEFAULT_MODE;
            SwmxXcvrSfpBufferAttach(port);
        }
        return port;
    case portKindT::Xfp:
        port = portMake_f(boardPort, JACK_OTHER, XFP_CAPABILITY);
        if (port != nullptr) {
            port->gbicPort = 1;
            port->defaultMode = XFP_DEFAULT_MODE;
            port->tenGigCapable = 1;
            port->maxSpeedClass = SPEED_CLASS_10G;
            SwmxXcvrXfpBufferAttach(port);
        }
        return port;
    }
    return nullptr;
}

// The port records of a device.
bool portsCreate_f(switchDevConfigT *record, uint32_t *boardPort, portKindT kind)
{
    for (uint32_t i = 0; i < record->portCount; ++i) {
        switchPortT *port = portOfKind_f(++*boardPort, kind);
        if (port == nullptr)
            return false;
        record->ports[i] = port;
    }
    return true;
}

bool localPortUsed_f(uint32_t local)
{
    for (const switchDevConfigT *dev : switchDevConfig_g) {
        if (dev == nullptr)
            continue;
        for (uint32_t k = 0; k < SWITCH_DEV_PORT_MAX; ++k) {
            if (dev->ports[k] != nullptr && dev->localPort[k] == local)
                return true;
        }
    }
    return false;
}

// A plug-in module's port at the device port of its host. The host's
// instance must not exist yet: its ports enter the port table when it is made.
void modulePortAdd_f(const boardRecordT *board, const swiIdentityT *identity)
{
    const uint32_t host = board->hostInstance;
    const uint32_t k = board->moduleDevicePort;
    switchDevConfigT *dev = switchDevConfigGet(host);
    if (dev == nullptr || k >= SWITCH_DEV_PORT_MAX || k == dev->cpuDevPort || dev->ports[k] != nullptr ||
        switchInstAnyGet(host) != nullptr) {
        switchTraceError("swiConfig: module of board %u has no free port %u on instance %u\r\n", board->number,
                         k, host);
        return;
    }
    if (dev->chipKind == SWITCH_CHIP_KIND_2)
        return;
    uint32_t local = MODULE_LOCAL_FIRST;
    while (local < LOCAL_PORT_LIMIT && localPortUsed_f(local))
        ++local;
    switchPortT *port = local < LOCAL_PORT_LIMIT ? portMake_f(1, JACK_OTHER, MODULE_CAPABILITY) : nullptr;
    if (port == nullptr) {
        switchTraceError("swiConfig: no port record for the module of board %u\r\n", board->number);
        return;
    }
    port->modulePort = 1;
    if (identity != nullptr)
        std::memcpy(port->mac, identity->mac, sizeof(port->mac));
    dev->ports[k] = port;
    dev->localPort[k] = local;
    dev->displayNum[k] = local + 1;
    ++dev->portCount;
    if (dev->portSlotCount < k + 1)
        dev->portSlotCount = static_cast<uint16_t>(k + 1);
}

bool isModule_f(uint32_t typeCode)
{
    for (const uint16_t code : MODULES) {
        if (code == typeCode)
            return true;
    }
    return false;
}

}  // namespace

switchDevConfigT *switchDevConfigTake()
{
    return devConfigUsed_f < devConfigStore_f.size() ? &devConfigStore_f[devConfigUsed_f++] : nullptr;
}

switchPortT *switchPortRecordTake()
{
    if (portUsed_f >= portStore_f.size())
        return nullptr;
    portStore_f[portUsed_f] = switchPortT{};
    port2Store_f[portUsed_f] = switchPort2T{};
    return &portStore_f[portUsed_f++];
}

switchPort2T *switchPort2RecordTake()
{
    return portUsed_f != 0 ? &port2Store_f[portUsed_f - 1] : nullptr;
}

switchDriverRecordT *switchDriverRecordTake()
{
    if (driverRecordUsed_f >= driverRecordStore_f.size())
        return nullptr;
    switchDriverRecordT *record = &driverRecordStore_f[driverRecordUsed_f++];
    *record = switchDriverRecordT{0, {1, 1, 1, 1, 1}};
    return record;
}

void switchConfigClear()
{
    devConfigUsed_f = 0;
    portUsed_f = 0;
    driverRecordUsed_f = 0;
    for (uint32_t i = 0; i < SWITCH_INST_MAX; ++i) {
        switchDevConfig_g[i] = nullptr;
        switchInstAllocated_g[i] = 0;
        switchInstBoardType_g[i] = 0;
    }
    switchLastInstIndex_g = 0;
    switchConfiguredDevices_g = 0;
    switchTrunkLimitsSet(0, 0);
    swmxCfgClear();
}

int32_t switchBayPortPosition(uint32_t boardType, uint32_t devicePort)
{
    const boardEntryT *entry = boardFind_f(boardType);
    if (entry == nullptr || devicePort >= entry->ports)
        return -1;
    return (*entry->permutation)[devicePort];
}

uint32_t switchBoardDescGet(uint32_t boardType, const char **model, const char **description, uint32_t *ports,
                            uint32_t *devices, uint32_t *lastPort)
{
    const boardEntryT *entry = boardFind_f(boardType);
    if (entry == nullptr)
        return 0;
    *model = entry->model;
    *description = entry->description;
    *ports = entry->devices * entry->ports;
    *devices = entry->devices;
    *lastPort = entry->lastPort != LAST_PORT_OF_SWITCH ? static_cast<uint32_t>(entry->lastPort)
                                                       : switchPortGetDisplayNum(switchGetLastPortNum());
    return 1;
}

uint32_t switchInstanceIndexAlloc(uint32_t)
{
    // Every board of this build is a bay board: all four indices may be used.
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        if (switchInstAllocated_g[index] == 0) {
            switchInstAllocated_g[index] = 1;
            if (index > switchLastInstIndex_g)
                switchLastInstIndex_g = index;
            return index;
        }
    }
    return SWITCH_INST_MAX;
}

void swiConfig(const boardRecordT *board, const swiIdentityT *identity, uint32_t)
{
    if (board == nullptr)
        return;
    if (isModule_f(board->typeCode)) {
        modulePortAdd_f(board, identity);
        return;
    }
    const boardEntryT *entry = boardFind_f(board->typeCode);
    if (entry == nullptr)
        return;
    if (!entry->expansion && board->kind != BOARD_KIND_NO_TYPE)
        switchInstBoardType_g[0] = board->typeCode;
    uint32_t boardPort = 0;
    for (uint32_t d = 0; d < entry->devices; ++d) {
        const uint32_t index = switchInstanceIndexAlloc(0);
        if (index >= SWITCH_INST_MAX)
            return;
        switchDevConfigT *record = switchDevConfigTake();
        if (record == nullptr) {
            switchInstAllocated_g[index] = 0;
            return;
        }
        templateLay_f(record, entry->ports);
        if (swmxChipOps_g.devConfigCreate(record, board, d) < 0) {
            // The index stays free: nothing may be created from it.
            switchInstAllocated_g[index] = 0;
            --devConfigUsed_f;
            utlPrintDirect("swiConfig: Failed to create SWMX Config structure");
            return;
        }
        switchDevConfig_g[index] = record;
        record->boardType = board->typeCode;
        record->unitNumber = static_cast<uint8_t>(board->number);
        record->instIndex = static_cast<uint8_t>(index);
        record->boardKind = board->kind;
        record->driverRecord = switchDriverRecordTake();
        const uint32_t bay = board->bay & static_cast<uint16_t>(~BAY_WORD_FLAG);
        const bayNumberingT &numbering = entry->expansion ? EXPANSION_BAYS[bay != 0 ? 1 : 0]
                                                          : BASE_BAYS[d];
        numberingFill_f(record, *entry->permutation, numbering);
        if (!portsCreate_f(record, &boardPort, entry->portKind))
            return;
        if (switchConfiguredDevices_g == 0)
            switchTrunkLimitsSet(TRUNK_GROUPS_BAY, entry->trunkPorts);
        ++switchConfiguredDevices_g;
    }
    if (!entry->expansion && identity != nullptr)
        std::memcpy(switchSettings_g.mac, identity->mac, sizeof(switchSettings_g.mac));
}
