// alarmTable: alarms that sample an integer-valued object every interval
// (a delta alarm every half interval) and fire their rising and falling
// events with hysteresis.
#include "rmon_entry.h"
#include "rmon_mib.h"

namespace {

constexpr uint32_t COLUMN_INDEX_f = 1;
constexpr uint32_t COLUMN_INTERVAL_f = 2;
constexpr uint32_t COLUMN_VARIABLE_f = 3;
constexpr uint32_t COLUMN_SAMPLE_TYPE_f = 4;
constexpr uint32_t COLUMN_VALUE_f = 5;
constexpr uint32_t COLUMN_STARTUP_f = 6;
constexpr uint32_t COLUMN_RISING_THRESHOLD_f = 7;
constexpr uint32_t COLUMN_FALLING_THRESHOLD_f = 8;
constexpr uint32_t COLUMN_RISING_EVENT_f = 9;
constexpr uint32_t COLUMN_FALLING_EVENT_f = 10;
constexpr uint32_t COLUMN_OWNER_f = 11;
constexpr uint32_t COLUMN_STATUS_f = 12;
constexpr uint32_t DEFAULT_INTERVAL_f = 10;
constexpr uint32_t TICKS_PER_SECOND_f = 10;
// The longest interval whose ticks still fit a signed 32-bit count.
constexpr int32_t INTERVAL_MAX_f = INT32_MAX / static_cast<int32_t>(TICKS_PER_SECOND_f);
constexpr int8_t STATE_RISING_f = 1;
constexpr int8_t STATE_FALLING_f = 2;
constexpr int8_t STATE_EITHER_f = 3;
constexpr int8_t STATE_STARTING_LOW_f = 5;
constexpr int8_t STATE_STARTING_HIGH_f = 11;
constexpr int8_t DELTA_START_OFFSET_f = 8;
constexpr int8_t DELTA_STEP_f = 4;
constexpr uint32_t STARTUP_EITHER_f = 3;

bool integerValued_f(const snmpValueT &value)
{
    return value.type == SNMP_TYPE_INTEGER || value.type == SNMP_TYPE_COUNTER32 ||
           value.type == SNMP_TYPE_GAUGE32 || value.type == SNMP_TYPE_TIMETICKS;
}

uint32_t range_f(const snmpValueT *value, int32_t low, int32_t high)
{
    return value->u.integer >= low && value->u.integer <= high ? SNMP_ERR_NONE : SNMP_ERR_WRONG_VALUE;
}

uint32_t check_f(const rmonAlarmT *alarm, uint32_t column, const snmpValueT *value)
{
    if (column == COLUMN_OWNER_f)
        return rmonOwnerCheck(value);
    if (alarm->entry.status == RMON_VALID)
        return SNMP_ERR_GEN;
    switch (column) {
    case COLUMN_INTERVAL_f:
        return range_f(value, 1, INTERVAL_MAX_f);
    case COLUMN_VARIABLE_f: {
        snmpValueT sample{};
        if (snmpMibObjectGet(&value->u.oid, &sample) == 0 || !integerValued_f(sample))
            return SNMP_ERR_WRONG_VALUE;
        return SNMP_ERR_NONE;
    }
    case COLUMN_SAMPLE_TYPE_f:
        return range_f(value, RMON_ALARM_ABSOLUTE, RMON_ALARM_DELTA);
    case COLUMN_STARTUP_f:
        return range_f(value, 1, STARTUP_EITHER_f);
    case COLUMN_RISING_EVENT_f:
    case COLUMN_FALLING_EVENT_f:
        return range_f(value, 0, RMON_INDEX_MAX);
    default:
        return SNMP_ERR_NONE;
    }
}

void store_f(rmonAlarmT *alarm, uint32_t column, const snmpValueT *value)
{
    const auto n = static_cast<uint32_t>(value->u.integer);
    switch (column) {
    case COLUMN_INTERVAL_f:
        alarm->interval = n;
        break;
    case COLUMN_VARIABLE_f:
        alarm->variable = value->u.oid;
        break;
    case COLUMN_SAMPLE_TYPE_f:
        alarm->sampleType = n;
        break;
    case COLUMN_STARTUP_f:
        alarm->startupAlarm = n;
        break;
    case COLUMN_RISING_THRESHOLD_f:
        alarm->risingThreshold = value->u.integer;
        break;
    case COLUMN_FALLING_THRESHOLD_f:
        alarm->fallingThreshold = value->u.integer;
        break;
    case COLUMN_RISING_EVENT_f:
        alarm->risingEventIndex = n;
        break;
    case COLUMN_FALLING_EVENT_f:
        alarm->fallingEventIndex = n;
        break;
    default:
        rmonTextStore(&alarm->owner, value);
        break;
    }
}

void integer_f(snmpValueT *value, int32_t n)
{
    value->type = SNMP_TYPE_INTEGER;
    value->u.integer = n;
}

void read_f(const rmonAlarmT *alarm, uint32_t column, snmpValueT *value)
{
    switch (column) {
    case COLUMN_INDEX_f:
        return integer_f(value, static_cast<int32_t>(alarm->entry.index));
    case COLUMN_INTERVAL_f:
        return integer_f(value, static_cast<int32_t>(alarm->interval));
    case COLUMN_VARIABLE_f:
        value->type = SNMP_TYPE_OID;
        value->u.oid = alarm->variable;
        return;
    case COLUMN_SAMPLE_TYPE_f:
        return integer_f(value, static_cast<int32_t>(alarm->sampleType));
    case COLUMN_VALUE_f:
        return integer_f(value, alarm->value);
    case COLUMN_STARTUP_f:
        return integer_f(value, static_cast<int32_t>(alarm->startupAlarm));
    case COLUMN_RISING_THRESHOLD_f:
        return integer_f(value, alarm->risingThreshold);
    case COLUMN_FALLING_THRESHOLD_f:
        return integer_f(value, alarm->fallingThreshold);
    case COLUMN_RISING_EVENT_f:
        return integer_f(value, static_cast<int32_t>(alarm->risingEventIndex));
    case COLUMN_FALLING_EVENT_f:
        return integer_f(value, static_cast<int32_t>(alarm->fallingEventIndex));
    case COLUMN_OWNER_f:
        return rmonTextValue(&alarm->owner, value);
    default:
        return integer_f(value, static_cast<int32_t>(alarm->entry.status));
    }
}

void underCreation_f(rmonAlarmT *alarm)
{
    utlTimerStop(&alarm->timer);
    alarm->value = 0;
}

void removed_f(rmonAlarmT *alarm)
{
    utlTimerStop(&alarm->timer);
}

const rmonTableOpsT<rmonAlarmT> ops_f = {
    &rmon_g.alarms, COLUMN_STATUS_f, rmonAlarmDefaults, rmonAlarmTimerInit, check_f, store_f,
    rmonAlarmStart, underCreation_f, removed_f,         read_f,
};

uint32_t period_f(const rmonAlarmT *alarm)
{
    // A delta alarm samples every half interval.
    return alarm->sampleType == RMON_ALARM_DELTA ? alarm->interval * TICKS_PER_SECOND_f / 2
                                                 : alarm->interval * TICKS_PER_SECOND_f;
}

int32_t sampleValue_f(const snmpValueT &sample)
{
    return sample.type == SNMP_TYPE_INTEGER ? sample.u.integer : static_cast<int32_t>(sample.u.unsigned32);
}

}  // namespace

void rmonAlarmDefaults(rmonAlarmT *alarm, uint32_t index)
{
    alarm->entry = {};
    alarm->entry.index = index;
    alarm->interval = DEFAULT_INTERVAL_f;
    alarm->variable = {};
    alarm->variable.count = 2;  // 0.0
    alarm->sampleType = RMON_ALARM_ABSOLUTE;
    alarm->value = 0;
    alarm->startupAlarm = STARTUP_EITHER_f;
    alarm->risingThreshold = 0;
    alarm->fallingThreshold = 0;
    alarm->risingEventIndex = 0;
    alarm->fallingEventIndex = 0;
    alarm->owner = {};
    alarm->timer = {};
    alarm->state = 0;
    alarm->older = 0;
    alarm->newer = 0;
}

void rmonAlarmTimerInit(rmonAlarmT *alarm)
{
    utlTimerInitInQueue(&alarm->timer, &rmon_g.timerQueue, rmonAlarmSample, alarm->entry.index);
}

rmonAlarmT *rmonAlarmCreate(const char *owner, const snmpOidT *variable, uint32_t index, uint32_t status)
{
    rmonAlarmT *alarm = rmonRowAdd(ops_f, index);
    if (alarm == nullptr)
        return nullptr;
    rmonTextSet(&alarm->owner, owner);
    if (variable != nullptr)
        alarm->variable = *variable;
    alarm->entry.status = status;
    return alarm;
}

void rmonAlarmStart(rmonAlarmT *alarm)
{
    alarm->value = 0;
    alarm->older = 0;
    alarm->newer = 0;
    const auto startup = static_cast<int8_t>(alarm->startupAlarm);
    alarm->state = alarm->sampleType == RMON_ALARM_DELTA ? static_cast<int8_t>(startup + DELTA_START_OFFSET_f)
                                                         : startup;
    utlTimerTimeoutSet(&alarm->timer, period_f(alarm));
    utlTimerStart(&alarm->timer);
}

void rmonAlarmSample(uintptr_t index)
{
    auto it = rmon_g.alarms.rows.find(static_cast<uint32_t>(index));
    if (it == rmon_g.alarms.rows.end())
        return;
    rmonAlarmT *alarm = &it->second;
    snmpValueT sample{};
    if (snmpMibObjectGet(&alarm->variable, &sample) == 0 || !integerValued_f(sample)) {
        // The object is gone: so is the alarm.
        rmonRowRemove(ops_f, alarm->entry.index);
        return;
    }
    utlTimerTimeoutSet(&alarm->timer, period_f(alarm));
    utlTimerStart(&alarm->timer);
    const int32_t now = sampleValue_f(sample);
    if (alarm->sampleType == RMON_ALARM_DELTA) {
        alarm->value = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(alarm->older));
        alarm->older = alarm->newer;
        alarm->newer = now;
    } else {
        alarm->value = now;
    }
    if (alarm->value >= alarm->risingThreshold &&
        (alarm->state == STATE_RISING_f || alarm->state == STATE_EITHER_f)) {
        alarm->state = STATE_FALLING_f;
        rmonEventFire(alarm->risingEventIndex, alarm);
    }
    if (alarm->value <= alarm->fallingThreshold &&
        (alarm->state == STATE_FALLING_f || alarm->state == STATE_EITHER_f)) {
        alarm->state = STATE_RISING_f;
        rmonEventFire(alarm->fallingEventIndex, alarm);
    }
    if (alarm->state >= STATE_STARTING_LOW_f && alarm->state <= STATE_STARTING_HIGH_f)
        alarm->state = static_cast<int8_t>(alarm->state - DELTA_STEP_f);
}

uint32_t rmonAlarmHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                          snmpValueT *value)
{
    return rmonEntryHandler(ops_f, descriptor, binding, pduType, mode, value);
}

uint32_t rmonAlarmSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value,
                      uint32_t phase)
{
    return rmonEntrySet(ops_f, descriptor, binding, value, phase);
}
