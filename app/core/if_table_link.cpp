// Owner claims and link changes: the owner's callback, and the linkUp and
// linkDown traps limited per interface per minute.
#include "if_table.h"
#include "if_table_int.h"
#include "snmp_trap.h"
#include "sys.h"
#include "utlmsg.h"

namespace {

// Common message 2 of the releasing module: no such interface, or not its own.
constexpr uint32_t MSG_NOT_DEFINED = 2;
constexpr utlPrintHandleT HANDLE_NO_RECORD = 0;
constexpr utlPrintHandleT HANDLE_NOT_OWNER = 1;

// ifIndex, ifAdminStatus and ifOperStatus of the ifEntry (1.3.6.1.2.1.2.2.1).
constexpr uint32_t IF_ENTRY_OID[] = {1, 3, 6, 1, 2, 1, 2, 2, 1};
constexpr uint32_t IF_ENTRY_OID_LENGTH = sizeof IF_ENTRY_OID / sizeof IF_ENTRY_OID[0];
constexpr uint32_t COLUMN_IF_INDEX = 1;
constexpr uint32_t COLUMN_ADMIN_STATUS = 7;
constexpr uint32_t COLUMN_OPER_STATUS = 8;
constexpr uint32_t TRAP_BINDINGS = 3;

void bindingSet_f(snmpNotifyBindT *binding, uint32_t column, uint32_t ifIndex, uint32_t value)
{
    snmpOidSet(&binding->name, IF_ENTRY_OID, IF_ENTRY_OID_LENGTH);
    const uint32_t instance[] = {column, ifIndex};
    snmpOidAppend(&binding->name, instance, 2);
    binding->value.type = SNMP_TYPE_INTEGER;
    binding->value.u.integer = static_cast<int32_t>(value);
}

// Sends the link trap of the record unless its traps are off or its limit
// for this minute is reached.
void linkTrapSend_f(ifRecordT *record, uint32_t trap)
{
    if (record->ifLinkUpDownTrapEnable == IF_DISABLED || record->trapCount >= record->trapLimit)
        return;
    snmpVarBindListT list{};
    if (snmpVarBindListAlloc(&list, TRAP_BINDINGS) == 0)
        return;
    bindingSet_f(list.bindings[0], COLUMN_IF_INDEX, record->ifIndex, record->ifIndex);
    bindingSet_f(list.bindings[1], COLUMN_ADMIN_STATUS, record->ifIndex, record->ifAdminStatus);
    bindingSet_f(list.bindings[2], COLUMN_OPER_STATUS, record->ifIndex, record->ifOperStatus);
    snmpTrapSend(nullptr, trap, &list);
    snmpVarBindListFree(&list);
    ++record->trapCount;
}

}  // namespace

BOOL ifOwnerClaim(uint32_t ifIndex, uint32_t module, ifOwnerCallbackT callback)
{
    ifRecordT *record = ifRecordGet(ifIndex);
    if (record == nullptr)
        return FALSE;
    if (record->claimCount == 0) {
        record->ownerModule = module;
        record->ownerCallback = callback;
        record->claimCount = 1;
        return TRUE;
    }
    if (record->ownerModule != module)
        return FALSE;
    ++record->claimCount;
    return TRUE;
}

BOOL ifOwnerRelease(uint32_t ifIndex, uint32_t module)
{
    ifRecordT *record = ifRecordGet(ifIndex);
    if (record == nullptr) {
        utlMsgPrint(HANDLE_NO_RECORD,
                    utlMsgCodeMake(UTL_MSG_SEVERITY_WARNING, module, MSG_NOT_DEFINED));
        return FALSE;
    }
    if (record->claimCount == 0 || record->ownerModule != module) {
        utlMsgPrint(HANDLE_NOT_OWNER,
                    utlMsgCodeMake(UTL_MSG_SEVERITY_WARNING, module, MSG_NOT_DEFINED));
        return FALSE;
    }
    if (--record->claimCount == 0) {
        record->ownerModule = 0;
        record->ownerCallback = nullptr;
    }
    return TRUE;
}

void ifRecordOperStatusSet(ifRecordT *record, uint32_t status)
{
    if (record == nullptr || status < IF_STATUS_UP || status > IF_STATUS_NOT_PRESENT)
        return;
    const uint32_t old = record->ifOperStatus;
    if (old == status)
        return;
    record->ifOperStatus = status;
    record->ifLastChange = sysUptimeTicksGet();
    if ((old == IF_STATUS_UP) != (status == IF_STATUS_UP) && record->ownerCallback != nullptr &&
        record->claimCount != 0) {
        record->ownerCallback(status, old, record->ifIndex, 0);
    }
    if ((old == IF_STATUS_DOWN) == (status == IF_STATUS_DOWN) || old == IF_STATUS_NOT_PRESENT ||
        status == IF_STATUS_NOT_PRESENT) {
        return;
    }
    linkTrapSend_f(record, status == IF_STATUS_DOWN ? SNMP_TRAP_LINK_DOWN : SNMP_TRAP_LINK_UP);
}

void ifOperStatusSet(uint32_t ifIndex, uint32_t status)
{
    ifRecordOperStatusSet(ifRecordGet(ifIndex), status);
}

void ifPortOperStatusSet(uint32_t portIndex, uint32_t status)
{
    if (portIndex == 0 || portIndex >= IF_PORT_TABLE_SIZE)
        return;
    ifRecordOperStatusSet(ifPortTable[portIndex], status);
}

void ifTableMinuteReset()
{
    for (uint32_t ifIndex = 1; ifIndex <= IF_INDEX_MAX; ++ifIndex) {
        if (ifTable[ifIndex] != nullptr)
            ifTable[ifIndex]->trapCount = 0;
    }
    // The switch ports' system-only records send traps too.
    for (uint32_t port = 1; port < IF_PORT_TABLE_SIZE; ++port) {
        if (ifPortTable[port] != nullptr)
            ifPortTable[port]->trapCount = 0;
    }
    ifDynamicTrap_g.count = 0;
}
