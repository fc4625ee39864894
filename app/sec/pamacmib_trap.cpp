// The MAC-based notification: branch.6 with the kind as its specific
// number, naming the supplicant's ifIndex, MAC, VLANs and reason by their
// columns with the supplicant's index.
#include <cstring>

#include "pamacint.h"
#include "pamib.h"
#include "snmp_trap.h"
#include "snmp_varbind.h"

namespace {

constexpr uint32_t BINDINGS_f = 5;
constexpr uint32_t NOTIFICATION_f = 6;
constexpr uint32_t COLUMN_IFINDEX_f[] = {4, 1, 1, 1};
constexpr uint32_t COLUMN_MAC_f[] = {4, 1, 1, 4};
constexpr uint32_t COLUMN_VLAN_BEFORE_f[] = {5, 1, 1, 8};
constexpr uint32_t COLUMN_VLAN_AFTER_f[] = {5, 1, 1, 9};
constexpr uint32_t COLUMN_REASON_f[] = {5, 1, 1, 10};

void name_f(snmpNotifyBindT *binding, const uint32_t (&column)[4], uint32_t ifIndex, const uint8_t *mac)
{
    snmpOidSet(&binding->name, PA_MIB_BRANCH, PA_MIB_BRANCH_LENGTH);
    snmpOidAppend(&binding->name, column, 4);
    snmpOidAppend(&binding->name, &ifIndex, 1);
    snmpOidAppendBytes(&binding->name, mac, 6);
}

void integer_f(snmpNotifyBindT *binding, uint32_t number)
{
    binding->value.type = SNMP_TYPE_INTEGER;
    binding->value.u.integer = static_cast<int32_t>(number);
}

void text_f(snmpNotifyBindT *binding, const char *text)
{
    binding->value.type = SNMP_TYPE_OCTET_STRING;
    binding->value.u.string = {reinterpret_cast<const uint8_t *>(text), uint32_t(std::strlen(text))};
}

}  // namespace

void pamacTrapSend(const pamacSuppT *supp, uint32_t kind)
{
    if (supp == nullptr || paTrapAllowed(supp->trap, kind) == 0)
        return;
    snmpVarBindListT list{};
    if (snmpVarBindListAlloc(&list, BINDINGS_f) == 0)
        return;
    const uint32_t ifIndex = pamacSuppIfIndexGet(supp);
    name_f(list.bindings[0], COLUMN_IFINDEX_f, ifIndex, supp->mac);
    integer_f(list.bindings[0], ifIndex);
    name_f(list.bindings[1], COLUMN_MAC_f, ifIndex, supp->mac);
    list.bindings[1]->value.type = SNMP_TYPE_OCTET_STRING;
    list.bindings[1]->value.u.string = {supp->mac, 6};
    name_f(list.bindings[2], COLUMN_VLAN_BEFORE_f, ifIndex, supp->mac);
    text_f(list.bindings[2], pamacVlanNameGet(supp->preVlan));
    name_f(list.bindings[3], COLUMN_VLAN_AFTER_f, ifIndex, supp->mac);
    text_f(list.bindings[3], pamacVlanNameGet(supp->postVlan));
    name_f(list.bindings[4], COLUMN_REASON_f, ifIndex, supp->mac);
    integer_f(list.bindings[4], supp->reason);
    snmpOidT trap{};
    snmpOidSet(&trap, PA_MIB_BRANCH, PA_MIB_BRANCH_LENGTH);
    snmpOidAppend(&trap, &NOTIFICATION_f, 1);
    snmpNotifySend(&trap, kind, &list);
    snmpVarBindListFree(&list);
}
