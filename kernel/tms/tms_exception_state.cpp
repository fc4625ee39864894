// The exception handler's state: the lock that serialises it, the
// core-dump modes and the record of the last logged exception.
#include "tms_exception_int.h"

namespace {

tmsExceptionStateT state_f;

}  // namespace

tmsExceptionStateT *TmsExceptionStateGet() { return &state_f; }

void TmsExceptionLastGet(tmsExceptionRecordT *record)
{
    const std::lock_guard<std::recursive_mutex> guard(state_f.lock);
    *record = state_f.lastException;
}

void TmsCoreDumpModesSet(uint32_t memoryMode, uint32_t threadMode)
{
    const std::lock_guard<std::recursive_mutex> guard(state_f.lock);
    if (memoryMode != 0)
        state_f.memoryMode = memoryMode;
    if (threadMode != 0)
        state_f.threadMode = threadMode;
}

void TmsCoreDumpModesGet(uint32_t *memoryMode, uint32_t *threadMode)
{
    const std::lock_guard<std::recursive_mutex> guard(state_f.lock);
    *memoryMode = state_f.memoryMode;
    *threadMode = state_f.threadMode;
}
