// Port mode settings: stored for ports of created devices.
#include "switchkit_portmode.h"

#include <array>

#include "switchkit_device.h"
#include "switchkit_path.h"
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
    return kitDevSettingCall("corePortDuplexSet", {device, port}, {duplex}, PortValid(device, port) && duplex <= 1);
}

GT_STATUS corePortSpeedSet(uint8_t device, uint8_t port, uint32_t speed)
{
    // 0 10 Mb/s, 1 100 Mb/s, 2 1000 Mb/s, 3 10 Gb/s.
    return kitDevSettingCall("corePortSpeedSet", {device, port}, {speed}, PortValid(device, port) && speed <= 3);
}

GT_STATUS corePortSpeedAnSet(uint8_t device, uint8_t port, uint32_t enable)
{
    return kitDevSettingCall("corePortSpeedAnSet", {device, port}, {enable}, PortValid(device, port));
}

GT_STATUS corePortDuplexAnSet(uint8_t device, uint8_t port, uint32_t enable)
{
    return kitDevSettingCall("corePortDuplexAnSet", {device, port}, {enable}, PortValid(device, port));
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
