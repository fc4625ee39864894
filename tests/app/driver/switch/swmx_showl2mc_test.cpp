// The layer-2 multicast group display and the generic flow table display
// over the kit model's tables.
#include <string>

#include "swmx_vlan_unit.h"
#include "swmxshow.h"
#include "switchkit_fdb.h"
#include "switchkit_mcgroup.h"
#include "switchkit_reg.h"
#include "switchkit_seam.h"
#include "switchkit_tables.h"

namespace {

class SwmxShowL2Mc : public swmxVlanTest {
protected:
    static size_t Count(const std::string &text, const std::string &part)
    {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
    // Five groups in VLAN 1, the first with ports 2 and 3 of device 0 and the CPU.
    static void Groups()
    {
        for (uint8_t n = 0; n < 5; ++n) {
            const switchKitMcMacT mac = {0x01, 0x00, 0x5E, 0x00, 0x01, static_cast<uint8_t>(0x10 + n)};
            const uint32_t ports[] = {PortWord(0, 2), PortWord(0, 3)};
            ASSERT_EQ(gmcAddMcGroupEntry(mac, 1, ports, n == 0 ? 2 : 1, n == 0 ? 1 : 0), GT_OK);
        }
        gtMacEntryT unicast{};
        const macT station = {0x02, 0, 0, 0, 0, 0x21};
        std::copy(station.begin(), station.end(), unicast.macAddr);
        unicast.vid = 1;
        unicast.destination = PortWord(0, 4);
        ASSERT_EQ(gfdbAddMacEntry(&unicast, 1), GT_OK);
    }
};

TEST_F(SwmxShowL2Mc, GroupsAreCountedThenListedFromTheFirstAskedFor)
{
    DataPathUp();
    Groups();
    Console();
    EXPECT_EQ(swmxShowL2McGroupTable(&Dyn(0), SWITCH_CONSOLE, 0, 0), 0);
    const std::string all = Console();
    const std::string rule(79, '-');
    EXPECT_EQ(all.rfind("\r\nL2 Multicast Group and VLAN Broadcast table:\r\n" + rule + "\r\n", 0), 0u) << all;
    EXPECT_NE(all.find("\tTotal number of entries = 5\r\n" + rule + "\r\n\r\n"), std::string::npos);
    EXPECT_NE(all.find("Index  MAC               VID  MCGroup CPU_MEM NumPorts \r\n       PORT_LIST\r\n" + rule),
              std::string::npos);
    EXPECT_EQ(Count(all, "Ports = "), 5u);
    EXPECT_EQ(all.find("02-00-00-00-00-21"), std::string::npos) << "a unicast entry is not listed";
    // The first group's VIDX is the first multicast group entry: value 4096.
    const std::string first = "01-00-5e-00-01-10 1    4096    1       2         \r\n       Ports = ";
    EXPECT_NE(all.find(first), std::string::npos) << all;

    EXPECT_EQ(swmxShowL2McGroupTable(&Dyn(0), SWITCH_CONSOLE, 2, 3), 0);
    const std::string window = Console();
    EXPECT_NE(window.find("Total number of entries = 5"), std::string::npos);
    EXPECT_EQ(Count(window, "Ports = "), 3u);
    for (const char *number : {"\r\n2      01-", "\r\n3      01-", "\r\n4      01-"})
        EXPECT_NE(window.find(number), std::string::npos) << number << window;
    EXPECT_EQ(window.find("\r\n1      01-"), std::string::npos);

    EXPECT_EQ(swmxShowL2McGroupTable(&Dyn(0), SWITCH_CONSOLE, SWITCHKIT_GROUP_ENTRIES + 1, 0), 1);
    const std::string outside = Console();
    EXPECT_NE(outside.find("Total number of entries = 5"), std::string::npos);
    EXPECT_NE(outside.find("Start entry is outside of the table\r\n"), std::string::npos);
    EXPECT_EQ(outside.find("Index  MAC"), std::string::npos);
    EXPECT_EQ(swmxShowL2McGroupTable(nullptr, SWITCH_CONSOLE, 0, 0), 1);
}

// Fault: the VLAN table index of a group value up to 4095 fell outside the
// table; with the model's descriptor it is the VID's own flood entry.
TEST_F(SwmxShowL2Mc, AVlanTargetReadsTheFloodEntryOfItsVid)
{
    DataPathUp();
    switchKitAuMessageT learn{};
    learn.kind = switchKitAuKindT::NA;
    learn.device = 0;
    learn.mac = {0x01, 0x00, 0x5E, 0x7F, 0x00, 0x01};
    learn.vid = 1;
    learn.portOrTrunk = 0;
    learn.vidx = 1;
    learn.isStatic = true;
    ASSERT_EQ(gfdbAuMsgProcess(&learn), GT_OK);
    Console();
    EXPECT_EQ(swmxShowL2McGroupTable(&Dyn(0), SWITCH_CONSOLE, 0, 0), 0);
    const std::string out = Console();
    // VLAN 1 floods to the CPU and all 12 ports of the device.
    EXPECT_NE(out.find("01-00-5e-7f-00-01 1    1       1       12        \r\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("hwPpReadRegister failed"), std::string::npos);
}

TEST_F(SwmxShowL2Mc, TheFlowTableListsValidEntriesOfThePositionsExamined)
{
    kitTablesInfoT info{};
    ASSERT_EQ(coreTablesInfoGet(0, &info), GT_OK);
    // Positions 2 and 3 valid (3 with command 2, traffic class 5), position 5 too.
    for (uint32_t position : {2u, 3u, 5u}) {
        const uint32_t word = 1u | (position == 3 ? (2u << 8 | 5u << 23) : 0u);
        ASSERT_EQ(hwPpWriteRam(0, info.flowBase + (position - 1) * info.flowEntrySize, 1, &word), GT_OK);
    }
    Console();
    EXPECT_EQ(swmxShowGenericFlowTable(&Dyn(0), SWITCH_CONSOLE, 1, 3), 0);
    const std::string out = Console();
    EXPECT_EQ(out.rfind("GENERIC FLOW (CLASSIFIER) table\r\n" + std::string(79, '-') + "\r\n", 0), 0u);
    EXPECT_NE(out.find("Flow table base address:     0x0a600000\r\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Maximum number of flow keys: 1024\r\n\r\n"), std::string::npos);
    EXPECT_EQ(Count(out, "Entry index = "), 2u);
    EXPECT_NE(out.find("Entry index = 2\r\n  Age               = 0\r\n"), std::string::npos);
    EXPECT_NE(out.find("  Cmd               = 2\r\n"), std::string::npos);
    EXPECT_NE(out.find("    Traffic Class   = 5\r\n"), std::string::npos);
    struct caseT {
        uint32_t first;
        uint32_t count;
        size_t listed;
    };
    for (const caseT &c : {caseT{0, 3, 2}, caseT{1, 0, 3}, caseT{4, 2, 1}, caseT{1020, 100, 0}}) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(swmxShowGenericFlowTable(&Dyn(0), SWITCH_CONSOLE, c.first, c.count), 0);
        EXPECT_EQ(Count(Console(), "Entry index = "), c.listed);
    }
    EXPECT_EQ(swmxShowGenericFlowTable(&Dyn(0), SWITCH_CONSOLE, SWITCHKIT_FLOW_ENTRIES + 1, 0), 1);
    EXPECT_EQ(Console(), "Start entry is outside of the Generic Flow table\r\n");
}

}  // namespace
