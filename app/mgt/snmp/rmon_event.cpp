// eventTable and logTable: events that alarms fire, each logging its
// firings (the newest 50 kept) and sending the RMON traps.
#include "rmon_entry.h"
#include "rmon_mib.h"
#include "snmp_trap.h"
#include "sys.h"

namespace {

constexpr uint32_t COLUMN_INDEX_f = 1;
constexpr uint32_t COLUMN_DESCRIPTION_f = 2;
constexpr uint32_t COLUMN_TYPE_f = 3;
constexpr uint32_t COLUMN_COMMUNITY_f = 4;
constexpr uint32_t COLUMN_LAST_TIME_SENT_f = 5;
constexpr uint32_t COLUMN_OWNER_f = 6;
constexpr uint32_t COLUMN_STATUS_f = 7;
constexpr uint32_t LOG_COLUMN_EVENT_INDEX_f = 1;
constexpr uint32_t LOG_COLUMN_INDEX_f = 2;
constexpr uint32_t LOG_COLUMN_TIME_f = 3;

constexpr uint32_t RMON_TRAPS_f[] = {1, 3, 6, 1, 2, 1, 16, 0};
constexpr uint32_t RMON_TRAP_RISING_f = 1;
constexpr uint32_t RMON_TRAP_FALLING_f = 2;
constexpr int8_t ALARM_STATE_FALLING_NEXT_f = 2;
// The alarm columns the trap's bindings name, below alarmEntry.
constexpr uint32_t ALARM_ENTRY_f[] = {1, 3, 6, 1, 2, 1, 16, 3, 1, 1};
constexpr uint32_t ALARM_COLUMN_INDEX_f = 1;
constexpr uint32_t ALARM_COLUMN_VARIABLE_f = 3;
constexpr uint32_t ALARM_COLUMN_SAMPLE_TYPE_f = 4;
constexpr uint32_t ALARM_COLUMN_VALUE_f = 5;
constexpr uint32_t ALARM_COLUMN_RISING_f = 7;
constexpr uint32_t ALARM_COLUMN_FALLING_f = 8;
constexpr uint32_t TRAP_BINDINGS_f = 5;
constexpr uint8_t ASCII_MAX_f = 0x7F;

uint32_t asciiText_f(const snmpValueT *value)
{
    if (value->u.string.length > RMON_TEXT_MAX)
        return SNMP_ERR_WRONG_LENGTH;
    for (uint32_t i = 0; i < value->u.string.length; ++i)
        if (value->u.string.octets[i] > ASCII_MAX_f)
            return SNMP_ERR_WRONG_VALUE;
    return SNMP_ERR_NONE;
}

uint32_t check_f(const rmonEventT *, uint32_t column, const snmpValueT *value)
{
    switch (column) {
    case COLUMN_TYPE_f:
        return value->u.integer >= static_cast<int32_t>(RMON_EVENT_NONE) &&
                       value->u.integer <= static_cast<int32_t>(RMON_EVENT_LOG_AND_TRAP)
                   ? SNMP_ERR_NONE
                   : SNMP_ERR_WRONG_VALUE;
    case COLUMN_COMMUNITY_f:
        return value->u.string.length > RMON_TEXT_MAX ? SNMP_ERR_WRONG_LENGTH : SNMP_ERR_NONE;
    default:
        return asciiText_f(value);
    }
}

void store_f(rmonEventT *event, uint32_t column, const snmpValueT *value)
{
    switch (column) {
    case COLUMN_DESCRIPTION_f:
        return rmonTextStore(&event->description, value);
    case COLUMN_TYPE_f:
        event->type = static_cast<uint32_t>(value->u.integer);
        return;
    case COLUMN_COMMUNITY_f:
        return rmonTextStore(&event->community, value);
    default:
        return rmonTextStore(&event->owner, value);
    }
}

void integer_f(snmpValueT *value, uint32_t n)
{
    value->type = SNMP_TYPE_INTEGER;
    value->u.integer = static_cast<int32_t>(n);
}

void read_f(const rmonEventT *event, uint32_t column, snmpValueT *value)
{
    switch (column) {
    case COLUMN_INDEX_f:
        return integer_f(value, event->entry.index);
    case COLUMN_DESCRIPTION_f:
        return rmonTextValue(&event->description, value);
    case COLUMN_TYPE_f:
        return integer_f(value, event->type);
    case COLUMN_COMMUNITY_f:
        return rmonTextValue(&event->community, value);
    case COLUMN_LAST_TIME_SENT_f:
        value->type = SNMP_TYPE_TIMETICKS;
        value->u.unsigned32 = event->lastTimeSent;
        return;
    case COLUMN_OWNER_f:
        return rmonTextValue(&event->owner, value);
    default:
        return integer_f(value, event->entry.status);
    }
}

void logDelete_f(rmonEventT *event)
{
    event->logHolder = 0;
    event->log.clear();
}

void underCreation_f(rmonEventT *event)
{
    event->lastTimeSent = 0;
    logDelete_f(event);
}

const rmonTableOpsT<rmonEventT> ops_f = {
    &rmon_g.events,      COLUMN_STATUS_f, rmonEventDefaults, nullptr, check_f, store_f,
    rmonLogHolderCreate, underCreation_f, logDelete_f,       read_f,
};

void logAdd_f(rmonEventT *event)
{
    if (event->logHolder == 0)
        return;
    rmonLogT entry{};
    entry.eventIndex = event->entry.index;
    entry.logIndex = event->log.empty() ? 1 : event->log.rbegin()->first + 1;
    entry.time = event->lastTimeSent;
    entry.description = event->description;
    event->log.emplace(entry.logIndex, entry);
    while (event->log.size() > RMON_LOG_MAX)
        event->log.erase(event->log.begin());
}

void bindingName_f(snmpNotifyBindT *binding, uint32_t column, uint32_t index)
{
    snmpOidSet(&binding->name, ALARM_ENTRY_f, sizeof(ALARM_ENTRY_f) / sizeof(ALARM_ENTRY_f[0]));
    const uint32_t tail[] = {column, index};
    snmpOidAppend(&binding->name, tail, 2);
}

void integerBinding_f(snmpNotifyBindT *binding, uint32_t column, uint32_t index, int32_t n)
{
    bindingName_f(binding, column, index);
    binding->value.type = SNMP_TYPE_INTEGER;
    binding->value.u.integer = n;
}

void trapSend_f(const rmonAlarmT *alarm)
{
    const bool rising = alarm->state == ALARM_STATE_FALLING_NEXT_f;
    snmpVarBindListT list{};
    if (snmpVarBindListAlloc(&list, TRAP_BINDINGS_f) == 0)
        return;
    const uint32_t index = alarm->entry.index;
    integerBinding_f(list.bindings[0], ALARM_COLUMN_INDEX_f, index, static_cast<int32_t>(index));
    bindingName_f(list.bindings[1], ALARM_COLUMN_VARIABLE_f, index);
    list.bindings[1]->value.type = SNMP_TYPE_OID;
    list.bindings[1]->value.u.oid = alarm->variable;
    integerBinding_f(list.bindings[2], ALARM_COLUMN_SAMPLE_TYPE_f, index, static_cast<int32_t>(alarm->sampleType));
    integerBinding_f(list.bindings[3], ALARM_COLUMN_VALUE_f, index, alarm->value);
    if (rising)
        integerBinding_f(list.bindings[4], ALARM_COLUMN_RISING_f, index, alarm->risingThreshold);
    else
        integerBinding_f(list.bindings[4], ALARM_COLUMN_FALLING_f, index, alarm->fallingThreshold);
    snmpOidT trap{};
    snmpOidSet(&trap, RMON_TRAPS_f, sizeof(RMON_TRAPS_f) / sizeof(RMON_TRAPS_f[0]));
    snmpTrapSend(&trap, rising ? RMON_TRAP_RISING_f : RMON_TRAP_FALLING_f, &list);
    snmpVarBindListFree(&list);
}

std::map<uint32_t, rmonLogT> &logOf_f(rmonEventT &event)
{
    return event.log;
}

void logRead_f(const rmonLogT *entry, uint32_t column, snmpValueT *value)
{
    switch (column) {
    case LOG_COLUMN_EVENT_INDEX_f:
        return integer_f(value, entry->eventIndex);
    case LOG_COLUMN_INDEX_f:
        return integer_f(value, entry->logIndex);
    case LOG_COLUMN_TIME_f:
        value->type = SNMP_TYPE_TIMETICKS;
        value->u.unsigned32 = entry->time;
        return;
    default:
        return rmonTextValue(&entry->description, value);
    }
}

}  // namespace

void rmonEventDefaults(rmonEventT *event, uint32_t index)
{
    *event = {};
    event->entry.index = index;
    event->type = RMON_EVENT_NONE;
}

rmonEventT *rmonEventCreate(const char *description, const char *community, uint32_t index, const char *owner,
                            uint32_t status)
{
    rmonEventT *event = rmonRowAdd(ops_f, index);
    if (event == nullptr)
        return nullptr;
    rmonTextSet(&event->description, description);
    rmonTextSet(&event->community, community);
    rmonTextSet(&event->owner, owner);
    event->entry.status = status;
    if (status == RMON_VALID)
        rmonLogHolderCreate(event);
    return event;
}

void rmonLogHolderCreate(rmonEventT *event)
{
    event->logHolder = 1;
    event->log.clear();
}

void rmonEventFire(uint32_t eventIndex, const rmonAlarmT *alarm)
{
    auto it = rmon_g.events.rows.find(eventIndex);
    if (it == rmon_g.events.rows.end())
        return;
    rmonEventT *event = &it->second;
    event->lastTimeSent = sysUptimeTicksGet();
    if (event->type == RMON_EVENT_LOG || event->type == RMON_EVENT_LOG_AND_TRAP)
        logAdd_f(event);
    if (event->type == RMON_EVENT_TRAP || event->type == RMON_EVENT_LOG_AND_TRAP)
        trapSend_f(alarm);
}

uint32_t rmonEventHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                          snmpValueT *value)
{
    return rmonEntryHandler(ops_f, descriptor, binding, pduType, mode, value);
}

uint32_t rmonEventSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value,
                      uint32_t phase)
{
    return rmonEntrySet(ops_f, descriptor, binding, value, phase);
}

uint32_t rmonLogHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                        snmpValueT *value)
{
    const rmonLogT *entry = nullptr;
    if (mode == SNMP_MODE_EXACT) {
        uint32_t pair[2];
        if (rmonPairExactGet(descriptor, binding, pair) == 0)
            return SNMP_HANDLER_BAD_INDEX;
        entry = rmonPairFind(rmon_g.events.rows, logOf_f, {pair[0], pair[1]});
        if (entry == nullptr || entry->eventIndex != pair[0] || entry->logIndex != pair[1])
            return pduType == SNMP_PDU_SET ? SNMP_HANDLER_NO_CREATION : SNMP_HANDLER_NO_INSTANCE;
        if (pduType == SNMP_PDU_SET)
            return SNMP_HANDLER_NOT_WRITABLE;
    } else {
        entry = rmonPairFind(rmon_g.events.rows, logOf_f, rmonPairNextKey(descriptor, binding, mode));
        if (entry == nullptr)
            return SNMP_HANDLER_END;
        const uint32_t index[] = {entry->eventIndex, entry->logIndex};
        rmonInstanceName(descriptor, binding, index, 2);
    }
    logRead_f(entry, descriptor->column, value);
    return SNMP_HANDLER_OK;
}
