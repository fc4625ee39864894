// The IP-table library start and the conditioner's rate bounds.
#include "switchkit_iptables.h"

#include <mutex>

#include "switchkit_device.h"
#include "switchkit_log.h"

namespace {

// The conditioner's rate bounds in its rate units.
constexpr uint32_t RATE_MINIMUM = 1;
constexpr uint32_t RATE_MAXIMUM = 0x3FFFFF;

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

void coreTcRateLimitsGet(uint32_t *minimum, uint32_t *maximum)
{
    if (minimum != nullptr)
        *minimum = RATE_MINIMUM;
    if (maximum != nullptr)
        *maximum = RATE_MAXIMUM;
}
