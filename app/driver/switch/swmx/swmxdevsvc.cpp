// Device services the post-initialisation uses: traffic-class counter
// reset, the 10-gigabit family test, the system's activation, PHY register
// access and the chip QoS layer's start.
#include "swmxmain.h"
#include "switrace.h"
#include "switchkit_device.h"
#include "switchkit_phy.h"
#include "switchkit_reg.h"
#include "switchkit_regaddr.h"

namespace {

constexpr uint8_t PHY_CONTROL = 0;
constexpr uint16_t PHY_SOFT_RESET = 0x8000;
constexpr uint32_t PHY_REGISTER_BITS = 16;
constexpr uint32_t PHY_CLAUSE22_REGISTERS = 32;
// A 10-gigabit port's PHY registers are reached by the 10-gigabit SMI
// access: the port's own PHY, its PCS device.
constexpr uint32_t XG_PORT_PHY = 1;
constexpr uint32_t XG_PHY_MMD = 3;

// %x prints exactly the digits it is given: all of the value's.
uint32_t hexDigits_f(uint32_t value)
{
    uint32_t digits = 1;
    while ((value >>= 4) != 0)
        ++digits;
    return digits;
}

}  // namespace

uint32_t swmxSystemActive_f = 0;

void swmxPPResetTCBCounters(uint8_t device)
{
    const switchKitRegAddrT *db = coreRegAddrGet(device);
    if (db == nullptr)
        return;
    // The chip clears a traffic-class counter when 0 is written to it.
    for (const switchKitTcCountSetT &set : db->trafficClass.tcCounSet) {
        for (uint32_t address : {set.greenPckt, set.greenOctetLow, set.greenOctetHigh, set.yellowPckt,
                                 set.yellowOctetLow, set.yellowOctetHigh, set.redPckt, set.redOctetLow,
                                 set.redOctetHigh, set.discardPckt, set.discardOctetLow, set.discardOctetHigh})
            hwPpWriteRegister(device, address, 0);
    }
}

uint32_t swmxPortIs10GDevicePort(const swmxDynT *dyn)
{
    const switchKitDeviceT *record = SwitchKitDeviceGet(static_cast<uint8_t>(dyn->devNum));
    return record != nullptr && record->family == SWITCHKIT_FAMILY_10G ? 1 : 0;
}

int32_t StartupActivateSystem()
{
    swmxSystemActive_f = 1;
    return SWITCH_OK;
}

uint32_t swmxPhySoftReset(const swmxDynT *dyn, uint32_t p)
{
    const uint8_t device = static_cast<uint8_t>(dyn->devNum);
    uint16_t control = 0;
    const GT_STATUS status = corePhyRegRead(device, static_cast<uint8_t>(p), PHY_CONTROL, &control);
    if (status != GT_OK)
        return status;
    return corePhyRegWrite(device, static_cast<uint8_t>(p), PHY_CONTROL, control | PHY_SOFT_RESET);
}

uint32_t swmxPhyWriteDataToRegister(const swmxDynT *dyn, const switchPortT *port, uint32_t reg, uint32_t value,
                                    uint32_t first, uint32_t count)
{
    const uint8_t device = static_cast<uint8_t>(dyn->devNum);
    const auto p = static_cast<uint8_t>(port->portOnDevice);
    const bool tenGigabit = (port->capability & SWMX_CAP_10G) != 0;
    uint16_t word = 0;
    GT_STATUS status = GT_OK;
    if (tenGigabit)
        status = coreReadPort10GSmiPhyRegisterExt(device, p, XG_PORT_PHY, 0, static_cast<uint16_t>(reg), XG_PHY_MMD,
                                                  &word);
    else if (reg < PHY_CLAUSE22_REGISTERS)
        status = corePhyRegRead(device, p, static_cast<uint8_t>(reg), &word);
    else
        status = GT_BAD_PARAM;
    if (status == GT_OK) {
        const uint32_t mask = count >= PHY_REGISTER_BITS ? 0xFFFF : ((1U << count) - 1) << first;
        auto written = static_cast<uint16_t>((word & ~mask) | ((value << first) & mask));
        // A change of the control register takes effect with a PHY reset.
        if (reg == PHY_CONTROL)
            written = static_cast<uint16_t>(written | PHY_SOFT_RESET);
        status = tenGigabit ? coreWritePort10GSmiPhyRegisterEX(device, p, XG_PORT_PHY, 0, static_cast<uint16_t>(reg),
                                                               XG_PHY_MMD, written)
                            : corePhyRegWrite(device, p, static_cast<uint8_t>(reg), written);
    }
    if (status != GT_OK)
        switchTraceError("swmxPhyWriteDataToRegister(): Writing to SMI reg %u failed - retVal = %x\r\n", reg, status,
                         hexDigits_f(status));
    return status;
}

int32_t swmxQosGlobalInitialise()
{
    return SWITCH_OK;
}
