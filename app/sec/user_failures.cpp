// Failed logins of network peers counted per address, across their
// connections: a fixed table of addresses, each with a timer on the
// module's failure queue that forgets its count one lockout period after
// its last failure. When every record is in use the one whose last failure
// is oldest is taken, so the table never grows with the peers that try.
#include "user.h"
#include "userint.h"
#include "utltimer.h"

namespace {

struct userFailureEntryT {
    userAddressT address;
    uint32_t count;     // 0: the record is free
    uint32_t sequence;  // order of the last failures, oldest lowest
    utlTimerT timer;
};

userFailureEntryT entries_f[USER_FAILURE_RECORDS];
utlTimerQueueT failureQueue_f;
uint32_t sequence_f = 0;

void entryFree_f(userFailureEntryT *entry)
{
    utlTimerStop(&entry->timer);
    entry->count = 0;
    entry->address = userAddressT{};
}

void expiry_f(uintptr_t argument)
{
    if (argument < USER_FAILURE_RECORDS)
        entryFree_f(&entries_f[argument]);
}

userFailureEntryT *find_f(const userAddressT *address)
{
    for (userFailureEntryT &entry : entries_f) {
        if (entry.count != 0 && userAddressSame(&entry.address, address) != 0)
            return &entry;
    }
    return nullptr;
}

// A free record, else the one whose last failure is oldest.
userFailureEntryT *take_f()
{
    userFailureEntryT *oldest = &entries_f[0];
    for (userFailureEntryT &entry : entries_f) {
        if (entry.count == 0)
            return &entry;
        if (sequence_f - entry.sequence > sequence_f - oldest->sequence)
            oldest = &entry;
    }
    entryFree_f(oldest);
    return oldest;
}

}  // namespace

void userFailuresInit()
{
    userFailuresPurge();
    utlTimerQueueInit(&failureQueue_f, UTL_TIMER_TICK_100MS, expiry_f,
                      USER_SECURITY_PARAMS_DEFAULT.lockoutPeriod * USER_TICKS_PER_SECOND);
    for (uint32_t i = 0; i < USER_FAILURE_RECORDS; ++i) {
        entries_f[i] = userFailureEntryT{};
        utlTimerInitInQueue(&entries_f[i].timer, &failureQueue_f, expiry_f, i);
    }
    sequence_f = 0;
}

void userFailuresPurge()
{
    for (userFailureEntryT &entry : entries_f) {
        if (entry.count != 0)
            entryFree_f(&entry);
    }
}

void userFailureQueueTimeoutSet(uint32_t ticks)
{
    utlTimerQueueTimeoutSet(&failureQueue_f, ticks);
}

uint32_t userLoginFailureAdd(const userAddressT *address)
{
    if (userAddressUsable(address) == 0)
        return 0;
    userFailureEntryT *entry = find_f(address);
    if (entry == nullptr) {
        entry = take_f();
        entry->address = *address;
    }
    ++entry->count;
    entry->sequence = ++sequence_f;
    utlTimerStart(&entry->timer);
    return entry->count;
}

uint32_t userLoginFailureCount(const userAddressT *address)
{
    const userFailureEntryT *entry = userAddressUsable(address) != 0 ? find_f(address) : nullptr;
    return entry != nullptr ? entry->count : 0;
}

void userLoginFailureClear(const userAddressT *address)
{
    if (userFailureEntryT *entry = userAddressUsable(address) != 0 ? find_f(address) : nullptr; entry != nullptr)
        entryFree_f(entry);
}
