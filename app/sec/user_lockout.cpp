// The list of network peers locked out after failed logins: one record per
// peer (address family and full address), each with a timer on the module's
// lockout queue that ends the lockout.
#include <cstring>

#include "tty_login.h"
#include "user.h"
#include "userint.h"
#include "utlfree.h"
#include "utltimer.h"

namespace {

struct userLockoutEntryT {
    userLockoutEntryT *next;
    userLockoutEntryT *prev;
    userAddressT address;
    utlTimerT timer;
};

utlFreeListT entryList_f;
utlTimerQueueT lockoutQueue_f;
userLockoutEntryT *first_f = nullptr;
userLockoutEntryT *last_f = nullptr;
uint32_t count_f = 0;

uint32_t addressLength_f(uint8_t family)
{
    if (family == USER_ADDRESS_IPV4)
        return 4;
    if (family == USER_ADDRESS_IPV6)
        return 16;
    return 0;
}

userLockoutEntryT *find_f(const userAddressT *address)
{
    if (userAddressUsable(address) == 0)
        return nullptr;
    for (userLockoutEntryT *entry = first_f; entry != nullptr; entry = entry->next) {
        if (userAddressSame(&entry->address, address) != 0)
            return entry;
    }
    return nullptr;
}

void unlinkFree_f(userLockoutEntryT *entry)
{
    utlTimerStop(&entry->timer);
    if (entry->prev != nullptr)
        entry->prev->next = entry->next;
    else
        first_f = entry->next;
    if (entry->next != nullptr)
        entry->next->prev = entry->prev;
    else
        last_f = entry->prev;
    --count_f;
    utlFreeListPut(&entryList_f, entry);
}

void expiry_f(uintptr_t argument)
{
    const auto *entry = reinterpret_cast<const userLockoutEntryT *>(argument);
    const userAddressT address = entry->address;
    userLockoutAddressEnd(&address);
}

}  // namespace

userAddressT userAddressIpv4(uint32_t address)
{
    userAddressT result{};
    result.family = USER_ADDRESS_IPV4;
    result.bytes[0] = static_cast<uint8_t>(address >> 24);
    result.bytes[1] = static_cast<uint8_t>(address >> 16);
    result.bytes[2] = static_cast<uint8_t>(address >> 8);
    result.bytes[3] = static_cast<uint8_t>(address);
    return result;
}

uint32_t userAddressUsable(const userAddressT *address)
{
    const uint32_t length = address != nullptr ? addressLength_f(address->family) : 0;
    for (uint32_t i = 0; i < length; ++i) {
        if (address->bytes[i] != 0)
            return 1;
    }
    return 0;
}

uint32_t userAddressSame(const userAddressT *a, const userAddressT *b)
{
    if (userAddressUsable(a) == 0 || userAddressUsable(b) == 0 || a->family != b->family)
        return 0;
    return std::memcmp(a->bytes, b->bytes, addressLength_f(a->family)) == 0 ? 1 : 0;
}

void userLockoutInit()
{
    if (entryList_f.magic == 0)
        utlFreeListCreate(&entryList_f, sizeof(userLockoutEntryT));
    while (first_f != nullptr)
        unlinkFree_f(first_f);
    utlTimerQueueInit(&lockoutQueue_f, UTL_TIMER_TICK_100MS, expiry_f,
                      USER_SECURITY_PARAMS_DEFAULT.lockoutPeriod * USER_TICKS_PER_SECOND);
}

void userLockoutPurge()
{
    while (first_f != nullptr)
        unlinkFree_f(first_f);
}

void userLockoutQueueTimeoutSet(uint32_t ticks)
{
    utlTimerQueueTimeoutSet(&lockoutQueue_f, ticks);
}

uint32_t userLockoutAddressAdd(const userAddressT *address)
{
    if (userAddressUsable(address) == 0)
        return 0;
    if (find_f(address) != nullptr)
        return 1;
    auto *entry = static_cast<userLockoutEntryT *>(utlFreeListGetZeroed(&entryList_f));
    entry->address = *address;
    utlTimerInitInQueue(&entry->timer, &lockoutQueue_f, expiry_f, reinterpret_cast<uintptr_t>(entry));
    utlTimerStart(&entry->timer);
    entry->prev = last_f;
    if (last_f != nullptr)
        last_f->next = entry;
    else
        first_f = entry;
    last_f = entry;
    ++count_f;
    return 1;
}

uint32_t userLockoutAddressCheck(const userAddressT *address)
{
    return find_f(address) != nullptr ? 1 : 0;
}

uint32_t userLockoutAddressCheck(uint32_t ipv4Address)
{
    const userAddressT address = userAddressIpv4(ipv4Address);
    return userLockoutAddressCheck(&address);
}

void userLockoutAddressEnd(const userAddressT *address)
{
    userLockoutEntryT *entry = find_f(address);
    if (entry != nullptr)
        unlinkFree_f(entry);
}

uint32_t userLockoutCount()
{
    return count_f;
}

void userLockoutDeviceEnd(uint32_t tty)
{
    ttyLockedOutClear(tty);
}
