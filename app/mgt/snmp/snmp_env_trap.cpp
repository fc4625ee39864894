// The environment traps of the environment-monitor client: the specific
// trap number by the monitor's type and direction, under the enterprise
// E1.8.4.4.3.10.5, with columns of the monitor's table row as bindings.
#include <iterator>

#include "env_monitoring_app.h"
#include "mib_vek_sysinfo_env.h"
#include "snmp.h"
#include "snmp_trap.h"
#include "sys_product.h"

namespace {

// The trap OID: the enterprise followed by 0; the specific number goes beside it.
constexpr uint32_t ENV_TRAP_OID[] = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E1, 8, 4, 4, 3, 10, 5, 0};

// The bindings of each kind of monitor: columns of its row, in this order.
constexpr uint32_t FAN_COLUMNS[] = {1, 2, 3, 5, 4};
constexpr uint32_t VOLTAGE_COLUMNS[] = {1, 2, 3, 5, 6, 4};
constexpr uint32_t TEMPERATURE_COLUMNS[] = {1, 2, 3, 5, 4};
constexpr uint32_t BAY_DEVICE_COLUMNS[] = {1, 2, 3, 4};

struct envTrapKindT {
    uint32_t failure;  // the failure trap number; normal is one more
    const uint32_t *columns;
    uint32_t columnCount;
};

// The trap of a monitor type; failure 0 for none.
envTrapKindT trapKindOf(uint32_t type)
{
    switch (type) {
    case ENVMON_TYPE_FAN:
        return {1, FAN_COLUMNS, std::size(FAN_COLUMNS)};
    case ENVMON_TYPE_VOLTAGE:
        return {3, VOLTAGE_COLUMNS, std::size(VOLTAGE_COLUMNS)};
    case ENVMON_TYPE_TEMPERATURE:
        return {5, TEMPERATURE_COLUMNS, std::size(TEMPERATURE_COLUMNS)};
    case ENVMON_TYPE_BAY1:
    case ENVMON_TYPE_BAY2:
        return {7, BAY_DEVICE_COLUMNS, std::size(BAY_DEVICE_COLUMNS)};
    default:
        return {0, nullptr, 0};
    }
}

// Hands the trap to the agent; without bindings to be had it goes without them.
void trapHandOver(const envmonRecordT *record, const envTrapKindT &kind, uint32_t specific)
{
    snmpOidT trap{};
    snmpOidSet(&trap, ENV_TRAP_OID, std::size(ENV_TRAP_OID));
    snmpVarBindListT list{};
    if (snmpVarBindListAlloc(&list, kind.columnCount) == 0) {
        snmpTrapSend(&trap, specific, nullptr);
        return;
    }
    for (uint32_t i = 0; i < kind.columnCount; ++i) {
        snmpNotifyBindT *binding = list.bindings[i];
        envMibColumnOidGet(record, kind.columns[i], &binding->name);
        envMibColumnValueGet(record, kind.columns[i], &binding->value);
    }
    snmpTrapSend(&trap, specific, &list);
    snmpVarBindListFree(&list);
}

}  // namespace

uint32_t envTrapSend(const envmonRecordT *record, uint32_t failed)
{
    if (record == nullptr)
        return 1;
    const envmonRecordT *listed = envmonRecordFind(record->handle);
    if (listed == nullptr)
        return 1;
    const envTrapKindT kind = trapKindOf(listed->type);
    if (kind.failure == 0)
        return 1;
    const uint32_t specific = failed != 0 ? kind.failure : kind.failure + 1;
    trapHandOver(listed, kind, specific);
    return 0;
}
