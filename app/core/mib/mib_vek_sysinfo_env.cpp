// The environment-monitor tables: one table per monitor type, rows the
// monitors of that type on the client's list, indexed by unit index + 1
// and monitor id; current value and status read live from the monitoring
// service; thresholds written through it.
#include "mib_vek_sysinfo_env.h"

#include <cstring>

#include "env_monitoring_app.h"
#include "mib_vek_sysinfo_int.h"
#include "snmp_mib_tables.h"

namespace {

// What a column shows.
enum fieldT : uint8_t {
    FIELD_NONE,
    FIELD_UNIT,
    FIELD_ID,
    FIELD_DESCR,
    FIELD_CURRENT,
    FIELD_UPPER,
    FIELD_LOWER,
    FIELD_STATUS,
    FIELD_DEVICE_KIND,
};

// The tables, by their sub-identifier under E1.8.4.4.3.10.
constexpr uint32_t TABLE_FAN = 1;
constexpr uint32_t TABLE_VOLTAGE = 2;
constexpr uint32_t TABLE_TEMPERATURE = 3;
constexpr uint32_t TABLE_BAY_DEVICE = 4;  // .10.4.2
constexpr uint32_t COLUMNS_MAX = 7;
constexpr uint32_t DESCR_TRAP_MAX = 499;
constexpr uint32_t TAG_TABLE = 100;  // a column's tag: table * 100 + column
constexpr int32_t STATUS_NORMAL = 2;
constexpr int32_t STATUS_ALARM = 1;
constexpr char READ_ERROR_TEXT[] = "Error";

struct envTableT {
    uint32_t number;
    fieldT columns[COLUMNS_MAX];  // column n at n - 1
};
constexpr envTableT TABLES[] = {
    {TABLE_FAN, {FIELD_UNIT, FIELD_ID, FIELD_DESCR, FIELD_CURRENT, FIELD_LOWER, FIELD_STATUS}},
    {TABLE_VOLTAGE,
     {FIELD_UNIT, FIELD_ID, FIELD_DESCR, FIELD_CURRENT, FIELD_UPPER, FIELD_LOWER, FIELD_STATUS}},
    {TABLE_TEMPERATURE,
     {FIELD_UNIT, FIELD_ID, FIELD_DESCR, FIELD_CURRENT, FIELD_UPPER, FIELD_STATUS}},
    {TABLE_BAY_DEVICE, {FIELD_UNIT, FIELD_ID, FIELD_DEVICE_KIND, FIELD_DESCR, FIELD_STATUS}},
};
constexpr uint32_t E1_PREFIX[] = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E1, 8, 4, 4, 3, 10};

const envMibServiceOpsT serviceUnit_f = {EnvmonIfaceMonitorReadingGet,
                                         EnvmonIfaceMonitorLimitsSet};
const envMibServiceOpsT *service_f = &serviceUnit_f;

uint32_t tableOfType(uint32_t type)
{
    switch (type) {
    case ENVMON_TYPE_FAN:
        return TABLE_FAN;
    case ENVMON_TYPE_VOLTAGE:
        return TABLE_VOLTAGE;
    case ENVMON_TYPE_TEMPERATURE:
        return TABLE_TEMPERATURE;
    case ENVMON_TYPE_BAY1:
    case ENVMON_TYPE_BAY2:
        return TABLE_BAY_DEVICE;
    default:
        return 0;
    }
}

fieldT fieldOf(uint32_t table, uint32_t column)
{
    for (const envTableT &entry : TABLES)
        if (entry.number == table)
            return column >= 1 && column <= COLUMNS_MAX ? entry.columns[column - 1] : FIELD_NONE;
    return FIELD_NONE;
}

// The device kind column of a bay device: its value kind mapped.
int32_t deviceKindOf(uint32_t valueKind)
{
    switch (valueKind) {
    case 0:
        return 3;
    case 1:
        return 2;
    case 2:
        return 1;
    default:
        return 0;
    }
}

// The current value, read now: the record keeps it and its text; a failed
// read leaves the last value and shows "Error".
int32_t currentRead(envmonRecordT *record)
{
    envmonReadingT reading{};
    BOOL state = FALSE;
    if (service_f->readingGet(record->handle, &reading, &state) == FALSE || reading.valid == 0) {
        std::memcpy(record->currentText, READ_ERROR_TEXT, sizeof READ_ERROR_TEXT);
        return record->currentValue;
    }
    record->currentValue = reading.value;
    envmonValueText(record, reading.value, record->resolution, record->currentText);
    return record->currentValue;
}

int32_t statusRead(const envmonRecordT *record)
{
    BOOL state = FALSE;
    return service_f->readingGet(record->handle, nullptr, &state) != FALSE && state != FALSE
               ? STATUS_NORMAL
               : STATUS_ALARM;
}

// The walk of the monitor list for a request: the row the request
// addresses in the descriptor's table.
struct envWalkT {
    uint32_t table;
    sysinfoPickT pick;
};
envWalkT walk_f{};

void rowOffer(envmonRecordT *record)
{
    if (tableOfType(record->type) != walk_f.table)
        return;
    const uint32_t index[] = {record->unitIndex + 1, record->monitorId};
    sysinfoPickOffer(&walk_f.pick, index, 2, record);
}

envmonRecordT *rowPick(const snmpMibObjectT *descriptor, const snmpVarBindT *binding,
                       uint32_t mode)
{
    walk_f.table = descriptor->tag / TAG_TABLE;
    sysinfoPickStart(&walk_f.pick, descriptor, binding, mode);
    envmonRecordsWalk(rowOffer);
    return static_cast<envmonRecordT *>(const_cast<void *>(walk_f.pick.row));
}

}  // namespace

void envMibServiceOpsSet(const envMibServiceOpsT *ops)
{
    service_f = ops != nullptr ? ops : &serviceUnit_f;
}

uint32_t envMibColumnOidGet(const envmonRecordT *record, uint32_t column, snmpOidT *oid)
{
    const uint32_t table = tableOfType(record->type);
    if (table == 0 || fieldOf(table, column) == FIELD_NONE)
        return 1;
    uint32_t n = 0;
    for (const uint32_t subId : E1_PREFIX)
        oid->subIds[n++] = subId;
    oid->subIds[n++] = table;
    if (table == TABLE_BAY_DEVICE)
        oid->subIds[n++] = 2;
    oid->subIds[n++] = 1;
    oid->subIds[n++] = column;
    oid->subIds[n++] = record->unitIndex + 1;
    oid->subIds[n++] = record->monitorId;
    oid->count = n;
    return 0;
}

uint32_t envMibColumnValueGet(const envmonRecordT *record, uint32_t column, snmpValueT *value)
{
    switch (fieldOf(tableOfType(record->type), column)) {
    case FIELD_UNIT:
        sysinfoIntegerSet(value, static_cast<int32_t>(record->unitIndex + 1));
        return 0;
    case FIELD_ID:
        sysinfoIntegerSet(value, static_cast<int32_t>(record->monitorId));
        return 0;
    case FIELD_DESCR:
        sysinfoStringSet(value, record->description, DESCR_TRAP_MAX);
        return 0;
    case FIELD_CURRENT:
        sysinfoIntegerSet(value, record->currentValue);
        return 0;
    case FIELD_UPPER:
        sysinfoIntegerSet(value, record->upperThreshold);
        return 0;
    case FIELD_LOWER:
        sysinfoIntegerSet(value, record->lowerThreshold);
        return 0;
    case FIELD_STATUS:
        sysinfoIntegerSet(value, record->failed != 0 ? STATUS_ALARM : STATUS_NORMAL);
        return 0;
    case FIELD_DEVICE_KIND:
        sysinfoIntegerSet(value, deviceKindOf(record->valueKind));
        return 0;
    default:
        return 1;
    }
}

uint32_t envMibGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                   uint32_t mode, snmpValueT *value)
{
    envmonRecordT *record = rowPick(descriptor, binding, mode);
    const uint32_t result = sysinfoPickFinish(&walk_f.pick, descriptor, binding, pduType);
    if (record == nullptr || pduType == SNMP_PDU_SET)
        return record == nullptr ? result : sysinfoColumnSetCheck(descriptor);
    const uint32_t column = descriptor->tag % TAG_TABLE;
    switch (fieldOf(walk_f.table, column)) {
    case FIELD_CURRENT:
        sysinfoIntegerSet(value, currentRead(record));
        break;
    case FIELD_STATUS:
        sysinfoIntegerSet(value, statusRead(record));
        break;
    default:
        envMibColumnValueGet(record, column, value);
        break;
    }
    return SNMP_HANDLER_OK;
}

// A threshold write: checked against the other threshold (upper must stay
// above lower), then handed to the monitoring service, whose answer the
// monitor's record takes.
uint32_t envMibSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                   const snmpValueT *value, uint32_t phase)
{
    if (phase != SNMP_SET_CHECK && phase != SNMP_SET_COMMIT)
        return SNMP_ERR_NONE;
    envmonRecordT *record = rowPick(descriptor, binding, SNMP_MODE_EXACT);
    const fieldT field = fieldOf(descriptor->tag / TAG_TABLE, descriptor->tag % TAG_TABLE);
    if (value->type != descriptor->type)
        return SNMP_ERR_WRONG_TYPE;
    if (value->u.integer <= 0)
        return SNMP_ERR_WRONG_VALUE;
    if (record == nullptr || (field != FIELD_UPPER && field != FIELD_LOWER))
        return SNMP_ERR_GEN;
    envmonMonitorT monitor{};
    monitor.id = record->handle;
    monitor.upper = field == FIELD_UPPER ? value->u.integer : record->upperThreshold;
    monitor.lower = field == FIELD_LOWER ? value->u.integer : record->lowerThreshold;
    // Fans have no upper threshold to keep above the lower one.
    if (record->type != ENVMON_TYPE_FAN && monitor.upper <= monitor.lower)
        return SNMP_ERR_WRONG_VALUE;
    if (phase == SNMP_SET_CHECK)
        return SNMP_ERR_NONE;
    if (service_f->limitsSet(&monitor, nullptr, nullptr) == FALSE)
        return SNMP_ERR_WRONG_VALUE;
    char upperText[ENVMON_TEXT_SIZE];
    char lowerText[ENVMON_TEXT_SIZE];
    envmonValueText(record, monitor.upper, record->resolution, upperText);
    envmonValueText(record, monitor.lower, record->resolution, lowerText);
    envmonThresholdsChanged(record->handle, upperText, lowerText);
    record->upperThreshold = monitor.upper;
    record->lowerThreshold = monitor.lower;
    return SNMP_ERR_NONE;
}

namespace {
constexpr std::initializer_list<uint32_t> E1 = SYSINFO_E1;
constexpr std::initializer_list<uint32_t> FAN_ENTRY = {8, 4, 4, 3, 10, TABLE_FAN, 1};
constexpr std::initializer_list<uint32_t> VOLTAGE_ENTRY = {8, 4, 4, 3, 10, TABLE_VOLTAGE, 1};
constexpr std::initializer_list<uint32_t> TEMPERATURE_ENTRY = {8, 4, 4, 3, 10, TABLE_TEMPERATURE,
                                                               1};
constexpr std::initializer_list<uint32_t> BAY_ENTRY = {8, 4, 4, 3, 10, TABLE_BAY_DEVICE, 1, 1};
constexpr std::initializer_list<uint32_t> BAY_DEVICE_ENTRY = {8, 4, 4, 3, 10, TABLE_BAY_DEVICE, 2,
                                                              1};
constexpr uint8_t INT = SNMP_TYPE_INTEGER;
constexpr uint8_t TEXT = SNMP_TYPE_OCTET_STRING;

// A column of the table: read-only, or read-write with the threshold set.
constexpr snmpMibObjectT envColumn(std::initializer_list<uint32_t> entry, uint32_t table,
                                   uint32_t column, uint8_t type, bool writable = false)
{
    snmpMibObjectT object = sysinfoColumn(E1, entry, column, type, envMibGet);
    object.tag = table * TAG_TABLE + column;
    if (writable) {
        object.access = SNMP_ACCESS_READ_WRITE;
        object.setFunction = envMibSet;
    }
    return object;
}
}  // namespace

const snmpMibObjectT mibSysinfoEnvObjects_g[] = {
    sysinfoNode(E1, {8, 4, 4, 3, 10}),
    sysinfoNode(E1, {8, 4, 4, 3, 10, TABLE_FAN}),
    sysinfoNode(E1, FAN_ENTRY),
    envColumn(FAN_ENTRY, TABLE_FAN, 1, INT),
    envColumn(FAN_ENTRY, TABLE_FAN, 2, INT),
    envColumn(FAN_ENTRY, TABLE_FAN, 3, TEXT),
    envColumn(FAN_ENTRY, TABLE_FAN, 4, INT),
    envColumn(FAN_ENTRY, TABLE_FAN, 5, INT, true),
    envColumn(FAN_ENTRY, TABLE_FAN, 6, INT),
    sysinfoNode(E1, {8, 4, 4, 3, 10, TABLE_VOLTAGE}),
    sysinfoNode(E1, VOLTAGE_ENTRY),
    envColumn(VOLTAGE_ENTRY, TABLE_VOLTAGE, 1, INT),
    envColumn(VOLTAGE_ENTRY, TABLE_VOLTAGE, 2, INT),
    envColumn(VOLTAGE_ENTRY, TABLE_VOLTAGE, 3, TEXT),
    envColumn(VOLTAGE_ENTRY, TABLE_VOLTAGE, 4, INT),
    envColumn(VOLTAGE_ENTRY, TABLE_VOLTAGE, 5, INT, true),
    envColumn(VOLTAGE_ENTRY, TABLE_VOLTAGE, 6, INT, true),
    envColumn(VOLTAGE_ENTRY, TABLE_VOLTAGE, 7, INT),
    sysinfoNode(E1, {8, 4, 4, 3, 10, TABLE_TEMPERATURE}),
    sysinfoNode(E1, TEMPERATURE_ENTRY),
    envColumn(TEMPERATURE_ENTRY, TABLE_TEMPERATURE, 1, INT),
    envColumn(TEMPERATURE_ENTRY, TABLE_TEMPERATURE, 2, INT),
    envColumn(TEMPERATURE_ENTRY, TABLE_TEMPERATURE, 3, TEXT),
    envColumn(TEMPERATURE_ENTRY, TABLE_TEMPERATURE, 4, INT),
    envColumn(TEMPERATURE_ENTRY, TABLE_TEMPERATURE, 5, INT, true),
    envColumn(TEMPERATURE_ENTRY, TABLE_TEMPERATURE, 6, INT),
    sysinfoNode(E1, {8, 4, 4, 3, 10, TABLE_BAY_DEVICE}),
    sysinfoNode(E1, {8, 4, 4, 3, 10, TABLE_BAY_DEVICE, 1}),
    sysinfoNode(E1, BAY_ENTRY),
    sysinfoColumn(E1, BAY_ENTRY, 1, INT, envMibBayGet),
    sysinfoColumn(E1, BAY_ENTRY, 2, INT, envMibBayGet),
    sysinfoColumn(E1, BAY_ENTRY, 3, INT, envMibBayGet),
    sysinfoColumn(E1, BAY_ENTRY, 4, SNMP_TYPE_OID, envMibBayGet),
    sysinfoColumn(E1, BAY_ENTRY, 5, TEXT, envMibBayGet),
    sysinfoNode(E1, {8, 4, 4, 3, 10, TABLE_BAY_DEVICE, 2}),
    sysinfoNode(E1, BAY_DEVICE_ENTRY),
    envColumn(BAY_DEVICE_ENTRY, TABLE_BAY_DEVICE, 1, INT),
    envColumn(BAY_DEVICE_ENTRY, TABLE_BAY_DEVICE, 2, INT),
    envColumn(BAY_DEVICE_ENTRY, TABLE_BAY_DEVICE, 3, INT),
    envColumn(BAY_DEVICE_ENTRY, TABLE_BAY_DEVICE, 4, TEXT),
    envColumn(BAY_DEVICE_ENTRY, TABLE_BAY_DEVICE, 5, INT),
    SYSINFO_TABLE_END,
};
