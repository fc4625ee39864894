// The per-thread virtual microsecond clock and the time device models
// measure accesses in.
#include <ctime>

#include "board_model.h"

namespace {

thread_local uint64_t virtualMicroseconds_f = 0;

}  // namespace

void BoardModelVirtualMicrosecondsAdvance(uint64_t microseconds)
{
    virtualMicroseconds_f += microseconds;
}

uint64_t BoardModelVirtualMicrosecondsGet()
{
    return virtualMicroseconds_f;
}

uint64_t BoardModelMicrosecondsNow()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000 + static_cast<uint64_t>(now.tv_nsec) / 1000 +
           virtualMicroseconds_f;
}
