// The bridge MIB over the kit model through the agent's registry: the port
// numbering, the forwarding table's order and indexes from the wire, and
// the spanning-tree objects with and without the instance "default".
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "snmp_mib.h"
#include "snmp_trap.h"
#include "stp.h"
#include "swimib.h"
#include "switchkit_fdb.h"
#include "switchkit_vlan.h"
#include "swmx_main_unit.h"

namespace {

constexpr uint32_t BRIDGE_LENGTH = 7;

class SwiMib : public swmxMainTest {
protected:
    void SetUp() override
    {
        swmxMainTest::SetUp();
        snmpMibInit();
        switchMibRegister();
    }

    static snmpVarBindT Binding(std::initializer_list<uint32_t> tail)
    {
        static constexpr uint32_t BRIDGE[] = {1, 3, 6, 1, 2, 1, 17};
        snmpVarBindT bind{};
        snmpOidSet(&bind.name, BRIDGE, BRIDGE_LENGTH);
        for (uint32_t sub : tail)
            snmpOidAppend(&bind.name, &sub, 1);
        return bind;
    }
    static std::vector<uint32_t> TailOf(const snmpVarBindT &bind)
    {
        return std::vector<uint32_t>(bind.name.subIds + BRIDGE_LENGTH, bind.name.subIds + bind.name.count);
    }
    // A set as the agent runs it: the check of the access, then the phases
    // while they succeed, then the last phase; the first error status.
    static uint32_t Set(std::initializer_list<uint32_t> tail, int32_t number)
    {
        snmpVarBindT bind = Binding(tail);
        const uint32_t access = snmpMibObjectAccess(&bind, SNMP_PDU_SET, SNMP_VERSION_2C);
        if (access != SNMP_ERR_NONE)
            return access;
        const snmpMibObjectT *d = bind.descriptor;
        snmpValueT value{};
        value.type = SNMP_TYPE_INTEGER;
        value.u.integer = number;
        uint32_t status = SNMP_ERR_NONE;
        for (uint32_t phase = SNMP_SET_CHECK; phase < SNMP_SET_FINISH && status == SNMP_ERR_NONE; ++phase)
            status = d->setFunction(d, &bind, &value, phase);
        d->setFunction(d, &bind, &value, SNMP_SET_FINISH);
        return status;
    }

    static void Entry(uint8_t last, uint16_t vid, uint32_t logicalPort)
    {
        gfdbMacEntryWriteT entry{};
        entry.logicalPort = logicalPort;
        const uint8_t mac[6] = {0x02, 0x10, 0x20, 0, 0, last};
        std::memcpy(entry.macAddr, mac, 6);
        entry.vid = vid;
        entry.commands[0] = 1;
        ASSERT_EQ(gfdbMacEntryWrite(&entry), GT_OK);
    }
    static void Vlan(uint16_t vid, uint32_t portWord)
    {
        const uint8_t tags[1] = {0};
        ASSERT_EQ(gvlnSetVlanPorts(vid, &portWord, 1, tags, 0), GT_OK);
    }
};

TEST_F(SwiMib, MibPortsMapToLocalPortsOfUnitZeroOnly)
{
    struct caseT {
        uint32_t mibPort;
        absPortNumT port;
    };
    const caseT cases[] = {
        {1, 0}, {24, 23}, {0, 255}, {256, 255}, {1000, SWITCH_PORT_NONE}, {16001, 0}, {0xFFFFFFFF, SWITCH_PORT_NONE},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(switchMibPortToAbsPortNum(c.mibPort), c.port) << c.mibPort;
    EXPECT_EQ(switchPortGetMibPortByAbsPortNum(3), 4u);
    EXPECT_EQ(switchPortGetMibPortByAbsPortNum(0x103), 0u);

    // A get-next from port 0 finds the first port; past the last port, the next column.
    snmpVarBindT bind = Binding({1, 4, 1, 1, 0});
    ASSERT_EQ(snmpMibObjectAccess(&bind, SNMP_PDU_GETNEXT, SNMP_VERSION_2C), SNMP_ERR_NONE);
    absPortNumT first = 0;
    ASSERT_EQ(switchMibPortFindNext(0, &first), 1u);
    EXPECT_EQ(TailOf(bind), (std::vector<uint32_t>{1, 4, 1, 1, switchPortGetMibPortByAbsPortNum(first)}));
    bind = Binding({1, 4, 1, 1, 1000});
    ASSERT_EQ(snmpMibObjectAccess(&bind, SNMP_PDU_GETNEXT, SNMP_VERSION_2C), SNMP_ERR_NONE);
    EXPECT_EQ(TailOf(bind)[3], 2u);
}

TEST_F(SwiMib, TheForwardingTableGoesByAddressAndReadsIndexesSafely)
{
    const absPortNumT p2 = Instance(0)->absPort[2];
    const absPortNumT p5 = Instance(0)->absPort[5];
    Vlan(1, Word(0, 2) | Word(0, 5));
    Vlan(10, Word(0, 2) | Word(0, 5));
    Entry(0x0B, 1, Word(0, 5));
    Entry(0x0B, 10, Word(0, 2));  // the same address on another VLAN and port
    Entry(0x0A, 10, Word(0, 5));
    const std::vector<uint32_t> a = {4, 3, 1, 2, 2, 16, 32, 0, 0, 0x0A};
    const std::vector<uint32_t> b = {4, 3, 1, 2, 2, 16, 32, 0, 0, 0x0B};
    struct caseT {
        std::initializer_list<uint32_t> after;  // the index asked after
        std::vector<uint32_t> next;             // empty: the walk left the column
    };
    const caseT cases[] = {
        {{}, a},
        {{2, 16, 32}, a},                 // a three-octet prefix finds its first address
        {{2, 16, 32, 0, 0, 0x0A}, b},
        {{2, 16, 31, 256}, a},            // 31.256 carries to 32.0
        {{2, 16, 32, 0, 0, 256}, {}},     // carries past both addresses: never back to them
        {{2, 16, 32, 0, 0, 0x0B}, {}},
        {{0xFFFFFFFF}, {}},
    };
    for (const caseT &c : cases) {
        snmpVarBindT bind = Binding({4, 3, 1, 2});
        for (uint32_t sub : c.after)
            snmpOidAppend(&bind.name, &sub, 1);
        ASSERT_EQ(snmpMibObjectAccess(&bind, SNMP_PDU_GETNEXT, SNMP_VERSION_2C), SNMP_ERR_NONE);
        const std::vector<uint32_t> tail = TailOf(bind);
        if (c.next.empty()) {
            EXPECT_FALSE(tail.size() > 3 && tail[0] == 4 && tail[1] == 3 && tail[3] == 2) << c.after.size();
            continue;
        }
        EXPECT_EQ(tail, c.next) << c.after.size();
        // Of the two entries of ...0B the one on the lower port answers.
        EXPECT_EQ(static_cast<uint32_t>(bind.value.u.integer),
                  switchPortGetMibPortByAbsPortNum(c.next == b ? std::min(p2, p5) : p5));
    }
    snmpVarBindT bind = Binding({4, 3, 1, 3, 2, 16, 32, 0, 0, 0x10B});
    ASSERT_EQ(snmpMibObjectAccess(&bind, SNMP_PDU_GET, SNMP_VERSION_2C), SNMP_ERR_NONE);
    EXPECT_EQ(bind.value.type, SNMP_TYPE_NO_SUCH_INSTANCE);
    bind = Binding({4, 3, 1, 3, 2, 16, 32, 0, 0, 0x0A});
    ASSERT_EQ(snmpMibObjectAccess(&bind, SNMP_PDU_GET, SNMP_VERSION_2C), SNMP_ERR_NONE);
    EXPECT_EQ(bind.value.u.integer, static_cast<int32_t>(SWITCH_MIB_STATUS_LEARNED));
}

TEST_F(SwiMib, SpanningTreeObjectsReadTheDefaultInstance)
{
    const absPortNumT port = Instance(0)->absPort[2];
    stpInstanceT &instance = *stpDefaultInstance_g;
    stpPortT &record = *stpInstancePortGet(&instance, port);
    record.state = STP_PORT_STATE_FORWARDING;
    // A port that left every instance has no row.
    const absPortNumT gone = Instance(0)->absPort[3];
    stpPortRecordFree(&instance, gone);

    snmpVarBindT bind = Binding({2, 2, 0});
    ASSERT_EQ(snmpMibObjectAccess(&bind, SNMP_PDU_GET, SNMP_VERSION_2C), SNMP_ERR_NONE);
    EXPECT_EQ(bind.value.u.integer, 32768);
    struct caseT {
        uint32_t object;
        int32_t value;
        uint32_t status;
    };
    const caseT cases[] = {
        {12, 599, SNMP_ERR_WRONG_VALUE}, {12, 4001, SNMP_ERR_WRONG_VALUE}, {12, 600, SNMP_ERR_NONE},
        {13, 99, SNMP_ERR_WRONG_VALUE},  {14, 3001, SNMP_ERR_WRONG_VALUE}, {2, 65536, SNMP_ERR_WRONG_VALUE},
        {2, 4096, SNMP_ERR_NONE},        {1, 3, SNMP_ERR_NOT_WRITABLE},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(Set({2, c.object, 0}, c.value), c.status) << c.object << " " << c.value;
    EXPECT_EQ(instance.bridgeTimes.maxAge, 6u);
    EXPECT_EQ(instance.bridgePriority, 4096u);

    // The port table: a row for the port the instance holds, its state as MIB-II counts it.
    const uint32_t mibPort = switchPortGetMibPortByAbsPortNum(port);
    bind = Binding({2, 15, 1, 3, mibPort - 1});
    ASSERT_EQ(snmpMibObjectAccess(&bind, SNMP_PDU_GETNEXT, SNMP_VERSION_2C), SNMP_ERR_NONE);
    EXPECT_EQ(TailOf(bind), (std::vector<uint32_t>{2, 15, 1, 3, mibPort}));
    EXPECT_EQ(bind.value.u.integer, 5);
    EXPECT_EQ(Set({2, 15, 1, 4, mibPort}, 2), SNMP_ERR_NONE);
    EXPECT_EQ(record.state, STP_PORT_STATE_STP_DISABLED);
    EXPECT_EQ(Set({2, 15, 1, 5, mibPort}, 0), SNMP_ERR_WRONG_VALUE);
    EXPECT_EQ(Set({2, 15, 1, 5, switchPortGetMibPortByAbsPortNum(gone)}, 19), SNMP_ERR_NO_CREATION);
}

// The designated root, cost, bridge and port of a port: a rapid instance
// holds them in the port's priority vector, a standard one in the plain
// variables; each mode reads its own.
TEST_F(SwiMib, PortDesignatedValuesFollowTheInstancesMode)
{
    const absPortNumT port = Instance(0)->absPort[2];
    stpInstanceT &instance = *stpDefaultInstance_g;
    stpPortT &record = *stpInstancePortGet(&instance, port);
    const uint8_t vectorRoot[STP_ID_SIZE] = {0x80, 0, 2, 0x3b, 0xad, 0x3f, 0xdd, 0};
    const uint8_t vectorBridge[STP_ID_SIZE] = {0x80, 0, 2, 0x4c, 0xaa, 0x0f, 0x4b, 0};
    stprVectorT &vector = record.rapidVars.portPriority;
    std::memcpy(vector.rootId, vectorRoot, STP_ID_SIZE);
    vector.rootPathCost = 20000;
    std::memcpy(vector.designatedBridgeId, vectorBridge, STP_ID_SIZE);
    vector.designatedPortId = 0x800b;
    const uint8_t plainRoot[STP_ID_SIZE] = {0x10, 0, 2, 1, 1, 1, 1, 1};
    const uint8_t plainBridge[STP_ID_SIZE] = {0x10, 0, 2, 2, 2, 2, 2, 2};
    std::memcpy(record.plain.designatedRoot, plainRoot, STP_ID_SIZE);
    record.plain.designatedCost = 19;
    std::memcpy(record.plain.designatedBridge, plainBridge, STP_ID_SIZE);
    record.plain.designatedPort = 0x8003;
    const uint32_t mibPort = switchPortGetMibPortByAbsPortNum(port);
    const auto octets = [&](uint32_t column) {
        snmpVarBindT bind = Binding({2, 15, 1, column, mibPort});
        EXPECT_EQ(snmpMibObjectAccess(&bind, SNMP_PDU_GET, SNMP_VERSION_2C), SNMP_ERR_NONE) << column;
        const snmpOctetsT &text = bind.value.u.string;
        return std::vector<uint8_t>(text.octets, text.octets + text.length);
    };
    const auto cost = [&] {
        snmpVarBindT bind = Binding({2, 15, 1, 7, mibPort});
        EXPECT_EQ(snmpMibObjectAccess(&bind, SNMP_PDU_GET, SNMP_VERSION_2C), SNMP_ERR_NONE);
        return bind.value.u.integer;
    };
    struct caseT {
        uint32_t mode;
        const uint8_t *root;
        int32_t cost;
        const uint8_t *bridge;
        std::vector<uint8_t> port;
    };
    const caseT cases[] = {{STP_MODE_RAPID, vectorRoot, 20000, vectorBridge, {0x80, 0x0b}},
                           {0, plainRoot, 19, plainBridge, {0x80, 0x03}}};
    for (const caseT &c : cases) {
        instance.protocolMode = c.mode;
        EXPECT_EQ(octets(6), std::vector<uint8_t>(c.root, c.root + STP_ID_SIZE)) << c.mode;
        EXPECT_EQ(cost(), c.cost) << c.mode;
        EXPECT_EQ(octets(8), std::vector<uint8_t>(c.bridge, c.bridge + STP_ID_SIZE)) << c.mode;
        EXPECT_EQ(octets(9), c.port) << c.mode;
    }
}

TEST_F(SwiMib, AnAgeingTimeTheChipsRefuseIsNotKept)
{
    switchSettings_g.ageingTime = 300;
    EXPECT_EQ(Set({4, 2, 0}, 9), SNMP_ERR_WRONG_VALUE);
    SwitchKitCallFaultSet("gfdbSetDevAgingTime", GT_FAIL);
    EXPECT_EQ(Set({4, 2, 0}, 600), SNMP_ERR_GEN);
    EXPECT_EQ(switchSettings_g.ageingTime, 300u);
    SwitchKitCallFaultsClear();
    EXPECT_EQ(Set({4, 2, 0}, 600), SNMP_ERR_NONE);
    snmpVarBindT bind = Binding({4, 2, 0});
    ASSERT_EQ(snmpMibObjectAccess(&bind, SNMP_PDU_GET, SNMP_VERSION_2C), SNMP_ERR_NONE);
    EXPECT_EQ(bind.value.u.integer, 600);
}

TEST_F(SwiMib, ThePortVlanStatusTrapNamesTheRowOfThePrivateTable)
{
    snmpTrapRecordedTake();
    const absPortNumT port = Instance(0)->absPort[2];
    const uint32_t shown = switchPortGetDisplayNum(port);
    switchMibPortVlanStatusTrap(port, 10, 0);
    const std::vector<snmpTrapRecordT> traps = snmpTrapRecordedTake();
    ASSERT_EQ(traps.size(), 1u);
    const std::vector<uint32_t> trap(traps[0].trap.subIds, traps[0].trap.subIds + traps[0].trap.count);
    EXPECT_EQ(trap, (std::vector<uint32_t>{1, 3, 6, 1, 4, 1, 32473, 8, 4, 4, 4, 87, 0}));
    EXPECT_EQ(traps[0].number, 1u);
    ASSERT_EQ(traps[0].bindings.size(), 3u);
    const uint32_t values[] = {shown, 10, 2};
    for (uint32_t column = 0; column < 3; ++column) {
        const snmpNotifyBindT &binding = traps[0].bindings[column];
        const std::vector<uint32_t> name(binding.name.subIds, binding.name.subIds + binding.name.count);
        EXPECT_EQ(name, (std::vector<uint32_t>{1, 3, 6, 1, 4, 1, 32473, 8, 4, 4, 4, 87, 4, 1, column + 1, shown, 10}));
        EXPECT_EQ(binding.value.type, SNMP_TYPE_INTEGER);
        EXPECT_EQ(static_cast<uint32_t>(binding.value.u.integer), values[column]);
    }
}

}  // namespace
