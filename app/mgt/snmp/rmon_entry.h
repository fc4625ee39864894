// The EntryStatus protocol every RMON table shares: the row a binding's
// index names, its creation on the pending list in the check phase, the
// status transitions, and the single-index get, getnext and set check.
#pragma once

#include <cstdint>
#include <iterator>
#include <map>

#include "rmon_int.h"

// A table's own part of the protocol.
template <typename RowT>
struct rmonTableOpsT {
    rmonTableT<RowT> *table;
    uint32_t statusColumn;
    void (*defaults)(RowT *row, uint32_t index);
    void (*placed)(RowT *row);  // the row has its place (timers)
    // Phase 0 of any other writable column: an error status or 0.
    uint32_t (*check)(const RowT *row, uint32_t column, const snmpValueT *value);
    void (*store)(RowT *row, uint32_t column, const snmpValueT *value);
    void (*valid)(RowT *row);           // underCreation to valid
    void (*underCreation)(RowT *row);   // valid to underCreation
    void (*removed)(RowT *row);         // an existing row becomes invalid
    // Fills the value of a column.
    void (*read)(const RowT *row, uint32_t column, snmpValueT *value);
};

// The status after writing one to a row of another; 0 when refused.
uint32_t rmonStatusNext(uint32_t current, uint32_t written);
// The single index after the descriptor's OID, or 0 when the name does not
// hold exactly one in 1..65535.
uint32_t rmonIndexGet(const snmpMibObjectT *descriptor, const snmpVarBindT *binding);
// The name of a column's instance of index.
void rmonInstanceName(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const uint32_t *index,
                      uint32_t count);

template <typename RowT>
RowT *rmonRowFind(rmonTableT<RowT> *table, uint32_t index)
{
    if (auto it = table->pending.find(index); it != table->pending.end())
        return &it->second;
    if (auto it = table->rows.find(index); it != table->rows.end())
        return &it->second;
    return nullptr;
}

template <typename RowT>
uint32_t rmonTableRoom(const rmonTableT<RowT> *table)
{
    return table->rows.size() + table->pending.size() < RMON_ROWS_MAX ? 1 : 0;
}

// Puts a row with its defaults into the table or onto the pending list.
template <typename RowT>
RowT *rmonRowPlace(const rmonTableOpsT<RowT> &ops, std::map<uint32_t, RowT> *where, uint32_t index)
{
    auto [it, added] = where->try_emplace(index);
    if (!added)
        return nullptr;
    RowT *row = &it->second;
    ops.defaults(row, index);
    if (ops.placed != nullptr)
        ops.placed(row);
    return row;
}

// A new row with its defaults in the table (not pending); null when the
// index is out of range or taken or the table is full.
template <typename RowT>
RowT *rmonRowAdd(const rmonTableOpsT<RowT> &ops, uint32_t index)
{
    if (index < 1 || index > RMON_INDEX_MAX || rmonTableRoom(ops.table) == 0 ||
        rmonRowFind(ops.table, index) != nullptr)
        return nullptr;
    return rmonRowPlace(ops, &ops.table->rows, index);
}

template <typename RowT>
void rmonRowRemove(const rmonTableOpsT<RowT> &ops, uint32_t index)
{
    auto it = ops.table->rows.find(index);
    if (it == ops.table->rows.end())
        return;
    if (ops.removed != nullptr)
        ops.removed(&it->second);
    ops.table->rows.erase(it);
}

template <typename RowT>
uint32_t rmonStatusCheck_f(RowT *row, const snmpValueT *value)
{
    const int32_t written = value->u.integer;
    if (written < static_cast<int32_t>(RMON_VALID) || written > static_cast<int32_t>(RMON_INVALID) ||
        rmonStatusNext(row->entry.status, static_cast<uint32_t>(written)) == 0)
        return SNMP_ERR_WRONG_VALUE;
    if (row->entry.pending != 0 && (written == RMON_CREATE_REQUEST || written == RMON_INVALID))
        row->entry.statusWritten = 1;
    return SNMP_ERR_NONE;
}

template <typename RowT>
void rmonStatusStore_f(const rmonTableOpsT<RowT> &ops, RowT *row, uint32_t written)
{
    const uint32_t current = row->entry.status;
    const uint32_t next = rmonStatusNext(current, written);
    if (next == 0)
        return;
    if (next == RMON_INVALID) {
        // A pending row waits for the last phase, which frees it.
        if (row->entry.pending == 0)
            rmonRowRemove(ops, row->entry.index);
        else
            row->entry.status = RMON_INVALID;
        return;
    }
    if (row->entry.pending != 0) {
        auto node = ops.table->pending.extract(row->entry.index);
        node.mapped().entry.pending = 0;
        row = &ops.table->rows.insert(std::move(node)).position->second;
    }
    row->entry.status = next;
    if (current == RMON_UNDER_CREATION && next == RMON_VALID && ops.valid != nullptr)
        ops.valid(row);
    else if (current == RMON_VALID && next == RMON_UNDER_CREATION && ops.underCreation != nullptr)
        ops.underCreation(row);
}

// The set function of an EntryStatus table's writable columns.
template <typename RowT>
uint32_t rmonEntrySet(const rmonTableOpsT<RowT> &ops, const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                      const snmpValueT *value, uint32_t phase)
{
    if (phase == SNMP_SET_FINISH) {
        ops.table->pending.clear();
        return SNMP_ERR_NONE;
    }
    const uint32_t index = rmonIndexGet(descriptor, binding);
    if (index == 0)
        return phase == SNMP_SET_CHECK ? SNMP_ERR_NO_CREATION : SNMP_ERR_NONE;
    RowT *row = rmonRowFind(ops.table, index);
    if (phase == SNMP_SET_CHECK) {
        if (row == nullptr) {
            if (rmonTableRoom(ops.table) == 0)
                return SNMP_ERR_NO_CREATION;
            row = rmonRowPlace(ops, &ops.table->pending, index);
            row->entry.status = RMON_CREATE_REQUEST;
            row->entry.pending = 1;
        }
        if (value->type != descriptor->type)
            return SNMP_ERR_WRONG_TYPE;
        if (descriptor->column == ops.statusColumn)
            return rmonStatusCheck_f(row, value);
        return ops.check(row, descriptor->column, value);
    }
    if (row == nullptr)
        return SNMP_ERR_NONE;
    if (phase == SNMP_SET_COMMIT) {
        if (descriptor->column == ops.statusColumn)
            rmonStatusStore_f(ops, row, static_cast<uint32_t>(value->u.integer));
        else
            ops.store(row, descriptor->column, value);
        return SNMP_ERR_NONE;
    }
    // A new row is made only by writing its status in the same request.
    return row->entry.pending != 0 && row->entry.statusWritten == 0 ? SNMP_ERR_GEN : SNMP_ERR_NONE;
}

// The handler of a single-index EntryStatus table.
template <typename RowT>
uint32_t rmonEntryHandler(const rmonTableOpsT<RowT> &ops, const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                          uint32_t pduType, uint32_t mode, snmpValueT *value)
{
    const RowT *row = nullptr;
    if (mode == SNMP_MODE_EXACT) {
        const uint32_t index = rmonIndexGet(descriptor, binding);
        if (index == 0)
            return SNMP_HANDLER_BAD_INDEX;
        if (pduType == SNMP_PDU_SET) {
            const bool writable = descriptor->access == SNMP_ACCESS_READ_WRITE;
            if (rmonRowFind(ops.table, index) != nullptr)
                return writable ? SNMP_HANDLER_OK : SNMP_HANDLER_NOT_WRITABLE;
            return writable && rmonTableRoom(ops.table) != 0 ? SNMP_HANDLER_OK : SNMP_HANDLER_NO_CREATION;
        }
        auto it = ops.table->rows.find(index);
        if (it == ops.table->rows.end())
            return SNMP_HANDLER_NO_INSTANCE;
        row = &it->second;
    } else {
        const uint32_t prefix = descriptor->oidLength;
        auto it = ops.table->rows.begin();
        if (mode == SNMP_MODE_NEXT && binding->name.count > prefix)
            it = ops.table->rows.upper_bound(binding->name.subIds[prefix]);
        if (it == ops.table->rows.end())
            return SNMP_HANDLER_END;
        row = &it->second;
        rmonInstanceName(descriptor, binding, &row->entry.index, 1);
    }
    ops.read(row, descriptor->column, value);
    return SNMP_HANDLER_OK;
}

// Where a getnext of a two-index table starts: the first entry whose index
// pair is at least (first, second).
struct rmonPairKeyT {
    uint64_t first;
    uint64_t second;
};
// The start key after the descriptor's OID (mode next or first), or for an
// exact get the pair itself (0 when it is not two components of 1..65535).
uint32_t rmonPairExactGet(const snmpMibObjectT *descriptor, const snmpVarBindT *binding, uint32_t pair[2]);
rmonPairKeyT rmonPairNextKey(const snmpMibObjectT *descriptor, const snmpVarBindT *binding, uint32_t mode);

// The first entry at or after the key of holders (by first index) that each
// keep a map of entries (by second index); null when there is none.
template <typename HolderMapT, typename EntriesOfT>
auto rmonPairFind(HolderMapT &holders, EntriesOfT entriesOf, rmonPairKeyT key)
    -> decltype(&entriesOf(holders.begin()->second).begin()->second)
{
    if (key.second > UINT32_MAX) {
        key.first += 1;
        key.second = 0;
    }
    if (key.first > UINT32_MAX)
        return nullptr;
    for (auto it = holders.lower_bound(static_cast<uint32_t>(key.first)); it != holders.end(); ++it) {
        auto &entries = entriesOf(it->second);
        auto jt = it->first == key.first ? entries.lower_bound(static_cast<uint32_t>(key.second)) : entries.begin();
        if (jt != entries.end())
            return &jt->second;
    }
    return nullptr;
}
