// The chip layer's bookkeeping of layer-2 multicast groups (VIDX): how many
// groups layer-2 multicast may use, how many are in use, and each group's
// port maps as last written, so that they can be answered without reading
// the hardware.
#pragma once

#include <cstddef>
#include <cstdint>

struct swmxDynT;

// Global parameters of the device memory: the multicast group count, and
// the IPv4 multicast group identifiers taken from it.
inline constexpr uint32_t SWMX_MEM_VIDX_COUNT = 1;
inline constexpr uint32_t SWMX_MEM_IP4_MC_IDS = 6;

// The device's counts and zeroed shadows (one entry per group number the
// multicast group count allows); 0, or -200 when an array cannot be had
// (nothing is left allocated).
int32_t swmxL2MCDeviceInitialise(swmxDynT *dyn);
// The shadows' allocator (zero-filled, as calloc).
extern void *(*swmxL2McCalloc_g)(size_t count, size_t size);
