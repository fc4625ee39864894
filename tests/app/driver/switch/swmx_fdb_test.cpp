// The forwarding database slots over the kit model: entries and their
// destinations, deletes, the flushes by port, trunk and instance, the port
// behind an address, ageing, learning, the hardware-table clear of a port
// and a station's move.
#include <array>
#include <cstring>
#include <functional>

#include "ip.h"
#include "ipgarp.h"
#include "swmx_main_unit.h"
#include "swmxtrunkupd.h"
#include "switchkit_fdb.h"
#include "switchkit_l2ctrl.h"
#include "switchkit_reg.h"
#include "utllist.h"
#include "utlprint.h"

namespace {

using macT = std::array<uint8_t, 6>;
constexpr macT A = {0x02, 0x00, 0x00, 0x00, 0x00, 0x0A};
constexpr macT B = {0x02, 0x00, 0x00, 0x00, 0x00, 0x0B};
constexpr macT C = {0x02, 0x00, 0x00, 0x00, 0x00, 0x0C};
constexpr macT VRRP = {0x00, 0x00, 0x5E, 0x00, 0x01, 0x2A};

class SwmxFdb : public swmxMainTest {
protected:
    void SetUp() override
    {
        swmxMainTest::SetUp();
        trunk_.tgid = 3;
        trunk_.tgid16 = 3;
        std::snprintf(trunk_.name, sizeof trunk_.name, "t3");
    }
    // Ports on device 1 and 2 of instance 0 join the trunk (tgid 3).
    void TrunkMake()
    {
        for (uint32_t k : {1u, 2u}) {
            Port(0, k)->trunkMember = 1;
            Port(0, k)->trunk = &trunk_;
            switchPortMapAddPort(&trunk_.memberMap, Instance(0)->absPort[k]);
        }
        switchTrunkList_g = utlListCreate(2, nullptr, nullptr);
        utlListAddTail(switchTrunkList_g, reinterpret_cast<uintptr_t>(&trunk_));
    }
    static bool Present(const macT &mac, uint16_t vid, gfdbMacDbRecordT *record = nullptr)
    {
        gfdbMacDbRecordT found{};
        const bool present = gfdbMacDbLookup(vid, mac.data(), &found) == GT_OK;
        if (record != nullptr)
            *record = found;
        return present;
    }
    int32_t Add(uint32_t index, const macT &mac, uint16_t vid, uint32_t k, uint32_t isStatic = 0)
    {
        return swmxMacAdd(Instance(index), mac.data(), vid, Instance(index)->absPort[k], isStatic, 0, 0);
    }
    switchTrunkT trunk_{};
};

TEST_F(SwmxFdb, EntryDestinations)
{
    struct caseT {
        const char *name;
        uint32_t index;
        macT mac;
        absPortNumT port;  // an absolute port, or the CPU
        uint32_t destination;
        uint32_t daRoute;
    };
    TrunkMake();
    macT own{};
    std::copy_n(switchGetMacAddress(), 6, own.begin());
    const caseT cases[] = {
        {"port", 1, A, Instance(1)->absPort[4], Word(1, 4), 0},
        {"trunk member", 0, B, Instance(0)->absPort[2], 0x80000003, 0},
        {"CPU, switch MAC", 0, own, SWMX_PORT_CPU, Word(0, 63), 1},
        {"CPU, VRRP MAC", 1, VRRP, SWMX_PORT_CPU, Word(1, 63), 1},
        {"CPU, other MAC", 0, C, SWMX_PORT_CPU, Word(0, 63), 0},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(swmxMacAdd(Instance(c.index), c.mac.data(), 7, c.port, 0, 0, 0), 0);
        gfdbMacDbRecordT record{};
        ASSERT_TRUE(Present(c.mac, 7, &record));
        EXPECT_EQ(record.destination, c.destination);
        EXPECT_EQ(record.daRoute, c.daRoute);
        EXPECT_EQ(record.daCommand, GT_MAC_CMD_FORWARD);
    }
}

TEST_F(SwmxFdb, EntriesThatAreNotAdded)
{
    Dyn(0).devInitialised = 0;
    EXPECT_EQ(swmxMacAdd(Instance(0), A.data(), 1, SWMX_PORT_CPU, 1, 0, 0), 2);
    EXPECT_EQ(swmxMacAdd(Instance(0), A.data(), 1, Instance(1)->absPort[0], 0, 0, 0), 2) << "another instance's port";
    EXPECT_EQ(swmxMacAdd(nullptr, A.data(), 1, SWMX_PORT_CPU, 1, 0, 0), -195);
    EXPECT_TRUE(SwitchKitCallLogGet().empty());

    Console();
    SwitchKitCallFaultSet("gfdbAddMacEntry", GT_NO_RESOURCE);
    EXPECT_EQ(Add(1, A, 1, 0), -200);
    EXPECT_NE(Console().find("Insufficient free resource for the MAC hash chain"), std::string::npos);
}

TEST_F(SwmxFdb, StaticCpuEntriesAndDeletes)
{
    ASSERT_EQ(swmxMacStaticCpuAdd(A.data(), 0x1005), 0);
    const auto added = Calls("gfdbAddMacEntry");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].args, std::vector<uint32_t>{1}) << "static";
    gtMacEntryT entry{};
    ASSERT_EQ(added[0].record.size(), sizeof entry);
    std::memcpy(&entry, added[0].record.data(), sizeof entry);
    EXPECT_EQ(entry.destination, 0u);
    EXPECT_EQ(entry.vid, 5u);
    EXPECT_EQ(entry.daCommand, GT_MAC_CMD_CPU);
    EXPECT_TRUE(Present(A, 5));
    EXPECT_EQ(swmxMacStaticCpuDelete(A.data(), 0x1005), 0);
    EXPECT_FALSE(Present(A, 5));

    EXPECT_EQ(swmxMacStaticCpuDelete(A.data(), 5), -200) << "missing";
    EXPECT_EQ(swmxMacDelete(Instance(0), A.data(), 5), 0) << "missing";
    EXPECT_EQ(swmxMacDelete(Instance(0), A.data(), 0), -198);
    ASSERT_EQ(Add(0, B, 5, 3), 0);
    EXPECT_EQ(swmxMacDelete(Instance(0), B.data(), 5), 0);
    EXPECT_FALSE(Present(B, 5));
}

TEST_F(SwmxFdb, FlushByPortKeepsStaticEntriesAndCountsWhatGoes)
{
    ASSERT_EQ(Add(0, A, 1, 4), 0);
    ASSERT_EQ(Add(0, B, 2, 4), 0);
    ASSERT_EQ(Add(0, A, 4095, 4), 0);
    ASSERT_EQ(Add(0, C, 1, 4, 1), 0);
    ASSERT_EQ(Add(0, C, 2, 5), 0);
    Port(0, 4)->learnedCount = 5;
    EXPECT_GE(swmxMacDeleteAllByPort(Instance(0), Instance(0)->absPort[4], 0), 0);
    EXPECT_FALSE(Present(A, 1));
    EXPECT_FALSE(Present(B, 2));
    EXPECT_FALSE(Present(A, 4095));
    EXPECT_TRUE(Present(C, 1)) << "static";
    EXPECT_TRUE(Present(C, 2)) << "another port";
    EXPECT_EQ(Port(0, 4)->learnedCount, 3u);

    EXPECT_GE(swmxMacDeleteAllByPort(Instance(0), Instance(0)->absPort[4], 1), 0);
    EXPECT_FALSE(Present(C, 1));
    EXPECT_EQ(swmxMacDeleteAllByPort(Instance(0), Instance(1)->absPort[4], 0), 2);
}

// Trunk addresses stand under the trunk's word; device port 3 (the tgid's
// number) is a different destination and keeps its own.
TEST_F(SwmxFdb, TrunkFlushesTakeTheTrunksAddressesOnly)
{
    TrunkMake();
    const struct {
        const char *name;
        std::function<int32_t()> flush;
    } cases[] = {
        {"by trunk", [&] { return swmxMacDeleteAllByTrunk(&trunk_, 0); }},
        {"a topology change of its ports",
         [&] {
             swmxTrunkAddPortsChangeStpTopology(&trunk_, &trunk_.memberMap);
             return 0;
         }},
        {"by VLAN and member port", [&] { return swmxMacDeleteAllByVlanAndPort(Instance(0), 1, Instance(0)->absPort[1], 0); }},
        {"all of the instance", [&] { return swmxMacDeleteAll(Instance(0), 0); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Add(0, A, 1, 1), 0);
        ASSERT_EQ(Add(0, B, 1, 2), 0);
        ASSERT_EQ(Add(0, C, 1, 3), 0);
        ASSERT_EQ(swmxMacAdd(Instance(0), VRRP.data(), 1, SWMX_PORT_CPU, 1, 0, 0), 0);
        EXPECT_GE(c.flush(), 0);
        EXPECT_FALSE(Present(A, 1));
        EXPECT_FALSE(Present(B, 1));
        EXPECT_TRUE(Present(VRRP, 1)) << "the CPU's entry";
        if (std::string(c.name) != "all of the instance")
            EXPECT_TRUE(Present(C, 1)) << "device port 3";
        swmxMacDeleteAllByPort(Instance(0), Instance(0)->absPort[3], 1);
    }
}

TEST_F(SwmxFdb, ThePortBehindAnAddress)
{
    absPortNumT port = 0;
    EXPECT_EQ(swmxMacGetPortNum(Instance(0), A.data(), 0, &port), -198);
    EXPECT_EQ(swmxMacGetPortNum(Instance(0), A.data(), 4095, &port), -198);
    EXPECT_EQ(swmxMacGetPortNum(Instance(0), A.data(), 1, &port), 1);
    // Instance 1's device port 4: its absolute port comes from its own table.
    ASSERT_EQ(Add(1, A, 1, 4), 0);
    ASSERT_EQ(swmxMacGetPortNum(Instance(0), A.data(), 1, &port), 0);
    EXPECT_EQ(port, Instance(1)->absPort[4]);

    TrunkMake();
    ASSERT_EQ(Add(0, B, 1, 2), 0);
    const swmxTrunkPortViewT saved = swmxTrunkPortView_g;
    static absPortNumT down_f;
    down_f = Instance(0)->absPort[1] < Instance(0)->absPort[2] ? Instance(0)->absPort[1] : Instance(0)->absPort[2];
    swmxTrunkPortView_g = {[](absPortNumT) { return 1u; }, [](absPortNumT p) { return p == down_f ? 0u : 1u; },
                           [](absPortNumT) { return 1u; }};
    ASSERT_EQ(swmxMacGetPortNum(Instance(0), B.data(), 1, &port), 0);
    EXPECT_EQ(port, Instance(0)->absPort[1] + Instance(0)->absPort[2] - down_f) << "the other member";
    swmxTrunkPortView_g.linkUp = [](absPortNumT) { return 0u; };
    EXPECT_EQ(swmxMacGetPortNum(Instance(0), B.data(), 1, &port), 1);
    swmxTrunkPortView_g = saved;
}

TEST_F(SwmxFdb, AgeingCheckAndApply)
{
    struct caseT {
        uint32_t action, seconds;
        int32_t result;
    };
    const caseT checks[] = {{2, 9, -194}, {2, 10, 0}, {2, 630, 0}, {2, 631, -194}, {3, 9, -194},
                            {0, 9999, 0}, {1, 0, 0},   {4, 300, -194}};
    for (const caseT &c : checks)
        EXPECT_EQ(swmxMacAgeingTimerSet(Instance(0), c.action, c.seconds, 1), c.result) << c.action << " " << c.seconds;
    EXPECT_TRUE(SwitchKitCallLogGet().empty());

    ASSERT_EQ(swmxMacAgeingTimerSet(Instance(1), 2, 10, 0), 0);
    EXPECT_EQ(SwitchKitCallNamesGet(), (std::vector<std::string>{"gfdbSetDevAgingDisable", "hwPpSetRegField", "gfdbSetDevAgingTime"}));
    EXPECT_EQ(Calls("gfdbSetDevAgingDisable")[0].args, (std::vector<uint32_t>{1, 0}));
    EXPECT_EQ(Calls("gfdbSetDevAgingTime")[0].args, (std::vector<uint32_t>{1, 10}));
    uint32_t control = 0;
    ASSERT_EQ(hwPpReadRegister(1, SWITCHKIT_REG_L2_INGRESS_CONTROL, &control), GT_OK);
    EXPECT_EQ(control >> 24 & 1, 1u);
    ASSERT_EQ(swmxMacAgeingTimerSet(Instance(1), 0, 0, 0), 0);
    ASSERT_EQ(hwPpReadRegister(1, SWITCHKIT_REG_L2_INGRESS_CONTROL, &control), GT_OK);
    EXPECT_EQ(control >> 24 & 1, 0u);

    SwitchKitCallLogClear();
    EXPECT_EQ(swmxMacAgeingTimerSet(Instance(1), 4, 10, 0), 0);
    EXPECT_TRUE(SwitchKitCallLogGet().empty());
    SwitchKitCallFaultSet("gfdbSetDevAgingTime", GT_FAIL);
    EXPECT_EQ(swmxMacAgeingTimerSet(Instance(1), 3, 10, 0), -200);
}

TEST_F(SwmxFdb, LearningSwitchesEveryPortAndTheIngressControl)
{
    struct caseT {
        uint32_t controlled, enable;
        uint32_t portLearn;
        uint32_t control;  // the register's bits afterwards, from all ones
    };
    const caseT cases[] = {
        {0, 0, 0, 0xFFFFFFFD}, {0, 1, 1, 0xFFFFFFFF}, {1, 0, 0, 0xFE7FFFF5}, {1, 1, 0, 0xFFFFFFFF}};
    for (const caseT &c : cases) {
        SCOPED_TRACE(std::to_string(c.controlled) + " " + std::to_string(c.enable));
        ASSERT_EQ(gfdbSetControlledLearning(c.controlled), GT_OK);
        ASSERT_EQ(hwPpWriteRegister(0, SWITCHKIT_REG_L2_INGRESS_CONTROL, 0xFFFFFFFF), GT_OK);
        SwitchKitCallLogClear();
        ASSERT_EQ(swmxMacLearningSet(Instance(0), c.enable), 0);
        const auto calls = Calls("gfdbPortLearnEnable");
        ASSERT_EQ(calls.size(), 12u);
        for (uint32_t k = 0; k < 12; ++k) {
            EXPECT_EQ(calls[k].args[1], c.portLearn);
            EXPECT_EQ(Port(0, k)->learnState, c.portLearn);
        }
        uint32_t control = 0;
        ASSERT_EQ(hwPpReadRegister(0, SWITCHKIT_REG_L2_INGRESS_CONTROL, &control), GT_OK);
        EXPECT_EQ(control, c.control);
    }
    gfdbSetControlledLearning(0);
    SwitchKitCallFaultSet("gfdbPortLearnEnable", GT_FAIL);
    EXPECT_EQ(swmxMacLearningSet(Instance(0), 1), -200);
}

TEST_F(SwmxFdb, HardwareClearOfAPort)
{
    TrunkMake();
    ASSERT_EQ(Add(0, A, 1, 5), 0);
    ASSERT_EQ(Add(0, B, 1, 5, 1), 0);
    ASSERT_EQ(Add(0, C, 1, 1), 0) << "trunk";
    ASSERT_EQ(Add(1, C, 2, 5), 0) << "another device";
    ASSERT_EQ(swmxClearMacEntriesForPort(&Dyn(0), 5, 0), 0u);
    EXPECT_FALSE(Present(A, 1));
    EXPECT_TRUE(Present(B, 1));
    EXPECT_TRUE(Present(C, 1));
    EXPECT_TRUE(Present(C, 2));
    ASSERT_EQ(swmxClearMacEntriesForPort(&Dyn(0), 5, 1), 0u);
    EXPECT_FALSE(Present(B, 1));
}

TEST_F(SwmxFdb, AMovedStationIsResolvedAgain)
{
    Extended();
    Console();
    // ARP is told, as its debug output shows.
    constexpr uint32_t ARP_DEBUG = 0x1F02;
    ipArpInit();
    ipArpDebugOutputSet(ARP_DEBUG);
    utlPrintCaptureSet(true);
    utlPrintCaptureTake(ARP_DEBUG);
    swmxL2StationMovement(A.data(), 1, 0x0104, 0x0005);
    EXPECT_EQ(Console(), "\r\nSWI TRACE: swmxL2StationMovement():\r\n    macAddrIn = 02-00-00-00-00-0a, vidIn = 1, "
                         "oldLPort = 0x104, newLPort = 0x5\r\n");
    EXPECT_EQ(utlPrintCaptureTake(ARP_DEBUG), "\r\nipArpDeleteByMacAndVlan():\r\n    macAddrIn = 02-00-00-00-00-0a, vidIn = 1\r\n");
    ipArpDebugOutputSet(0);
}

}  // namespace
