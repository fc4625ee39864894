// The notification variables as scalar objects of the module's private MIB
// branch (object n, instance 0, read-only), and the bindings and OID of
// the notification that carries them.
#include <cstring>
#include <initializer_list>

#include "snmp_mib.h"
#include "sys_product.h"
#include "zoltstateint.h"

namespace {

constexpr uint32_t BRANCH[] = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E1, 8, 4, 4, 4, ZOLT_MODULE_ID};
constexpr uint8_t BRANCH_LENGTH = sizeof(BRANCH) / sizeof(BRANCH[0]);
constexpr uint32_t NAME_VARIABLE = 2;

// Variable n's value (1 to 9) from the last notification.
void value_f(uint32_t n, snmpValueT *value)
{
    const zoltNotifyVarsT &v = zoltNotifyVars_g;
    if (n == NAME_VARIABLE) {
        value->type = SNMP_TYPE_OCTET_STRING;
        value->u.string.octets = reinterpret_cast<const uint8_t *>(v.name);
        value->u.string.length = static_cast<uint32_t>(strnlen(v.name, sizeof(v.name)));
        return;
    }
    const uint32_t integers[] = {v.nodeType, 0,        v.oldState, v.newState, v.vid, v.ifIndex0, v.blockState0,
                                 v.ifIndex1, v.blockState1};
    value->type = SNMP_TYPE_INTEGER;
    value->u.integer = static_cast<int32_t>(integers[n - 1]);
}

uint32_t handler_f(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                   snmpValueT *value)
{
    if (descriptor == nullptr || binding == nullptr || value == nullptr || mode != SNMP_MODE_EXACT ||
        snmpOidEqual(&binding->name, descriptor->oid, descriptor->oidLength) == 0)
        return SNMP_HANDLER_BAD_INDEX;
    if (pduType == SNMP_PDU_SET)
        return SNMP_HANDLER_NOT_WRITABLE;
    value_f(descriptor->tag, value);
    return SNMP_HANDLER_OK;
}

constexpr snmpMibObjectT node_f(std::initializer_list<uint32_t> tail)
{
    return snmpMibObjectMake(BRANCH, BRANCH_LENGTH, tail, 0, SNMP_ACCESS_NONE, 0, 0, nullptr, nullptr);
}

constexpr snmpMibObjectT scalar_f(uint32_t n)
{
    return snmpMibObjectMake(BRANCH, BRANCH_LENGTH, {n, 0},
                             static_cast<uint8_t>(n == NAME_VARIABLE ? SNMP_TYPE_OCTET_STRING : SNMP_TYPE_INTEGER),
                             SNMP_ACCESS_READ, 0, n, handler_f, nullptr);
}

const snmpMibObjectT objects_f[] = {
    node_f({}),   node_f({1}), scalar_f(1), node_f({2}), scalar_f(2), node_f({3}), scalar_f(3),
    node_f({4}),  scalar_f(4), node_f({5}), scalar_f(5), node_f({6}), scalar_f(6), node_f({7}),
    scalar_f(7),  node_f({8}), scalar_f(8), node_f({9}), scalar_f(9), {},
};

}  // namespace

void zoltMibRegister()
{
    snmpMibObjectsRegister(objects_f);
}

void zoltMibVariableBind(uint32_t n, snmpNotifyBindT *binding)
{
    const uint32_t tail[] = {n, 0};
    snmpOidSet(&binding->name, BRANCH, BRANCH_LENGTH);
    snmpOidAppend(&binding->name, tail, 2);
    value_f(n, &binding->value);
}

void zoltMibNotificationOid(snmpOidT *oid)
{
    const uint32_t tail[] = {0};
    snmpOidSet(oid, BRANCH, BRANCH_LENGTH);
    snmpOidAppend(oid, tail, 1);
}
