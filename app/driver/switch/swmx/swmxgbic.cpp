// Transceiver management's start: the services it is bound to, the ports'
// serial-ID buffers, the control-record pool and the linking of every
// transceiver port to the transceiver service from the unit information
// (the boards' component lists, kind 20, and each component's
// configuration, kind 22).
#include <array>

#include "register_interface.h"
#include "shim_board_info.h"
#include "swmxgbic.h"
#include "swmxgbicint.h"
#include "uis_interface.h"
#include "utl_wire.h"
#include "xcvr_interface.h"

namespace {

uint32_t operStateTableGet_f(uint32_t size, uint8_t *buffer, uint32_t *length)
{
    // The client hands each entry over as a big-endian word, flags on top.
    std::array<uint32_t, SWMX_XCVR_TABLE_ENTRIES> words{};
    const uint32_t wanted = size < SWMX_XCVR_TABLE_BYTES ? size : SWMX_XCVR_TABLE_BYTES;
    uint32_t taken = 0;
    const uint32_t status = XcvrApiIdListGet(wanted, words.data(), &taken);
    if (status != XCVR_STATUS_SUCCESS)
        return status;
    taken = taken < wanted ? taken : wanted;
    for (uint32_t i = 0; i < taken / 4; ++i)
        UtlWirePutU32(buffer + i * 4, words[i]);
    *length = taken / 4 * 4;
    return status;
}

uint32_t registerWrite_f(uint32_t handle, uint32_t value)
{
    return RegisterIfaceWrite(handle, FALSE, value);
}

uint32_t infoGet_f(uint32_t kind, uint32_t key, void *buffer, uint32_t size)
{
    return UisComptGetConfig(kind, key, buffer, size);
}

// The ports' serial-ID buffers: one per cage the unit can have.
constexpr uint32_t SFP_BUFFERS = 64;
constexpr uint32_t XFP_BUFFERS = 8;
std::array<swmxXcvrSfpBufferT, SFP_BUFFERS> sfpBuffers_f{};
std::array<swmxXcvrXfpBufferT, XFP_BUFFERS> xfpBuffers_f{};
uint32_t sfpBuffersUsed_f = 0;
uint32_t xfpBuffersUsed_f = 0;

std::array<xcvrControlInfoT, SWMX_XCVR_POOL_SIZE> pool_f{};
uint32_t poolUsable_f = 0;

void recordReset_f(xcvrControlInfoT *record)
{
    record->inUse = 0;
    record->handle = SWMX_XCVR_UNLINKED;
    record->kind = SWMX_XCVR_KIND_NONE;
    for (int32_t &reg : record->registers)
        reg = SWMX_XCVR_NO_REGISTER;
}

// Records usable by base board type code.
uint32_t usableFor_f(uint32_t board)
{
    switch (board) {
    case 201: case 202: case 217: case 219: case 220: case 223: case 278:
        return 4;
    case 218: case 221: case 224: case 255: case 270: case 280:
        return 24;
    case 271:
        return SWMX_XCVR_POOL_SIZE;
    default:
        return 0;
    }
}

// Unit information: a board's component list and a component's configuration.
constexpr uint32_t KIND_BOARD = 20;
constexpr uint32_t KIND_COMPONENT = 22;
constexpr uint32_t BOARD_RECORD_SIZE = 4504;
constexpr uint32_t BOARD_COUNT_AT = 88;
constexpr uint32_t BOARD_ENTRIES_AT = 92;
constexpr uint32_t ENTRY_STRIDE = 68;
constexpr uint32_t BOARD_ENTRIES_MAX = (BOARD_RECORD_SIZE - BOARD_ENTRIES_AT) / ENTRY_STRIDE;
constexpr uint32_t COMPONENT_KIND_XFP = 1;
constexpr uint32_t COMPONENT_KIND_SFP = 2;

// The n-th device configuration of instance indices 0 to 3: the unit
// information lists the devices' components in the order the devices were
// configured, one list per device.
switchDevConfigT *switchConfigNth_f(uint32_t n)
{
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        switchDevConfigT *config = switchDevConfigGet(index);
        if (config != nullptr && n-- == 0)
            return config;
    }
    return nullptr;
}

// The configuration's port after slot *slot (the walk's position).
switchPortT *nextPort_f(switchDevConfigT *config, uint32_t *slot)
{
    while (*slot < SWITCH_DEV_PORT_MAX) {
        switchPortT *port = config->ports[(*slot)++];
        if (port != nullptr)
            return port;
    }
    return nullptr;
}

// Links the ports of the n-th component list.
void listLink_f(const uint8_t *list, uint32_t n)
{
    switchDevConfigT *config = switchConfigNth_f(n);
    if (config == nullptr) {
        switchTraceError("%s(%u): switchConfig is NULL\r\n", "SwmxXcvrInitialise", __LINE__);
        return;
    }
    uint32_t count = UtlWireGetU32(list + BOARD_COUNT_AT);
    count = count < BOARD_ENTRIES_MAX ? count : BOARD_ENTRIES_MAX;
    uint32_t slot = 0;
    for (uint32_t at = 0; at < count; ++at) {
        const uint32_t id = UtlWireGetU32(list + BOARD_ENTRIES_AT + at * ENTRY_STRIDE);
        std::array<uint8_t, SWMX_XCVR_COMPONENT_SIZE> component{};
        if (swmxXcvrService_g.infoGet(KIND_COMPONENT, id, component.data(), component.size()) != 0) {
            switchTraceError("%s(%u): UisComptGetConfig failed\r\n", "SwmxXcvrInitialise", __LINE__);
            continue;
        }
        switchPortT *port = nextPort_f(config, &slot);
        if (port == nullptr) {
            switchTraceError("%s(%u): Switch port not found on switchConf\r\n", "SwmxXcvrInitialise", __LINE__);
            return;
        }
        const uint32_t kind = UtlWireGetU32(component.data() + SWMX_XCVR_COMPONENT_KIND_AT);
        if (port->gbicPort != 0 && config->driverType == SWITCH_DRIVER_TYPE_SWMX &&
            (kind == COMPONENT_KIND_XFP || kind == COMPONENT_KIND_SFP))
            SwmxXcvrPortLink(component.data(), port);
    }
}

}  // namespace

const swmxXcvrServiceT SWMX_XCVR_KERNEL_SERVICES = {
    XcvrApiModuleSupportsMultispeed, XcvrApiSetSpeedDuplex, XcvrApiSetTxRxEnabledState,
    XcvrApiGetModuleSerialInfo,      operStateTableGet_f,   XcvrApiRegistersDisplay,
    registerWrite_f,                 UisInfoRead,           infoGet_f,
};
swmxXcvrServiceT swmxXcvrService_g = SWMX_XCVR_KERNEL_SERVICES;

uint32_t SwmxXcvrSfpBufferAttach(switchPortT *port)
{
    if (port == nullptr || sfpBuffersUsed_f >= sfpBuffers_f.size())
        return 0;
    swmxXcvrSfpBufferT &buffer = sfpBuffers_f[sfpBuffersUsed_f++];
    buffer = swmxXcvrSfpBufferT{SWMX_XCVR_READ_SFP, {}};
    port->sfpIdPt = reinterpret_cast<uint8_t *>(&buffer);
    return 1;
}

uint32_t SwmxXcvrXfpBufferAttach(switchPortT *port)
{
    if (port == nullptr || xfpBuffersUsed_f >= xfpBuffers_f.size())
        return 0;
    swmxXcvrXfpBufferT &buffer = xfpBuffers_f[xfpBuffersUsed_f++];
    buffer = swmxXcvrXfpBufferT{SWMX_XCVR_READ_XFP, {}};
    port->xfpBufferPt = reinterpret_cast<uint8_t *>(&buffer);
    return 1;
}

void SwmxXcvrBuffersRelease()
{
    sfpBuffersUsed_f = 0;
    xfpBuffersUsed_f = 0;
}

uint8_t *SwmxXcvrSfpData(const switchPortT *port)
{
    if (port == nullptr || port->sfpIdPt == nullptr)
        return nullptr;
    return reinterpret_cast<swmxXcvrSfpBufferT *>(port->sfpIdPt)->data;
}

uint8_t *SwmxXcvrXfpData(const switchPortT *port)
{
    if (port == nullptr || port->xfpBufferPt == nullptr)
        return nullptr;
    return reinterpret_cast<swmxXcvrXfpBufferT *>(port->xfpBufferPt)->data;
}

xcvrControlInfoT *SwmxXcvrControlInfoAlloc()
{
    for (uint32_t i = 0; i < poolUsable_f; ++i) {
        if (pool_f[i].inUse == 0) {
            pool_f[i].inUse = 1;
            return &pool_f[i];
        }
    }
    return nullptr;
}

void SwmxXcvrControlInfoFree(xcvrControlInfoT *record)
{
    for (uint32_t i = 0; i < poolUsable_f; ++i)
        if (record == &pool_f[i] && record->inUse != 0)
            recordReset_f(record);
}

uint32_t SwmxXcvrPoolUsable()
{
    return poolUsable_f;
}

void SwmxXcvrPortLink(const uint8_t *component, switchPortT *port)
{
    if (component == nullptr || port == nullptr || port->xcvrControlInfoPt != nullptr)
        return;
    xcvrControlInfoT *record = SwmxXcvrControlInfoAlloc();
    if (record == nullptr)
        return;
    const uint32_t kind = UtlWireGetU32(component + SWMX_XCVR_COMPONENT_KIND_AT);
    if (kind == COMPONENT_KIND_XFP) {
        record->kind = SWMX_XCVR_KIND_XFP;
    } else if (kind == COMPONENT_KIND_SFP) {
        record->kind = SWMX_XCVR_KIND_SFP;
    } else {
        SwmxXcvrControlInfoFree(record);
        return;
    }
    record->handle = static_cast<int32_t>(UtlWireGetU32(component + SWMX_XCVR_COMPONENT_HANDLE_AT));
    for (uint32_t i = 0; i < SWMX_XCVR_REGISTERS; ++i)
        record->registers[i] =
            static_cast<int32_t>(UtlWireGetU32(component + SWMX_XCVR_COMPONENT_REGISTERS_AT + i * ENTRY_STRIDE));
    port->xcvrControlInfoPt = record;
}

int32_t SwmxXcvrInitialise()
{
    switchTraceLine(SWMX_XCVR_TAG, "SwmxXcvrInitialise called...\r\n");
    for (xcvrControlInfoT &record : pool_f)
        recordReset_f(&record);
    poolUsable_f = usableFor_f(boardTypeCodeGet(0));
    std::array<uint8_t, BOARD_RECORD_SIZE> list{};
    uint32_t iterator = UIS_INSTANCE_NONE;
    for (uint32_t n = 0; swmxXcvrService_g.infoRead(KIND_BOARD, &iterator, list.data(), list.size()) == 0; ++n)
        listLink_f(list.data(), n);
    swmxXcvrTableCount_g = 0;
    return SWITCH_OK;
}
