// The kit's own memory set-up, which its host's OS layer starts: the
// memory pool and the memory the kit may use. The model only logs them.
#pragma once

#include <cstdint>

#include "switchkit_status.h"

GT_STATUS coreOsMemPoolInit(uint32_t blocks);
GT_STATUS coreOsMemInit(uint32_t size, uint32_t reallocAllowed);
