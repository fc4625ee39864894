// The target address and target parameters tables.
#include <cstring>

#include "snmp_v3tab_int.h"

namespace {

snmpV3TableT addresses_f{};
snmpV3TableT params_f{};
uint32_t targetSpinLock_f = 0;

struct nameKeyT {
    const char *name;
    uint32_t length;
};

bool addrMatch_f(const snmpV3RowT *row, const void *key)
{
    const auto *k = static_cast<const nameKeyT *>(key);
    return snmpV3NameEqual(reinterpret_cast<const snmpTargetAddrT *>(row)->name, k->name, k->length);
}

bool paramsMatch_f(const snmpV3RowT *row, const void *key)
{
    const auto *k = static_cast<const nameKeyT *>(key);
    return snmpV3NameEqual(reinterpret_cast<const snmpTargetParamsT *>(row)->name, k->name, k->length);
}

snmpTargetAddrT *addr_f(snmpV3RowT *row)
{
    return reinterpret_cast<snmpTargetAddrT *>(row);
}

snmpTargetParamsT *paramsRow_f(snmpV3RowT *row)
{
    return reinterpret_cast<snmpTargetParamsT *>(row);
}

bool addrValid_f(const snmpTargetAddrT *target)
{
    return target != nullptr && snmpV3RowValid(&target->row, SNMP_TARGET_ADDR_TAG);
}

bool paramsValid_f(const snmpTargetParamsT *params)
{
    return params != nullptr && snmpV3RowValid(&params->row, SNMP_TARGET_PARAMS_TAG);
}

// The checks of a name column: 1..32 printable characters.
uint32_t nameCheck_f(const char *name, uint32_t length)
{
    if (name == nullptr)
        return SNMP_V3_GEN_ERR;
    if (length < 1 || length > SNMP_V3_NAME_MAX)
        return SNMP_V3_WRONG_LENGTH;
    return snmpV3NamePrintable(name, length) != 0 ? SNMP_V3_OK : SNMP_V3_BAD_VALUE;
}

void readyMark_f(snmpV3RowT *row)
{
    if (row->status == SNMP_ROW_NOT_READY)
        row->status = SNMP_ROW_NOT_IN_SERVICE;
}

}  // namespace

void snmpTargetInit()
{
    snmpV3TableCreate(&addresses_f, sizeof(snmpTargetAddrT), SNMP_TARGET_ADDR_TAG);
    snmpV3TableCreate(&params_f, sizeof(snmpTargetParamsT), SNMP_TARGET_PARAMS_TAG);
    targetSpinLock_f = snmpV3SpinLockSeed();
}

uint32_t snmpTargetTablesAge(uint32_t seconds)
{
    const uint32_t addresses = snmpV3TableAge(&addresses_f, seconds);
    return addresses | snmpV3TableAge(&params_f, seconds);
}

void snmpTargetTablesPurge()
{
    snmpV3TablePurge(&addresses_f);
    snmpV3TablePurge(&params_f);
}

// ---------------------------------------------------------------- addresses

uint32_t snmpTargetAddrCreate(const char *name, uint32_t length, snmpTargetAddrT **out)
{
    if (name == nullptr || out == nullptr)
        return SNMP_V3_GEN_ERR;
    if (length < 1 || length > SNMP_V3_NAME_MAX)
        return SNMP_V3_WRONG_LENGTH;
    if (snmpTargetAddrFind(name, length) != nullptr)
        return SNMP_V3_INCONSISTENT_VALUE;
    auto *target = reinterpret_cast<snmpTargetAddrT *>(snmpV3RowNew(&addresses_f));
    if (target == nullptr)
        return SNMP_V3_GEN_ERR;
    target->row.status = SNMP_ROW_NOT_READY;
    snmpV3IndexAppendOctets(&target->row, name, length, false);
    snmpV3NameCopy(target->name, name, length);
    snmpV3RowInsert(&addresses_f, &target->row);
    *out = target;
    return SNMP_V3_OK;
}

snmpTargetAddrT *snmpTargetAddrFind(const char *name, uint32_t length)
{
    if (name == nullptr)
        return nullptr;
    const nameKeyT key{name, length};
    return addr_f(snmpV3RowFind(&addresses_f, addrMatch_f, &key));
}

uint32_t snmpTargetAddrDelete(const char *name, uint32_t length)
{
    if (name == nullptr)
        return SNMP_V3_GEN_ERR;
    snmpTargetAddrT *target = snmpTargetAddrFind(name, length);
    if (target == nullptr)
        return SNMP_V3_INCONSISTENT_VALUE;
    snmpV3RowFree(&addresses_f, &target->row);
    return SNMP_V3_OK;
}

uint32_t snmpTargetAddrTDomainSet(snmpTargetAddrT *target, uint32_t domain)
{
    if (!addrValid_f(target))
        return SNMP_V3_GEN_ERR;
    if (domain != 0)
        return SNMP_V3_BAD_VALUE;
    if (target->row.status == SNMP_ROW_ACTIVE)
        return SNMP_V3_INCONSISTENT_VALUE;
    target->tDomain = 0;
    return SNMP_V3_OK;
}

uint32_t snmpTargetAddrTAddressSet(snmpTargetAddrT *target, const uint8_t *octets, uint32_t length)
{
    if (!addrValid_f(target) || octets == nullptr)
        return SNMP_V3_GEN_ERR;
    if (length != sizeof target->tAddress)
        return SNMP_V3_BAD_VALUE;
    if (target->row.status == SNMP_ROW_ACTIVE)
        return SNMP_V3_INCONSISTENT_VALUE;
    std::memcpy(target->tAddress, octets, sizeof target->tAddress);
    target->tAddressLength = sizeof target->tAddress;
    if (target->paramsName[0] != '\0')
        readyMark_f(&target->row);
    return SNMP_V3_OK;
}

uint32_t snmpTargetAddrParamsSet(snmpTargetAddrT *target, const char *name, uint32_t length)
{
    if (!addrValid_f(target))
        return SNMP_V3_GEN_ERR;
    if (const uint32_t status = nameCheck_f(name, length); status != SNMP_V3_OK)
        return status;
    snmpV3NameCopy(target->paramsName, name, length);
    if (target->tAddressLength != 0)
        readyMark_f(&target->row);
    return SNMP_V3_OK;
}

uint32_t snmpTargetAddrStatusSet(snmpTargetAddrT *target, uint32_t status)
{
    if (!addrValid_f(target) || target->tAddressLength == 0 || target->paramsName[0] == '\0')
        return SNMP_V3_INCONSISTENT_VALUE;
    return snmpV3RowStatusSet(&target->row, status);
}

snmpTargetAddrT *snmpTargetAddrFirst()
{
    return addr_f(snmpV3RowFirst(&addresses_f));
}

uint32_t snmpTargetAddrCount()
{
    return snmpV3RowCount(&addresses_f);
}

snmpTargetAddrT *snmpTargetAddrNextByIndex(const uint32_t *oid, uint32_t length)
{
    return addr_f(snmpV3RowNextByIndex(&addresses_f, oid, length));
}

snmpTargetAddrT *snmpTargetAddrNextByName(const char *name, uint32_t length)
{
    snmpTargetAddrT *target = snmpTargetAddrFind(name, length);
    return target == nullptr ? nullptr : addr_f(snmpV3RowAfter(&addresses_f, &target->row));
}

uint32_t snmpTargetAddrIpGet(const snmpTargetAddrT *target)
{
    const uint8_t *a = target->tAddress;
    return uint32_t{a[0]} << 24 | uint32_t{a[1]} << 16 | uint32_t{a[2]} << 8 | a[3];
}

uint32_t snmpTargetAddrPortGet(const snmpTargetAddrT *target)
{
    return uint32_t{target->tAddress[4]} << 8 | target->tAddress[5];
}

// ---------------------------------------------------------------- parameters

uint32_t snmpTargetParamsCreate(const char *name, uint32_t length, snmpTargetParamsT **out)
{
    if (name == nullptr || out == nullptr)
        return SNMP_V3_GEN_ERR;
    if (length < 1 || length > SNMP_V3_NAME_MAX)
        return SNMP_V3_WRONG_LENGTH;
    if (snmpTargetParamsFind(name, length) != nullptr)
        return SNMP_V3_INCONSISTENT_VALUE;
    auto *params = reinterpret_cast<snmpTargetParamsT *>(snmpV3RowNew(&params_f));
    if (params == nullptr)
        return SNMP_V3_GEN_ERR;
    params->row.status = SNMP_ROW_NOT_READY;
    snmpV3IndexAppendOctets(&params->row, name, length, false);
    snmpV3NameCopy(params->name, name, length);
    params->mpModel = SNMP_MP_MODEL_V3;
    params->securityModel = SNMP_SECURITY_MODEL_USM;
    params->securityLevel = SNMP_LEVEL_NO_AUTH;
    snmpV3RowInsert(&params_f, &params->row);
    *out = params;
    return SNMP_V3_OK;
}

snmpTargetParamsT *snmpTargetParamsFind(const char *name, uint32_t length)
{
    if (name == nullptr)
        return nullptr;
    const nameKeyT key{name, length};
    return paramsRow_f(snmpV3RowFind(&params_f, paramsMatch_f, &key));
}

uint32_t snmpTargetParamsDelete(const char *name, uint32_t length)
{
    if (name == nullptr)
        return SNMP_V3_GEN_ERR;
    snmpTargetParamsT *params = snmpTargetParamsFind(name, length);
    if (params == nullptr)
        return SNMP_V3_INCONSISTENT_VALUE;
    snmpV3RowFree(&params_f, &params->row);
    return SNMP_V3_OK;
}

uint32_t snmpTargetParamsMpModelSet(snmpTargetParamsT *params, uint32_t model)
{
    if (!paramsValid_f(params))
        return SNMP_V3_GEN_ERR;
    return params->row.status == SNMP_ROW_ACTIVE || model != SNMP_MP_MODEL_V3 ? SNMP_V3_INCONSISTENT_VALUE
                                                                              : SNMP_V3_OK;
}

uint32_t snmpTargetParamsSecurityModelSet(snmpTargetParamsT *params, uint32_t model)
{
    if (!paramsValid_f(params))
        return SNMP_V3_GEN_ERR;
    return params->row.status == SNMP_ROW_ACTIVE || model != SNMP_SECURITY_MODEL_USM ? SNMP_V3_INCONSISTENT_VALUE
                                                                                     : SNMP_V3_OK;
}

uint32_t snmpTargetParamsSecurityNameSet(snmpTargetParamsT *params, const char *name, uint32_t length)
{
    if (!paramsValid_f(params))
        return SNMP_V3_GEN_ERR;
    if (params->row.status == SNMP_ROW_ACTIVE)
        return SNMP_V3_INCONSISTENT_VALUE;
    if (const uint32_t status = nameCheck_f(name, length); status != SNMP_V3_OK)
        return status;
    snmpV3NameCopy(params->securityName, name, length);
    readyMark_f(&params->row);
    return SNMP_V3_OK;
}

uint32_t snmpTargetParamsSecurityLevelSet(snmpTargetParamsT *params, uint32_t level)
{
    if (!paramsValid_f(params))
        return SNMP_V3_GEN_ERR;
    if (params->row.status == SNMP_ROW_ACTIVE || level < SNMP_LEVEL_NO_AUTH || level > SNMP_LEVEL_AUTH_PRIV)
        return SNMP_V3_INCONSISTENT_VALUE;
    params->securityLevel = level;
    return SNMP_V3_OK;
}

uint32_t snmpTargetParamsStatusSet(snmpTargetParamsT *params, uint32_t status)
{
    if (!paramsValid_f(params) || params->securityName[0] == '\0')
        return SNMP_V3_INCONSISTENT_VALUE;
    return snmpV3RowStatusSet(&params->row, status);
}

snmpTargetParamsT *snmpTargetParamsFirst()
{
    return paramsRow_f(snmpV3RowFirst(&params_f));
}

uint32_t snmpTargetParamsCount()
{
    return snmpV3RowCount(&params_f);
}

snmpTargetParamsT *snmpTargetParamsNextByIndex(const uint32_t *oid, uint32_t length)
{
    return paramsRow_f(snmpV3RowNextByIndex(&params_f, oid, length));
}

snmpTargetParamsT *snmpTargetParamsNextByName(const char *name, uint32_t length)
{
    snmpTargetParamsT *params = snmpTargetParamsFind(name, length);
    return params == nullptr ? nullptr : paramsRow_f(snmpV3RowAfter(&params_f, &params->row));
}

uint32_t snmpTargetSpinLockGet()
{
    return targetSpinLock_f;
}

void snmpTargetSpinLockIncrement()
{
    targetSpinLock_f = snmpV3SpinLockStep(targetSpinLock_f);
}
