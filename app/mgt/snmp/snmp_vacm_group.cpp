// The security-to-group table, the VACM tables as a whole, and the lookup
// of a user's access entry.
#include "snmp_vacm_int.h"

namespace {

snmpV3TableT groups_f{};

vacmSecurityToGroupT *entry_f(snmpV3RowT *row)
{
    return reinterpret_cast<vacmSecurityToGroupT *>(row);
}

bool keyMatch_f(const snmpV3RowT *row, const void *key)
{
    const auto *entry = reinterpret_cast<const vacmSecurityToGroupT *>(row);
    const auto *k = static_cast<const vacmSecurityToGroupKeyT *>(key);
    return entry->securityModel == k->securityModel &&
           snmpV3NameEqual(entry->securityName, k->securityName, k->securityNameLength);
}

bool valid_f(const vacmSecurityToGroupT *entry)
{
    return entry != nullptr && snmpV3RowValid(&entry->row, VACM_STG_TAG);
}

}  // namespace

void vacmSecurityToGroupTableInit()
{
    snmpV3TableCreate(&groups_f, sizeof(vacmSecurityToGroupT), VACM_STG_TAG);
}

snmpV3TableT *vacmSecurityToGroupTable()
{
    return &groups_f;
}

void vacmInit()
{
    vacmViewTableInit();
    vacmAccessTableInit();
    vacmSecurityToGroupTableInit();
}

uint32_t vacmTablesAge(uint32_t seconds)
{
    const uint32_t views = snmpV3TableAge(vacmViewTable(), seconds);
    const uint32_t access = snmpV3TableAge(vacmAccessTable(), seconds);
    const uint32_t groups = snmpV3TableAge(&groups_f, seconds);
    return views | access | groups;
}

void vacmTablesPurge()
{
    snmpV3TablePurge(vacmViewTable());
    snmpV3TablePurge(vacmAccessTable());
    snmpV3TablePurge(&groups_f);
}

uint32_t vacmSecurityToGroupCreate(const vacmSecurityToGroupKeyT *key, vacmSecurityToGroupT **out)
{
    if (key == nullptr || out == nullptr || key->securityName == nullptr)
        return SNMP_V3_GEN_ERR;
    if (key->securityModel != SNMP_SECURITY_MODEL_USM)
        return SNMP_V3_INCONSISTENT_VALUE;
    if (key->securityNameLength < 1 || key->securityNameLength > SNMP_V3_NAME_MAX)
        return SNMP_V3_WRONG_LENGTH;
    if (vacmSecurityToGroupFind(key) != nullptr)
        return SNMP_V3_INCONSISTENT_VALUE;
    vacmSecurityToGroupT *entry = entry_f(snmpV3RowNew(&groups_f));
    if (entry == nullptr)
        return SNMP_V3_GEN_ERR;
    entry->securityModel = key->securityModel;
    snmpV3NameCopy(entry->securityName, key->securityName, key->securityNameLength);
    entry->row.status = SNMP_ROW_NOT_READY;
    snmpV3IndexAppend(&entry->row, key->securityModel);
    snmpV3IndexAppendOctets(&entry->row, key->securityName, key->securityNameLength, true);
    snmpV3RowInsert(&groups_f, &entry->row);
    *out = entry;
    return SNMP_V3_OK;
}

vacmSecurityToGroupT *vacmSecurityToGroupFind(const vacmSecurityToGroupKeyT *key)
{
    if (key == nullptr || key->securityName == nullptr)
        return nullptr;
    return entry_f(snmpV3RowFind(&groups_f, keyMatch_f, key));
}

uint32_t vacmSecurityToGroupDelete(const vacmSecurityToGroupKeyT *key)
{
    if (key == nullptr)
        return SNMP_V3_GEN_ERR;
    vacmSecurityToGroupT *entry = vacmSecurityToGroupFind(key);
    if (entry == nullptr)
        return SNMP_V3_INCONSISTENT_VALUE;
    snmpV3RowFree(&groups_f, &entry->row);
    return SNMP_V3_OK;
}

uint32_t vacmSecurityToGroupGroupNameSet(vacmSecurityToGroupT *entry, const char *name, uint32_t length)
{
    if (!valid_f(entry) || name == nullptr)
        return SNMP_V3_GEN_ERR;
    if (length < 1 || length > SNMP_V3_NAME_MAX)
        return SNMP_V3_WRONG_LENGTH;
    if (snmpV3NamePrintable(name, length) == 0)
        return SNMP_V3_BAD_VALUE;
    snmpV3NameCopy(entry->groupName, name, length);
    if (entry->row.status == SNMP_ROW_NOT_READY)
        entry->row.status = SNMP_ROW_NOT_IN_SERVICE;
    return SNMP_V3_OK;
}

uint32_t vacmSecurityToGroupStatusSet(vacmSecurityToGroupT *entry, uint32_t status)
{
    if (!valid_f(entry) || entry->groupName[0] == '\0')
        return SNMP_V3_INCONSISTENT_VALUE;
    return snmpV3RowStatusSet(&entry->row, status);
}

vacmSecurityToGroupT *vacmSecurityToGroupFirst()
{
    return entry_f(snmpV3RowFirst(&groups_f));
}

uint32_t vacmSecurityToGroupCount()
{
    return snmpV3RowCount(&groups_f);
}

vacmSecurityToGroupT *vacmSecurityToGroupNextByIndex(const uint32_t *oid, uint32_t length)
{
    return entry_f(snmpV3RowNextByIndex(&groups_f, oid, length));
}

vacmSecurityToGroupT *vacmSecurityToGroupNextByKey(const vacmSecurityToGroupKeyT *key)
{
    vacmSecurityToGroupT *entry = vacmSecurityToGroupFind(key);
    return entry == nullptr ? nullptr : entry_f(snmpV3RowAfter(&groups_f, &entry->row));
}

const vacmAccessT *vacmAccessForUser(const char *securityName, uint32_t length, uint32_t level)
{
    const vacmSecurityToGroupKeyT key{SNMP_SECURITY_MODEL_USM, securityName, length};
    const vacmSecurityToGroupT *entry = vacmSecurityToGroupFind(&key);
    if (entry == nullptr || entry->row.status != SNMP_ROW_ACTIVE)
        return nullptr;
    return vacmAccessSelect(entry->groupName, static_cast<uint32_t>(std::strlen(entry->groupName)), level);
}
