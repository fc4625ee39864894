// The file, configuration, release, install and package tables, the same
// under each enterprise subtree so that management stations of every
// product family find them.
#include <array>

#include "mib_vek_sysinfo_int.h"

namespace {

constexpr uint32_t TABLE_ROOM = 64;
using tableT = std::array<snmpMibObjectT, TABLE_ROOM>;

constexpr uint8_t RO = SNMP_ACCESS_READ;
constexpr uint8_t RW = SNMP_ACCESS_READ_WRITE;
constexpr uint8_t INT = SNMP_TYPE_INTEGER;
constexpr uint8_t TEXT = SNMP_TYPE_OCTET_STRING;

// Appends descriptors to a table under construction.
struct tableBuilderT {
    tableT table{};
    uint32_t count = 0;
    snmpMibObjectT base{};  // its OID is the branch the objects hang from

    constexpr void add(snmpMibObjectT object) { table[count++] = object; }
    // The branch's OID followed by the rest.
    constexpr snmpMibObjectT at(std::initializer_list<uint32_t> rest) const
    {
        snmpMibObjectT object{};
        uint32_t n = 0;
        for (; n < base.oidLength; ++n)
            object.oid[n] = base.oid[n];
        for (const uint32_t subId : rest)
            object.oid[n++] = subId;
        object.oidLength = static_cast<uint8_t>(n);
        return object;
    }
    constexpr void node(std::initializer_list<uint32_t> rest) { add(at(rest)); }
    constexpr void object(std::initializer_list<uint32_t> rest, uint8_t type, uint8_t access,
                          uint8_t column, uint32_t tag, snmpMibHandlerT handler,
                          snmpMibSetFunctionT setFunction = nullptr)
    {
        snmpMibObjectT descriptor = at(rest);
        descriptor.type = type;
        descriptor.access = access;
        descriptor.column = column;
        descriptor.tag = tag;
        descriptor.handler = handler;
        descriptor.setFunction = setFunction;
        add(descriptor);
    }
    constexpr void column(std::initializer_list<uint32_t> entry, uint32_t number, uint8_t type,
                          snmpMibHandlerT handler, uint8_t access = RO,
                          snmpMibSetFunctionT setFunction = nullptr)
    {
        snmpMibObjectT descriptor = at(entry);
        descriptor.oid[descriptor.oidLength++] = number;
        descriptor.type = type;
        descriptor.access = access;
        descriptor.column = static_cast<uint8_t>(number);
        descriptor.tag = number;
        descriptor.handler = handler;
        descriptor.setFunction = setFunction;
        add(descriptor);
    }
};

// The tables under `branch` (enterprises.E and the family's path down to
// its software branch, nodes the registry places before any table). Only
// some families have the object that writes the configuration.
constexpr tableT softwareTable(std::initializer_list<uint32_t> branch, bool configWrite)
{
    tableBuilderT b;
    b.base = sysinfoNode(branch);
    b.node({49});
    b.node({49, 1});
    b.node({49, 1, 1});
    for (uint32_t n = 1; n <= 8; ++n)
        b.column({49, 1, 1}, n, n == 3 || n == 7 ? TEXT : INT, sysinfoReleaseHandler);
    b.node({49, 2});
    b.node({49, 2, 1});
    b.column({49, 2, 1}, 1, INT, sysinfoInstallTableHandler);
    b.column({49, 2, 1}, 2, TEXT, sysinfoInstallTableHandler);
    b.node({49, 3});
    b.object({49, 3, 0}, TEXT, RW, 0, 3, sysinfoConfigGet, sysinfoConfigSet);
    b.node({49, 4});
    b.node({49, 4, 1});
    for (const uint32_t n : {2u, 3u, 4u, 5u, 8u})
        b.column({49, 4, 1}, n, n == 3 ? TEXT : INT, sysinfoInstallHandler);
    if (configWrite) {
        b.node({49, 5});
        b.object({49, 5, 0}, TEXT, RW, 0, 5, sysinfoConfigGet, sysinfoConfigSet);
    }
    b.node({56});
    b.node({56, 1});
    b.node({56, 1, 1});
    for (uint32_t n = 1; n <= 6; ++n) {
        if (n == 5)
            b.column({56, 1, 1}, n, INT, sysinfoFileHandler, RW, sysinfoFileSet);
        else
            b.column({56, 1, 1}, n, n == 2 || n == 4 ? TEXT : INT, sysinfoFileHandler);
    }
    b.node({56, 2});
    b.object({56, 2, 0}, INT, RO, 0, 0, sysinfoFileCountGet);
    return b.table;
}

constexpr tableT tableE1_f = softwareTable({1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E1, 8, 4, 4, 4}, true);
constexpr tableT tableE2_f = softwareTable({1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E2, 2, 4}, true);
constexpr tableT tableE3_f = softwareTable({1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E3, 2, 4}, false);

}  // namespace

const snmpMibObjectT *const sysinfoFileObjectsE1_g = tableE1_f.data();
const snmpMibObjectT *const sysinfoFileObjectsE2_g = tableE2_f.data();
const snmpMibObjectT *const sysinfoFileObjectsE3_g = tableE3_f.data();
