// The IP-table library start.
#include "switchkit_iptables.h"

#include <mutex>

#include "switchkit_device.h"
#include "switchkit_log.h"

namespace {

std::mutex lock_f;
std::array<std::array<uint8_t, 3>, SWITCHKIT_DEVICE_SLOTS> config_f{};

}  // namespace

GT_STATUS coreIpTablesDevInit(uint8_t device, const std::array<uint8_t, 3> &config)
{
    switchKitCallScope call("coreIpTablesDevInit", {device, config[0], config[1], config[2]});
    if (call.faulted())
        return call.faultStatus();
    return call.answer(SwitchKitDeviceGet(device) != nullptr ? GT_OK : GT_BAD_PARAM);
}

GT_STATUS coreIpTablesBind()
{
    switchKitCallScope call("coreIpTablesBind", {});
    return call.faulted() ? call.faultStatus() : call.answer(GT_OK);
}

std::array<uint8_t, 3> SwitchKitIpTablesConfigGet(uint8_t device)
{
    std::lock_guard<std::mutex> guard(lock_f);
    return device < SWITCHKIT_DEVICE_SLOTS ? config_f[device] : std::array<uint8_t, 3>{};
}

void SwitchKitIpTablesConfigSet(uint8_t device, const std::array<uint8_t, 3> &config)
{
    std::lock_guard<std::mutex> guard(lock_f);
    if (device < SWITCHKIT_DEVICE_SLOTS)
        config_f[device] = config;
}
