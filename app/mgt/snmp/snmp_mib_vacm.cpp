// The view-based access control tables as MIB objects: vacmContextTable
// (the one default context), vacmSecurityToGroupTable, vacmAccessTable and
// vacmViewTreeFamilyTable, over the tables of the access control.
#include <cstring>
#include <initializer_list>

#include "snmp_mib_tables.h"
#include "snmp_mib_v3_table.h"
#include "snmp_v3tab.h"

namespace {

constexpr uint32_t VACM[] = {1, 3, 6, 1, 6, 3, 16, 1};
constexpr uint32_t VACM_LENGTH = 8;

// Storage and status: the columns every row has.
bool rowValue_f(uint32_t column, uint32_t storage, uint32_t status, const snmpV3RowT *row,
                snmpValueT *value)
{
    if (column == storage)
        snmpV3IntegerValue(value, row->storageType);
    else if (column == status)
        snmpV3IntegerValue(value, row->status);
    else
        return false;
    return true;
}

// ---------------------------------------------------------------- context

const uint32_t DEFAULT_CONTEXT[] = {0};

uint32_t contextHandler_f(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                          uint32_t pduType, uint32_t mode, snmpValueT *value)
{
    if (descriptor == nullptr || binding == nullptr || value == nullptr)
        return SNMP_HANDLER_BAD_INDEX;
    const uint32_t length = descriptor->oidLength;
    const bool exact = binding->name.count == length + 1 &&
                       snmpOidCompare(binding->name.subIds, length, descriptor->oid, length) == SNMP_OID_EQUAL &&
                       binding->name.subIds[length] == 0;
    if (pduType == SNMP_PDU_SET)
        return SNMP_HANDLER_NOT_WRITABLE;
    if (mode == SNMP_MODE_EXACT && !exact)
        return SNMP_HANDLER_NO_INSTANCE;
    if (mode == SNMP_MODE_NEXT && binding->name.count > length)
        return SNMP_HANDLER_END;
    snmpOidSet(&binding->name, descriptor->oid, length);
    snmpOidAppend(&binding->name, DEFAULT_CONTEXT, 1);
    snmpV3TextValue(value, "");
    return SNMP_HANDLER_OK;
}

// ---------------------------------------------------------------- security to group

struct groupKeyT {
    vacmSecurityToGroupKeyT key;
    char name[SNMP_V3_NAME_MAX + 1];
};

uint32_t groupKeyDecode_f(const uint32_t *instance, uint32_t count, void *out)
{
    auto *k = static_cast<groupKeyT *>(out);
    if (count > 34 || count < 2)
        return SNMP_V3_WRONG_LENGTH;
    uint32_t at = 1;
    uint32_t length = 0;
    const uint32_t status = snmpV3IndexNameDecode(instance, count, &at, k->name, &length);
    if (status != SNMP_V3_OK)
        return status;
    if (at != count)
        return SNMP_V3_WRONG_LENGTH;
    k->key = {instance[0], k->name, length};
    return SNMP_V3_OK;
}

snmpV3RowT *groupFind_f(const void *key)
{
    return reinterpret_cast<snmpV3RowT *>(vacmSecurityToGroupFind(&static_cast<const groupKeyT *>(key)->key));
}

uint32_t groupCreate_f(const void *key, snmpV3RowT **row)
{
    vacmSecurityToGroupT *entry = nullptr;
    const uint32_t status = vacmSecurityToGroupCreate(&static_cast<const groupKeyT *>(key)->key, &entry);
    *row = reinterpret_cast<snmpV3RowT *>(entry);
    return status;
}

uint32_t groupStatusSet_f(snmpV3RowT *row, uint32_t status)
{
    return vacmSecurityToGroupStatusSet(reinterpret_cast<vacmSecurityToGroupT *>(row), status);
}

uint32_t groupRemove_f(snmpV3RowT *row)
{
    const auto *entry = reinterpret_cast<vacmSecurityToGroupT *>(row);
    const vacmSecurityToGroupKeyT key = {entry->securityModel, entry->securityName,
                                         static_cast<uint32_t>(std::strlen(entry->securityName))};
    return vacmSecurityToGroupDelete(&key);
}

snmpV3RowT *groupFirst_f()
{
    return reinterpret_cast<snmpV3RowT *>(vacmSecurityToGroupFirst());
}

snmpV3RowT *groupNext_f(const uint32_t *oid, uint32_t length)
{
    return reinterpret_cast<snmpV3RowT *>(vacmSecurityToGroupNextByIndex(oid, length));
}

bool groupValue_f(uint32_t column, const snmpV3RowT *row, snmpValueT *value)
{
    if (column == 3) {
        snmpV3TextValue(value, reinterpret_cast<const vacmSecurityToGroupT *>(row)->groupName);
        return true;
    }
    return rowValue_f(column, 4, 5, row, value);
}

uint32_t groupColumnSet_f(uint32_t column, snmpV3RowT *row, const snmpValueT *value, uint32_t phase)
{
    if (column != 3)
        return SNMP_V3_GEN_ERR;
    if (phase == SNMP_SET_CHECK)
        return snmpV3ValueNameLength(value, 1);
    if (phase != SNMP_SET_COMMIT)
        return SNMP_V3_OK;
    return vacmSecurityToGroupGroupNameSet(reinterpret_cast<vacmSecurityToGroupT *>(row),
                                           reinterpret_cast<const char *>(value->u.string.octets),
                                           value->u.string.length);
}

const snmpV3TableOpsT groupOps_f = {5, 4, groupKeyDecode_f, groupFind_f, groupCreate_f, groupStatusSet_f,
                                    groupRemove_f, groupFirst_f, groupNext_f, groupValue_f, groupColumnSet_f};

// ---------------------------------------------------------------- access

struct accessKeyT {
    vacmAccessKeyT key;
    char group[SNMP_V3_NAME_MAX + 1];
    char prefix[SNMP_V3_NAME_MAX + 1];
};

uint32_t accessKeyDecode_f(const uint32_t *instance, uint32_t count, void *out)
{
    auto *k = static_cast<accessKeyT *>(out);
    if (count > 68)
        return SNMP_V3_WRONG_LENGTH;
    uint32_t at = 0;
    uint32_t groupLength = 0;
    uint32_t prefixLength = 0;
    uint32_t status = snmpV3IndexNameDecode(instance, count, &at, k->group, &groupLength);
    if (status == SNMP_V3_OK)
        status = snmpV3IndexNameDecode(instance, count, &at, k->prefix, &prefixLength, false, true);
    if (status != SNMP_V3_OK)
        return status;
    if (at + 2 != count)
        return SNMP_V3_WRONG_LENGTH;
    k->key = {k->group, groupLength, reinterpret_cast<const uint8_t *>(k->prefix), prefixLength,
              instance[at], instance[at + 1]};
    return SNMP_V3_OK;
}

snmpV3RowT *accessFind_f(const void *key)
{
    return reinterpret_cast<snmpV3RowT *>(vacmAccessFind(&static_cast<const accessKeyT *>(key)->key));
}

uint32_t accessCreate_f(const void *key, snmpV3RowT **row)
{
    vacmAccessT *entry = nullptr;
    const uint32_t status = vacmAccessCreate(&static_cast<const accessKeyT *>(key)->key, &entry);
    *row = reinterpret_cast<snmpV3RowT *>(entry);
    return status;
}

uint32_t accessStatusSet_f(snmpV3RowT *row, uint32_t status)
{
    return vacmAccessStatusSet(reinterpret_cast<vacmAccessT *>(row), status);
}

uint32_t accessRemove_f(snmpV3RowT *row)
{
    const auto *entry = reinterpret_cast<vacmAccessT *>(row);
    const vacmAccessKeyT key = {entry->groupName, static_cast<uint32_t>(std::strlen(entry->groupName)),
                                entry->contextPrefix, entry->contextPrefixLength, entry->securityModel,
                                entry->securityLevel};
    return vacmAccessDelete(&key);
}

snmpV3RowT *accessFirst_f()
{
    return reinterpret_cast<snmpV3RowT *>(vacmAccessFirst());
}

snmpV3RowT *accessNext_f(const uint32_t *oid, uint32_t length)
{
    return reinterpret_cast<snmpV3RowT *>(vacmAccessNextByIndex(oid, length));
}

bool accessValue_f(uint32_t column, const snmpV3RowT *row, snmpValueT *value)
{
    const auto *entry = reinterpret_cast<const vacmAccessT *>(row);
    switch (column) {
    case 4:
        snmpV3IntegerValue(value, VACM_CONTEXT_EXACT);
        return true;
    case 5:
        snmpV3TextValue(value, entry->readView);
        return true;
    case 6:
        snmpV3TextValue(value, entry->writeView);
        return true;
    case 7:
        snmpV3TextValue(value, entry->notifyView);
        return true;
    default:
        return rowValue_f(column, 8, 9, row, value);
    }
}

uint32_t accessColumnSet_f(uint32_t column, snmpV3RowT *row, const snmpValueT *value, uint32_t phase)
{
    if (column < 5 || column > 7)
        return SNMP_V3_GEN_ERR;
    if (phase == SNMP_SET_CHECK)
        return snmpV3ValueNameLength(value, 0);
    if (phase != SNMP_SET_COMMIT)
        return SNMP_V3_OK;
    auto *entry = reinterpret_cast<vacmAccessT *>(row);
    const auto *name = reinterpret_cast<const char *>(value->u.string.octets);
    const uint32_t length = value->u.string.length;
    if (column == 5)
        return vacmAccessReadViewSet(entry, name, length);
    if (column == 6)
        return vacmAccessWriteViewSet(entry, name, length);
    return vacmAccessNotifyViewSet(entry, name, length);
}

const snmpV3TableOpsT accessOps_f = {9, 8, accessKeyDecode_f, accessFind_f, accessCreate_f, accessStatusSet_f,
                                     accessRemove_f, accessFirst_f, accessNext_f, accessValue_f, accessColumnSet_f};

// ---------------------------------------------------------------- view tree families

struct viewKeyT {
    vacmViewKeyT key;
    char name[SNMP_V3_NAME_MAX + 1];
    uint32_t subtree[SNMP_V3_SUBTREE_MAX];
};

uint32_t viewKeyDecode_f(const uint32_t *instance, uint32_t count, void *out)
{
    auto *k = static_cast<viewKeyT *>(out);
    if (count > 66)
        return SNMP_V3_WRONG_LENGTH;
    uint32_t at = 0;
    uint32_t nameLength = 0;
    const uint32_t status = snmpV3IndexNameDecode(instance, count, &at, k->name, &nameLength);
    if (status != SNMP_V3_OK)
        return status;
    if (at >= count)
        return SNMP_V3_WRONG_LENGTH;
    const uint32_t subtreeLength = instance[at++];
    if (subtreeLength < 1 || subtreeLength > SNMP_V3_SUBTREE_MAX || at + subtreeLength != count)
        return SNMP_V3_WRONG_LENGTH;
    std::memcpy(k->subtree, instance + at, subtreeLength * sizeof(uint32_t));
    k->key = {k->name, nameLength, k->subtree, subtreeLength};
    return SNMP_V3_OK;
}

snmpV3RowT *viewFind_f(const void *key)
{
    return reinterpret_cast<snmpV3RowT *>(vacmViewTreeFamilyFind(&static_cast<const viewKeyT *>(key)->key));
}

uint32_t viewCreate_f(const void *key, snmpV3RowT **row)
{
    vacmViewTreeFamilyT *family = nullptr;
    const uint32_t status = vacmViewTreeFamilyCreate(&static_cast<const viewKeyT *>(key)->key, &family);
    *row = reinterpret_cast<snmpV3RowT *>(family);
    return status;
}

uint32_t viewStatusSet_f(snmpV3RowT *row, uint32_t status)
{
    return vacmViewTreeFamilyStatusSet(reinterpret_cast<vacmViewTreeFamilyT *>(row), status);
}

uint32_t viewRemove_f(snmpV3RowT *row)
{
    const auto *family = reinterpret_cast<vacmViewTreeFamilyT *>(row);
    const vacmViewKeyT key = {family->viewName, static_cast<uint32_t>(std::strlen(family->viewName)),
                              family->subtree.subIds, family->subtree.count};
    return vacmViewTreeFamilyDelete(&key);
}

snmpV3RowT *viewFirst_f()
{
    return reinterpret_cast<snmpV3RowT *>(vacmViewTreeFamilyFirst());
}

snmpV3RowT *viewNext_f(const uint32_t *oid, uint32_t length)
{
    return reinterpret_cast<snmpV3RowT *>(vacmViewTreeFamilyNextByIndex(oid, length));
}

bool viewValue_f(uint32_t column, const snmpV3RowT *row, snmpValueT *value)
{
    if (column == 3) {
        snmpV3TextValue(value, "");
        return true;
    }
    if (column == 4) {
        snmpV3IntegerValue(value, reinterpret_cast<const vacmViewTreeFamilyT *>(row)->type);
        return true;
    }
    return rowValue_f(column, 5, 6, row, value);
}

uint32_t viewColumnSet_f(uint32_t column, snmpV3RowT *row, const snmpValueT *value, uint32_t phase)
{
    if (column != 4)
        return SNMP_V3_GEN_ERR;
    if (phase == SNMP_SET_CHECK)
        return value->u.integer == static_cast<int32_t>(VACM_VIEW_INCLUDED) ||
                       value->u.integer == static_cast<int32_t>(VACM_VIEW_EXCLUDED)
                   ? SNMP_V3_OK
                   : SNMP_V3_WRONG_VALUE;
    if (phase != SNMP_SET_COMMIT)
        return SNMP_V3_OK;
    return vacmViewTreeFamilyTypeSet(reinterpret_cast<vacmViewTreeFamilyT *>(row),
                                     static_cast<uint32_t>(value->u.integer));
}

const snmpV3TableOpsT viewOps_f = {6, 5, viewKeyDecode_f, viewFind_f, viewCreate_f, viewStatusSet_f,
                                   viewRemove_f, viewFirst_f, viewNext_f, viewValue_f, viewColumnSet_f};

// ---------------------------------------------------------------- descriptors

constexpr snmpMibObjectT object_f(std::initializer_list<uint32_t> tail, uint8_t type = 0,
                                  uint8_t access = SNMP_ACCESS_NONE, uint32_t column = 0,
                                  const snmpV3TableOpsT *ops = nullptr,
                                  snmpMibHandlerT handler = snmpV3TableHandler)
{
    snmpMibObjectT descriptor{};
    uint8_t length = 0;
    for (uint32_t subId : VACM)
        descriptor.oid[length++] = subId;
    for (uint32_t subId : tail)
        descriptor.oid[length++] = subId;
    descriptor.oidLength = length;
    descriptor.type = type;
    descriptor.access = access;
    if (column != 0) {
        descriptor.column = 1;
        descriptor.tag = column;
        descriptor.data = const_cast<snmpV3TableOpsT *>(ops);
        descriptor.handler = handler;
        descriptor.setFunction = access == SNMP_ACCESS_READ_WRITE ? snmpV3TableSet : nullptr;
    }
    return descriptor;
}

constexpr uint8_t RW = SNMP_ACCESS_READ_WRITE;
constexpr uint8_t RO = SNMP_ACCESS_READ;
constexpr uint8_t STRING = SNMP_TYPE_OCTET_STRING;
constexpr uint8_t INTEGER = SNMP_TYPE_INTEGER;

}  // namespace

static_assert(sizeof(groupKeyT) <= SNMP_V3_KEY_SIZE && sizeof(accessKeyT) <= SNMP_V3_KEY_SIZE &&
              sizeof(viewKeyT) <= SNMP_V3_KEY_SIZE);

const snmpMibObjectT mibVacmObjects_g[] = {
    object_f({1}),
    object_f({1, 1}),
    object_f({1, 1, 1}, STRING, RO, 1, nullptr, contextHandler_f),
    object_f({2}),
    object_f({2, 1}),
    object_f({2, 1, 3}, STRING, RW, 3, &groupOps_f),
    object_f({2, 1, 4}, INTEGER, RW, 4, &groupOps_f),
    object_f({2, 1, 5}, INTEGER, RW, 5, &groupOps_f),
    object_f({4}),
    object_f({4, 1}),
    object_f({4, 1, 4}, INTEGER, RO, 4, &accessOps_f),
    object_f({4, 1, 5}, STRING, RW, 5, &accessOps_f),
    object_f({4, 1, 6}, STRING, RW, 6, &accessOps_f),
    object_f({4, 1, 7}, STRING, RW, 7, &accessOps_f),
    object_f({4, 1, 8}, INTEGER, RW, 8, &accessOps_f),
    object_f({4, 1, 9}, INTEGER, RW, 9, &accessOps_f),
    object_f({5, 2}),
    object_f({5, 2, 1}),
    object_f({5, 2, 1, 3}, STRING, RO, 3, &viewOps_f),
    object_f({5, 2, 1, 4}, INTEGER, RW, 4, &viewOps_f),
    object_f({5, 2, 1, 5}, INTEGER, RW, 5, &viewOps_f),
    object_f({5, 2, 1, 6}, INTEGER, RW, 6, &viewOps_f),
    {},
};
