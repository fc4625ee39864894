// The registrations through which the multicast routing protocols hear of
// group members: registering, unregistering and calling every callback.
#include "ipgigmpint.h"

namespace {

// A callback's address in the debug lines: 8 hexadecimal digits.
constexpr int32_t ADDRESS_DIGITS_f = 8;

igmpNotifyT *find_f(igmpNotifyFnT callback)
{
    utlQueueT *head = &igmpState_g.notifies;
    for (utlQueueT *at = head->next; at != head; at = at->next)
        if (reinterpret_cast<igmpNotifyT *>(at)->callback == callback)
            return reinterpret_cast<igmpNotifyT *>(at);
    return nullptr;
}

}  // namespace

uint32_t igmpNotifyRegister(igmpNotifyFnT callback)
{
    if (callback == nullptr || find_f(callback) != nullptr)
        return 0;
    auto *record = static_cast<igmpNotifyT *>(utlFreeListGetZeroed(&igmpState_g.notifyRecords));
    if (record == nullptr)
        return 0;
    igmpDebugPrint(IGMP_FILTER_NONE, IGMP_FILTER_NONE, "Registering notify 0x%x\r\n",
                   static_cast<uint32_t>(reinterpret_cast<uintptr_t>(callback)), ADDRESS_DIGITS_f);
    record->callback = callback;
    utlQueueAppend(&igmpState_g.notifies, &record->link);
    return 1;
}

uint32_t igmpNotifyUnregister(igmpNotifyFnT callback)
{
    igmpNotifyT *record = find_f(callback);
    if (record == nullptr)
        return 0;
    igmpDebugPrint(IGMP_FILTER_NONE, IGMP_FILTER_NONE, "Unregistering notify 0x%x\r\n",
                   static_cast<uint32_t>(reinterpret_cast<uintptr_t>(callback)), ADDRESS_DIGITS_f);
    utlQueueUnlink(&record->link);
    utlFreeListPut(&igmpState_g.notifyRecords, record);
    return 1;
}

void igmpNotifyAll(uint32_t ipIntIndex, uint32_t logicalNumber, int32_t port, uint32_t operation, uint32_t group,
                   uint32_t source, const char *label)
{
    utlQueueT *head = &igmpState_g.notifies;
    utlQueueT *at = head->next;
    while (at != head) {
        // A callback may unregister itself: step on first.
        const igmpNotifyFnT callback = reinterpret_cast<igmpNotifyT *>(at)->callback;
        at = at->next;
        if (label != nullptr)
            igmpDebugPrint(group, source, label, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(callback)),
                           ADDRESS_DIGITS_f);
        callback(ipIntIndex, logicalNumber, port, operation, group, 0, source);
    }
}
