// The neighbour table of the experimental PIM MIB (pimNeighborTable): one
// read-only row per PIM neighbour, indexed by the neighbour's address and
// visited in PIM's interface order, each interface's neighbours in their
// list order.
#include <initializer_list>
#include <iterator>

#include "ipgip.h"
#include "pim4int.h"
#include "snmp_mib.h"

namespace {

// 1.3.6.1.3.61 is the PIM MIB; the table is pimMIBObjects.pim.3.
constexpr uint32_t PIM_MIB_f[] = {1, 3, 6, 1, 3, 61};
constexpr uint8_t PIM_MIB_LENGTH_f = std::size(PIM_MIB_f);

constexpr uint32_t COLUMN_ADDRESS_f = 1;
constexpr uint32_t COLUMN_IF_INDEX_f = 2;
constexpr uint32_t COLUMN_UP_TIME_f = 3;
constexpr uint32_t COLUMN_EXPIRY_TIME_f = 4;
constexpr uint32_t COLUMN_MODE_f = 5;

// pimNeighborMode.
constexpr int32_t MIB_MODE_DENSE_f = 1;
constexpr int32_t MIB_MODE_SPARSE_f = 2;

constexpr uint32_t INDEX_LENGTH_f = 4;
constexpr uint32_t OCTET_MAX_f = 255;
constexpr uint64_t ADDRESS_END_f = uint64_t{1} << 32;
// TimeTicks count hundredths of a second.
constexpr uint32_t TICKS_PER_SECOND_f = 100;

constexpr snmpMibObjectT node_f(std::initializer_list<uint32_t> tail)
{
    return snmpMibObjectMake(PIM_MIB_f, PIM_MIB_LENGTH_f, tail, 0, SNMP_ACCESS_NONE, 0, 0, nullptr, nullptr);
}

constexpr snmpMibObjectT column_f(uint32_t column, uint8_t type)
{
    return snmpMibObjectMake(PIM_MIB_f, PIM_MIB_LENGTH_f, {1, 1, 3, 1, column}, type, SNMP_ACCESS_READ,
                             static_cast<uint8_t>(column), column, pim4MibNeighborTableGet, nullptr);
}

const snmpMibObjectT objects_f[] = {
    node_f({}),
    node_f({1}),
    node_f({1, 1}),
    node_f({1, 1, 3}),
    node_f({1, 1, 3, 1}),
    column_f(COLUMN_ADDRESS_f, SNMP_TYPE_IP_ADDRESS),
    column_f(COLUMN_IF_INDEX_f, SNMP_TYPE_INTEGER),
    column_f(COLUMN_UP_TIME_f, SNMP_TYPE_TIMETICKS),
    column_f(COLUMN_EXPIRY_TIME_f, SNMP_TYPE_TIMETICKS),
    column_f(COLUMN_MODE_f, SNMP_TYPE_INTEGER),
    {},
};

// How a lookup picks its row from the walk.
enum class pickT : uint8_t {
    EXACT,  // the neighbour with the address
    AFTER,  // the row after the neighbour with the address
    FROM,   // the first row whose address is at or above the bound
};

struct lookupT {
    pickT pick;
    uint64_t key;  // the address, or the bound for FROM
    bool passed;   // AFTER: the neighbour with the address has been walked past
};

struct rowT {
    const pim4InterfaceT *pimInt;
    const pim4NbrT *nbr;
};

bool takes_f(const pim4NbrT *nbr, lookupT *lookup)
{
    switch (lookup->pick) {
    case pickT::EXACT:
        return nbr->address == lookup->key;
    case pickT::AFTER:
        if (lookup->passed)
            return true;
        lookup->passed = nbr->address == lookup->key;
        return false;
    case pickT::FROM:
        return nbr->address >= lookup->key;
    }
    return false;
}

// The first row of the walk the lookup takes; an empty row when none.
rowT rowFind_f(lookupT *lookup)
{
    for (const pim4InterfaceT *pimInt = pim4InterfaceList_g; pimInt != nullptr; pimInt = pimInt->next) {
        utlListIterT iterator;
        utlListIterInit(&iterator, pimInt->nbrList);
        while (auto *nbr = reinterpret_cast<const pim4NbrT *>(utlListIterNext(&iterator))) {
            if (takes_f(nbr, lookup))
                return {pimInt, nbr};
        }
    }
    return {};
}

// The address of a full index, false when an octet is out of range. Only
// the first four sub-identifiers are read.
bool indexAddress_f(const uint32_t *index, uint32_t *address)
{
    uint32_t value = 0;
    for (uint32_t i = 0; i < INDEX_LENGTH_f; ++i) {
        if (index[i] > OCTET_MAX_f)
            return false;
        value = value << 8 | index[i];
    }
    *address = value;
    return true;
}

// The row a getnext answers after the index: the one after the neighbour
// the index names (a longer index names it by its first four
// sub-identifiers), else the first row at or above the smallest address
// that follows the index.
rowT nextRow_f(const uint32_t *index, uint32_t given)
{
    uint32_t address = 0;
    if (given >= INDEX_LENGTH_f && indexAddress_f(index, &address)) {
        lookupT after{pickT::AFTER, address, false};
        const rowT row = rowFind_f(&after);
        if (after.passed)
            return row;
    }
    lookupT from{pickT::FROM, snmpOidAddressIndexNext(index, given), false};
    return from.key < ADDRESS_END_f ? rowFind_f(&from) : rowT{};
}

uint32_t missing_f(uint32_t pduType)
{
    if (pduType == SNMP_PDU_GETNEXT)
        return SNMP_HANDLER_END;
    // A set of a row that is not there is left to the agent's refusal of a
    // column without a set function.
    return pduType == SNMP_PDU_SET ? SNMP_HANDLER_OK : SNMP_HANDLER_NO_INSTANCE;
}

void addressOctets_f(uint32_t address, uint8_t *octets)
{
    for (uint32_t i = 0; i < INDEX_LENGTH_f; ++i)
        octets[i] = static_cast<uint8_t>(address >> (24 - 8 * i));
}

uint32_t mibIfIndex_f(const pim4InterfaceT *pimInt)
{
    const ipIntT *ipInt = ipIntGet(pimInt->ifIndex);
    return ipInt != nullptr ? ipInt->mibIfIndex : 0;
}

// The column's value of the row; false for a column the table does not have.
bool columnValue_f(const rowT &row, uint32_t column, snmpValueT *value)
{
    switch (column) {
    case COLUMN_ADDRESS_f:
        addressOctets_f(row.nbr->address, value->u.address);
        return true;
    case COLUMN_IF_INDEX_f:
        value->u.integer = static_cast<int32_t>(mibIfIndex_f(row.pimInt));
        return true;
    case COLUMN_UP_TIME_f:
        value->u.unsigned32 = row.nbr->upTime * TICKS_PER_SECOND_f;
        return true;
    case COLUMN_EXPIRY_TIME_f:
        value->u.unsigned32 = row.nbr->holdtime * TICKS_PER_SECOND_f;
        return true;
    case COLUMN_MODE_f:
        value->u.integer = row.pimInt->mode == PIM4_MODE_DENSE ? MIB_MODE_DENSE_f : MIB_MODE_SPARSE_f;
        return true;
    default:
        return false;
    }
}

}  // namespace

uint32_t pim4MibRegister()
{
    return snmpMibObjectsRegister(objects_f);
}

uint32_t pim4MibNeighborTableGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                                 uint32_t mode, snmpValueT *value)
{
    const uint32_t prefix = descriptor->oidLength;
    const uint32_t given = binding->name.count > prefix ? binding->name.count - prefix : 0;
    const uint32_t *index = binding->name.subIds + prefix;
    rowT row{};
    if (mode == SNMP_MODE_EXACT) {
        if (given > INDEX_LENGTH_f)
            return SNMP_HANDLER_BAD_INDEX;
        uint32_t address = 0;
        if (given == INDEX_LENGTH_f && indexAddress_f(index, &address)) {
            lookupT exact{pickT::EXACT, address, false};
            row = rowFind_f(&exact);
        }
    } else {
        row = nextRow_f(index, mode == SNMP_MODE_FIRST ? 0 : given);
    }
    if (row.nbr == nullptr)
        return missing_f(pduType);
    if (pduType == SNMP_PDU_SET)
        return descriptor->access == SNMP_ACCESS_READ_WRITE ? SNMP_HANDLER_OK : SNMP_HANDLER_NOT_WRITABLE;
    value->type = descriptor->type;
    if (!columnValue_f(row, descriptor->tag, value))
        return SNMP_HANDLER_NO_INSTANCE;
    if (mode != SNMP_MODE_EXACT) {
        uint8_t octets[INDEX_LENGTH_f];
        addressOctets_f(row.nbr->address, octets);
        snmpOidSet(&binding->name, descriptor->oid, prefix);
        snmpOidAppendBytes(&binding->name, octets, INDEX_LENGTH_f);
    }
    return SNMP_HANDLER_OK;
}
