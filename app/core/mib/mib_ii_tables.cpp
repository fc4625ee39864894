// The descriptor tables of the MIB-II system and interfaces groups, the
// interface extensions, the MAU tables and the private interface rate
// table. Each table begins with the group, table and entry nodes its
// objects hang from and ends with an empty descriptor.
#include <algorithm>
#include <initializer_list>

#include "if_table.h"
#include "mib_ii.h"
#include "snmp_mib_tables.h"
#include "sys_product.h"

namespace {

constexpr uint8_t READ = SNMP_ACCESS_READ;
constexpr uint8_t READ_WRITE = SNMP_ACCESS_READ_WRITE;
constexpr uint8_t INTEGER = SNMP_TYPE_INTEGER;
constexpr uint8_t OCTETS = SNMP_TYPE_OCTET_STRING;
constexpr uint8_t OID = SNMP_TYPE_OID;
constexpr uint8_t COUNTER = SNMP_TYPE_COUNTER32;
constexpr uint8_t GAUGE = SNMP_TYPE_GAUGE32;
constexpr uint8_t TICKS = SNMP_TYPE_TIMETICKS;
constexpr uint8_t COUNTER64 = SNMP_TYPE_COUNTER64;

using subIdsT = std::initializer_list<uint32_t>;

constexpr subIdsT SYSTEM = {1, 3, 6, 1, 2, 1, 1};
constexpr subIdsT INTERFACES = {1, 3, 6, 1, 2, 1, 2};
constexpr subIdsT MAU = {1, 3, 6, 1, 2, 1, 26};
constexpr subIdsT IF_MIB = {1, 3, 6, 1, 2, 1, 31};
constexpr subIdsT RATE = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E1, 8, 4, 4, 5};

// A descriptor whose OID is the prefix followed by the suffix.
constexpr snmpMibObjectT object(subIdsT prefix, subIdsT suffix, uint8_t type, uint8_t access,
                                uint8_t column, uint32_t tag, snmpMibHandlerT handler,
                                snmpMibSetFunctionT setFunction = nullptr, void *data = nullptr)
{
    snmpMibObjectT descriptor{};
    auto *end = std::copy(prefix.begin(), prefix.end(), descriptor.oid);
    end = std::copy(suffix.begin(), suffix.end(), end);
    descriptor.oidLength = static_cast<uint8_t>(end - descriptor.oid);
    descriptor.type = type;
    descriptor.access = access;
    descriptor.column = column;
    descriptor.tag = tag;
    descriptor.data = data;
    descriptor.handler = handler;
    descriptor.setFunction = setFunction;
    return descriptor;
}

// A group, table or entry node.
constexpr snmpMibObjectT node(subIdsT prefix, subIdsT suffix)
{
    return object(prefix, suffix, 0, SNMP_ACCESS_NONE, 0, 0, nullptr);
}

// A column of a table whose entry is prefix.suffix: the column number is
// the last sub-identifier.
constexpr snmpMibObjectT column(subIdsT entry, uint32_t number, uint8_t type, uint32_t tag,
                                snmpMibHandlerT handler, uint8_t access = READ,
                                snmpMibSetFunctionT setFunction = nullptr)
{
    return object(entry, {number}, type, access, static_cast<uint8_t>(number), tag, handler,
                  setFunction);
}

// The system group's objects answer instance 0 themselves.
constexpr snmpMibObjectT systemObject(uint32_t number, uint8_t type, uint8_t access = READ)
{
    return object(SYSTEM, {number}, type, access, 1, 10000 + 100 * number, mibSystemGet,
                  access == READ_WRITE ? mibSystemSet : nullptr);
}

constexpr snmpMibObjectT END = {};

constexpr subIdsT IF_ENTRY = {1, 3, 6, 1, 2, 1, 2, 2, 1};
constexpr subIdsT IFX_ENTRY = {1, 3, 6, 1, 2, 1, 31, 1, 1, 1};
constexpr subIdsT STACK_ENTRY = {1, 3, 6, 1, 2, 1, 31, 1, 2, 1};
constexpr subIdsT RCV_ENTRY = {1, 3, 6, 1, 2, 1, 31, 1, 4, 1};
constexpr subIdsT MAU_ENTRY = {1, 3, 6, 1, 2, 1, 26, 2, 1, 1};
constexpr subIdsT JACK_ENTRY = {1, 3, 6, 1, 2, 1, 26, 2, 2, 1};
constexpr subIdsT AUTONEG_ENTRY = {1, 3, 6, 1, 2, 1, 26, 5, 1, 1};
constexpr subIdsT RATE_ENTRY = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E1, 8, 4, 4, 5, 5, 1};

constexpr snmpMibObjectT ifColumn(uint32_t number, uint8_t type, uint8_t access = READ)
{
    return column(IF_ENTRY, number, type, 20200 + number, mibIfGet, access,
                  access == READ_WRITE ? mibIfSet : nullptr);
}

constexpr snmpMibObjectT ifXColumn(uint32_t number, uint8_t type, uint8_t access = READ)
{
    return column(IFX_ENTRY, number, type, 31100 + number, mibIfGet, access,
                  access == READ_WRITE ? mibIfSet : nullptr);
}

constexpr snmpMibObjectT mauColumn(uint32_t number, uint8_t type)
{
    return column(MAU_ENTRY, number, type, 100 + number, mibMauGet);
}

constexpr snmpMibObjectT autoNegColumn(uint32_t number)
{
    return column(AUTONEG_ENTRY, number, INTEGER, 300 + number, mibMauGet);
}

constexpr snmpMibObjectT rateColumn(uint32_t number, uint8_t type)
{
    return column(RATE_ENTRY, number, type, 100 + number, mibIfGet);
}

}  // namespace

const snmpMibObjectT mibSystemObjects_g[] = {
    node(SYSTEM, {}),
    systemObject(1, OCTETS),
    systemObject(2, OID),
    systemObject(3, TICKS),
    systemObject(4, OCTETS, READ_WRITE),
    systemObject(5, OCTETS, READ_WRITE),
    systemObject(6, OCTETS, READ_WRITE),
    systemObject(7, INTEGER),
    END,
};

const snmpMibObjectT mibInterfacesObjects_g[] = {
    node(INTERFACES, {}),
    node(INTERFACES, {1}),
    object(INTERFACES, {1, 0}, INTEGER, READ, 0, 20100, snmpScalarHandler, nullptr, &ifNumber),
    node(INTERFACES, {2}),
    node(INTERFACES, {2, 1}),
    ifColumn(1, INTEGER),
    ifColumn(2, OCTETS),
    ifColumn(3, INTEGER),
    ifColumn(4, INTEGER),
    ifColumn(5, GAUGE),
    ifColumn(6, OCTETS),
    ifColumn(7, INTEGER, READ_WRITE),
    ifColumn(8, INTEGER),
    ifColumn(9, TICKS),
    ifColumn(10, COUNTER),
    ifColumn(11, COUNTER),
    ifColumn(12, COUNTER),
    ifColumn(13, COUNTER),
    ifColumn(14, COUNTER),
    ifColumn(15, COUNTER),
    ifColumn(16, COUNTER),
    ifColumn(17, COUNTER),
    ifColumn(18, COUNTER),
    ifColumn(19, COUNTER),
    ifColumn(20, COUNTER),
    ifColumn(21, GAUGE),
    ifColumn(22, OID),
    END,
};

const snmpMibObjectT mibMauObjects_g[] = {
    node(MAU, {}),
    node(MAU, {2}),
    node(MAU, {2, 1}),
    node(MAU, {2, 1, 1}),
    mauColumn(1, INTEGER),
    mauColumn(2, INTEGER),
    mauColumn(3, OID),
    mauColumn(4, INTEGER),
    mauColumn(5, INTEGER),
    mauColumn(6, COUNTER),
    mauColumn(7, INTEGER),
    mauColumn(8, COUNTER),
    mauColumn(9, COUNTER),
    mauColumn(10, INTEGER),
    mauColumn(11, OID),
    mauColumn(12, INTEGER),
    END,
};

const snmpMibObjectT mibMauJackObjects_g[] = {
    node(MAU, {2, 2}),
    node(MAU, {2, 2, 1}),
    column(JACK_ENTRY, 2, INTEGER, 2, mibJackGet),
    END,
};

const snmpMibObjectT mibMauAutoNegObjects_g[] = {
    node(MAU, {5}),
    node(MAU, {5, 1}),
    node(MAU, {5, 1, 1}),
    autoNegColumn(1),
    autoNegColumn(2),
    autoNegColumn(4),
    autoNegColumn(5),
    autoNegColumn(6),
    autoNegColumn(7),
    autoNegColumn(8),
    END,
};

const snmpMibObjectT mibIfXObjects_g[] = {
    node(IF_MIB, {}),
    node(IF_MIB, {1}),
    node(IF_MIB, {1, 1}),
    node(IF_MIB, {1, 1, 1}),
    ifXColumn(1, OCTETS),
    ifXColumn(2, COUNTER),
    ifXColumn(3, COUNTER),
    ifXColumn(4, COUNTER),
    ifXColumn(5, COUNTER),
    ifXColumn(6, COUNTER64),
    ifXColumn(7, COUNTER64),
    ifXColumn(8, COUNTER64),
    ifXColumn(9, COUNTER64),
    ifXColumn(10, COUNTER64),
    ifXColumn(11, COUNTER64),
    ifXColumn(12, COUNTER64),
    ifXColumn(13, COUNTER64),
    ifXColumn(14, INTEGER, READ_WRITE),
    ifXColumn(15, GAUGE),
    ifXColumn(16, INTEGER),
    ifXColumn(17, INTEGER),
    END,
};

const snmpMibObjectT mibIfXMoreObjects_g[] = {
    node(IF_MIB, {1, 2}),
    node(IF_MIB, {1, 2, 1}),
    column(STACK_ENTRY, 3, INTEGER, 31203, mibIfStackGet),
    node(IF_MIB, {1, 4}),
    node(IF_MIB, {1, 4, 1}),
    column(RCV_ENTRY, 1, OCTETS, 31401, mibIfRcvAddressGet),
    column(RCV_ENTRY, 2, INTEGER, 31402, mibIfRcvAddressGet),
    column(RCV_ENTRY, 3, INTEGER, 31403, mibIfRcvAddressGet),
    END,
};

const snmpMibObjectT mibIfRateObjects_g[] = {
    node(RATE, {5}),
    node(RATE, {5, 1}),
    rateColumn(1, INTEGER),
    rateColumn(2, GAUGE),
    rateColumn(3, GAUGE),
    rateColumn(4, GAUGE),
    rateColumn(5, GAUGE),
    END,
};
