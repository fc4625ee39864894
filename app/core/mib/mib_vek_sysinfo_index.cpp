// Row choice of the host-resources and system-information tables.
#include "mib_vek_sysinfo_index.h"

#include <cstring>

namespace {

// -1, 0 or 1 as a is before, equal to or after b in OID order (a prefix
// comes first).
int32_t indexCompare(const uint32_t *a, uint32_t aCount, const uint32_t *b, uint32_t bCount)
{
    const uint32_t common = aCount < bCount ? aCount : bCount;
    for (uint32_t i = 0; i < common; ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return aCount == bCount ? 0 : aCount < bCount ? -1 : 1;
}

}  // namespace

sysinfoInstanceT sysinfoInstanceOf(const snmpMibObjectT *descriptor, const snmpVarBindT *binding)
{
    const uint32_t length = descriptor->oidLength;
    const snmpOidT &name = binding->name;
    if (name.count < length || name.count > SNMP_OID_MAX ||
        std::memcmp(name.subIds, descriptor->oid, length * sizeof(uint32_t)) != 0)
        return {nullptr, 0};
    return {name.subIds + length, name.count - length};
}

bool sysinfoScalarIs(const snmpMibObjectT *descriptor, const snmpVarBindT *binding)
{
    const sysinfoInstanceT instance = sysinfoInstanceOf(descriptor, binding);
    return instance.subIds != nullptr && instance.count == 0;
}

void sysinfoPickStart(sysinfoPickT *pick, const snmpMibObjectT *descriptor,
                      const snmpVarBindT *binding, uint32_t mode)
{
    *pick = {};
    pick->mode = mode;
    if (mode != SNMP_MODE_FIRST)
        pick->instance = sysinfoInstanceOf(descriptor, binding);
}

bool sysinfoPickOffer(sysinfoPickT *pick, const uint32_t *index, uint32_t count, const void *row)
{
    if (row == nullptr || count > SYSINFO_INDEX_MAX)
        return false;
    const sysinfoInstanceT &instance = pick->instance;
    bool take = false;
    if (pick->mode == SNMP_MODE_EXACT) {
        take = instance.subIds != nullptr &&
               indexCompare(index, count, instance.subIds, instance.count) == 0;
    } else {
        const bool follows = pick->mode == SNMP_MODE_FIRST || instance.subIds == nullptr ||
                             indexCompare(index, count, instance.subIds, instance.count) > 0;
        take = follows &&
               (pick->row == nullptr || indexCompare(index, count, pick->index, pick->count) < 0);
    }
    if (!take)
        return false;
    std::memcpy(pick->index, index, count * sizeof(uint32_t));
    pick->count = count;
    pick->row = row;
    return true;
}

uint32_t sysinfoPickFinish(const sysinfoPickT *pick, const snmpMibObjectT *descriptor,
                           snmpVarBindT *binding, uint32_t pduType)
{
    if (pick->row == nullptr)
        return pduType == SNMP_PDU_GETNEXT ? SNMP_HANDLER_END : SNMP_HANDLER_NO_INSTANCE;
    if (pduType == SNMP_PDU_GETNEXT)
        sysinfoNameSet(binding, descriptor, pick->index, pick->count);
    return SNMP_HANDLER_OK;
}

void sysinfoNameSet(snmpVarBindT *binding, const snmpMibObjectT *descriptor,
                    const uint32_t *index, uint32_t count)
{
    snmpOidT &name = binding->name;
    std::memcpy(name.subIds, descriptor->oid, descriptor->oidLength * sizeof(uint32_t));
    std::memcpy(name.subIds + descriptor->oidLength, index, count * sizeof(uint32_t));
    name.count = descriptor->oidLength + count;
}

void sysinfoIntegerSet(snmpValueT *value, int32_t integer)
{
    value->type = SNMP_TYPE_INTEGER;
    value->u.integer = integer;
}

void sysinfoUnsignedSet(snmpValueT *value, uint32_t type, uint32_t number)
{
    value->type = type;
    value->u.unsigned32 = number;
}

void sysinfoStringSet(snmpValueT *value, const char *text, uint32_t limit)
{
    value->type = SNMP_TYPE_OCTET_STRING;
    value->u.string.octets = reinterpret_cast<const uint8_t *>(text);
    value->u.string.length = static_cast<uint32_t>(strnlen(text, limit));
}

void sysinfoOidSet(snmpValueT *value, const uint32_t *subIds, uint32_t count)
{
    value->type = SNMP_TYPE_OID;
    const uint32_t n = count < SNMP_OID_MAX ? count : SNMP_OID_MAX;
    std::memcpy(value->u.oid.subIds, subIds, n * sizeof(uint32_t));
    value->u.oid.count = n;
}
