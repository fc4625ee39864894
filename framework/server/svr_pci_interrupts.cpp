// The PCI driver's devices as device channels of the application's main
// thread: opened once at start-up and kept here, where PCI configuration
// access finds them. A channel lives in the table of the thread that opened
// it, so every other framework thread that reaches configuration space (the
// command shell's) is given channels of its own at its first access.
#include <array>
#include <cstring>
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
// The calling thread's own channels, opened by SvrPciDeviceChannelGet.
thread_local std::array<pciChannelT, SVR_PCI_CHANNEL_COUNT> ownChannels_f{};

// Whether `known` is a channel of the device in the calling thread's own
// table: a handle of another thread's table (or of a context since ended)
// is no channel of this thread, or names another channel there.
bool usable_f(const pciChannelT &known, uint32_t channel)
{
    if (known.api == nullptr)
        return false;
    const svrDeviceChannelT *found = SvrDeviceChannelFind(known.handle);
    return found != nullptr && std::strcmp(found->name, deviceNames_f[channel]) == 0;
}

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
    pciChannelT kept{};
    {
        const std::lock_guard guard(lock_f);
        if (!opened_f)
            return SVR_STATUS_INVALID_HANDLE;
        kept = channels_f[channel];
    }
    if (!usable_f(kept, channel)) {
        pciChannelT &own = ownChannels_f[channel];
        // Register access only: no callback is registered on it, so the
        // device's interrupts never reach this thread.
        if (!usable_f(own, channel)) {
            const svrStatusT status =
                SvrDeviceChannelOpen(deviceNames_f[channel], SVR_PCI_CHANNEL_PRIORITY, slotCount_f,
                                     channel, &own.handle, &own.api);
            if (status != SVR_STATUS_SUCCESS) {
                own = {};
                return status;
            }
        }
        kept = own;
    }
    *channelHandle = kept.handle;
    *deviceApi = kept.api;
    return SVR_STATUS_SUCCESS;
}
