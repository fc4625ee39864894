// Start-up of the environment-monitor client: the monitor list from the
// service's monitors and the subscriptions to its notifications (first
// step), then the alarm list with each alarm's current state, shown on the
// LEDs, and the read-state subscription (second step).
#include "env_monitoring_app_int.h"

namespace {

svrHandleT statusKey_f = 0;
svrHandleT addedKey_f = 0;
svrHandleT removedKey_f = 0;
svrHandleT readStateKey_f = 0;

// The reply buffer of the monitor list; kept off the stack.
std::array<envmonMonitorT, ENVMON_MONITORS_MAX> monitors_f;

void monitorTake(const envmonMonitorT *monitor)
{
    if (monitor->kind < ENVMON_TYPE_VOLTAGE || monitor->kind > ENVMON_TYPE_BAY2 ||
        envmonRecordGet(monitor->id) != nullptr)
        return;
    envmonRecordT *record = envmonRecordMake(monitor);
    if (record == nullptr)
        return;
    envmonRecordAdd(record);
    if (record->type == ENVMON_TYPE_BAY1)
        envmonBayPresentSet(1, 1);
    else if (record->type == ENVMON_TYPE_BAY2)
        envmonBayPresentSet(2, 1);
}

// An alarm for a monitor that carries one, raised when the service does
// not report the monitor good.
void alarmTake(envmonRecordT *record)
{
    const uint32_t type = envmonAlarmTypeOf(record->type);
    if (type == 0 || envmonAlarmGet(type, record->handle) != nullptr)
        return;
    BOOL normal = TRUE;
    const BOOL read = EnvmonIfaceMonitorReadingGet(record->handle, nullptr, &normal);
    envmonAlarmAdd(type, record->handle, read && !normal ? 1 : 0);
}

}  // namespace

uint32_t envmonClientInit()
{
    envmonListsCreate();
    if (!EnvmonInterfaceInitialise())
        return 1;
    uint8_t count = 0;
    if (!EnvmonIfaceMonitorListGet(&count, &monitors_f))
        return 1;
    for (uint32_t i = 0; i < count && i < monitors_f.size(); ++i)
        monitorTake(&monitors_f[i]);
    return EnvmonIfaceNotificationsRegister(envmonMonitorStatusHandle, &statusKey_f,
                                            envmonMonitorAddedHandle, &addedKey_f,
                                            envmonMonitorDeletedHandle, &removedKey_f)
               ? 0
               : 1;
}

uint32_t envmonAlarmInit()
{
    envmonListsCreate();
    envmonRecordsWalk(alarmTake);
    for (const uint32_t type : {ENVMON_ALARM_TEMPERATURE, ENVMON_ALARM_FAN, ENVMON_ALARM_BAY1,
                                ENVMON_ALARM_BAY2})
        envmonAlarmShow(type, envmonAlarmAnyRaised(type));
    return EnvmonIfaceAlarmRegister(envmonReadStateHandle, &readStateKey_f) ? 0 : 1;
}
