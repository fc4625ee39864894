// The pool's four fill levels: thresholds on the free count that modules
// compare with to shed work before the pool runs dry.
#include <algorithm>
#include <cstdint>

#include "mono.h"

namespace {

constexpr uint32_t LEVEL0_LARGEST = 1500;
constexpr uint32_t LEVEL1_LARGEST = 500;

uint32_t levels_f[4] = {};

}  // namespace

void monoAppBufferLevelsCompute(uint32_t base)
{
    // Both caps apply on their own: capping level 0 at 1500 only when level 1
    // is capped would put it at or above the whole pool for 716 to 1500
    // buffers, a warning level that is always crossed.
    const uint32_t level1 = std::min(static_cast<uint32_t>(uint64_t{base} * 7 / 10), LEVEL1_LARGEST);
    const uint32_t level0 = std::min(static_cast<uint32_t>(uint64_t{base} * 8 / 10), LEVEL0_LARGEST);
    monoAppBufferPool_g.levelBase = base;
    levels_f[0] = level0;
    levels_f[1] = level1;
    levels_f[2] = level1 / 2;
    levels_f[3] = level1 / 4;
}

uint32_t monoAppBufferLevel0Get()
{
    return levels_f[0];
}

uint32_t monoAppBufferLevel1Get()
{
    return levels_f[1];
}

uint32_t monoAppBufferLevel2Get()
{
    return levels_f[2];
}

uint32_t monoAppBufferLevel3Get()
{
    return levels_f[3];
}

uint32_t monoAppBufferRecordFloorGet()
{
    return levels_f[1];
}
