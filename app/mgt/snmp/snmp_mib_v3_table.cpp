// The walk, the gets and the set phases of the SNMPv3 tables served as MIB
// objects, through each table's operations.
#include "snmp_mib_v3_table.h"

#include <cstring>

namespace {

enum rowStatusT : int32_t {
    ROW_ACTIVE = 1,
    ROW_NOT_IN_SERVICE,
    ROW_NOT_READY,
    ROW_CREATE_AND_GO,
    ROW_CREATE_AND_WAIT,
    ROW_DESTROY,
};

const snmpV3TableOpsT *ops_f(const snmpMibObjectT *descriptor)
{
    return static_cast<const snmpV3TableOpsT *>(descriptor->data);
}

struct keyT {
    alignas(8) uint8_t bytes[SNMP_V3_KEY_SIZE];
};

uint32_t keyOf_f(const snmpMibObjectT *descriptor, const snmpVarBindT *binding, keyT *key)
{
    if (binding->name.count <= descriptor->oidLength)
        return SNMP_V3_WRONG_LENGTH;
    return ops_f(descriptor)->keyDecode(binding->name.subIds + descriptor->oidLength,
                                        binding->name.count - descriptor->oidLength, key->bytes);
}

bool isCreateOrDestroy_f(int32_t value)
{
    return value == ROW_CREATE_AND_GO || value == ROW_CREATE_AND_WAIT || value == ROW_DESTROY;
}

uint32_t statusCheck_f(const snmpV3TableOpsT *ops, const keyT &key, snmpV3RowT *row, int32_t value)
{
    if (row == nullptr) {
        switch (value) {
        case ROW_CREATE_AND_GO:
        case ROW_CREATE_AND_WAIT: {
            snmpV3RowT *created = nullptr;
            if (ops->create(key.bytes, &created) != SNMP_V3_OK || created == nullptr)
                return SNMP_ERR_NO_CREATION;
            created->flags |= SNMP_V3_ROW_NEW;
            return SNMP_V3_OK;
        }
        case ROW_DESTROY:
            return SNMP_V3_OK;
        case ROW_NOT_READY:
            return SNMP_V3_WRONG_VALUE;
        default:
            return SNMP_V3_INCONSISTENT_VALUE;
        }
    }
    if (value < ROW_ACTIVE || value > ROW_DESTROY || value == ROW_NOT_READY)
        return SNMP_V3_WRONG_VALUE;
    if ((value == ROW_CREATE_AND_GO || value == ROW_CREATE_AND_WAIT) &&
        (row->flags & SNMP_V3_ROW_NEW) == 0)
        return SNMP_V3_INCONSISTENT_VALUE;
    return SNMP_V3_OK;
}

uint32_t statusAction_f(const snmpV3TableOpsT *ops, snmpV3RowT *row, int32_t value)
{
    if (row == nullptr)
        return SNMP_V3_OK;
    switch (value) {
    case ROW_ACTIVE:
    case ROW_NOT_IN_SERVICE:
        return ops->statusSet(row, static_cast<uint32_t>(value));
    case ROW_CREATE_AND_GO: {
        row->flags &= ~SNMP_V3_ROW_NEW;
        const uint32_t result = ops->statusSet(row, SNMP_ROW_ACTIVE);
        if (result != SNMP_V3_OK)
            ops->remove(row);
        return result;
    }
    case ROW_CREATE_AND_WAIT:
        row->flags &= ~SNMP_V3_ROW_NEW;
        return SNMP_V3_OK;
    case ROW_DESTROY:
        return ops->remove(row);
    case ROW_NOT_READY:
        return SNMP_V3_OK;
    default:
        return SNMP_V3_WRONG_VALUE;
    }
}

uint32_t statusPhase_f(const snmpV3TableOpsT *ops, const keyT &key, snmpV3RowT *row,
                       int32_t value, uint32_t phase)
{
    if (phase == SNMP_SET_CHECK)
        return statusCheck_f(ops, key, row, value);
    if (phase == SNMP_SET_FINISH)
        return statusAction_f(ops, row, value);
    if (row == nullptr && (value == ROW_CREATE_AND_GO || value == ROW_CREATE_AND_WAIT))
        return SNMP_ERR_NO_CREATION;
    return SNMP_V3_OK;
}

void instanceNameSet_f(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                       const snmpV3RowT *row)
{
    snmpOidSet(&binding->name, descriptor->oid, descriptor->oidLength);
    for (uint32_t i = 0; i < row->indexLength; ++i)
        binding->name.subIds[binding->name.count++] = row->index[i];
}

}  // namespace

uint32_t snmpV3TableHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                            uint32_t pduType, uint32_t mode, snmpValueT *value)
{
    if (descriptor == nullptr || binding == nullptr || value == nullptr || descriptor->data == nullptr)
        return SNMP_HANDLER_BAD_INDEX;
    const snmpV3TableOpsT *ops = ops_f(descriptor);
    keyT key{};
    if (pduType == SNMP_PDU_SET) {
        if (keyOf_f(descriptor, binding, &key) != SNMP_V3_OK)
            return descriptor->tag == ops->statusColumn && binding->value.type == SNMP_TYPE_INTEGER &&
                           isCreateOrDestroy_f(binding->value.u.integer)
                       ? SNMP_HANDLER_NO_CREATION
                       : SNMP_HANDLER_NO_INSTANCE;
        return descriptor->access == SNMP_ACCESS_READ_WRITE ? SNMP_HANDLER_OK
                                                            : SNMP_HANDLER_NOT_WRITABLE;
    }
    if (mode == SNMP_MODE_EXACT) {
        const snmpV3RowT *row =
            keyOf_f(descriptor, binding, &key) == SNMP_V3_OK ? ops->find(key.bytes) : nullptr;
        if (row == nullptr || !ops->value(descriptor->tag, row, value))
            return SNMP_HANDLER_NO_INSTANCE;
        return SNMP_HANDLER_OK;
    }
    const snmpV3RowT *row = nullptr;
    if (mode == SNMP_MODE_FIRST) {
        row = ops->first();
    } else {
        const uint32_t count = binding->name.count > descriptor->oidLength
                                   ? binding->name.count - descriptor->oidLength
                                   : 0;
        row = ops->nextByIndex(binding->name.subIds + descriptor->oidLength, count);
    }
    for (; row != nullptr; row = ops->nextByIndex(row->index, row->indexLength)) {
        if (ops->value(descriptor->tag, row, value)) {
            instanceNameSet_f(descriptor, binding, row);
            return SNMP_HANDLER_OK;
        }
    }
    return SNMP_HANDLER_END;
}

uint32_t snmpV3TableSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                        const snmpValueT *value, uint32_t phase)
{
    if (descriptor == nullptr || binding == nullptr || value == nullptr || descriptor->data == nullptr)
        return SNMP_V3_GEN_ERR;
    const snmpV3TableOpsT *ops = ops_f(descriptor);
    const bool finish = phase == SNMP_SET_FINISH;
    keyT key{};
    const uint32_t decoded = keyOf_f(descriptor, binding, &key);
    if (decoded != SNMP_V3_OK)
        return finish ? SNMP_V3_OK : decoded;
    if (value->type != descriptor->type)
        return finish ? SNMP_V3_OK : SNMP_ERR_WRONG_TYPE;
    snmpV3RowT *row = ops->find(key.bytes);
    if (descriptor->tag == ops->statusColumn)
        return statusPhase_f(ops, key, row, value->u.integer, phase);
    if (row == nullptr)
        return finish ? SNMP_V3_OK : SNMP_V3_INCONSISTENT_VALUE;
    if (descriptor->tag == ops->storageColumn)
        return phase == SNMP_SET_CHECK && value->u.integer != static_cast<int32_t>(SNMP_STORAGE_VOLATILE)
                   ? SNMP_V3_WRONG_VALUE
                   : SNMP_V3_OK;
    return finish ? SNMP_V3_OK : ops->columnSet(descriptor->tag, row, value, phase);
}

uint32_t snmpV3IndexNameDecode(const uint32_t *instance, uint32_t count, uint32_t *at,
                               char (&name)[SNMP_V3_NAME_MAX + 1], uint32_t *length, bool implied,
                               bool allowEmpty)
{
    uint32_t n = 0;
    if (implied) {
        n = count - *at;
    } else {
        if (*at >= count)
            return SNMP_V3_WRONG_LENGTH;
        n = instance[(*at)++];
    }
    if ((n == 0 && !allowEmpty) || n > SNMP_V3_NAME_MAX || n > count - *at)
        return SNMP_V3_WRONG_LENGTH;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t character = instance[*at + i];
        if (character < 33 || character > 126)
            return SNMP_V3_INCONSISTENT_NAME;
        name[i] = static_cast<char>(character);
    }
    name[n] = '\0';
    *length = n;
    *at += n;
    return SNMP_V3_OK;
}

uint32_t snmpV3ValueNameLength(const snmpValueT *value, uint32_t minimum)
{
    const uint32_t length = value->u.string.length;
    return length < minimum || length > SNMP_V3_NAME_MAX ? SNMP_V3_WRONG_LENGTH : SNMP_V3_OK;
}

void snmpV3TextValue(snmpValueT *value, const char *text)
{
    value->type = SNMP_TYPE_OCTET_STRING;
    value->u.string.octets = reinterpret_cast<const uint8_t *>(text);
    value->u.string.length = static_cast<uint32_t>(std::strlen(text));
}

void snmpV3IntegerValue(snmpValueT *value, uint32_t integer)
{
    value->type = SNMP_TYPE_INTEGER;
    value->u.integer = static_cast<int32_t>(integer);
}
