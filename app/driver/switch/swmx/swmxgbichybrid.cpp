// Hybrid ports: a copper SFP that negotiates 10/100/1000 Mbit/s itself
// runs the port. Its mode is set in the module and in the external PHY,
// the MAC follows the module's speed and duplex, and the port's link,
// speed and duplex are the module's as the operating-state table has them.
#include "swmxgbicint.h"
#include "swmxport.h"
#include "swmxportmode.h"
#include "switchkit_phy.h"
#include "switchkit_portmode.h"

namespace {

constexpr uint32_t MODE_AUTONEG = 0x1;
constexpr uint32_t MODE_RESTRICT = 0x80;
constexpr uint32_t MODE_SPEED_SHIFT = 12;
constexpr uint32_t MODE_SPEED_CODES = 6;  // 0x0000 to 0x5000
constexpr uint32_t MODE_CONFIG_HYBRID = 6;
constexpr uint32_t PHY_CONTROL = 0;
constexpr uint32_t PHY_CONTROL_AUTONEG_BIT = 12;
constexpr uint32_t PHY_CONTROL_RESET_BIT = 15;
constexpr uint32_t PHY_EXT_CONTROL = 20;
constexpr uint16_t PHY_EXT_CONTROL_AUTONEG = 0x0CEA;
constexpr uint32_t PHY_EXT_SPEED_FIRST = 4;
constexpr uint8_t PHY_PAGE_ADDRESS = 29;
constexpr uint8_t PHY_PAGE_DATA = 30;

bool linkedHybrid_f(const switchPortT *port, const char *operation, uint32_t line)
{
    const xcvrControlInfoT *record = port->xcvrControlInfoPt;
    if (record == nullptr || record->handle == SWMX_XCVR_UNLINKED) {
        swmxXcvrNotLinked(operation, line, port);
        return false;
    }
    return port->hybridActive != 0;
}

// The MAC side forced to the speed and duplex, flow-control negotiation off.
void macSet_f(const swmxDynT *dyn, const switchPortT *port, uint32_t speed, uint32_t duplex)
{
    const auto device = static_cast<uint8_t>(dyn->devNum);
    const auto p = static_cast<uint8_t>(port->portOnDevice);
    corePortSpeedAnSet(device, p, 0);
    corePortSpeedSet(device, p, speed);
    corePortDuplexAnSet(device, p, 0);
    corePortDuplexSet(device, p, duplex);
    corePortPauseAnSet(device, p, 0, 0);
}

}  // namespace

uint32_t SwmxXcvrHybridSetMode(const swmxDynT *dyn, const switchPortT *port, uint32_t mode)
{
    if (dyn == nullptr || port == nullptr)
        return 1;
    switchTraceLine(SWMX_GBIC_SOURCE, "SwmxXcvrHybridSetMode Port: %P mode %x\r\n", port->displayNum, mode);
    const xcvrControlInfoT *record = port->xcvrControlInfoPt;
    if (record == nullptr) {
        swmxXcvrNoRecord(port);
        return 1;
    }
    if (record->handle == SWMX_XCVR_UNLINKED) {
        swmxXcvrNotLinked("SwmxXcvrHybridSetMode", __LINE__, port);
        return 1;
    }
    if (SwmxXcvrSupportsMultiSpeed(port) == 0) {
        switchTraceLine(SWMX_GBIC_SOURCE,
                        "SwmxXcvrHybridSetMode - Fail: port does not support 10/100/1000BASE-T operation\r\n");
        return 1;
    }
    const uint32_t code = (mode & SWMX_MODE_SPEED_MASK) >> MODE_SPEED_SHIFT;
    if (code >= MODE_SPEED_CODES)
        return 1;
    uint32_t speed = code / 2;
    uint32_t duplex = (code & 1) != 0 ? SWMX_XCVR_DUPLEX_FULL : SWMX_XCVR_DUPLEX_HALF;
    const bool autoneg = (mode & MODE_AUTONEG) != 0;
    const bool restricted = (mode & MODE_RESTRICT) != 0;
    if (autoneg && !restricted) {
        speed = SWMX_XCVR_SPEED_ANY;
        duplex = SWMX_XCVR_DUPLEX_ANY;
    }
    swmxPhyHwConfigModeSet(dyn, port, MODE_CONFIG_HYBRID);
    const uint32_t status =
        swmxXcvrService_g.speedDuplexSet(static_cast<uint32_t>(record->handle), speed, duplex, autoneg);
    if (status == SWMX_XCVR_NOT_AVAILABLE) {
        swmxXcvrNotAvailable("SwmxXcvrHybridSetMode", __LINE__, port, "XcvrApiSetSpeedDuplex");
        return 1;
    }
    if (status != 0) {
        switchTraceError("%s(%u)- Fail: port %P, couldn't apply speed/duplex settings to transceiver\r\n",
                         "SwmxXcvrHybridSetMode", __LINE__, port->displayNum);
        return 1;
    }
    if (autoneg) {
        if (!restricted && SwmxXcvrHybridGetPortSpeedDuplex(port, &speed, &duplex) != 0) {
            speed = SWMX_XCVR_SPEED_ANY;
            duplex = SWMX_XCVR_DUPLEX_ANY;
        }
        swmxPhyWriteDataToRegister(dyn, port, PHY_CONTROL, 1, PHY_CONTROL_AUTONEG_BIT, 1);
        const uint32_t written = swmxPhyWriteDataToRegister(dyn, port, PHY_EXT_CONTROL, PHY_EXT_CONTROL_AUTONEG, 0, 16);
        if (written != 0) {
            switchTraceError("SwmxXcvrHybridSetMode(): Writing 0x0cea to SMI reg 20 failed - retVal = %x\r\n",
                             written);
            return 1;
        }
    } else {
        swmxPhyWriteDataToRegister(dyn, port, PHY_CONTROL, 0, PHY_CONTROL_AUTONEG_BIT, 1);
        swmxPhyWriteDataToRegister(dyn, port, PHY_EXT_CONTROL, speed, PHY_EXT_SPEED_FIRST, 2);
    }
    swmxPhyWriteDataToRegister(dyn, port, PHY_CONTROL, 1, PHY_CONTROL_RESET_BIT, 1);
    macSet_f(dyn, port, speed, duplex);
    switchTraceLine(SWMX_GBIC_SOURCE, "SwmxXcvrHybridSetMode speed = %u, duplex =%u \r\n", speed, duplex);
    return 0;
}

void SwmxXcvrHybridApplySpeedDuplex(const swmxDynT *dyn, const switchPortT *port, uint32_t speed, uint32_t duplex)
{
    if (dyn == nullptr || port == nullptr || port->hybridActive == 0)
        return;
    const auto device = static_cast<uint8_t>(dyn->devNum);
    const auto p = static_cast<uint8_t>(port->portOnDevice);
    if (speed == SWMX_XCVR_SPEED_1000) {
        corePhyRegWrite(device, p, PHY_PAGE_ADDRESS, 0x001B);
        corePhyRegWrite(device, p, PHY_PAGE_DATA, 0x418F);
        corePhyRegWrite(device, p, PHY_PAGE_DATA, 0x0000);
    }
    corePhyRegWrite(device, p, PHY_PAGE_ADDRESS, 0x0010);
    swmxPhyWriteDataToRegister(dyn, port, PHY_PAGE_DATA, 1, 0, 1);
    if (port->autoneg != 0)
        macSet_f(dyn, port, speed, duplex);
}

uint32_t SwmxXcvrHybridGetPortSpeedDuplex(const switchPortT *port, uint32_t *speed, uint32_t *duplex)
{
    if (port == nullptr || speed == nullptr || duplex == nullptr)
        return 1;
    switchTraceLine(SWMX_GBIC_SOURCE, "SwmxXcvrHybridGetPortSpeedDuplex portNum: %u\r\n", port->displayNum);
    if (!linkedHybrid_f(port, "SwmxXcvrHybridGetPortSpeedDuplex", __LINE__))
        return 1;
    uint32_t s = 0;
    uint32_t d = 0;
    const uint32_t status = SwmxXcvrGetOperatingSpeedDuplex(port->xcvrControlInfoPt->handle, &s, &d);
    if (status == SWMX_XCVR_NOT_AVAILABLE) {
        swmxXcvrNotAvailable("SwmxXcvrHybridGetPortSpeedDuplex", __LINE__, port, "SwmxXcvrGetOperatingSpeedDuplex");
        return 1;
    }
    if (status != 0) {
        switchTraceError("%s(%u): Could not determine speed and duplex.\r\n", "SwmxXcvrHybridGetPortSpeedDuplex",
                         __LINE__);
        return 1;
    }
    if (s > SWMX_XCVR_SPEED_10G || d > SWMX_XCVR_DUPLEX_HALF)
        return 1;
    *speed = s;
    *duplex = d;
    return 0;
}

uint32_t SwmxXcvrHybridGetPortLinkStatus(const switchPortT *port, uint32_t *link)
{
    if (port == nullptr || link == nullptr)
        return 1;
    switchTraceLine(SWMX_GBIC_SOURCE, "SwmxXcvrHybridGetPortLinkStatus portNum: %u\r\n", port->displayNum);
    if (!linkedHybrid_f(port, "SwmxXcvrHybridGetPortLinkStatus", __LINE__))
        return 1;
    uint32_t up = 0;
    const uint32_t status = SwmxXcvrGetLinkState(port->xcvrControlInfoPt->handle, &up);
    if (status == SWMX_XCVR_NOT_AVAILABLE) {
        swmxXcvrNotAvailable("SwmxXcvrHybridGetPortLinkStatus", __LINE__, port, "SwmxXcvrGetLinkState");
        *link = 0;
        return 0;
    }
    if (status != 0) {
        switchTraceError("%s(%u): Could not determine link status.\r\n", "SwmxXcvrHybridGetPortLinkStatus",
                         __LINE__);
        return 1;
    }
    *link = up;
    return 0;
}
