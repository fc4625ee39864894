// Taking a PCL that a failed rule add made back out of the kit.
#pragma once

#include <cstdint>

#include "swmxpclmalloc.h"

// Every port interface that the add moved to the PCL goes back to what the
// stored binding map gives it (its own PCL, the global one or nothing), and
// the kit PCL is removed, so that the PCL's database record can go. 0, or
// negative when the kit refused a step (reported).
int32_t swmxPclNewPclUnload(uint32_t mgmtInst, const swmxPclBindMapEntryT *storedMap,
                            const swmxPclBindMapEntryT *newMap, uint16_t pclIndex);
