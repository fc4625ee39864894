// The monitor list (sorted by type and id, looked up by handle) and the
// alarm list (sorted by alarm type, then monitor id), their records taken
// from free lists, and the bay-present flags.
#include <cstring>

#include "env_monitoring_app_int.h"
#include "utlfree.h"
#include "utllist.h"

namespace {

utlFreeListT monitorFree_f{};
utlFreeListT alarmFree_f{};
utlListT monitors_f = nullptr;
utlListT alarms_f = nullptr;
uint32_t bayPresent_f[2] = {};

uint32_t compare(uint32_t key, uint32_t item)
{
    return key < item ? UTL_LIST_ORDER_BEFORE : key > item ? UTL_LIST_ORDER_AFTER
                                                           : UTL_LIST_ORDER_EQUAL;
}

// Monitor order: by type, then by handle.
uint32_t monitorOrder(uintptr_t key, uintptr_t item)
{
    const auto *a = reinterpret_cast<const envmonRecordT *>(key);
    const auto *b = reinterpret_cast<const envmonRecordT *>(item);
    return a->type != b->type ? compare(a->type, b->type) : compare(a->handle, b->handle);
}

// Monitor lookup: the key is the handle.
uint32_t monitorMatch(uintptr_t key, uintptr_t item)
{
    return reinterpret_cast<const envmonRecordT *>(item)->handle == key ? UTL_LIST_MATCH : 0;
}

uint32_t alarmOrder(uintptr_t key, uintptr_t item)
{
    const auto *a = reinterpret_cast<const envmonAlarmT *>(key);
    const auto *b = reinterpret_cast<const envmonAlarmT *>(item);
    return a->type != b->type ? compare(a->type, b->type)
                              : compare(a->monitorId, b->monitorId);
}

uint32_t alarmMatch(uintptr_t key, uintptr_t item)
{
    return alarmOrder(key, item) == UTL_LIST_ORDER_EQUAL ? UTL_LIST_MATCH : 0;
}

// A text field of the service's record holds at most its size less one
// characters, whatever its bytes are.
template <size_t N, size_t M>
void textCopy(char (&to)[N], const std::array<char, M> &from)
{
    static_assert(N >= M);
    const size_t length = strnlen(from.data(), M - 1);
    std::memcpy(to, from.data(), length);
    to[length] = 0;
}

}  // namespace

void envmonListsCreate()
{
    if (monitors_f != nullptr)
        return;
    utlFreeListCreate(&monitorFree_f, sizeof(envmonRecordT));
    utlFreeListCreate(&alarmFree_f, sizeof(envmonAlarmT));
    monitors_f = utlListCreate(UTL_LIST_SORTED, monitorMatch, monitorOrder);
    alarms_f = utlListCreate(UTL_LIST_SORTED, alarmMatch, alarmOrder);
}

envmonRecordT *envmonRecordMake(const envmonMonitorT *monitor)
{
    envmonListsCreate();
    auto *record = static_cast<envmonRecordT *>(utlFreeListGetZeroed(&monitorFree_f));
    if (record == nullptr)
        return nullptr;
    record->handle = monitor->id;
    textCopy(record->description, monitor->name);
    record->type = monitor->kind;
    record->mode = monitor->module;
    record->unitIndex = monitor->owner;
    record->monitorId = monitor->number;
    record->valueKind = monitor->monitorClass;
    record->resolution = monitor->decimals;
    record->upperThreshold = monitor->upper;
    record->lowerThreshold = monitor->lower;
    if (record->type == ENVMON_TYPE_VOLTAGE) {
        envmonValueText(record, monitor->upper, monitor->decimals, record->upperText);
        envmonValueText(record, monitor->lower, monitor->decimals, record->lowerText);
    } else {
        textCopy(record->upperText, monitor->upperText);
        textCopy(record->lowerText, monitor->lowerText);
    }
    std::memcpy(record->defaultUpperText, record->upperText, sizeof(record->upperText));
    std::memcpy(record->defaultLowerText, record->lowerText, sizeof(record->lowerText));
    return record;
}

void envmonRecordAdd(envmonRecordT *record)
{
    utlListAdd(monitors_f, reinterpret_cast<uintptr_t>(record));
}

envmonRecordT *envmonRecordGet(uint32_t handle)
{
    if (monitors_f == nullptr)
        return nullptr;
    return reinterpret_cast<envmonRecordT *>(utlListFindMatch(monitors_f, handle));
}

const envmonRecordT *envmonRecordFind(uint32_t handle) { return envmonRecordGet(handle); }

void envmonRecordDelete(envmonRecordT *record)
{
    if (utlListFindMatch(monitors_f, record->handle) != 0)
        utlListRemoveCurrent(monitors_f);
    utlFreeListPut(&monitorFree_f, record);
}

void envmonRecordsWalk(void (*function)(envmonRecordT *record))
{
    if (monitors_f == nullptr)
        return;
    utlListIterT iterator;
    utlListIterInit(&iterator, monitors_f);
    while (utlListIterValid(&iterator))
        function(reinterpret_cast<envmonRecordT *>(utlListIterNext(&iterator)));
}

uint32_t envmonMonitorsOfType(uint32_t type)
{
    if (monitors_f == nullptr)
        return 0;
    uint32_t count = 0;
    utlListIterT iterator;
    utlListIterInit(&iterator, monitors_f);
    while (utlListIterValid(&iterator))
        if (reinterpret_cast<const envmonRecordT *>(utlListIterNext(&iterator))->type == type)
            ++count;
    return count;
}

uint32_t envmonMonitorCountGet() { return monitors_f == nullptr ? 0 : utlListCountGet(monitors_f); }

uint32_t envmonAlarmTypeOf(uint32_t monitorType)
{
    switch (monitorType) {
    case ENVMON_TYPE_TEMPERATURE:
        return ENVMON_ALARM_TEMPERATURE;
    case ENVMON_TYPE_FAN:
        return ENVMON_ALARM_FAN;
    case ENVMON_TYPE_BAY1:
        return ENVMON_ALARM_BAY1;
    case ENVMON_TYPE_BAY2:
        return ENVMON_ALARM_BAY2;
    default:
        return 0;
    }
}

envmonAlarmT *envmonAlarmAdd(uint32_t type, uint32_t monitorId, uint32_t raised)
{
    envmonListsCreate();
    auto *alarm = static_cast<envmonAlarmT *>(utlFreeListGetZeroed(&alarmFree_f));
    if (alarm == nullptr)
        return nullptr;
    *alarm = {type, monitorId, raised != 0 ? 1u : 0u};
    utlListAdd(alarms_f, reinterpret_cast<uintptr_t>(alarm));
    return alarm;
}

envmonAlarmT *envmonAlarmGet(uint32_t type, uint32_t monitorId)
{
    if (alarms_f == nullptr)
        return nullptr;
    envmonAlarmT key{type, monitorId, 0};
    return reinterpret_cast<envmonAlarmT *>(
        utlListFindMatch(alarms_f, reinterpret_cast<uintptr_t>(&key)));
}

const envmonAlarmT *envmonAlarmFind(uint32_t type, uint32_t monitorId)
{
    return envmonAlarmGet(type, monitorId);
}

void envmonAlarmDelete(envmonAlarmT *alarm)
{
    if (utlListFindMatch(alarms_f, reinterpret_cast<uintptr_t>(alarm)) != 0)
        utlListRemoveCurrent(alarms_f);
    utlFreeListPut(&alarmFree_f, alarm);
}

uint32_t envmonAlarmAnyRaised(uint32_t type)
{
    if (alarms_f == nullptr)
        return 0;
    utlListIterT iterator;
    utlListIterInit(&iterator, alarms_f);
    while (utlListIterValid(&iterator)) {
        const auto *alarm = reinterpret_cast<const envmonAlarmT *>(utlListIterNext(&iterator));
        if (alarm->type == type && alarm->raised != 0)
            return 1;
    }
    return 0;
}

uint32_t envmonAlarmAnyOfType(uint32_t type)
{
    if (alarms_f == nullptr)
        return 0;
    utlListIterT iterator;
    utlListIterInit(&iterator, alarms_f);
    while (utlListIterValid(&iterator))
        if (reinterpret_cast<const envmonAlarmT *>(utlListIterNext(&iterator))->type == type)
            return 1;
    return 0;
}

uint32_t envmonBayPresentGet(uint32_t bay)
{
    return bay == 1 || bay == 2 ? bayPresent_f[bay - 1] : 0;
}

void envmonBayPresentSet(uint32_t bay, uint32_t present)
{
    if (bay == 1 || bay == 2)
        bayPresent_f[bay - 1] = present != 0 ? 1 : 0;
}

void envmonStateReset()
{
    envmonListsCreate();
    while (utlListCountGet(monitors_f) != 0)
        utlFreeListPut(&monitorFree_f, reinterpret_cast<void *>(utlListRemoveFirst(monitors_f)));
    while (utlListCountGet(alarms_f) != 0)
        utlFreeListPut(&alarmFree_f, reinterpret_cast<void *>(utlListRemoveFirst(alarms_f)));
    bayPresent_f[0] = 0;
    bayPresent_f[1] = 0;
    envmonIndicationsReset();
}
