// The poll of the transceiver ports: the operating-state table fetched
// once per link-state update and the queries answered from it; per port,
// presence compared with the last poll, a module's insertion (serial ID
// read, port configured) and removal (the port's board configuration
// restored), the LEDs and the MAU information.
#include <algorithm>

#include "if_table.h"
#include "swmxgbicint.h"
#include "swmxport.h"
#include "swmxportmode.h"

std::array<uint8_t, SWMX_XCVR_TABLE_BYTES> swmxXcvrTable_g{};
uint32_t swmxXcvrTableCount_g = 0;

namespace {

constexpr uint32_t MODE_CONFIG_COMBO_SFP = 3;
constexpr uint32_t MODE_CONFIG_COPPER = 11;
constexpr uint32_t LED_ENABLE_ALL = 0xFFFFFFFF;
constexpr uint32_t MEDIA_AVAILABLE = 3;
constexpr uint32_t MEDIA_OTHER = 1;
constexpr uint32_t JACK_OTHER = 1;
constexpr uint32_t JACK_RJ45 = 2;
constexpr uint32_t ATTRIBUTE_CONNECTOR = 2;

// A usable table entry's flags: 0 and the byte, or 5.
uint32_t entryFlags_f(int32_t handle, uint8_t *flags)
{
    if (handle < 0 || static_cast<uint32_t>(handle) >= swmxXcvrTableCount_g)
        return SWMX_XCVR_NOT_AVAILABLE;
    const uint8_t byte = swmxXcvrTable_g[static_cast<uint32_t>(handle) * 4];
    if ((byte & SWMX_XCVR_ENTRY_VALID) == 0)
        return SWMX_XCVR_NOT_AVAILABLE;
    *flags = byte;
    return 0;
}

uint32_t flagOf_f(int32_t handle, uint8_t bit, uint32_t *flag)
{
    uint8_t flags = 0;
    const uint32_t status = entryFlags_f(handle, &flags);
    *flag = status == 0 && (flags & bit) != 0 ? 1 : 0;
    return status;
}

void ledEnableWrite_f(const switchPortT *port, const xcvrControlInfoT *record, uint32_t value)
{
    const int32_t reg = record->registers[SWMX_XCVR_LED_ENABLE_REG];
    if (reg == SWMX_XCVR_NO_REGISTER)
        return;
    const uint32_t status = swmxXcvrService_g.registerWrite(static_cast<uint32_t>(reg), value);
    if (status != 0)
        switchTraceError("Transceiver management: port %P ledEnableReg access failed, code %u\r\n",
                         port->displayNum, status);
}

void dataClear_f(switchPortT *port)
{
    if (uint8_t *sfp = SwmxXcvrSfpData(port))
        std::fill_n(sfp, SWMX_XCVR_SFP_DATA, 0);
    if (uint8_t *xfp = SwmxXcvrXfpData(port))
        std::fill_n(xfp, SWMX_XCVR_XFP_DATA, 0);
}

// The port's capability, default mode and the mode set when a module leaves.
struct restoreT {
    uint32_t capability;
    uint32_t defaultMode;
    uint32_t mode;  // 0: the port's configured mode
};

bool restoreFor_f(uint32_t board, restoreT *restore)
{
    if (swmxXcvrGroupA(board))
        *restore = {0x0300082F, 0x5807, 0};
    else if (board == 218 || board == 221 || board == 224)
        *restore = {0x820, 0x5007, 0x5007};
    else if (board == 267 || board == 271 || board == 273)
        *restore = {0x0300082F, 0x5807, 0x5807};
    else if (swmxXcvrGroupX(board))
        *restore = {0x80, 0x7000, 0x7000};
    else
        return false;
    return true;
}

void inserted_f(switchPortT *port, const xcvrControlInfoT *record, uint32_t board, uint8_t *led)
{
    const swmxDynT *dyn = swmxXcvrDynOf(port);
    if (swmxXcvrGroupA(board)) {
        port->gbicPort = 1;
        swmxPhyHwConfigModeSet(dyn, port, MODE_CONFIG_COMBO_SFP);
        ledEnableWrite_f(port, record, LED_ENABLE_ALL);
        *led = SWMX_XCVR_LED_PRESENT;
    } else if (swmxXcvrGroupB(board)) {
        swmxPhyHwConfigModeSet(dyn, port, MODE_CONFIG_COMBO_SFP);
        *led = SWMX_XCVR_LED_PRESENT;
    } else if (swmxXcvrGroupX(board)) {
        *led = SWMX_XCVR_LED_PRESENT;
    }
    dataClear_f(port);
    if (record->kind == SWMX_XCVR_KIND_XFP)
        SwmxXcvrXfpReadPortInfo(port);
    else if (record->kind == SWMX_XCVR_KIND_SFP)
        SwmxXcvrSfpReadPortInfo(port);
}

void removed_f(switchPortT *port, const xcvrControlInfoT *record, uint32_t board, uint8_t *led)
{
    switchInstanceT *instance = port->switchInstPt;
    swmxDynT *dyn = swmxDynGet(instance);
    dataClear_f(port);
    if (swmxXcvrGroupA(board)) {
        port->gbicPort = 0;
        swmxPhyHwConfigModeSet(dyn, port, MODE_CONFIG_COPPER);
        ledEnableWrite_f(port, record, 0);
        *led = 0;
    } else if (swmxXcvrGroupB(board)) {
        swmxPhyHwConfigModeSet(dyn, port, MODE_CONFIG_COMBO_SFP);
        *led = 0;
    } else if (swmxXcvrGroupX(board)) {
        *led = 0;
    }
    if (port->hybridActive != 0) {
        // The module's link goes with it: the port is taken down while it
        // is still hybrid, so that the update reads the module's state.
        if ((port->siModeAct & SWMX_MODE_LINK_UP) != 0)
            swmxPortUpdate(instance, dyn, port, 0);
        port->hybridActive = 0;
    }
    restoreT restore{};
    if (!restoreFor_f(board, &restore))
        return;
    port->capability = restore.capability;
    port->defaultMode = restore.defaultMode;
    const uint32_t mode = restore.mode != 0 ? restore.mode : port->siModeReq;
    if (instance != nullptr && instance->rtn.portSetMode != nullptr)
        instance->rtn.portSetMode(instance, port, mode);
}

void mauUpdate_f(switchPortT *port, uint32_t present, uint32_t board)
{
    if (port->ifEntry == nullptr)
        return;
    ifMauT &mau = port->ifEntry->mau;
    if (present != 0) {
        mau.mediaAvailable = MEDIA_AVAILABLE;
        uint8_t connector = 0;
        uint32_t length = 0;
        if (port->sfpIdPt != nullptr && SwmxXcvrSfpAttributeGet(port, ATTRIBUTE_CONNECTOR, &length, &connector, 1) != 0)
            mau.jackType = SwmxXcvrJackType(connector, port->xcvrCopper != 0);
        return;
    }
    mau.mediaAvailable = MEDIA_OTHER;
    mau.type = 0;
    mau.defaultType = 0;
    mau.jackType = swmxXcvrGroupA(board) ? JACK_RJ45 : JACK_OTHER;
}

}  // namespace

uint32_t SwmxXcvrOperStateTableRefresh()
{
    uint32_t length = 0;
    if (swmxXcvrService_g.operStateTableGet(SWMX_XCVR_TABLE_BYTES, swmxXcvrTable_g.data(), &length) != 0)
        length = 0;
    length = length < SWMX_XCVR_TABLE_BYTES ? length : SWMX_XCVR_TABLE_BYTES;
    swmxXcvrTableCount_g = length / 4;
    return swmxXcvrTableCount_g;
}

uint32_t SwmxXcvrGetOperatingSpeedDuplex(int32_t handle, uint32_t *speed, uint32_t *duplex)
{
    uint8_t flags = 0;
    if (entryFlags_f(handle, &flags) != 0) {
        *speed = SWMX_XCVR_SPEED_ANY;
        *duplex = SWMX_XCVR_DUPLEX_ANY;
        return SWMX_XCVR_NOT_AVAILABLE;
    }
    *speed = swmxXcvrTable_g[static_cast<uint32_t>(handle) * 4 + 1];
    *duplex = swmxXcvrTable_g[static_cast<uint32_t>(handle) * 4 + 2];
    return 0;
}

uint32_t SwmxXcvrGetModulePresence(int32_t handle, uint32_t *flag)
{
    return flagOf_f(handle, SWMX_XCVR_ENTRY_PRESENT, flag);
}

uint32_t SwmxXcvrGetLinkState(int32_t handle, uint32_t *flag)
{
    return flagOf_f(handle, SWMX_XCVR_ENTRY_LINK, flag);
}

uint32_t SwmxXcvrGetTxFaultFlag(int32_t handle, uint32_t *flag)
{
    return flagOf_f(handle, SWMX_XCVR_ENTRY_TX_FAULT, flag);
}

bool SwmxXcvrIsTransceiverPort(const switchPortT *port)
{
    return port != nullptr && (port->sfpIdPt != nullptr || port->xfpBufferPt != nullptr);
}

void SwmxXcvrPollStatus(switchPortT *port)
{
    if (port == nullptr)
        return;
    const xcvrControlInfoT *record = port->xcvrControlInfoPt;
    if (record == nullptr) {
        swmxXcvrNoRecord(port);
        return;
    }
    uint32_t present = 0;
    const uint32_t status = SwmxXcvrGetModulePresence(record->handle, &present);
    if (status != 0) {
        switchTraceError("Transceiver management: port %P Module Presence Query failed, code %u\r\n",
                         port->displayNum, status);
        return;
    }
    switchTraceLine(SWMX_XCVR_TAG, "SwmxXcvrPollStatus(): port %P xcvr present=%s\r\n", port->displayNum,
                    present != 0 ? "TRUE" : "FALSE");
    const uint32_t board = swmxXcvrBoardOf(port);
    uint8_t led = port->xcvrLedState;
    if (present != port->xcvrPresent) {
        port->xcvrIdentified = 0;
        if (present != 0)
            inserted_f(port, record, board, &led);
        else
            removed_f(port, record, board, &led);
    } else if (present != 0) {
        SwmxXcvrTxRetry(port);
        SwmxXcvrCalculateSfpLedStatus(swmxXcvrDynOf(port), port, &led);
    }
    port->xcvrPresent = static_cast<uint8_t>(present);
    if (led != port->xcvrLedState) {
        SwmxXcvrLedStateSet(swmxXcvrDynOf(port), port, led);
        port->xcvrLedState = led;
    }
    mauUpdate_f(port, present, board);
}

uint32_t SwmxXcvrJackType(uint32_t connector, bool copper)
{
    switch (connector) {
    case 0:
        return copper ? 2 : 8;
    case 1: case 6: case 7:
        return 8;
    case 2:
        return 2;
    case 3:
        return 3;
    case 4:
        return 5;
    case 8:
        return 12;
    case 32:
        return 13;
    default:
        return 1;
    }
}
