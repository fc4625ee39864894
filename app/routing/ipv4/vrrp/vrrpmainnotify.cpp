// What a router tells the rest of the unit when it becomes Master or stops
// being one: its UPMASTER and DOWNMASTER triggers, and the new-master
// notification of the VRRP MIB.
#include <iterator>

#include "snmp_oid.h"
#include "snmp_trap.h"
#include "snmp_varbind.h"
#include "trg.h"
#include "utlsprint.h"
#include "vrrpint.h"

namespace {

// vrrpNotifications (vrrpMIB 0) and its vrrpTrapNewMaster, 1.
constexpr uint32_t NOTIFICATIONS_f[] = {1, 3, 6, 1, 2, 1, 68, 0};
constexpr uint32_t TRAP_NEW_MASTER_f = 1;
// vrrpOperMasterIpAddr, indexed by ifIndex and VRID.
constexpr uint32_t OPER_MASTER_IP_ADDR_f[] = {1, 3, 6, 1, 2, 1, 68, 1, 3, 1, 7};

}  // namespace

void vrrpTriggerRaise(uint32_t vrid, uint32_t event)
{
    const vrrpVrT *vr = vrrpVrGet(vrid);
    if (vr == nullptr)
        return;
    const uint32_t trigger = event == VRRP_TRIGGER_UPMASTER ? vr->upMasterTrigger : vr->downMasterTrigger;
    if (trigger == 0)
        return;
    char text[4];
    utlSprint(text, "%u", vrid);
    const trgArgsT args{1, {text}};
    trgModuleEventRaise(trigger, VRRP_MODULE_ID, event, &args);
}

void vrrpNewMasterTrap(uint32_t ifIndex, uint32_t vrid, uint32_t address)
{
    snmpVarBindListT list{};
    if (snmpVarBindListAlloc(&list, 1) == 0)
        return;
    snmpNotifyBindT *binding = list.bindings[0];
    snmpOidSet(&binding->name, OPER_MASTER_IP_ADDR_f, std::size(OPER_MASTER_IP_ADDR_f));
    const uint32_t index[] = {ifIndex, vrid};
    snmpOidAppend(&binding->name, index, std::size(index));
    binding->value.type = SNMP_TYPE_IP_ADDRESS;
    for (uint32_t i = 0; i < 4; ++i)
        binding->value.u.address[i] = static_cast<uint8_t>(address >> (24 - 8 * i));
    snmpOidT trap{};
    snmpOidSet(&trap, NOTIFICATIONS_f, std::size(NOTIFICATIONS_f));
    snmpTrapSend(&trap, TRAP_NEW_MASTER_f, &list);
    snmpVarBindListFree(&list);
}
