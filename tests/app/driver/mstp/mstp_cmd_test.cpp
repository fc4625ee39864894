// The MSTP commands walked from the verb table on the in-process switch:
// the VLAN-list parser (a list past 4094 VIDs, a VID out of range, a VLAN
// name), the port-list parser, a parameter given twice, the MSTI kept by
// the SET MSTP MSTI=n keyword object, the refusals that must leave the
// configuration as it was, and the tree names and masks of the debug
// commands.
#include <algorithm>
#include <cstring>
#include <string>

#include "cmd.h"
#include "mstp_unit.h"
#include "mstpcmdint.h"
#include "stp.h"
#include "utlcmd.h"
#include "utltimer.h"

namespace {

constexpr uint16_t OUT = 16;
constexpr char SUCCESS[] = "Info (1124003): Operation successful.";

class MstpCmd : public mstpUnit {
protected:
    static uint32_t MappedCount(uint32_t msti)
    {
        uint32_t count = 0;
        for (uint32_t vid = 1; vid <= 4094; ++vid)
            count += mstpVlanMap_g[vid] == msti ? 1 : 0;
        return count;
    }
    static uint32_t PortPriority(uint32_t tree, uint32_t display)
    {
        const mstpTreePortT *treePort = mstpTreePortGet(tree, Port(display));
        return treePort != nullptr ? treePort->portPriority : 0xFFFF;
    }
};

TEST_F(MstpCmd, VlanListRefusesMoreThan4094VidsAndVidsOutOfRange)
{
    ASSERT_TRUE(Has(Line("create mstp msti=1"), SUCCESS));
    ASSERT_TRUE(Has(Line("add mstp msti=1 vlan=7"), SUCCESS));
    const struct {
        const char *list;
        const char *message;
    } refused[] = {
        {"1-4094,1-4094", "Error (3124071)"},  // 8188 values: the second range repeats the first
        {"4095", "Error (3124068)"},
        {"0", "Error (3124068)"},
        {"4000-4095", "Error (3124068)"},
        {"9-5", "Error (3124070)"},
        {"5x", "Error (3124069)"},
        {"5,,6", "Error (3124067)"},
        {"5,5", "Error (3124071)"},
    };
    const std::vector<uint16_t> before(mstpVlanMap_g, mstpVlanMap_g + MSTP_VLAN_MAP_SIZE);
    for (const auto &c : refused) {
        const std::string shown = Line(std::string("add mstp msti=1 vlan=") + c.list);
        EXPECT_TRUE(Has(shown, c.message)) << c.list << shown;
        EXPECT_FALSE(Has(shown, SUCCESS)) << c.list << shown;
        EXPECT_TRUE(std::equal(before.begin(), before.end(), mstpVlanMap_g)) << c.list;
        EXPECT_EQ(mstpCmdVids_g.count, 0u) << c.list;
    }
    // The same refusals on DELETE remove nothing.
    EXPECT_TRUE(Has(Line("delete mstp msti=1 vlan=1-4094,1-4094"), "Error (3124071)"));
    EXPECT_EQ(mstpVlanMap_g[7], 1u);

    // The whole range is one list of 4094 VIDs; VID 7 is already MSTI 1's.
    EXPECT_TRUE(
        Has(Line("add mstp msti=1 vlan=1-4094"), "Error (3124278): The specified VLAN is already mapped to MSTI 1."));
    EXPECT_TRUE(Has(Line("delete mstp msti=1 vlan=7"), SUCCESS));
    EXPECT_TRUE(Has(Line("add mstp msti=1 vlan=1-4094"), SUCCESS));
    EXPECT_EQ(MappedCount(1), 4094u);
    EXPECT_TRUE(Has(Line("delete mstp msti=1 vlan=all"), SUCCESS));
    EXPECT_EQ(MappedCount(1), 0u);
}

TEST_F(MstpCmd, VlanByNameAndTheMappingRefusals)
{
    MakeVlan(20, "blue", {3});
    ASSERT_TRUE(Has(Line("create mstp msti=3"), SUCCESS));
    ASSERT_TRUE(Has(Line("create mstp msti=4"), SUCCESS));
    EXPECT_TRUE(Has(Line("add mstp msti=3 vlan=blue"), SUCCESS));
    EXPECT_EQ(mstpVlanMap_g[20], 3u);

    // VID 6 is MSTI 4's: nothing of the list is mapped.
    ASSERT_TRUE(Has(Line("add mstp msti=4 vlan=6"), SUCCESS));
    EXPECT_TRUE(
        Has(Line("add mstp msti=3 vlan=5,6"), "Error (3124278): The specified VLAN is already mapped to MSTI 4."));
    EXPECT_EQ(mstpVlanMap_g[5], 0u);
    // VID 6 is not MSTI 3's: nothing of the list is removed.
    EXPECT_TRUE(Has(Line("delete mstp msti=3 vlan=20,6"), "Error (3124267): The vlan is not mapped to MSTI 3."));
    EXPECT_EQ(mstpVlanMap_g[20], 3u);
    EXPECT_TRUE(Has(Line("add mstp msti=3 vlan=all"),
                    "Error (3124266): One or more vlans are already mapped to another MSTI."));
    EXPECT_TRUE(Has(Line("destroy mstp msti=4"), "Error (3124277): MSTI 4 still has one or more VLANs mapped to it."));
    EXPECT_TRUE(mstpMstiExists(4) != 0);
    EXPECT_TRUE(
        Has(Line("add mstp msti=9 vlan=8"), "Error (3124258): The specified MSTI instance MSTI9 doesn't exist."));
    EXPECT_TRUE(Has(Line("add mstp msti=3"), "Error (3124259): VLAN parameter required with this command."));
    EXPECT_TRUE(Has(Line("delete mstp msti=4 vlan=6"), SUCCESS));
    EXPECT_TRUE(Has(Line("destroy mstp msti=4"), SUCCESS));
    EXPECT_FALSE(mstpMstiExists(4) != 0);
}

TEST_F(MstpCmd, PortListsAllAndConversionErrors)
{
    EXPECT_TRUE(Has(Line("set mstp cist port=1-3,5 priority=64"), SUCCESS));
    for (uint32_t display : {1u, 2u, 3u, 5u})
        EXPECT_EQ(PortPriority(MSTP_CIST_ID, display), 64u) << display;
    EXPECT_EQ(PortPriority(MSTP_CIST_ID, 4), 128u);

    EXPECT_TRUE(Has(Line("set mstp cist port=all priority=32"), SUCCESS));
    for (uint32_t display = 1; display <= 24; ++display)
        EXPECT_EQ(PortPriority(MSTP_CIST_ID, display), 32u) << display;

    const char *const refused[] = {"set mstp cist port=1-x priority=16", "set mstp cist port=999 priority=16",
                                   "set mstp cist port= priority=16"};
    for (const char *line : refused) {
        const std::string shown = Line(line);
        EXPECT_TRUE(Has(shown, "Error (3124")) << line << shown;
        EXPECT_EQ(PortPriority(MSTP_CIST_ID, 1), 32u) << line;
    }
}

TEST_F(MstpCmd, TwiceGivenRoundingMissingAndTheKeptMsti)
{
    const struct {
        const char *line;
        const char *message;
    } lines[] = {
        {"set mstp cist port=1 priority=16 priority=32",
         "Error (3124000): Parameter PRIORITY was incorrectly entered twice on the command line."},
        {"create mstp msti=2 msti=3",
         "Error (3124000): Parameter MSTI was incorrectly entered twice on the command line."},
        {"set mstp hellotime=1 hellotime=2", "Error (3124000): Parameter HELLOTIME was incorrectly entered twice"},
        {"set mstp cist port=1", "Info (1124007): One or more parameters may be missing."},
        {"set mstp cist port=1 priority=130", "Info (1124256): Specified PRIORITY value has been rounded to 128."},
        {"create mstp msti=3 priority=5000", "Info (1124256): Specified PRIORITY value has been rounded to 4096."},
        {"create mstp msti=3", "Error (3124063): Specified MSTI already exists."},
        {"set mstp msti=3 priority=8192", SUCCESS},
        {"set mstp msti=5 priority=8192", "Error (3124258): The specified MSTI instance MSTI5 doesn't exist."},
        {"set mstp hellotime=10 maxage=6",
         "Info (1124262): Invalid times setting, MAXAGE and HELLOTIME timer criterion is not met."},
        {"set mstp forwarddelay=4 maxage=20",
         "Info (1124262): Invalid times setting, FORWARDDELAY and MAXAGE timer criterion is not met."},
    };
    for (const auto &c : lines) {
        const std::string shown = Line(c.line);
        EXPECT_TRUE(Has(shown, c.message)) << c.line << shown;
    }
    EXPECT_EQ(PortPriority(MSTP_CIST_ID, 1), 128u);
    // The rounding note comes before the success.
    const std::string created = Line("create mstp msti=6 priority=5000");
    EXPECT_LT(created.find("(1124256)"), created.find(SUCCESS)) << created;
    EXPECT_EQ(mstpGet16(mstpTreeBridgeIdGet(6)->priority) & 0xF000, 4096u);
    EXPECT_EQ(mstpGet16(mstpTreeBridgeIdGet(3)->priority) & 0xF000, 8192u);
    const mstpTimesT *times = mstpCistTimesGet();
    EXPECT_EQ(times->helloTime, MSTP_DEFAULT_HELLO_TIME);
    EXPECT_EQ(times->maxAge, MSTP_DEFAULT_MAX_AGE);
    EXPECT_EQ(times->forwardDelay, MSTP_DEFAULT_FORWARD_DELAY);

    // SET MSTP MSTI=n PORT keeps the MSTI of the keyword object.
    EXPECT_TRUE(Has(Line("set mstp msti=3 port=2 priority=50 pathcost=500"),
                    "Info (1124256): Specified PRIORITY value has been rounded to 48."));
    EXPECT_EQ(PortPriority(3, 2), 48u);
    EXPECT_EQ(PortPriority(6, 2), 128u);
    EXPECT_EQ(mstpTreePortGet(3, Port(2))->internalPathCost, 500u);
    EXPECT_TRUE(Has(Line("set mstp msti=3 port=2 pathcost=default"), SUCCESS));
    EXPECT_EQ(mstpTreePortGet(3, Port(2))->pathCostFlags & MSTP_COST_INTERNAL_USER, 0u);
}

TEST_F(MstpCmd, The65thMstiAndAFullIndexTable)
{
    // Every index taken: the table refuses a new tree before any index is sought.
    std::vector<uint32_t> taken;
    while (stpIndexAllUsed() == 0)
        taken.push_back(stpIndexAllocate());
    EXPECT_TRUE(Has(Line("create mstp msti=1"), "Error (3124282): The STP ID table is already full."));
    EXPECT_EQ(mstpMstiCount(), 0u);
    for (size_t i = 0; i < 64 && i < taken.size(); ++i)
        stpIndexFree(taken[i]);
    taken.erase(taken.begin(), taken.begin() + std::min<size_t>(64, taken.size()));

    for (uint32_t id = 1; id <= 64; ++id) {
        const std::string shown = Line("create mstp msti=" + std::to_string(id));
        ASSERT_TRUE(Has(shown, SUCCESS)) << id << shown;
    }
    ASSERT_NE(stpIndexAllUsed(), 0u);
    // 64 MSTIs and a full table: the count is what refuses.
    EXPECT_TRUE(Has(Line("create mstp msti=100"), "Error (3124281): Exceeded the maximum number of MSTIs allowed."));
    EXPECT_EQ(mstpMstiCount(), 64u);
    for (const uint32_t index : taken)
        stpIndexFree(index);
}

// Names that differ only in letter case are different regions: a name
// typed in another case replaces the stored one.
TEST_F(MstpCmd, ConfigNameInAnotherCaseIsStored)
{
    const auto stored = [] { return std::string(mstpConfigIdGet()->name, strnlen(mstpConfigIdGet()->name, 32)); };
    ASSERT_TRUE(Has(Line("set mstp configname=Region1"), SUCCESS));
    EXPECT_EQ(stored(), "Region1");
    ASSERT_TRUE(Has(Line("set mstp configname=REGION1"), SUCCESS));
    EXPECT_EQ(stored(), "REGION1");
    EXPECT_TRUE(Has(Line("set mstp configname=" + std::string(33, 'a')), "Error (3124022)"));
    EXPECT_EQ(stored(), "REGION1");
}

TEST_F(MstpCmd, DebugTreeNamesMasksAndModes)
{
    ASSERT_TRUE(Has(Line("create mstp msti=2"), SUCCESS));
    ASSERT_TRUE(Has(Line("create mstp msti=5"), SUCCESS));
    const auto block = [](uint32_t tree, uint32_t display) { return mstpTreePortGet(tree, Port(display))->vars.debug; };
    const struct {
        const char *line;
        const char *message;
    } lines[] = {
        {"enable mstp debug=msg msti=5", "Error (3124264): Parameter MSTI requires a valid MSTI name."},
        {"enable mstp debug=msg msti=mstix", "Error (3124264): Parameter MSTI requires a valid MSTI name."},
        {"enable mstp debug=msg msti=msti40950", "Error (3124264): Parameter MSTI requires a valid MSTI name."},
        {"enable mstp debug=msg msti=msti7", "Error (3124258): The specified MSTI instance MSTI7 doesn't exist."},
        {"enable mstp debug=msg", "Error (3124259): MSTI parameter required with this command."},
        {"enable mstp debug=msg msti=cist statemachine=pim",
         "Error (3124271): STATEMACHINE parameter invalid unless DEBUG=STATE."},
        {"disable mstp debug=msg msti=msti9", "Error (3124258): The specified MSTI instance MSTI9 doesn't exist."},
    };
    for (const auto &c : lines) {
        const std::string shown = Line(c.line);
        EXPECT_TRUE(Has(shown, c.message)) << c.line << shown;
    }
    EXPECT_EQ(block(MSTP_CIST_ID, 1).modes, 0u);

    EXPECT_TRUE(Has(Line("enable mstp debug=msg msti=MSTI5 port=3"), SUCCESS));
    EXPECT_EQ(block(5, 3).modes, MSTP_DEBUG_MSG);
    EXPECT_EQ(block(5, 3).output, OUT);
    EXPECT_EQ(block(5, 4).modes, 0u);
    // STATE alone traces every machine; named machines are ORed in.
    EXPECT_TRUE(Has(Line("enable mstp debug=state msti=cist port=1"), SUCCESS));
    EXPECT_EQ(block(MSTP_CIST_ID, 1).mask, 511u);
    EXPECT_TRUE(Has(Line("enable mstp debug=state msti=cist port=2 statemachine=prx"), SUCCESS));
    EXPECT_EQ(block(MSTP_CIST_ID, 2).mask, 2u);
    EXPECT_TRUE(Has(Line("enable mstp debug=state msti=cist port=2 statemachine=pim"), SUCCESS));
    EXPECT_EQ(block(MSTP_CIST_ID, 2).mask, 10u);

    // ALL reaches the CIST and every MSTI; DISABLE takes off only what it names.
    EXPECT_TRUE(Has(Line("enable mstp debug=all msti=all port=4 timeout=60 output=console"), SUCCESS));
    for (const uint32_t tree : {0u, 2u, 5u}) {
        EXPECT_EQ(block(tree, 4).modes, 7u) << tree;
        EXPECT_EQ(block(tree, 4).timeout, 60u) << tree;
        EXPECT_NE(utlTimerIsRunning(&mstpTreePortGet(tree, Port(4))->vars.debug.timer), 0u) << tree;
    }
    EXPECT_TRUE(Has(Line("disable mstp debug=msg msti=msti2 port=4"), SUCCESS));
    EXPECT_EQ(block(2, 4).modes, MSTP_DEBUG_PKT | MSTP_DEBUG_STATE);
    EXPECT_EQ(block(2, 4).mask, 511u);
    EXPECT_EQ(block(5, 4).modes, 7u);
    EXPECT_TRUE(Has(Line("disable mstp debug=state msti=all"), SUCCESS));
    EXPECT_EQ(block(2, 4).modes, MSTP_DEBUG_PKT);
    EXPECT_EQ(block(2, 4).mask, 0u);
    EXPECT_EQ(block(MSTP_CIST_ID, 2).mask, 0u);
}

}  // namespace
