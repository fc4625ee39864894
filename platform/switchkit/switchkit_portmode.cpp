// Port mode settings: stored for ports of created devices; a change of the
// speed or duplex an up link runs at raises the port's link cause.
#include "switchkit_portmode.h"

#include <array>

#include "switchkit_device.h"
#include "switchkit_path.h"
#include "switchkit_pathint.h"
#include "switchkit_settings.h"

namespace {

// The receive sizes of the size codes, with the CRC.
constexpr std::array<uint32_t, 6> RX_SIZES = {1518, 1522, 1552, 9022, 9192, 10240};
constexpr uint32_t CRC_BYTES = 4;

bool PortValid(uint8_t device, uint8_t port)
{
    const switchKitDeviceT *record = SwitchKitDeviceGet(device);
    return record != nullptr && port < record->portCount;
}

// A speed, duplex or negotiation setting of a port. When it changes what
// the port runs at while its link is up, the PHY renegotiates: the link
// comes back at the new speed and duplex and the link-change cause is
// raised, so that the chip layer reads them.
GT_STATUS linkSettingCall_f(const char *call, uint8_t device, uint8_t port, uint32_t value, bool valid)
{
    const skDeviceT *record = skDevice(device);
    uint32_t speed = 0, duplex = 0;
    if (record != nullptr && port < record->portCount)
        skPortSpeedDuplex(*record, port, &speed, &duplex);
    const GT_STATUS status = kitDevSettingCall(call, {device, port}, {value}, PortValid(device, port) && valid);
    if (status != GT_OK || record == nullptr || port >= record->portCount)
        return status;
    uint32_t newSpeed = 0, newDuplex = 0;
    skPortSpeedDuplex(*record, port, &newSpeed, &newDuplex);
    skEgressSpeedRefresh(*skDevice(device), port);
    const skPortT &p = record->ports[port];
    const switchKitDeviceSideT *side = skDeviceSide();
    if ((newSpeed != speed || newDuplex != duplex) && p.linkUp.load() && !p.forcedDown.load() && side != nullptr &&
        side->causeRaise != nullptr)
        side->causeRaise(device, skLinkCause(record->family, port));
    return status;
}

}  // namespace

GT_STATUS corePortBackPressureSet(uint8_t device, uint8_t port, uint32_t enable)
{
    return kitDevSettingCall("corePortBackPressureSet", {device, port}, {enable}, PortValid(device, port));
}

GT_STATUS corePortPauseAnSet(uint8_t device, uint8_t port, uint32_t advertise, uint32_t symmetric)
{
    return kitDevSettingCall("corePortPauseAnSet", {device, port}, {advertise, symmetric}, PortValid(device, port));
}

GT_STATUS corePortPauseSet(uint8_t device, uint8_t port, uint32_t enable)
{
    return kitDevSettingCall("corePortPauseSet", {device, port}, {enable}, PortValid(device, port));
}

GT_STATUS corePortCrcCheckSet(uint8_t device, uint8_t port, uint32_t enable)
{
    return kitDevSettingCall("corePortCrcCheckSet", {device, port}, {enable}, PortValid(device, port));
}

GT_STATUS corePortWatchdogSet(uint8_t device, uint8_t port, uint32_t enable, uint32_t time)
{
    return kitDevSettingCall("corePortWatchdogSet", {device, port}, {enable, time}, PortValid(device, port));
}

GT_STATUS corePortDuplexSet(uint8_t device, uint8_t port, uint32_t duplex)
{
    // 0 full, 1 half.
    return linkSettingCall_f("corePortDuplexSet", device, port, duplex, duplex <= 1);
}

GT_STATUS corePortSpeedSet(uint8_t device, uint8_t port, uint32_t speed)
{
    // 0 10 Mb/s, 1 100 Mb/s, 2 1000 Mb/s, 3 10 Gb/s.
    return linkSettingCall_f("corePortSpeedSet", device, port, speed, speed <= 3);
}

GT_STATUS corePortSpeedAnSet(uint8_t device, uint8_t port, uint32_t enable)
{
    return linkSettingCall_f("corePortSpeedAnSet", device, port, enable, true);
}

GT_STATUS corePortDuplexAnSet(uint8_t device, uint8_t port, uint32_t enable)
{
    return linkSettingCall_f("corePortDuplexAnSet", device, port, enable, true);
}

GT_STATUS corePortMaxRxSizeSet(uint8_t device, uint8_t port, uint32_t sizeCode)
{
    // The data path's ports take it too before the kit has their device.
    bool valid = (PortValid(device, port) || port < SwitchKitPathPortCount(device)) && sizeCode < RX_SIZES.size();
    GT_STATUS status = kitDevSettingCall("corePortMaxRxSizeSet", {device, port}, {sizeCode}, valid);
    if (status == GT_OK) {
        SwitchKitPathPortMaxFrameSet(uint32_t{device} << 8 | port, RX_SIZES[sizeCode] - CRC_BYTES);
    }
    return status;
}
