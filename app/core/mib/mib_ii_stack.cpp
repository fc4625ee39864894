// ifStackTable from the interface records' stack entries, and the
// receive-address table with its one row.
#include <algorithm>
#include <array>

#include "mib_ii.h"
#include "mib_ii_int.h"

namespace {

// ifRcvAddressTable columns.
enum : uint32_t { RCV_ADDRESS = 31401, RCV_STATUS, RCV_TYPE };

constexpr uint32_t RCV_ADDRESS_LENGTH = 6;
constexpr uint32_t RCV_STATUS_ACTIVE = 1;
constexpr uint32_t RCV_TYPE_NON_VOLATILE = 3;

struct rcvAddressT {
    uint32_t ifIndex;
    std::array<uint8_t, RCV_ADDRESS_LENGTH> address;
    uint32_t status;
    uint32_t type;
};

// The table holds the one row the unit answers.
std::array<rcvAddressT, 1> rcvAddresses_f{};
uint32_t rcvAddressCount_f = 0;

// The first entry of the higher interface's list whose lower ifIndex is
// above `after` (any entry when `any`); nullptr when none.
const ifStackEntryT *stackEntryAfter_f(uint32_t higher, uint32_t after, bool any)
{
    const ifRecordT *record = higher >= 1 && higher <= IF_INDEX_MAX ? ifTable[higher] : nullptr;
    if (record == nullptr || record->higherLayers == nullptr)
        return nullptr;
    utlListIterT iterator{};
    if (utlListIterInit(&iterator, record->higherLayers) != 0)
        return nullptr;
    while (utlListIterValid(&iterator)) {
        const auto *entry = reinterpret_cast<const ifStackEntryT *>(utlListIterNext(&iterator));
        if (entry != nullptr && entry->higher == higher && (any || entry->lower > after))
            return entry;
    }
    return nullptr;
}

const ifStackEntryT *stackEntryExact_f(uint32_t higher, uint32_t lower)
{
    const ifStackEntryT *entry = lower > 0 ? stackEntryAfter_f(higher, lower - 1, false) : nullptr;
    return entry != nullptr && entry->lower == lower ? entry : nullptr;
}

// The entry after the instance (higher[, lower]) in (higher, lower) order.
const ifStackEntryT *stackEntryNext_f(const mibInstanceT *instance)
{
    uint32_t higher = 1;
    if (instance->count >= 1) {
        higher = instance->subIds[0];
        if (higher > IF_INDEX_MAX)
            return nullptr;
        const bool any = instance->count == 1;
        const uint32_t after = any ? 0 : instance->subIds[1];
        if (const ifStackEntryT *entry = stackEntryAfter_f(higher, after, any))
            return entry;
        ++higher;
    }
    for (; higher <= IF_INDEX_MAX; ++higher) {
        if (const ifStackEntryT *entry = stackEntryAfter_f(higher, 0, true))
            return entry;
    }
    return nullptr;
}

// TRUE when the row's index (ifIndex and the six octets) comes after the
// instance.
bool rcvAddressAfter_f(const rcvAddressT &row, const mibInstanceT *instance)
{
    std::array<uint32_t, 1 + RCV_ADDRESS_LENGTH> index{};
    index[0] = row.ifIndex;
    std::copy(row.address.begin(), row.address.end(), index.begin() + 1);
    return snmpOidCompare(index.data(), static_cast<uint32_t>(index.size()), instance->subIds,
                          std::min(instance->count, MIB_INSTANCE_MAX)) == SNMP_OID_LARGER;
}

const rcvAddressT *rcvAddressFind_f(const mibInstanceT *instance, uint32_t mode)
{
    for (uint32_t i = 0; i < rcvAddressCount_f; ++i) {
        const rcvAddressT &row = rcvAddresses_f[i];
        if (mode == SNMP_MODE_FIRST)
            return &row;
        if (mode == SNMP_MODE_NEXT) {
            if (rcvAddressAfter_f(row, instance))
                return &row;
            continue;
        }
        if (instance->count != 1 + RCV_ADDRESS_LENGTH || instance->subIds[0] != row.ifIndex)
            continue;
        if (std::equal(row.address.begin(), row.address.end(), instance->subIds + 1))
            return &row;
    }
    return nullptr;
}

uint32_t missing_f(uint32_t pduType)
{
    if (pduType == SNMP_PDU_SET)
        return SNMP_HANDLER_NO_CREATION;
    return pduType == SNMP_PDU_GETNEXT ? SNMP_HANDLER_END : SNMP_HANDLER_NO_INSTANCE;
}

}  // namespace

uint32_t mibIfStackGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                       uint32_t mode, snmpValueT *value)
{
    mibInstanceT instance{};
    mibInstanceGet(descriptor, binding, &instance);
    const ifStackEntryT *entry = nullptr;
    if (mode == SNMP_MODE_EXACT) {
        if (instance.count != 2)
            return SNMP_HANDLER_BAD_INDEX;
        entry = stackEntryExact_f(instance.subIds[0], instance.subIds[1]);
    } else {
        if (mode == SNMP_MODE_FIRST)
            instance.count = 0;
        entry = stackEntryNext_f(&instance);
    }
    if (entry == nullptr)
        return missing_f(pduType);
    if (pduType == SNMP_PDU_SET)
        return mibSetAccess(descriptor);
    mibValueInteger(value, SNMP_TYPE_INTEGER, entry->status);
    if (pduType == SNMP_PDU_GETNEXT) {
        const uint32_t index[] = {entry->higher, entry->lower};
        mibBindingNameSet(descriptor, binding, index, 2);
    }
    return SNMP_HANDLER_OK;
}

void mibIfRcvAddressTableInit()
{
    rcvAddresses_f.fill({});
    rcvAddresses_f[0] = {1, {}, RCV_STATUS_ACTIVE, RCV_TYPE_NON_VOLATILE};
    rcvAddressCount_f = 1;
}

uint32_t mibIfRcvAddressGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                            uint32_t pduType, uint32_t mode, snmpValueT *value)
{
    mibInstanceT instance{};
    mibInstanceGet(descriptor, binding, &instance);
    const rcvAddressT *row = rcvAddressFind_f(&instance, mode);
    if (row == nullptr) {
        if (mode == SNMP_MODE_EXACT && instance.count != 1 + RCV_ADDRESS_LENGTH)
            return SNMP_HANDLER_BAD_INDEX;
        return missing_f(pduType);
    }
    if (pduType == SNMP_PDU_SET)
        return mibSetAccess(descriptor);
    switch (descriptor->tag) {
    case RCV_ADDRESS:
        mibValueOctets(value, row->address.data(), RCV_ADDRESS_LENGTH);
        break;
    case RCV_STATUS:
        mibValueInteger(value, SNMP_TYPE_INTEGER, row->status);
        break;
    case RCV_TYPE:
        mibValueInteger(value, SNMP_TYPE_INTEGER, row->type);
        break;
    default:
        return SNMP_HANDLER_NO_INSTANCE;
    }
    if (pduType == SNMP_PDU_GETNEXT) {
        uint32_t index[1 + RCV_ADDRESS_LENGTH] = {row->ifIndex};
        std::copy(row->address.begin(), row->address.end(), index + 1);
        mibBindingNameSet(descriptor, binding, index, 1 + RCV_ADDRESS_LENGTH);
    }
    return SNMP_HANDLER_OK;
}
