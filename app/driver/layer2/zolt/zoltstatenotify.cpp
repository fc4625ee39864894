// The state-change notification of a domain: the nine variables it carries
// are kept as the values of the last one sent (readable through SNMP, see
// zoltstatemib.cpp).
#include <cstdio>

#include "snmp_trap.h"
#include "zoltstateint.h"

namespace {

constexpr uint32_t VARIABLES = 9;

void variablesSet_f(const zoltDomainT *domain, uint32_t oldState, uint32_t newState)
{
    zoltNotifyVarsT &v = zoltNotifyVars_g;
    v.nodeType = domain->mode;
    std::snprintf(v.name, sizeof(v.name), "%s", domain->name);
    v.oldState = oldState + 1;
    v.newState = newState + 1;
    v.vid = domain->controlVid;
    v.ifIndex0 = 0;
    switchPortGetIfIndex(domain->ringPort[0], &v.ifIndex0);
    v.blockState0 = domain->blockState[0];
    v.ifIndex1 = 0;
    switchPortGetIfIndex(domain->ringPort[1], &v.ifIndex1);
    v.blockState1 = domain->blockState[1];
}

}  // namespace

void zoltTrapSend(zoltDomainT *domain, uint32_t oldState, uint32_t newState)
{
    if (domain->trap == ZOLT_TRAP_DISABLED) {
        zoltDebugPrint(domain, ZOLT_DEBUG_INFO, "\r\nZOLT INFO: trap is disabled and not sent");
        return;
    }
    if (oldState >= ZOLT_STATE_COUNT || newState >= ZOLT_STATE_COUNT) {
        zoltDebugPrint(domain, ZOLT_DEBUG_INFO, "\r\nZOLT INFO: the state out of range");
        return;
    }
    char oldName[12];
    char newName[12];
    zoltDebugPrint(domain, ZOLT_DEBUG_INFO, "\r\nZOLT INFO: Send trap ZOLT:%s oldState:%s newState:%s nodeType:%s",
                   domain->name, zoltStateName(oldState, oldName), zoltStateName(newState, newName),
                   domain->mode == ZOLT_MODE_MASTER ? "MASTER" : "TRANSIT");
    variablesSet_f(domain, oldState, newState);
    snmpVarBindListT list{};
    if (snmpVarBindListAlloc(&list, VARIABLES) == 0)
        return;
    for (uint32_t n = 1; n <= VARIABLES; ++n)
        zoltMibVariableBind(n, list.bindings[n - 1]);
    snmpOidT trap{};
    zoltMibNotificationOid(&trap);
    snmpNotifySend(&trap, 1, &list);
    snmpVarBindListFree(&list);
}

void zoltNotify(zoltDomainT *domain, uint32_t oldState, uint32_t newState)
{
    zoltTrapSend(domain, oldState, newState);
    char oldName[12];
    char newName[12];
    zoltDebugPrint(domain, ZOLT_DEBUG_STATE, "\r\nZOLT %s oldState:%s newState:%s ", domain->name,
                   zoltStateName(oldState, oldName), zoltStateName(newState, newName));
}
