// The row machinery of the SNMPv3 tables: index-ordered lists, free lists,
// lookups, status changes and aging.
#include <cstring>

#include "snmp_v3tab_int.h"
#include "utlrandom.h"

namespace {

uint32_t indexOrder_f(uintptr_t key, uintptr_t item)
{
    const auto *a = reinterpret_cast<const snmpV3RowT *>(key);
    const auto *b = reinterpret_cast<const snmpV3RowT *>(item);
    switch (snmpOidCompare(a->index, a->indexLength, b->index, b->indexLength)) {
    case SNMP_OID_LARGER:
        return UTL_LIST_ORDER_AFTER;
    case SNMP_OID_EQUAL:
        return UTL_LIST_ORDER_EQUAL;
    default:
        return UTL_LIST_ORDER_BEFORE;
    }
}

// A table the agent's start has not made yet holds no rows.
bool walkable_f(const snmpV3TableT *table)
{
    return table->list != nullptr && utlListStateGet(table->list) != UTL_LIST_STATE_INVALID;
}

}  // namespace

void snmpV3TableCreate(snmpV3TableT *table, uint32_t unitSize, uint32_t tag)
{
    if (walkable_f(table)) {
        snmpV3TablePurge(table);
        utlListDestroy(table->list);
    }
    table->list = utlListCreate(UTL_LIST_SORTED, nullptr, indexOrder_f);
    utlFreeListCreateBounded(&table->pool, unitSize);
    table->tag = tag;
    table->rowSize = unitSize;
}

snmpV3RowT *snmpV3RowNew(snmpV3TableT *table)
{
    auto *row = static_cast<snmpV3RowT *>(utlFreeListGetZeroed(&table->pool));
    if (row == nullptr)
        return nullptr;
    row->tag = table->tag;
    row->storageType = SNMP_STORAGE_VOLATILE;
    row->age = SNMP_V3_ROW_LIFE;
    return row;
}

void snmpV3RowInsert(snmpV3TableT *table, snmpV3RowT *row)
{
    utlListAdd(table->list, reinterpret_cast<uintptr_t>(row));
    snmpAgingTimerStart();
}

void snmpV3RowFree(snmpV3TableT *table, snmpV3RowT *row)
{
    utlListFindRemove(table->list, reinterpret_cast<uintptr_t>(row));
    std::memset(row, 0, table->rowSize);
    utlFreeListPut(&table->pool, row);
}

snmpV3RowT *snmpV3RowFind(const snmpV3TableT *table, snmpV3RowMatchFnT match, const void *key)
{
    utlListIterT at{};
    if (!walkable_f(table) || utlListIterInit(&at, table->list) != 0)
        return nullptr;
    while (auto *row = reinterpret_cast<snmpV3RowT *>(utlListIterNext(&at))) {
        if (match(row, key))
            return row;
    }
    return nullptr;
}

snmpV3RowT *snmpV3RowFirst(const snmpV3TableT *table)
{
    utlListIterT at{};
    if (!walkable_f(table) || utlListIterInit(&at, table->list) != 0)
        return nullptr;
    return reinterpret_cast<snmpV3RowT *>(utlListIterNext(&at));
}

uint32_t snmpV3RowCount(const snmpV3TableT *table)
{
    return walkable_f(table) ? utlListCountGet(table->list) : 0;
}

snmpV3RowT *snmpV3RowAfter(const snmpV3TableT *table, const snmpV3RowT *row)
{
    utlListIterT at{};
    if (row == nullptr || !walkable_f(table) || utlListIterInit(&at, table->list) != 0)
        return nullptr;
    while (const auto *candidate = reinterpret_cast<const snmpV3RowT *>(utlListIterNext(&at))) {
        if (candidate == row)
            return reinterpret_cast<snmpV3RowT *>(utlListIterNext(&at));
    }
    return nullptr;
}

snmpV3RowT *snmpV3RowNextByIndex(const snmpV3TableT *table, const uint32_t *oid, uint32_t length)
{
    utlListIterT at{};
    if (oid == nullptr || !walkable_f(table) || utlListIterInit(&at, table->list) != 0)
        return nullptr;
    while (auto *row = reinterpret_cast<snmpV3RowT *>(utlListIterNext(&at))) {
        if (snmpOidCompare(row->index, row->indexLength, oid, length) == SNMP_OID_LARGER)
            return row;
    }
    return nullptr;
}

uint32_t snmpV3TableAge(snmpV3TableT *table, uint32_t seconds)
{
    uint32_t remain = 0;
    snmpV3RowT *row = snmpV3RowFirst(table);
    while (row != nullptr) {
        snmpV3RowT *next = snmpV3RowAfter(table, row);
        if (row->status != SNMP_ROW_ACTIVE) {
            if (row->age <= seconds) {
                snmpV3RowFree(table, row);
            } else {
                row->age -= seconds;
                remain = 1;
            }
        }
        row = next;
    }
    return remain;
}

void snmpV3TablePurge(snmpV3TableT *table)
{
    if (!walkable_f(table))
        return;
    while (auto *row = reinterpret_cast<snmpV3RowT *>(utlListRemoveFirst(table->list))) {
        std::memset(row, 0, table->rowSize);
        utlFreeListPut(&table->pool, row);
    }
}

uint32_t snmpV3RowStatusSet(snmpV3RowT *row, uint32_t status)
{
    if (status == SNMP_ROW_ACTIVE) {
        row->status = status;
        row->age = SNMP_V3_ROW_LIFE;
        return SNMP_V3_OK;
    }
    if (status == SNMP_ROW_NOT_IN_SERVICE) {
        row->status = status;
        snmpAgingTimerStart();
        return SNMP_V3_OK;
    }
    return SNMP_V3_INCONSISTENT_VALUE;
}

bool snmpV3IndexAppendOctets(snmpV3RowT *row, const void *octets, uint32_t length, bool withLength)
{
    const uint32_t need = length + (withLength ? 1 : 0);
    if (row->indexLength + need > SNMP_V3_INDEX_MAX)
        return false;
    if (withLength)
        row->index[row->indexLength++] = length;
    const auto *bytes = static_cast<const uint8_t *>(octets);
    for (uint32_t i = 0; i < length; i++)
        row->index[row->indexLength++] = bytes[i];
    return true;
}

bool snmpV3IndexAppend(snmpV3RowT *row, uint32_t subId)
{
    if (row->indexLength >= SNMP_V3_INDEX_MAX)
        return false;
    row->index[row->indexLength++] = subId;
    return true;
}

void snmpV3NameCopy(char (&field)[SNMP_V3_NAME_MAX + 1], const char *name, uint32_t length)
{
    const uint32_t n = length > SNMP_V3_NAME_MAX ? SNMP_V3_NAME_MAX : length;
    if (n > 0)
        std::memcpy(field, name, n);
    field[n] = '\0';
}

bool snmpV3NameEqual(const char *field, const char *name, uint32_t length)
{
    return length <= SNMP_V3_NAME_MAX && std::strlen(field) == length &&
           (length == 0 || std::memcmp(field, name, length) == 0);
}

uint32_t snmpV3NamePrintable(const char *name, uint32_t length)
{
    for (uint32_t i = 0; i < length; i++) {
        const auto c = static_cast<uint8_t>(name[i]);
        if (c < 0x21 || c > 0x7E)
            return 0;
    }
    return 1;
}

const char *snmpV3LevelName(uint32_t level)
{
    switch (level) {
    case SNMP_LEVEL_NO_AUTH:
        return "noAuthNoPriv";
    case SNMP_LEVEL_AUTH_NO_PRIV:
        return "authNoPriv";
    case SNMP_LEVEL_AUTH_PRIV:
        return "authPriv";
    default:
        return "";
    }
}

uint32_t snmpV3SpinLockSeed()
{
    uint8_t octets[4];
    utlRandomBytesGet(octets, sizeof octets);
    return (uint32_t{octets[0]} << 24 | uint32_t{octets[1]} << 16 | uint32_t{octets[2]} << 8 | octets[3]) &
           0x7FFFFFFF;
}

uint32_t snmpV3SpinLockStep(uint32_t value)
{
    return value >= 0x7FFFFFFF ? 0 : value + 1;
}
