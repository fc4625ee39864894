// The logical and physical register lists, sorted by index, and the lock
// that guards them and the registers' fields; the driver's microsecond
// clock.
#include <map>

#include "board_services.h"
#include "os.h"
#include "register_server_int.h"

namespace {

std::map<uint32_t, regLogicalT> logicals_f;
std::map<uint32_t, regPhysicalT> physicals_f;
osObjectT lock_f = 0;

}  // namespace

BOOL RegisterListsCreate()
{
    if (lock_f != 0)
        return TRUE;
    return OsSemaphoreCreateBinary(&lock_f) == Success ? TRUE : FALSE;
}

BOOL RegisterLock()
{
    return lock_f != 0 && OsSemaphoreWait(lock_f) == Success ? TRUE : FALSE;
}

void RegisterUnlock() { OsSemaphoreRelease(lock_f); }

regLogicalT *RegisterLogicalFind(uint32_t index)
{
    const auto found = logicals_f.find(index);
    return found == logicals_f.end() ? nullptr : &found->second;
}

regPhysicalT *RegisterPhysicalFind(uint32_t index)
{
    const auto found = physicals_f.find(index);
    return found == physicals_f.end() ? nullptr : &found->second;
}

BOOL RegisterLogicalAdd(const regLogicalT &logical)
{
    return logicals_f.emplace(logical.index, logical).second ? TRUE : FALSE;
}

BOOL RegisterPhysicalAdd(const regPhysicalT &physical)
{
    return physicals_f.emplace(physical.index, physical).second ? TRUE : FALSE;
}

// The time base (platform clock / 8, 41.67 MHz at the board's usual PLL
// ratio) times 2^-6 + 2^-7 + 2^-11 + 2^-14 + 2^-15, about 1 / 41.7.
uint32_t RegisterMicrosecondsGet()
{
    const uint64_t ticks = BoardTimeBaseRead();
    return static_cast<uint32_t>((ticks >> 6) + (ticks >> 7) + (ticks >> 11) + (ticks >> 14) +
                                 (ticks >> 15));
}
