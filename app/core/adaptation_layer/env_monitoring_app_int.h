// Internals of the environment-monitor client shared by its files.
#pragma once

#include "env_monitoring_app.h"

inline constexpr char ENVMON_LOG_SOURCE[] = "env_monitoring_app";

// ---------------------------------------------------------------- lists

// Creates the lists and free lists once.
void envmonListsCreate();
// A new record from a monitor of the service (its texts cut to their
// fields); nullptr when no memory is left. Not yet on the list.
envmonRecordT *envmonRecordMake(const envmonMonitorT *monitor);
// Puts a made record on the list (sorted by type and id).
void envmonRecordAdd(envmonRecordT *record);
envmonRecordT *envmonRecordGet(uint32_t handle);
// Takes the record off the list and frees it.
void envmonRecordDelete(envmonRecordT *record);

// The alarm type of a monitor type, 0 for monitors without alarms.
uint32_t envmonAlarmTypeOf(uint32_t monitorType);
// Adds an alarm (kept sorted by type, then monitor id); nullptr when no
// memory is left.
envmonAlarmT *envmonAlarmAdd(uint32_t type, uint32_t monitorId, uint32_t raised);
envmonAlarmT *envmonAlarmGet(uint32_t type, uint32_t monitorId);
void envmonAlarmDelete(envmonAlarmT *alarm);
// 1 while any alarm of the type is raised / exists.
uint32_t envmonAlarmAnyRaised(uint32_t type);
uint32_t envmonAlarmAnyOfType(uint32_t type);

void envmonBayPresentSet(uint32_t bay, uint32_t present);

// ---------------------------------------------------------------- indications

// Shows an alarm type's state: TEMPALARM, HSINKFANFAIL or a bay LED.
void envmonAlarmShow(uint32_t type, uint32_t raised);
// Clears the indication words and use counts.
void envmonIndicationsReset();

// ---------------------------------------------------------------- counts

// The monitors of a type on the list.
uint32_t envmonMonitorsOfType(uint32_t type);
