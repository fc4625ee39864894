// The access table and the selection of the entry that governs a request.
#include "snmp_vacm_int.h"

namespace {

snmpV3TableT access_f{};

vacmAccessT *entry_f(snmpV3RowT *row)
{
    return reinterpret_cast<vacmAccessT *>(row);
}

// A group holds at most one entry per security level, whatever its prefix.
bool keyMatch_f(const snmpV3RowT *row, const void *key)
{
    const vacmAccessT *entry = reinterpret_cast<const vacmAccessT *>(row);
    const auto *k = static_cast<const vacmAccessKeyT *>(key);
    return snmpV3NameEqual(entry->groupName, k->groupName, k->groupNameLength) &&
           entry->securityLevel == k->securityLevel;
}

struct nameKeyT {
    const char *name;
    uint32_t length;
};

bool groupMatch_f(const snmpV3RowT *row, const void *key)
{
    const auto *k = static_cast<const nameKeyT *>(key);
    return snmpV3NameEqual(reinterpret_cast<const vacmAccessT *>(row)->groupName, k->name, k->length);
}

uint32_t viewNameSet_f(vacmAccessT *access, char (&field)[SNMP_V3_NAME_MAX + 1], const char *name, uint32_t length)
{
    if (access == nullptr || !snmpV3RowValid(&access->row, VACM_ACCESS_TAG))
        return SNMP_V3_GEN_ERR;
    if ((name == nullptr && length != 0) || length > SNMP_V3_NAME_MAX || snmpV3NamePrintable(name, length) == 0)
        return SNMP_V3_BAD_VALUE;
    snmpV3NameCopy(field, name, length);
    return SNMP_V3_OK;
}

}  // namespace

void vacmAccessTableInit()
{
    snmpV3TableCreate(&access_f, sizeof(vacmAccessT), VACM_ACCESS_TAG);
}

snmpV3TableT *vacmAccessTable()
{
    return &access_f;
}

uint32_t vacmAccessCreate(const vacmAccessKeyT *key, vacmAccessT **out)
{
    if (key == nullptr || out == nullptr || key->groupName == nullptr ||
        (key->contextPrefix == nullptr && key->contextPrefixLength != 0))
        return SNMP_V3_GEN_ERR;
    if (key->groupNameLength < 1 || key->groupNameLength > SNMP_V3_NAME_MAX ||
        key->contextPrefixLength > SNMP_V3_CONTEXT_MAX)
        return SNMP_V3_WRONG_LENGTH;
    // The group name is written bare on its ADD SNMP GROUP line, as the
    // view names are.
    if (snmpV3NamePrintable(key->groupName, key->groupNameLength) == 0)
        return SNMP_V3_BAD_VALUE;
    if (key->securityModel != SNMP_SECURITY_MODEL_USM || key->securityLevel < SNMP_LEVEL_NO_AUTH ||
        key->securityLevel > SNMP_LEVEL_AUTH_PRIV || vacmAccessFind(key) != nullptr)
        return SNMP_V3_INCONSISTENT_VALUE;
    vacmAccessT *access = entry_f(snmpV3RowNew(&access_f));
    if (access == nullptr)
        return SNMP_V3_GEN_ERR;
    snmpV3NameCopy(access->groupName, key->groupName, key->groupNameLength);
    if (key->contextPrefixLength > 0)
        std::memcpy(access->contextPrefix, key->contextPrefix, key->contextPrefixLength);
    access->contextPrefixLength = key->contextPrefixLength;
    access->securityModel = key->securityModel;
    access->securityLevel = key->securityLevel;
    access->contextMatch = VACM_CONTEXT_EXACT;
    access->row.status = SNMP_ROW_NOT_IN_SERVICE;
    snmpV3IndexAppendOctets(&access->row, key->groupName, key->groupNameLength, true);
    snmpV3IndexAppendOctets(&access->row, key->contextPrefix, key->contextPrefixLength, true);
    snmpV3IndexAppend(&access->row, key->securityModel);
    snmpV3IndexAppend(&access->row, key->securityLevel);
    snmpV3RowInsert(&access_f, &access->row);
    *out = access;
    return SNMP_V3_OK;
}

vacmAccessT *vacmAccessFind(const vacmAccessKeyT *key)
{
    if (key == nullptr || key->groupName == nullptr)
        return nullptr;
    return entry_f(snmpV3RowFind(&access_f, keyMatch_f, key));
}

uint32_t vacmAccessDelete(const vacmAccessKeyT *key)
{
    if (key == nullptr)
        return SNMP_V3_GEN_ERR;
    vacmAccessT *access = vacmAccessFind(key);
    if (access == nullptr)
        return SNMP_V3_INCONSISTENT_VALUE;
    snmpV3RowFree(&access_f, &access->row);
    return SNMP_V3_OK;
}

uint32_t vacmAccessStatusSet(vacmAccessT *access, uint32_t status)
{
    if (access == nullptr || !snmpV3RowValid(&access->row, VACM_ACCESS_TAG))
        return SNMP_V3_GEN_ERR;
    return snmpV3RowStatusSet(&access->row, status);
}

uint32_t vacmAccessReadViewSet(vacmAccessT *access, const char *name, uint32_t length)
{
    return access == nullptr ? SNMP_V3_GEN_ERR : viewNameSet_f(access, access->readView, name, length);
}

uint32_t vacmAccessWriteViewSet(vacmAccessT *access, const char *name, uint32_t length)
{
    return access == nullptr ? SNMP_V3_GEN_ERR : viewNameSet_f(access, access->writeView, name, length);
}

uint32_t vacmAccessNotifyViewSet(vacmAccessT *access, const char *name, uint32_t length)
{
    return access == nullptr ? SNMP_V3_GEN_ERR : viewNameSet_f(access, access->notifyView, name, length);
}

vacmAccessT *vacmAccessFirst()
{
    return entry_f(snmpV3RowFirst(&access_f));
}

uint32_t vacmAccessCount()
{
    return snmpV3RowCount(&access_f);
}

vacmAccessT *vacmAccessNextByIndex(const uint32_t *oid, uint32_t length)
{
    return entry_f(snmpV3RowNextByIndex(&access_f, oid, length));
}

vacmAccessT *vacmAccessNextByKey(const vacmAccessKeyT *key)
{
    vacmAccessT *access = vacmAccessFind(key);
    return access == nullptr ? nullptr : entry_f(snmpV3RowAfter(&access_f, &access->row));
}

vacmAccessT *vacmGroupFirstByName(const char *groupName, uint32_t length)
{
    if (groupName == nullptr || length < 1 || length > SNMP_V3_NAME_MAX)
        return nullptr;
    const nameKeyT key{groupName, length};
    return entry_f(snmpV3RowFind(&access_f, groupMatch_f, &key));
}

vacmAccessT *vacmGroupNextByName(const char *groupName, uint32_t length)
{
    vacmAccessT *access = vacmGroupFirstByName(groupName, length);
    while (access != nullptr && snmpV3NameEqual(access->groupName, groupName, length))
        access = entry_f(snmpV3RowAfter(&access_f, &access->row));
    return access;
}

const vacmAccessT *vacmAccessSelect(const char *groupName, uint32_t length, uint32_t level)
{
    if (groupName == nullptr || length > SNMP_V3_NAME_MAX || snmpV3RowFirst(&access_f) == nullptr)
        return nullptr;
    // A group has one entry per level, so an exact level is the answer;
    // else the highest level below, the later entry in index order on a tie.
    const vacmAccessT *best = nullptr;
    utlListIterT at{};
    if (utlListIterInit(&at, access_f.list) != 0)
        return nullptr;
    while (const auto *access = reinterpret_cast<const vacmAccessT *>(utlListIterNext(&at))) {
        if (access->row.status != SNMP_ROW_ACTIVE || !snmpV3NameEqual(access->groupName, groupName, length) ||
            access->securityLevel > level)
            continue;
        if (access->securityLevel == level)
            return access;
        if (best == nullptr || access->securityLevel >= best->securityLevel)
            best = access;
    }
    return best;
}
