// The PCI driver's devices as device channels of the application's main
// thread: opened once at start-up and kept here, where PCI configuration
// access finds them.
#include <array>
#include <mutex>

#include "svr_device.h"

namespace {

constexpr std::array<const char *, SVR_PCI_CHANNEL_COUNT> deviceNames_f = {"pciIODevice0",
                                                                          "pciIODevice1"};
constexpr uint32_t slotCount_f = 1;

struct pciChannelT {
    svrHandleT handle;
    const svrDeviceApiT *api;
};

std::mutex lock_f;
BOOL opened_f = FALSE;
std::array<pciChannelT, SVR_PCI_CHANNEL_COUNT> channels_f{};

}  // namespace

svrStatusT SvrPciInterruptsRegister()
{
    const std::lock_guard guard(lock_f);
    if (opened_f)
        return SVR_STATUS_FUNCTION_CAN_ONLY_BE_CALLED_ONCE;
    std::array<pciChannelT, SVR_PCI_CHANNEL_COUNT> opening{};
    for (uint32_t channel = 0; channel < SVR_PCI_CHANNEL_COUNT; ++channel) {
        const svrStatusT status =
            SvrDeviceChannelOpen(deviceNames_f[channel], SVR_PCI_CHANNEL_PRIORITY, slotCount_f,
                                 channel, &opening[channel].handle, &opening[channel].api);
        if (status != SVR_STATUS_SUCCESS) {
            for (uint32_t open = 0; open < channel; ++open)
                DeviceChannelClose(opening[open].handle);
            return status;
        }
    }
    channels_f = opening;
    opened_f = TRUE;
    return SVR_STATUS_SUCCESS;
}

svrStatusT SvrPciDeviceChannelGet(uint32_t channel, svrHandleT *channelHandle,
                                  const svrDeviceApiT **deviceApi)
{
    if (channelHandle == nullptr || deviceApi == nullptr)
        return SVR_STATUS_NULL_POINTER;
    if (channel >= SVR_PCI_CHANNEL_COUNT)
        return SVR_STATUS_PARAMETER_OUT_OF_RANGE;
    const std::lock_guard guard(lock_f);
    if (!opened_f)
        return SVR_STATUS_INVALID_HANDLE;
    *channelHandle = channels_f[channel].handle;
    *deviceApi = channels_f[channel].api;
    return SVR_STATUS_SUCCESS;
}
