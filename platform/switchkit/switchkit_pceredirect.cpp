// A policy action's redirect: the frame leaves by an outLif's port or
// trunk in the outLif's VLAN.
#include "switchkit_pcepathint.h"
#include "switchkit_vlan.h"

namespace {

// The outLif index: kind in bits 31-28, the VID in 27-16, then device
// 14-8 and port 7-0, or the trunk id.
constexpr uint32_t OUTLIF_KIND_PORT = 2;
constexpr uint32_t OUTLIF_KIND_TRUNK = 3;
constexpr uint32_t OUTLIF_TRUNK_MASK = 0x3F;

}  // namespace

void skPceRedirectSend(skDeviceT &device, const skFrameT &f, uint32_t outLif)
{
    skFrameT out = f;
    out.vid = uint16_t((outLif >> 16) & 0xFFF);
    std::array<uint32_t, SK_VLAN_WORDS> vlan;
    skVlanRead(device, out.vid, &vlan);
    uint32_t kind = outLif >> 28;
    if (!(vlan[0] & SWITCHKIT_VLAN_VALID) || (kind != OUTLIF_KIND_PORT && kind != OUTLIF_KIND_TRUNK)) {
        device.counters.discarded.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    skPathScratchReset(*out.scratch);
    if (kind == OUTLIF_KIND_TRUNK) {
        skPathTrunkOut(device, out, vlan, uint8_t(outLif & OUTLIF_TRUNK_MASK));
    } else {
        skPathPortOut(device, out, vlan, uint8_t((outLif >> 8) & 0x7F), uint8_t(outLif));
    }
}
