// The chip layer's bookkeeping of layer-2 multicast groups (VIDX): how many
// groups layer-2 multicast may use, how many are in use, and each group's
// port maps as last written, so that they can be answered without reading
// the hardware.
#pragma once

#include <cstddef>
#include <cstdint>

#include "swiprim.h"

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

// Slot 98: a group's members (this instance's part of the map; the other
// devices keep their own for an existing group), every trunk with a member
// in it whole; the CPU a member while IGMP runs, and for a 33-33 group
// whose map holds the instance's designated port. 0, -195 no instance,
// -200 no VIDX spare or the kit refused.
int32_t swmxL2MulticastAdd(switchInstanceT *instance, const uint8_t *mac, uint32_t vid, const switchPortMapT *map,
                           const switchPortMapT *untagged);
// Slot 99: 0 (also for a group the kit does not hold), 2 before device
// initialisation, -195, -200.
int32_t swmxL2MulticastDelete(switchInstanceT *instance, const uint8_t *mac, uint32_t vid);
// Slot 100: 0 found (the entry filled when given), 1 not found, -195, -200.
int32_t swmxL2MulticastSearch(switchInstanceT *instance, const uint8_t *mac, uint32_t vid, switchL2McEntryT *entry);
// Adds to the map every trunk of which a trunk member is in it.
void swmxMcTrunksExpand(switchPortMapT *map);
void swmxL2McSlotsFill(switchDriverFuncsT *funcs);
