// The pieces of the EntryStatus protocol that do not depend on the table:
// the transition table, index parsing, and the owner, text and data-source
// columns the tables share.
#include <algorithm>
#include <cstring>

#include "if_table.h"
#include "rmon_entry.h"
#include "snmp_oid.h"

namespace {

constexpr uint32_t IF_INDEX_OID_f[] = {1, 3, 6, 1, 2, 1, 2, 2, 1, 1};
constexpr uint32_t IF_INDEX_PREFIX_f = 10;
constexpr uint32_t IF_TYPE_ETHERNET_CSMACD_f = 6;
constexpr uint32_t IF_TYPE_ISO88023_f = 7;

// Rows: the current status; columns: the status written (valid,
// createRequest, underCreation, invalid); 0 is a refused transition.
constexpr uint8_t TRANSITIONS_f[4][4] = {
    {RMON_VALID, 0, RMON_UNDER_CREATION, RMON_INVALID},
    {0, RMON_UNDER_CREATION, 0, RMON_INVALID},
    {RMON_VALID, 0, RMON_UNDER_CREATION, RMON_INVALID},
    {0, 0, 0, RMON_INVALID},
};

}  // namespace

uint32_t rmonStatusNext(uint32_t current, uint32_t written)
{
    if (current < RMON_VALID || current > RMON_INVALID || written < RMON_VALID || written > RMON_INVALID)
        return 0;
    return TRANSITIONS_f[current - 1][written - 1];
}

uint32_t rmonIndexGet(const snmpMibObjectT *descriptor, const snmpVarBindT *binding)
{
    if (binding->name.count != descriptor->oidLength + 1u)
        return 0;
    const uint32_t index = binding->name.subIds[descriptor->oidLength];
    return index >= 1 && index <= RMON_INDEX_MAX ? index : 0;
}

void rmonInstanceName(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const uint32_t *index,
                      uint32_t count)
{
    snmpOidSet(&binding->name, descriptor->oid, descriptor->oidLength);
    snmpOidAppend(&binding->name, index, count);
}

void rmonDataSourceSet(snmpOidT *dataSource, uint32_t ifIndex)
{
    snmpOidSet(dataSource, IF_INDEX_OID_f, IF_INDEX_PREFIX_f);
    snmpOidAppend(dataSource, &ifIndex, 1);
}

uint32_t rmonDataSourceCheck(const snmpValueT *value)
{
    const snmpOidT &oid = value->u.oid;
    if (oid.count != IF_INDEX_PREFIX_f + 1)
        return SNMP_ERR_WRONG_LENGTH;
    if (snmpOidCompare(oid.subIds, IF_INDEX_PREFIX_f, IF_INDEX_OID_f, IF_INDEX_PREFIX_f) != SNMP_OID_EQUAL)
        return SNMP_ERR_WRONG_VALUE;
    const uint32_t type = ifTypeGet(oid.subIds[IF_INDEX_PREFIX_f]);
    return type == IF_TYPE_ETHERNET_CSMACD_f || type == IF_TYPE_ISO88023_f ? SNMP_ERR_NONE : SNMP_ERR_WRONG_VALUE;
}

uint32_t rmonDataSourceKept(const snmpOidT *current, const snmpValueT *value)
{
    return snmpOidCompare(value->u.oid.subIds, value->u.oid.count, current->subIds, current->count) == SNMP_OID_EQUAL
               ? SNMP_ERR_NONE
               : SNMP_ERR_GEN;
}

uint32_t rmonOwnerCheck(const snmpValueT *value)
{
    if (value->u.string.length > RMON_TEXT_MAX)
        return SNMP_ERR_WRONG_LENGTH;
    return snmpDisplayStringCheck(value->u.string.octets, value->u.string.length) != 0 ? SNMP_ERR_NONE
                                                                                      : SNMP_ERR_WRONG_VALUE;
}

void rmonTextStore(rmonTextT *text, const snmpValueT *value)
{
    text->length = std::min(value->u.string.length, RMON_TEXT_MAX);
    if (text->length != 0)
        std::memcpy(text->text, value->u.string.octets, text->length);
    text->text[text->length] = 0;
}

void rmonTextSet(rmonTextT *text, const char *source)
{
    text->length = source == nullptr ? 0 : std::min<uint32_t>(std::strlen(source), RMON_TEXT_MAX);
    if (text->length != 0)
        std::memcpy(text->text, source, text->length);
    text->text[text->length] = 0;
}

void rmonTextValue(const rmonTextT *text, snmpValueT *value)
{
    value->type = SNMP_TYPE_OCTET_STRING;
    value->u.string = {text->text, text->length};
}

uint32_t rmonPairExactGet(const snmpMibObjectT *descriptor, const snmpVarBindT *binding, uint32_t pair[2])
{
    if (binding->name.count != descriptor->oidLength + 2u)
        return 0;
    for (uint32_t i = 0; i < 2; ++i) {
        pair[i] = binding->name.subIds[descriptor->oidLength + i];
        if (pair[i] < 1 || pair[i] > RMON_INDEX_MAX)
            return 0;
    }
    return 1;
}

rmonPairKeyT rmonPairNextKey(const snmpMibObjectT *descriptor, const snmpVarBindT *binding, uint32_t mode)
{
    const uint32_t prefix = descriptor->oidLength;
    const uint32_t given = binding->name.count > prefix ? binding->name.count - prefix : 0;
    if (mode != SNMP_MODE_NEXT || given == 0)
        return {0, 0};
    const uint64_t first = binding->name.subIds[prefix];
    if (given == 1)
        return {first, 0};
    // Any name below first.second comes after first.second itself.
    return {first, static_cast<uint64_t>(binding->name.subIds[prefix + 1]) + 1};
}
