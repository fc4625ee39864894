// The hardware MAC table walked entry by entry over the kit model: VLAN by
// VLAN in VID order, addresses in the kit's order within a VLAN, each
// entry with its port (none for a trunk) and its kind; a walker that
// answers false stops the walk. The VLAN MIB's address table answers from
// it in (VID, address) order.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "swmx_main_unit.h"
#include "snmp_mib.h"
#include "swmxvlanfdb.h"
#include "switchkit_fdb.h"
#include "switchkit_vlan.h"
#include "vlanmib.h"

namespace {

using SwmxVlanFdb = swmxMainTest;

void Entry(uint8_t last, uint16_t vid, uint32_t logicalPort, uint32_t isStatic = 0)
{
    gfdbMacEntryWriteT entry{};
    entry.logicalPort = logicalPort;
    const uint8_t mac[6] = {0x02, 0, 0, 0, 0, last};
    std::memcpy(entry.macAddr, mac, 6);
    entry.vid = vid;
    entry.isStatic = isStatic;
    entry.commands[0] = 1;
    ASSERT_EQ(gfdbMacEntryWrite(&entry), GT_OK);
}

void Vlan(uint16_t vid, uint32_t portWord)
{
    const uint8_t tags[1] = {0};
    ASSERT_EQ(gvlnSetVlanPorts(vid, &portWord, 1, tags, 0), GT_OK);
}

std::vector<swmxFdbEntryT> Walk(uint32_t limit = 100)
{
    struct walkT {
        std::vector<swmxFdbEntryT> seen;
        uint32_t limit;
    } walk{{}, limit};
    swmxVlanFdbWalk(
        [](const swmxFdbEntryT &entry, void *data) {
            auto *w = static_cast<walkT *>(data);
            w->seen.push_back(entry);
            return w->seen.size() < w->limit;
        },
        &walk);
    return walk.seen;
}

TEST_F(SwmxVlanFdb, EntriesComeVlanByVlanWithTheirPorts)
{
    Vlan(1, Word(0, 2));
    Vlan(10, Word(0, 2));
    Entry(0x0B, 10, Word(0, 2));
    Entry(0x0A, 1, Word(1, 4), 1);
    Entry(0x0C, 1, SWMX_TRUNK_WORD | 3);
    const std::vector<swmxFdbEntryT> seen = Walk();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].vid, 1u);
    EXPECT_EQ(seen[1].vid, 1u);
    EXPECT_EQ(seen[2].vid, 10u);
    EXPECT_EQ(seen[2].mac[5], 0x0B);
    EXPECT_EQ(seen[2].port, Instance(0)->absPort[2]);
    EXPECT_EQ(seen[2].status, SWMX_FDB_LEARNED);
    for (const swmxFdbEntryT &entry : {seen[0], seen[1]}) {
        if (entry.mac[5] == 0x0A) {
            EXPECT_EQ(entry.port, Instance(1)->absPort[4]);
            EXPECT_EQ(entry.status, SWMX_FDB_STATIC);
        } else {
            EXPECT_EQ(entry.port, SWITCH_PORT_NONE);
        }
    }
    EXPECT_EQ(Walk(1).size(), 1u);
}

// The name and value a getnext of the OID answers.
std::vector<uint32_t> Next(std::vector<uint32_t> oid, snmpValueT *value)
{
    snmpVarBindT binding{};
    for (uint32_t sub : oid)
        binding.name.subIds[binding.name.count++] = sub;
    EXPECT_EQ(snmpMibObjectAccess(&binding, SNMP_PDU_GETNEXT, SNMP_VERSION_2C), SNMP_ERR_NONE);
    *value = binding.value;
    return std::vector<uint32_t>(binding.name.subIds + 9, binding.name.subIds + binding.name.count);
}

TEST_F(SwmxVlanFdb, TheMibAddressTableFollowsVidThenAddress)
{
    vlanMibRegister();
    Vlan(1, Word(0, 2));
    Vlan(10, Word(0, 2));
    Entry(0x0B, 1, Word(0, 2));
    Entry(0x0A, 1, Word(0, 2));
    Entry(0x01, 10, Word(0, 2));
    const std::vector<uint32_t> a = {2, 2, 1, 1, 1, 2, 0, 0, 0, 0, 0x0A};
    const std::vector<uint32_t> b = {2, 2, 1, 1, 1, 2, 0, 0, 0, 0, 0x0B};
    const std::vector<uint32_t> c = {2, 2, 1, 1, 10, 2, 0, 0, 0, 0, 0x01};
    snmpValueT value{};
    EXPECT_EQ(Next({1, 3, 6, 1, 2, 1, 17, 7, 1, 2, 2}, &value), a);
    ASSERT_EQ(value.u.string.length, 6u);
    EXPECT_EQ(value.u.string.octets[5], 0x0A);
    struct caseT {
        std::vector<uint32_t> after;  // the index asked after
        std::vector<uint32_t> next;
    };
    const caseT cases[] = {
        {{1, 2, 0, 0, 0, 0, 0x0A}, b},
        {{1, 2, 0, 0, 0, 0, 0x0A, 5}, b},  // longer than an index: after A itself
        {{1, 2, 0, 0, 0, 0}, a},           // a partial index comes before A
        {{1, 2, 0, 0, 0, 0, 0x0B}, c},     // VLAN 10 after VLAN 1
        {{5}, c},
    };
    for (const caseT &k : cases) {
        std::vector<uint32_t> oid = {1, 3, 6, 1, 2, 1, 17, 7, 1, 2, 2, 1, 1};
        oid.insert(oid.end(), k.after.begin(), k.after.end());
        EXPECT_EQ(Next(oid, &value), k.next) << k.after.size();
    }
    // After the last entry: the port column's first row, the port's number.
    std::vector<uint32_t> port = a;
    port[3] = 2;
    EXPECT_EQ(Next({1, 3, 6, 1, 2, 1, 17, 7, 1, 2, 2, 1, 1, 10, 2, 0, 0, 0, 0, 0x01}, &value), port);
    EXPECT_EQ(static_cast<uint32_t>(value.u.integer), switchPortGetDisplayNum(Instance(0)->absPort[2]));
}

}  // namespace
