// The per-port option 82 records: a skip list by interface index, the
// records from a free list bounded by the pool's record floor (commands
// grow it; a record that cannot be had is not stored).
#include <cstring>

#include "bootpint.h"
#include "utlfree.h"
#include "utlskip.h"

namespace {

utlFreeListT records_f = {};

uint32_t compare_f(uintptr_t a, uintptr_t b)
{
    const uint32_t left = reinterpret_cast<const bootpIfInfoT *>(a)->ifIndex;
    const uint32_t right = reinterpret_cast<const bootpIfInfoT *>(b)->ifIndex;
    if (left == right)
        return UTL_SKIP_EQUAL;
    return left > right ? UTL_SKIP_AFTER : UTL_SKIP_BEFORE;
}

// A new record of the port, in the list; nullptr when none could be had.
bootpIfInfoT *create_f(uint32_t ifIndex)
{
    if (ifIndex == 0)
        return nullptr;  // a port without an interface index has no record
    auto *record = static_cast<bootpIfInfoT *>(utlFreeListGetZeroed(&records_f));
    if (record == nullptr)
        return nullptr;
    record->ifIndex = ifIndex;
    if (utlSkipListAdd(bootp_g.ifInfo, reinterpret_cast<uintptr_t>(record)) != 0) {
        utlFreeListPut(&records_f, record);
        return nullptr;
    }
    return record;
}

}  // namespace

void bootpIfInfoListCreate()
{
    utlFreeListCreateBounded(&records_f, sizeof(bootpIfInfoT));
    bootp_g.ifInfo = utlSkipListCreate(compare_f);
}

bootpIfInfoT *bootpIfInfoFind(uint32_t ifIndex)
{
    bootpIfInfoT key{};
    key.ifIndex = ifIndex;
    return reinterpret_cast<bootpIfInfoT *>(utlSkipListFind(bootp_g.ifInfo, reinterpret_cast<uintptr_t>(&key)));
}

uint32_t bootpIfInfoTrustedGet(uint32_t ifIndex)
{
    const bootpIfInfoT *record = bootpIfInfoFind(ifIndex);
    return record != nullptr ? record->trusted : 0;
}

const char *bootpIfInfoSubscriberIdGet(uint32_t ifIndex)
{
    const bootpIfInfoT *record = bootpIfInfoFind(ifIndex);
    return record != nullptr && record->subscriberId[0] != '\0' ? record->subscriberId : nullptr;
}

void bootpIfInfoTrustedSet(uint32_t ifIndex, uint32_t value)
{
    bootpIfInfoT *record = bootpIfInfoFind(ifIndex);
    if (record == nullptr && value != 0)
        record = create_f(ifIndex);
    if (record != nullptr)
        record->trusted = value;
}

void bootpIfInfoSubscriberIdSet(uint32_t ifIndex, const char *text)
{
    const bool empty = text == nullptr || text[0] == '\0';
    bootpIfInfoT *record = bootpIfInfoFind(ifIndex);
    if (record == nullptr && !empty)
        record = create_f(ifIndex);
    if (record == nullptr)
        return;
    std::memset(record->subscriberId, 0, sizeof record->subscriberId);
    if (!empty)
        std::strncpy(record->subscriberId, text, BOOTP_SUBSCRIBER_ID_MAX);
}

void bootpIfInfoDelete(uint32_t ifIndex)
{
    bootpTrace("bootpIfInfoDelete: ifIndex %u\r\n", ifIndex);
    bootpIfInfoT key{};
    key.ifIndex = ifIndex;
    auto *record =
        reinterpret_cast<bootpIfInfoT *>(utlSkipListDelete(bootp_g.ifInfo, reinterpret_cast<uintptr_t>(&key)));
    if (record != nullptr)
        utlFreeListPut(&records_f, record);
}

uint32_t bootpIfInfoPurge()
{
    while (const bootpIfInfoT *first = bootpIfInfoNext(0))
        bootpIfInfoDelete(first->ifIndex);
    const uint32_t left = utlSkipListCount(bootp_g.ifInfo);
    if (left != 0) {
        bootpTrace("bootpIfInfoPurge: %u items still remain\r\n", left);
        return 0;
    }
    return 1;
}

const bootpIfInfoT *bootpIfInfoNext(uint32_t ifIndex)
{
    if (ifIndex == UINT32_MAX)
        return nullptr;
    bootpIfInfoT key{};
    key.ifIndex = ifIndex + 1;
    return reinterpret_cast<const bootpIfInfoT *>(
        utlSkipListFindAtOrAfter(bootp_g.ifInfo, reinterpret_cast<uintptr_t>(&key)));
}
