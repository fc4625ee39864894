// The service's notifications: a monitor's status changed, a monitor was
// added or deleted, the service's reads failed or recovered; and the
// thresholds set on a monitor. Each change is logged (module 34, type
// SYSINFO), status changes also go out as environment traps, and alarms
// are shown on the LEDs.
#include <cstring>

#include "env_monitoring_app_int.h"
#include "log.h"
#include "snmp.h"
#include "utl_number.h"

namespace {

constexpr uint32_t logModule_f = 34;
constexpr uint32_t logTypeSysinfo_f = 51;

// Log subtypes.
constexpr uint32_t subtypePs_f = 1;
constexpr uint32_t subtypeFan_f = 2;
constexpr uint32_t subtypeTemp_f = 3;
constexpr uint32_t subtypeAlarm_f = 4;
constexpr uint32_t subtypeThresh_f = 15;
constexpr uint32_t subtypePsb_f = 16;

constexpr uint32_t severityFailure_f = 7;
constexpr uint32_t severityInconsistent_f = 5;
constexpr uint32_t severityNormal_f = 3;

constexpr char textVoltageFailure_f[] =
    "System voltage failure: Desc=%s, Lower=%s Upper=%s Current=%s";
constexpr char textVoltageNormal_f[] = "System voltage normalised: Desc=%s, Current=%s";
constexpr char textTempFailure_f[] = "System temperature failure: Desc=%s, Upper=%s Current=%s";
constexpr char textTempNormal_f[] = "System temperature normalised: Desc=%s, Current=%s";
constexpr char textFanFailure_f[] = "System fan failure: Desc=%s Lower=%s, Current=%s";
constexpr char textFanNormal_f[] = "System fan normalised: Desc=%s, Current=%s";
constexpr char textBayFailure_f[] = "Power supply bay device failure: Desc=%s, Location=%s";
constexpr char textBayNormal_f[] = "Power supply bay device normalised: Desc=%s, Location=%s";
constexpr char textUpperSet_f[] =
    "System environment monitor upper threshold set: Desc=%s, Upper=%s";
constexpr char textLowerSet_f[] =
    "System environment monitor lower threshold set: Desc=%s, Lower=%s";
constexpr char textDuplicate_f[] = "Attempt made to add same monitored variable twice: Desc=%s";
constexpr char textInserted_f[] = "Power supply bay device inserted: Location=%s";
constexpr char textDeleteFailed_f[] = "Failed to delete a monitored variable";
constexpr char textRemoved_f[] = "Power supply bay device removed: Location=%s";

constexpr const char *bayLocations_f[2] = {"Bay 1", "Bay 2"};

template <typename... Args>
void logGenerate(uint32_t line, uint32_t subtype, uint32_t severity, const char *format,
                 Args... args)
{
    logMessageGenerate(ENVMON_LOG_SOURCE, line, logModule_f, logTypeSysinfo_f, subtype, severity,
                       nullptr, 0, 0, format, args...);
}

// The bay (1 or 2) of a bay device's monitor type, else 0.
uint32_t bayOf(uint32_t type)
{
    return type == ENVMON_TYPE_BAY1 ? 1 : type == ENVMON_TYPE_BAY2 ? 2 : 0;
}

void statusLog(const envmonRecordT *record, uint32_t failed)
{
    const uint32_t bay = bayOf(record->type);
    const char *desc = record->description;
    switch (record->type) {
    case ENVMON_TYPE_VOLTAGE:
        if (failed != 0)
            logGenerate(__LINE__, subtypePs_f, severityFailure_f, textVoltageFailure_f, desc,
                        record->lowerText, record->upperText, record->currentText);
        else
            logGenerate(__LINE__, subtypePs_f, severityNormal_f, textVoltageNormal_f, desc,
                        record->currentText);
        break;
    case ENVMON_TYPE_TEMPERATURE:
        if (failed != 0)
            logGenerate(__LINE__, subtypeTemp_f, severityFailure_f, textTempFailure_f, desc,
                        record->upperText, record->currentText);
        else
            logGenerate(__LINE__, subtypeTemp_f, severityNormal_f, textTempNormal_f, desc,
                        record->currentText);
        break;
    case ENVMON_TYPE_FAN:
        if (failed != 0)
            logGenerate(__LINE__, subtypeFan_f, severityFailure_f, textFanFailure_f, desc,
                        record->lowerText, record->currentText);
        else
            logGenerate(__LINE__, subtypeFan_f, severityNormal_f, textFanNormal_f, desc,
                        record->currentText);
        break;
    case ENVMON_TYPE_BAY1:
    case ENVMON_TYPE_BAY2:
        logGenerate(__LINE__, subtypePsb_f, failed != 0 ? severityFailure_f : severityNormal_f,
                    failed != 0 ? textBayFailure_f : textBayNormal_f, desc,
                    bayLocations_f[bay - 1]);
        break;
    default:
        break;
    }
}

// The reading the event carries, or its text when it has none.
void currentUpdate(envmonRecordT *record, const envmonEventT *event)
{
    if (event->reading.valid != 0) {
        record->currentValue = event->reading.value;
        envmonValueText(record, event->reading.value, event->reading.decimals,
                        record->currentText);
        return;
    }
    static_assert(sizeof(record->currentText) == ENVMON_READING_TEXT_SIZE);
    std::memcpy(record->currentText, event->text.data(), sizeof(record->currentText));
    record->currentText[sizeof(record->currentText) - 1] = 0;
}

// The monitor's alarm follows its status; the alarm type's indication
// stays while any alarm of the type is raised.
void alarmStateChange(const envmonRecordT *record, uint32_t raised)
{
    const uint32_t type = envmonAlarmTypeOf(record->type);
    envmonAlarmT *alarm = envmonAlarmGet(type, record->handle);
    if (alarm == nullptr)
        return;
    alarm->raised = raised;
    envmonAlarmShow(type, envmonAlarmAnyRaised(type));
}

// The fixed-point parser reads at most this many fraction digits.
constexpr uint32_t parsedDecimalsMax_f = 5;

// A threshold's number follows its text when the text reads as one.
void thresholdParse(const envmonRecordT *record, const char *text, int32_t *threshold)
{
    int32_t value = 0;
    if (record->resolution <= parsedDecimalsMax_f &&
        UtlStringToFixedPoint(text, record->resolution, &value))
        *threshold = value;
}

void textStore(char (&to)[ENVMON_TEXT_SIZE], const char *from)
{
    const size_t length = strnlen(from, ENVMON_VALUE_TEXT_SIZE - 1);
    std::memcpy(to, from, length);
    to[length] = 0;
}

}  // namespace

void envmonValueText(const envmonRecordT *record, int32_t value, uint32_t decimals,
                     char (&text)[ENVMON_TEXT_SIZE])
{
    text[0] = 0;
    if (decimals > ENVMON_DECIMALS_MAX || record->resolution > ENVMON_DECIMALS_MAX)
        return;
    const uint32_t shown =
        record->type == ENVMON_TYPE_VOLTAGE ? ENVMON_VOLTAGE_DECIMALS : record->resolution;
    UtlFixedPointToString(text, ENVMON_VALUE_TEXT_SIZE - 1, value, decimals, shown);
}

void envmonMonitorStatusHandle(svrHandleT, const envmonEventT *event)
{
    if (event == nullptr)
        return;
    envmonRecordT *record = envmonRecordGet(event->id);
    if (record == nullptr)
        return;
    const uint32_t failed = event->flag != 0 ? 1 : 0;
    currentUpdate(record, event);
    record->failed = failed;
    envTrapSend(record, failed);
    statusLog(record, failed);
    alarmStateChange(record, failed);
}

void envmonMonitorAddedHandle(svrHandleT, const envmonMonitorT *monitor)
{
    if (monitor == nullptr || monitor->kind < ENVMON_TYPE_VOLTAGE ||
        monitor->kind > ENVMON_TYPE_BAY2)
        return;
    envmonListsCreate();
    if (envmonRecordGet(monitor->id) != nullptr) {
        logGenerate(__LINE__, subtypeAlarm_f, severityInconsistent_f, textDuplicate_f,
                    envmonRecordGet(monitor->id)->description);
        return;
    }
    envmonRecordT *record = envmonRecordMake(monitor);
    if (record == nullptr)
        return;
    envmonRecordAdd(record);
    const uint32_t alarmType = envmonAlarmTypeOf(record->type);
    if (alarmType != 0)
        envmonAlarmAdd(alarmType, record->handle, 0);
    // A bay device brings several monitors: its insertion is told once.
    const uint32_t bay = bayOf(record->type);
    if (bay != 0 && envmonBayPresentGet(bay) == 0) {
        logGenerate(__LINE__, subtypePsb_f, severityNormal_f, textInserted_f,
                    bayLocations_f[bay - 1]);
        envmonBayPresentSet(bay, 1);
    }
}

void envmonMonitorDeletedHandle(svrHandleT, uint32_t handle)
{
    envmonRecordT *record = envmonRecordGet(handle);
    if (record == nullptr) {
        logGenerate(__LINE__, subtypeAlarm_f, severityInconsistent_f, textDeleteFailed_f);
        return;
    }
    const uint32_t type = record->type;
    const uint32_t alarmType = envmonAlarmTypeOf(type);
    envmonAlarmT *alarm = envmonAlarmGet(alarmType, handle);
    if (alarm != nullptr) {
        envmonAlarmDelete(alarm);
        envmonAlarmShow(alarmType, envmonAlarmAnyRaised(alarmType));
    }
    envmonRecordDelete(record);
    // The device is gone with its last monitor.
    const uint32_t bay = bayOf(type);
    if (bay != 0 && envmonMonitorsOfType(type) == 0) {
        logGenerate(__LINE__, subtypePsb_f, severityNormal_f, textRemoved_f,
                    bayLocations_f[bay - 1]);
        envmonBayPresentSet(bay, 0);
    }
}

void envmonReadStateHandle(svrHandleT, uint32_t value)
{
    if (value == 0)
        envmonEnvFailSet(1);
    else if (value == 1)
        envmonEnvFailSet(0);
}

uint32_t envmonThresholdsChanged(uint32_t handle, const char *upperText, const char *lowerText)
{
    envmonRecordT *record = envmonRecordGet(handle);
    if (record == nullptr || upperText == nullptr || lowerText == nullptr)
        return 1;
    char upper[ENVMON_TEXT_SIZE];
    char lower[ENVMON_TEXT_SIZE];
    textStore(upper, upperText);
    textStore(lower, lowerText);
    if (std::strcmp(upper, record->upperText) != 0) {
        std::memcpy(record->upperText, upper, sizeof(upper));
        thresholdParse(record, upper, &record->upperThreshold);
        logGenerate(__LINE__, subtypeThresh_f, severityNormal_f, textUpperSet_f,
                    record->description, record->upperText);
    }
    if (std::strcmp(lower, record->lowerText) != 0) {
        std::memcpy(record->lowerText, lower, sizeof(lower));
        thresholdParse(record, lower, &record->lowerThreshold);
        logGenerate(__LINE__, subtypeThresh_f, severityNormal_f, textLowerSet_f,
                    record->description, record->lowerText);
    }
    const bool upperDiffers = std::strcmp(record->upperText, record->defaultUpperText) != 0;
    const bool lowerDiffers = std::strcmp(record->lowerText, record->defaultLowerText) != 0;
    record->thresholdsChanged = upperDiffers || lowerDiffers ? 1 : 0;
    return 0;
}
