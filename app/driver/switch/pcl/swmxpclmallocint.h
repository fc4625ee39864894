// The PCE allocator's own pieces that its files share: the profile request
// buffer that profile create and update and the building of PCE block
// fields fill in turn, the allocator's trace line and the heap records it
// hands between its operations.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "swmxpclmalloc.h"
#include "swmxpclmint.h"
#include "switrace.h"

// Match-field codes 0 to 12 are the layer-2 fields.
inline constexpr uint32_t SWMX_PCL_LAST_L2_CODE = 12;

// One buffer for every profile conversion; its users run one at a time on
// the manager's thread and clear it before each conversion.
extern swmxPclProfileRequestT swmxPclProfileRequest_g;
void swmxPclProfileRequestClear();

// The allocator's traces: selected by the manager's source path or by a
// part of their own format.
template <typename... argsT> void swmxPclAllocTrace(const char *format, argsT... arguments)
{
    switchTraceLine(SWMX_PCLM_SOURCE, format, arguments...);
}

// Zero-filled heap records of the run-time library: rule info records and
// PCE block arrays the allocator makes itself, freed with
// swmxPclRecordChainFree and swmxPclPceBlocksFree (std::free). Null when
// the heap is exhausted.
template <typename recordT> recordT *swmxPclAllocZeroed(uint32_t count)
{
    return static_cast<recordT *>(std::calloc(count == 0 ? 1 : count, sizeof(recordT)));
}

// Whether the kit has a record of the device.
bool swmxPclKitHasDevice(uint32_t devNum);
