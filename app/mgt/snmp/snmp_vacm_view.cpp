// The view tree family table and the view check.
#include "snmp_vacm_int.h"

namespace {

snmpV3TableT views_f{};
uint32_t viewSpinLock_f = 0;

bool keyValid_f(const vacmViewKeyT *key)
{
    return key->viewName != nullptr && key->viewNameLength >= 1 && key->viewNameLength <= SNMP_V3_NAME_MAX &&
           key->subtree != nullptr && key->subtreeLength >= 1 && key->subtreeLength <= SNMP_V3_SUBTREE_MAX;
}

bool keyMatch_f(const snmpV3RowT *row, const void *key)
{
    const auto *family = reinterpret_cast<const vacmViewTreeFamilyT *>(row);
    const auto *k = static_cast<const vacmViewKeyT *>(key);
    return snmpV3NameEqual(family->viewName, k->viewName, k->viewNameLength) &&
           snmpOidEqual(&family->subtree, k->subtree, k->subtreeLength) != 0;
}

struct nameKeyT {
    const char *name;
    uint32_t length;
};

bool nameMatch_f(const snmpV3RowT *row, const void *key)
{
    const auto *k = static_cast<const nameKeyT *>(key);
    return snmpV3NameEqual(reinterpret_cast<const vacmViewTreeFamilyT *>(row)->viewName, k->name, k->length);
}

vacmViewTreeFamilyT *family_f(snmpV3RowT *row)
{
    return reinterpret_cast<vacmViewTreeFamilyT *>(row);
}

// True when the family's subtree is a prefix of the OID (or the OID itself).
bool covers_f(const vacmViewTreeFamilyT *family, const uint32_t *oid, uint32_t length)
{
    if (family->subtree.count > length)
        return false;
    for (uint32_t i = 0; i < family->subtree.count; i++) {
        if (family->subtree.subIds[i] != oid[i])
            return false;
    }
    return true;
}

}  // namespace

void vacmViewTableInit()
{
    snmpV3TableCreate(&views_f, sizeof(vacmViewTreeFamilyT), VACM_VIEW_TAG);
    viewSpinLock_f = snmpV3SpinLockSeed();
}

snmpV3TableT *vacmViewTable()
{
    return &views_f;
}

uint32_t vacmViewTreeFamilyCreate(const vacmViewKeyT *key, vacmViewTreeFamilyT **out)
{
    if (key == nullptr || out == nullptr)
        return SNMP_V3_GEN_ERR;
    if (!keyValid_f(key))
        return SNMP_V3_WRONG_LENGTH;
    // The configuration writes the name bare on its ADD SNMP VIEW line: a
    // blank or a control character would not read back as this name.
    if (snmpV3NamePrintable(key->viewName, key->viewNameLength) == 0)
        return SNMP_V3_BAD_VALUE;
    if (vacmViewTreeFamilyFind(key) != nullptr)
        return SNMP_V3_INCONSISTENT_VALUE;
    auto *family = family_f(snmpV3RowNew(&views_f));
    if (family == nullptr)
        return SNMP_V3_GEN_ERR;
    snmpV3NameCopy(family->viewName, key->viewName, key->viewNameLength);
    snmpOidSet(&family->subtree, key->subtree, key->subtreeLength);
    family->type = VACM_VIEW_INCLUDED;
    family->row.status = SNMP_ROW_NOT_IN_SERVICE;
    snmpV3IndexAppendOctets(&family->row, key->viewName, key->viewNameLength, true);
    snmpV3IndexAppend(&family->row, key->subtreeLength);
    for (uint32_t i = 0; i < key->subtreeLength; i++)
        snmpV3IndexAppend(&family->row, key->subtree[i]);
    snmpV3RowInsert(&views_f, &family->row);
    *out = family;
    return SNMP_V3_OK;
}

vacmViewTreeFamilyT *vacmViewTreeFamilyFind(const vacmViewKeyT *key)
{
    if (key == nullptr || !keyValid_f(key))
        return nullptr;
    return family_f(snmpV3RowFind(&views_f, keyMatch_f, key));
}

uint32_t vacmViewTreeFamilyDelete(const vacmViewKeyT *key)
{
    if (key == nullptr)
        return SNMP_V3_GEN_ERR;
    vacmViewTreeFamilyT *family = vacmViewTreeFamilyFind(key);
    if (family == nullptr)
        return SNMP_V3_INCONSISTENT_VALUE;
    snmpV3RowFree(&views_f, &family->row);
    return SNMP_V3_OK;
}

uint32_t vacmViewDelete(const char *viewName, uint32_t length)
{
    if (viewName == nullptr)
        return SNMP_V3_GEN_ERR;
    if (length > SNMP_V3_NAME_MAX)
        return SNMP_V3_WRONG_LENGTH;
    const nameKeyT key{viewName, length};
    while (snmpV3RowT *row = snmpV3RowFind(&views_f, nameMatch_f, &key))
        snmpV3RowFree(&views_f, row);
    return SNMP_V3_OK;
}

uint32_t vacmViewTreeFamilyStatusSet(vacmViewTreeFamilyT *family, uint32_t status)
{
    if (family == nullptr || !snmpV3RowValid(&family->row, VACM_VIEW_TAG))
        return SNMP_V3_INCONSISTENT_VALUE;
    return snmpV3RowStatusSet(&family->row, status);
}

uint32_t vacmViewTreeFamilyTypeSet(vacmViewTreeFamilyT *family, uint32_t type)
{
    if (family == nullptr || !snmpV3RowValid(&family->row, VACM_VIEW_TAG))
        return SNMP_V3_INCONSISTENT_VALUE;
    if (type != VACM_VIEW_INCLUDED && type != VACM_VIEW_EXCLUDED)
        return SNMP_V3_INCONSISTENT_VALUE;
    family->type = type;
    return SNMP_V3_OK;
}

vacmViewTreeFamilyT *vacmViewTreeFamilyFirst()
{
    return family_f(snmpV3RowFirst(&views_f));
}

uint32_t vacmViewTreeFamilyCount()
{
    return snmpV3RowCount(&views_f);
}

vacmViewTreeFamilyT *vacmViewTreeFamilyNextByIndex(const uint32_t *oid, uint32_t length)
{
    return family_f(snmpV3RowNextByIndex(&views_f, oid, length));
}

vacmViewTreeFamilyT *vacmViewTreeFamilyNextByKey(const vacmViewKeyT *key)
{
    vacmViewTreeFamilyT *family = vacmViewTreeFamilyFind(key);
    return family == nullptr ? nullptr : family_f(snmpV3RowAfter(&views_f, &family->row));
}

vacmViewTreeFamilyT *vacmViewFirstByName(const char *viewName, uint32_t length)
{
    if (viewName == nullptr || length > SNMP_V3_NAME_MAX)
        return nullptr;
    const nameKeyT key{viewName, length};
    return family_f(snmpV3RowFind(&views_f, nameMatch_f, &key));
}

vacmViewTreeFamilyT *vacmViewNextByName(const char *viewName, uint32_t length)
{
    vacmViewTreeFamilyT *family = vacmViewFirstByName(viewName, length);
    while (family != nullptr && snmpV3NameEqual(family->viewName, viewName, length))
        family = family_f(snmpV3RowAfter(&views_f, &family->row));
    return family;
}

const vacmViewTreeFamilyT *vacmViewCheck(const char *viewName, const uint32_t *oid, uint32_t length)
{
    if (viewName == nullptr || oid == nullptr)
        return nullptr;
    const auto nameLength = static_cast<uint32_t>(std::strlen(viewName));
    if (nameLength > SNMP_V3_NAME_MAX)
        return nullptr;
    const vacmViewTreeFamilyT *best = nullptr;
    for (snmpV3RowT *row = snmpV3RowFirst(&views_f); row != nullptr; row = snmpV3RowAfter(&views_f, row)) {
        const vacmViewTreeFamilyT *family = family_f(row);
        if (row->status != SNMP_ROW_ACTIVE || !snmpV3NameEqual(family->viewName, viewName, nameLength) ||
            !covers_f(family, oid, length))
            continue;
        if (family->subtree.count == length)
            return family;
        if (best == nullptr || family->subtree.count > best->subtree.count)
            best = family;
    }
    return best;
}

uint32_t vacmViewIncludes(const char *viewName, const uint32_t *oid, uint32_t length)
{
    const vacmViewTreeFamilyT *family = vacmViewCheck(viewName, oid, length);
    return family != nullptr && family->type == VACM_VIEW_INCLUDED ? 1 : 0;
}

uint32_t vacmViewSpinLockGet()
{
    return viewSpinLock_f;
}

void vacmViewSpinLockIncrement()
{
    viewSpinLock_f = snmpV3SpinLockStep(viewSpinLock_f);
}
