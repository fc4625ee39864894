// The target MIB's tables as MIB objects: snmpTargetAddrTable (UDP domain,
// 6-octet transport address, parameters name) and snmpTargetParamsTable,
// over the target tables.
#include <cstring>
#include <initializer_list>

#include "snmp_mib_tables.h"
#include "snmp_mib_v3_table.h"
#include "snmp_v3tab.h"

namespace {

constexpr uint32_t TARGET[] = {1, 3, 6, 1, 6, 3, 12, 1};
// snmpUDPDomain.
constexpr uint32_t UDP_DOMAIN[] = {1, 3, 6, 1, 6, 1, 1};
constexpr uint32_t UDP_DOMAIN_LENGTH = 7;
constexpr uint32_t TADDRESS_LENGTH = 6;
constexpr uint32_t MODEL_MAX = 3;

struct nameKeyT {
    char name[SNMP_V3_NAME_MAX + 1];
    uint32_t length;
};

uint32_t nameKeyDecode_f(const uint32_t *instance, uint32_t count, void *out)
{
    auto *k = static_cast<nameKeyT *>(out);
    uint32_t at = 0;
    return snmpV3IndexNameDecode(instance, count, &at, k->name, &k->length, true);
}

bool activeRefused_f(const snmpV3RowT *row)
{
    return row->status == SNMP_ROW_ACTIVE;
}

// ---------------------------------------------------------------- addresses

snmpTargetAddrT *addr_f(snmpV3RowT *row)
{
    return reinterpret_cast<snmpTargetAddrT *>(row);
}

snmpV3RowT *addrFind_f(const void *key)
{
    const auto *k = static_cast<const nameKeyT *>(key);
    return reinterpret_cast<snmpV3RowT *>(snmpTargetAddrFind(k->name, k->length));
}

uint32_t addrCreate_f(const void *key, snmpV3RowT **row)
{
    const auto *k = static_cast<const nameKeyT *>(key);
    snmpTargetAddrT *target = nullptr;
    const uint32_t status = snmpTargetAddrCreate(k->name, k->length, &target);
    *row = reinterpret_cast<snmpV3RowT *>(target);
    return status;
}

uint32_t addrStatusSet_f(snmpV3RowT *row, uint32_t status)
{
    return snmpTargetAddrStatusSet(addr_f(row), status);
}

uint32_t addrRemove_f(snmpV3RowT *row)
{
    const snmpTargetAddrT *target = addr_f(row);
    return snmpTargetAddrDelete(target->name, static_cast<uint32_t>(std::strlen(target->name)));
}

snmpV3RowT *addrFirst_f()
{
    return reinterpret_cast<snmpV3RowT *>(snmpTargetAddrFirst());
}

snmpV3RowT *addrNext_f(const uint32_t *oid, uint32_t length)
{
    return reinterpret_cast<snmpV3RowT *>(snmpTargetAddrNextByIndex(oid, length));
}

bool addrValue_f(uint32_t column, const snmpV3RowT *row, snmpValueT *value)
{
    const auto *target = reinterpret_cast<const snmpTargetAddrT *>(row);
    switch (column) {
    case 2:
        value->type = SNMP_TYPE_OID;
        snmpOidSet(&value->u.oid, UDP_DOMAIN, UDP_DOMAIN_LENGTH);
        return true;
    case 3:
        value->type = SNMP_TYPE_OCTET_STRING;
        value->u.string.octets = target->tAddress;
        value->u.string.length = target->tAddressLength;
        return true;
    case 7:
        snmpV3TextValue(value, target->paramsName);
        return true;
    case 8:
        snmpV3IntegerValue(value, row->storageType);
        return true;
    case 9:
        snmpV3IntegerValue(value, row->status);
        return true;
    default:
        return false;
    }
}

uint32_t addrColumnSet_f(uint32_t column, snmpV3RowT *row, const snmpValueT *value, uint32_t phase)
{
    snmpTargetAddrT *target = addr_f(row);
    switch (column) {
    case 2:
        if (phase == SNMP_SET_CHECK)
            return snmpOidEqual(&value->u.oid, UDP_DOMAIN, UDP_DOMAIN_LENGTH) != 0 ? SNMP_V3_OK
                                                                                 : SNMP_V3_INCONSISTENT_VALUE;
        if (phase == SNMP_SET_CHECK + 1)
            return activeRefused_f(row) ? SNMP_V3_INCONSISTENT_VALUE : SNMP_V3_OK;
        return snmpTargetAddrTDomainSet(target, 0);
    case 3:
        // Only an IPv4 address and a UDP port make a transport address.
        if (phase == SNMP_SET_CHECK)
            return value->u.string.length == TADDRESS_LENGTH ? SNMP_V3_OK : SNMP_V3_WRONG_LENGTH;
        if (phase == SNMP_SET_CHECK + 1)
            return activeRefused_f(row) ? SNMP_V3_INCONSISTENT_VALUE : SNMP_V3_OK;
        return snmpTargetAddrTAddressSet(target, value->u.string.octets, value->u.string.length);
    case 7:
        if (phase == SNMP_SET_CHECK)
            return snmpV3ValueNameLength(value, 1);
        if (phase != SNMP_SET_COMMIT)
            return SNMP_V3_OK;
        return snmpTargetAddrParamsSet(target, reinterpret_cast<const char *>(value->u.string.octets),
                                       value->u.string.length);
    default:
        return SNMP_V3_GEN_ERR;
    }
}

const snmpV3TableOpsT addrOps_f = {9, 8, nameKeyDecode_f, addrFind_f, addrCreate_f, addrStatusSet_f,
                                   addrRemove_f, addrFirst_f, addrNext_f, addrValue_f, addrColumnSet_f};

// ---------------------------------------------------------------- parameters

snmpTargetParamsT *params_f(snmpV3RowT *row)
{
    return reinterpret_cast<snmpTargetParamsT *>(row);
}

snmpV3RowT *paramsFind_f(const void *key)
{
    const auto *k = static_cast<const nameKeyT *>(key);
    return reinterpret_cast<snmpV3RowT *>(snmpTargetParamsFind(k->name, k->length));
}

uint32_t paramsCreate_f(const void *key, snmpV3RowT **row)
{
    const auto *k = static_cast<const nameKeyT *>(key);
    snmpTargetParamsT *params = nullptr;
    const uint32_t status = snmpTargetParamsCreate(k->name, k->length, &params);
    *row = reinterpret_cast<snmpV3RowT *>(params);
    return status;
}

uint32_t paramsStatusSet_f(snmpV3RowT *row, uint32_t status)
{
    return snmpTargetParamsStatusSet(params_f(row), status);
}

uint32_t paramsRemove_f(snmpV3RowT *row)
{
    const snmpTargetParamsT *params = params_f(row);
    return snmpTargetParamsDelete(params->name, static_cast<uint32_t>(std::strlen(params->name)));
}

snmpV3RowT *paramsFirst_f()
{
    return reinterpret_cast<snmpV3RowT *>(snmpTargetParamsFirst());
}

snmpV3RowT *paramsNext_f(const uint32_t *oid, uint32_t length)
{
    return reinterpret_cast<snmpV3RowT *>(snmpTargetParamsNextByIndex(oid, length));
}

bool paramsValue_f(uint32_t column, const snmpV3RowT *row, snmpValueT *value)
{
    const auto *params = reinterpret_cast<const snmpTargetParamsT *>(row);
    switch (column) {
    case 2:
        snmpV3IntegerValue(value, SNMP_MP_MODEL_V3);
        return true;
    case 3:
        snmpV3IntegerValue(value, SNMP_SECURITY_MODEL_USM);
        return true;
    case 4:
        snmpV3TextValue(value, params->securityName);
        return true;
    case 5:
        snmpV3IntegerValue(value, params->securityLevel);
        return true;
    case 6:
        snmpV3IntegerValue(value, row->storageType);
        return true;
    case 7:
        snmpV3IntegerValue(value, row->status);
        return true;
    default:
        return false;
    }
}

uint32_t paramsColumnSet_f(uint32_t column, snmpV3RowT *row, const snmpValueT *value, uint32_t phase)
{
    snmpTargetParamsT *params = params_f(row);
    if (phase == SNMP_SET_CHECK + 1)
        return activeRefused_f(row) ? SNMP_V3_INCONSISTENT_VALUE : SNMP_V3_OK;
    const int32_t integer = value->u.integer;
    switch (column) {
    case 2:
    case 3:
        if (phase == SNMP_SET_CHECK)
            return integer < 0 || integer > static_cast<int32_t>(MODEL_MAX) ? SNMP_V3_INCONSISTENT_VALUE
                                                                           : SNMP_V3_OK;
        return column == 2 ? snmpTargetParamsMpModelSet(params, static_cast<uint32_t>(integer))
                           : snmpTargetParamsSecurityModelSet(params, static_cast<uint32_t>(integer));
    case 4:
        if (phase == SNMP_SET_CHECK)
            return snmpV3ValueNameLength(value, 1);
        return snmpTargetParamsSecurityNameSet(params, reinterpret_cast<const char *>(value->u.string.octets),
                                               value->u.string.length);
    case 5:
        if (phase == SNMP_SET_CHECK)
            return integer < static_cast<int32_t>(SNMP_LEVEL_NO_AUTH) ||
                           integer > static_cast<int32_t>(SNMP_LEVEL_AUTH_PRIV)
                       ? SNMP_V3_WRONG_VALUE
                       : SNMP_V3_OK;
        return snmpTargetParamsSecurityLevelSet(params, static_cast<uint32_t>(integer));
    default:
        return SNMP_V3_GEN_ERR;
    }
}

const snmpV3TableOpsT paramsOps_f = {7, 6, nameKeyDecode_f, paramsFind_f, paramsCreate_f, paramsStatusSet_f,
                                     paramsRemove_f, paramsFirst_f, paramsNext_f, paramsValue_f, paramsColumnSet_f};

constexpr snmpMibObjectT object_f(std::initializer_list<uint32_t> tail, uint8_t type = 0,
                                  const snmpV3TableOpsT *ops = nullptr)
{
    snmpMibObjectT descriptor{};
    uint8_t length = 0;
    for (uint32_t subId : TARGET)
        descriptor.oid[length++] = subId;
    for (uint32_t subId : tail)
        descriptor.oid[length++] = subId;
    descriptor.oidLength = length;
    descriptor.type = type;
    if (ops != nullptr) {
        descriptor.access = SNMP_ACCESS_READ_WRITE;
        descriptor.column = 1;
        descriptor.tag = *(tail.end() - 1);
        descriptor.data = const_cast<snmpV3TableOpsT *>(ops);
        descriptor.handler = snmpV3TableHandler;
        descriptor.setFunction = snmpV3TableSet;
    }
    return descriptor;
}

constexpr uint8_t STRING = SNMP_TYPE_OCTET_STRING;
constexpr uint8_t INTEGER = SNMP_TYPE_INTEGER;

}  // namespace

static_assert(sizeof(nameKeyT) <= SNMP_V3_KEY_SIZE);

const snmpMibObjectT mibTargetObjects_g[] = {
    object_f({2}),
    object_f({2, 1}),
    object_f({2, 1, 2}, SNMP_TYPE_OID, &addrOps_f),
    object_f({2, 1, 3}, STRING, &addrOps_f),
    object_f({2, 1, 7}, STRING, &addrOps_f),
    object_f({2, 1, 8}, INTEGER, &addrOps_f),
    object_f({2, 1, 9}, INTEGER, &addrOps_f),
    object_f({3}),
    object_f({3, 1}),
    object_f({3, 1, 2}, INTEGER, &paramsOps_f),
    object_f({3, 1, 3}, INTEGER, &paramsOps_f),
    object_f({3, 1, 4}, STRING, &paramsOps_f),
    object_f({3, 1, 5}, INTEGER, &paramsOps_f),
    object_f({3, 1, 6}, INTEGER, &paramsOps_f),
    object_f({3, 1, 7}, INTEGER, &paramsOps_f),
    {},
};
