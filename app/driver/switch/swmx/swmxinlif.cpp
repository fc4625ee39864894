// The input logical interfaces of a packet processor's ports: one per port,
// created in the kit, bound to virtual router 0 and given the port's bridge,
// multicast and port settings.
#include <cstring>

#include "swmxint.h"
#include "swmxshow.h"
#include "switchkit_device.h"
#include "switchkit_ipv4.h"
#include "utlprint.h"

namespace {

constexpr uint32_t KEY_WORD = 3;
constexpr uint32_t ONE_WORDS[] = {9, 13, 16};
constexpr uint32_t PORT_HALF_WORD = 21;
constexpr uint32_t LIF_SELECTOR_SHIFT = 15;
constexpr uint32_t LIF_DEVICE_SHIFT = 8;
constexpr uint32_t LIF_DEVICE_MASK = 0x7F;
constexpr uint32_t KEY_GROUP_SHIFT = 16;
constexpr uint32_t KEY_DEVICE_SHIFT = 8;
constexpr uint32_t BYTE_MASK = 0xFF;
constexpr uint32_t VIRTUAL_ROUTER = 0;

kitInLifConfigT configMake_f(const swmxDynT &dyn, uint32_t port)
{
    kitInLifConfigT config{};
    // The group word (the kit unit number) keys the port as the kit's
    // logical port word does.
    config.words[KEY_WORD] = (dyn.unitNum & BYTE_MASK) << KEY_GROUP_SHIFT |
                             (dyn.devNum & BYTE_MASK) << KEY_DEVICE_SHIFT | port;
    for (const uint32_t word : ONE_WORDS)
        config.words[word] = 1;
    const uint16_t half = static_cast<uint16_t>(port);
    std::memcpy(&config.words[PORT_HALF_WORD], &half, sizeof half);
    return config;
}

// The LIF of a port: the LIF-space selector (the group word's low bit),
// the device and the port.
uint16_t lifId_f(const swmxDynT &dyn, uint32_t port)
{
    return static_cast<uint16_t>((dyn.unitNum & 1) << LIF_SELECTOR_SHIFT |
                                 (dyn.devNum & LIF_DEVICE_MASK) << LIF_DEVICE_SHIFT |
                                 (port & BYTE_MASK));
}

}  // namespace

int32_t swmxInLifInitialise(swmxDynT *dyn)
{
    const switchKitDeviceT *device = SwitchKitDeviceGet(static_cast<uint8_t>(dyn->devNum));
    if (device == nullptr)
        return GT_NOT_INITIALIZED;
    for (uint32_t port = 0; port < device->portCount; ++port) {
        const uint16_t lif = lifId_f(*dyn, port);
        const kitInLifConfigT config = configMake_f(*dyn, port);
        GT_STATUS status = inlifPortConfig(config, 1, 0);
        if (status != GT_OK) {
            utlPrintDirect("inlifPortConfig - failed %u", status);
            return static_cast<int32_t>(status);
        }
        status = linkLayerLifCreate(lif, config);
        if (status != GT_OK) {
            utlPrintDirect("linkLayerLifCreate - failed %u dev %u port %P", status, dyn->devNum,
                           switchPortGetDisplayNum(swmxDevicePortAbs(dyn, port)));
            return static_cast<int32_t>(status);
        }
        status = ipv4BindIfToVrid(lif, VIRTUAL_ROUTER);
        if (status != GT_OK) {
            utlPrintDirect("ipv4BindIfToVrid - failed %u", status);
            return static_cast<int32_t>(status);
        }
        // Their results do not stop the set-up.
        inlifBridgeEnable(lif, 1);
        inlifIpv4McEnable(lif, 0);
        inlifPortSet(lif, port);
    }
    return 0;
}
