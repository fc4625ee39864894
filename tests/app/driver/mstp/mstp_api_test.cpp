// MSTP's services to other layers on the in-process switch: tree names,
// the STP index, VID and name lookups, trunk members held forwarding in
// every tree, the times check of SET MSTP, the restart requests, and the
// spanning-tree services answering from MSTP's trees while it runs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mstp_unit.h"
#include "mstpbpduint.h"
#include "mstpmachint.h"
#include "mstpsvcint.h"
#include "stp.h"
#include "utltimerint.h"
#include "vlan.h"

namespace {

class MstpApi : public mstpUnit {
protected:
    static uint32_t Index(uint32_t tree) { return mstpTreeStpIndexGet(tree); }
    static uint32_t State(uint32_t tree, uint32_t display)
    {
        return mstpApiPortStateGet(Index(tree), Port(display));
    }
    static bool InForwardingMap(uint32_t tree, uint32_t display)
    {
        const switchPortMapT *map = mstpTreeForwardingMapGet(tree);
        return map != nullptr && switchPortMapIsMember(map, Port(display)) != 0;
    }
    static void Seconds(uint32_t seconds)
    {
        for (uint32_t tick = 0; tick < seconds * 10; ++tick) {
            utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_100MS]);
            if (tick % 10 == 9)
                utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_1S]);
            while (utlTimerProcess() != 0) {
            }
        }
    }
    // The front ports among the frames sent since the last call.
    static std::vector<uint32_t> SentPorts()
    {
        std::vector<uint32_t> ports;
        for (const sentT &sent : Sent())
            if (sent.frame.size() >= 6 && std::memcmp(sent.frame.data(), STP_DA, 6) != 0)
                ports.push_back(sent.display);
        return ports;
    }
};

TEST_F(MstpApi, TreeNamesParseInAnyCaseWithinTheIdRange)
{
    const struct {
        const char *name;
        uint32_t valid;
        uint32_t tree;
    } cases[] = {
        {"msti7", 1, 7},  {"Msti7", 1, 7},   {"MSTI7", 1, 7},      {"cist", 1, 0},        {"CIST", 1, 0},
        {"MSTI4094", 1, 4094}, {"MSTI0", 0, 0}, {"MSTI4095", 0, 0}, {"MSTI", 0, 0},      {"MSTI7x", 0, 0},
        {"MSTI-1", 0, 0}, {"MSTI99999999999", 0, 0}, {"CIST1", 0, 0}, {"default", 0, 0}, {"", 0, 0},
    };
    for (const auto &c : cases) {
        uint32_t tree = 0xABCD;
        EXPECT_EQ(mstpTreeNameParse(c.name, &tree), c.valid) << c.name;
        EXPECT_EQ(mstpApiTreeNameValid(c.name), c.valid) << c.name;
        if (c.valid != 0) {
            EXPECT_EQ(tree, c.tree) << c.name;
        }
    }
    EXPECT_EQ(mstpTreeNameParse(nullptr, nullptr), 0u);

    char name[MSTP_TREE_NAME_SIZE] = "unchanged";
    EXPECT_EQ(mstpTreeNameGet(0, name), 1u);
    EXPECT_STREQ(name, "CIST");
    EXPECT_EQ(mstpTreeNameGet(4094, name), 1u);
    EXPECT_STREQ(name, "MSTI4094");
    EXPECT_EQ(mstpTreeNameGet(4095, name), 0u);
    EXPECT_STREQ(name, "MSTI4094");
}

TEST_F(MstpApi, TreesAreFoundByNameIndexAndVid)
{
    ASSERT_EQ(mstpMstiCreate(7, 0x8000), MSTP_CREATE_OK);
    ASSERT_EQ(mstpMstiCreate(3, 0x8000), MSTP_CREATE_OK);
    const uint32_t cist = Index(0);
    const uint32_t msti7 = Index(7);
    ASSERT_NE(cist, msti7);

    EXPECT_EQ(mstpApiTreeExists("msti7"), 1u);
    EXPECT_EQ(mstpApiTreeExists("CIST"), 1u);
    EXPECT_EQ(mstpApiTreeExists("MSTI5"), 0u);
    EXPECT_EQ(mstpApiTreeExists("default"), 0u);
    EXPECT_EQ(mstpApiTreeStpIndexGet("Msti7"), msti7);
    EXPECT_EQ(mstpApiTreeStpIndexGet("MSTI5"), 0u);     // an MSTI that does not exist
    EXPECT_EQ(mstpApiTreeStpIndexGet("default"), cist);  // not a tree name: the CIST's
    EXPECT_EQ(mstpApiTreePortMemberGet("MSTI7", Port(4)), 1u);
    EXPECT_EQ(mstpApiTreePortMemberGet("MSTI5", Port(4)), 0u);
    // The spanning tree finds the trees as it finds its own instances.
    EXPECT_EQ(stpInstanceExists("MSTI7"), 1u);
    EXPECT_EQ(stpInstanceIndexByName("MSTI7"), msti7);

    char name[MSTP_TREE_NAME_SIZE] = {};
    EXPECT_EQ(mstpApiTreeNameGet(msti7, name), 1u);
    EXPECT_STREQ(name, "MSTI7");
    uint32_t unused = 0;
    while (unused == cist || unused == msti7 || unused == Index(3) || unused == stpDefaultInstance_g->stpIndex)
        ++unused;
    EXPECT_EQ(mstpApiTreeNameGet(unused, name), 0u);

    // VIDs name their trees through the map; VID 0 and VIDs outside it are the CIST's.
    ASSERT_EQ(mstpVlanMapSet(30, 7), 1u);
    const struct {
        uint32_t vid;
        const char *tree;
        uint32_t index;
    } vids[] = {{30, "MSTI7", msti7}, {31, "CIST", cist}, {0, "CIST", cist}, {4095, "CIST", cist}};
    for (const auto &v : vids) {
        EXPECT_EQ(mstpApiVlanTreeNameGet(v.vid, name), 1u) << v.vid;
        EXPECT_STREQ(name, v.tree) << v.vid;
        EXPECT_EQ(mstpApiVlanStpIndexGet(v.vid), v.index) << v.vid;
    }
    uint32_t vid = 0;
    EXPECT_EQ(mstpApiFirstVlanGet(msti7, 0, &vid), 1u);
    EXPECT_EQ(vid, 30u);
    EXPECT_EQ(mstpApiFirstVlanGet(Index(3), 0, &vid), 0u);
    EXPECT_EQ(mstpApiFirstVlanGet(unused, 0, &vid), 0u);

    // The walk: the CIST, then the MSTIs in ascending id order, then 0.
    std::vector<uint32_t> indexes;
    uint32_t index = 0;
    for (uint32_t first = 1; mstpApiStpIndexIterate(Port(1), first, &index) != 0; first = 0)
        indexes.push_back(index);
    EXPECT_EQ(indexes, (std::vector<uint32_t>{cist, Index(3), msti7}));
    std::vector<std::string> names;
    for (uint32_t first = 1; mstpApiTreeNameIterate(Port(1), first, name) != 0; first = 0)
        names.emplace_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"CIST", "MSTI3", "MSTI7"}));
    mstpVlanMapSet(30, 0);
}

TEST_F(MstpApi, AVidOfAMissingMstiLeavesTheCallersMapAlone)
{
    ASSERT_EQ(mstpEnable(), 1u);
    ASSERT_EQ(mstpVlanMapSet(40, 3), 1u);  // no MSTI 3
    switchPortMapT map = Ports({1, 2, 3});
    const switchPortMapT before = map;
    EXPECT_EQ(mstpApiVlanForwardingPortMapApply(40, &map), 0u);
    EXPECT_EQ(std::memcmp(&map, &before, sizeof(map)), 0);
    EXPECT_EQ(mstpApiVlanPortForwardingGet(40, Port(1)), 0u);
    // Its VLAN stays with the CIST, by name and by index.
    char name[MSTP_TREE_NAME_SIZE] = {};
    EXPECT_EQ(mstpApiVlanTreeNameGet(40, name), 1u);
    EXPECT_STREQ(name, "MSTI3");
    EXPECT_EQ(mstpApiVlanStpIndexGet(40), Index(0));
    EXPECT_EQ(mstpApiTreePortsRefresh("MSTI3"), 0u);
    EXPECT_EQ(mstpApiTreePortsRefresh("bogus"), 0u);
    // A VID of the CIST keeps only the CIST's forwarding ports.
    EXPECT_EQ(mstpApiVlanForwardingPortMapApply(41, &map), 1u);
    for (uint32_t display : {1, 2, 3})
        EXPECT_EQ(Has(map, display), InForwardingMap(0, display)) << display;
    mstpVlanMapSet(40, 0);
}

TEST_F(MstpApi, ANonMasterTrunkMemberForwardsInEveryTreeUntilItLeaves)
{
    ASSERT_EQ(mstpMstiCreate(1, 0x8000), MSTP_CREATE_OK);
    ASSERT_EQ(mstpMstiCreate(2, 0x8000), MSTP_CREATE_OK);
    ASSERT_EQ(mstpEnable(), 1u);
    const absPortNumT port = Port(5);

    mstpApiTrunkPortUpdate(port, 0);
    for (uint32_t tree : {0u, 1u, 2u}) {
        EXPECT_EQ(State(tree, 5), MSTP_STATE_NON_MASTER) << tree;
        EXPECT_TRUE(InForwardingMap(tree, 5)) << tree;
    }
    EXPECT_EQ(mstpApiPortActiveGet(port), 1u);
    // The link going down and up again leaves it forwarding with its trunk.
    mstpApiPortLinkChange(port, 0);
    mstpApiPortLinkChange(port, 1);
    for (uint32_t tree : {0u, 1u, 2u})
        EXPECT_EQ(State(tree, 5), MSTP_STATE_NON_MASTER) << tree;
    // So does the protocol's own second.
    Seconds(1);
    for (uint32_t tree : {0u, 1u, 2u})
        EXPECT_EQ(State(tree, 5), MSTP_STATE_NON_MASTER) << tree;

    // Leaving the trunk: Blocking, then the protocol takes it (a designated
    // port discards until its forward delay has run).
    mstpApiTrunkPortDelete(port);
    for (uint32_t tree : {0u, 1u, 2u}) {
        EXPECT_TRUE(State(tree, 5) == MSTP_STATE_BLOCKING || State(tree, 5) == MSTP_STATE_LISTENING) << tree;
        EXPECT_FALSE(InForwardingMap(tree, 5)) << tree;
    }
    // Becoming the trunk's master works the same way.
    mstpApiTrunkPortUpdate(port, 0);
    EXPECT_EQ(State(1, 5), MSTP_STATE_NON_MASTER);
    mstpApiTrunkPortUpdate(port, 1);
    for (uint32_t tree : {0u, 1u, 2u})
        EXPECT_NE(State(tree, 5), MSTP_STATE_NON_MASTER) << tree;
    EXPECT_EQ(mstpPortGet(port)->disableReasons & MSTP_REASON_NON_MASTER, 0u);
}

TEST_F(MstpApi, TrunkEventsWhileDisabledOnlyKeepTheReason)
{
    const absPortNumT port = Port(6);
    mstpApiTrunkPortUpdate(port, 0);
    EXPECT_NE(mstpPortGet(port)->disableReasons & MSTP_REASON_NON_MASTER, 0u);
    EXPECT_EQ(mstpTreePortVarsGet(0, port)->portEnabled, 0u);
    EXPECT_EQ(State(0, 6), MSTP_STATE_BLOCKING);
    // Enabling MSTP starts such a member forwarding with its trunk.
    ASSERT_EQ(mstpEnable(), 1u);
    EXPECT_EQ(State(0, 6), MSTP_STATE_NON_MASTER);
    mstpApiTrunkPortDelete(port);
    EXPECT_EQ(mstpPortGet(port)->disableReasons & MSTP_REASON_NON_MASTER, 0u);
    EXPECT_EQ(mstpTreePortVarsGet(0, port)->portEnabled, 1u);
}

TEST_F(MstpApi, TimesCheckNamesTheCriterionThatFails)
{
    const struct {
        uint16_t maxAge, forwardDelay, helloTime;
        uint32_t ok;
        const char *text;
    } cases[] = {
        {30, 15, 2, 0, "FORWARDDELAY and MAXAGE"},  // 30 > 2 x 14
        {6, 15, 3, 0, "MAXAGE and HELLOTIME"},      // 6 < 2 x 4
        {6, 4, 3, 0, "MAXAGE and HELLOTIME"},
        {20, 15, 2, 1, ""},                         // the defaults
        {28, 15, 2, 1, ""},                         // both bounds met exactly
        {6, 4, 2, 1, ""},
        {29, 15, 2, 0, "FORWARDDELAY and MAXAGE"},
        {6, 0, 1, 0, "FORWARDDELAY and MAXAGE"},    // no wrap below zero
        {40, 30, 10, 1, ""},
    };
    for (const auto &c : cases) {
        mstpTimesT times{};
        times.maxAge = c.maxAge;
        times.forwardDelay = c.forwardDelay;
        times.helloTime = c.helloTime;
        char buffer[40] = {};
        EXPECT_EQ(mstpTimesCheck(&times, buffer, sizeof(buffer)), c.ok) << c.maxAge << "/" << c.forwardDelay;
        EXPECT_STREQ(buffer, c.text) << c.maxAge << "/" << c.forwardDelay;
    }
    // A short buffer gets what fits and its terminator.
    mstpTimesT times{0, 30, 15, 2, 20};
    char small[8];
    std::memset(small, 'x', sizeof(small));
    EXPECT_EQ(mstpTimesCheck(&times, small, sizeof(small)), 0u);
    EXPECT_STREQ(small, "FORWARD");
}

TEST_F(MstpApi, ChangeRequestsActOnlyWhileMstpRuns)
{
    mstpPortT *record = mstpPortGet(Port(2));
    EXPECT_EQ(mstpChangeRequest(MSTP_CHANGE_RESTART, MSTP_TREE_ALL), 1u);
    EXPECT_EQ(utlTimerIsRunning(&record->portTimer), 0u);
    EXPECT_EQ(mstpPortGet(Port(2))->ptxState, MSTP_PTX_NONE);

    ASSERT_EQ(mstpEnable(), 1u);
    EXPECT_EQ(utlTimerIsRunning(&record->portTimer), 1u);
    EXPECT_EQ(mstpBeginGet(), 0u);
    EXPECT_EQ(mstpTransmitGateGet(), 1u);
    EXPECT_EQ(mstpRoleSelectionGateGet(), 1u);
    EXPECT_EQ(mstpTreeGet(0)->prsState, MSTP_PRS_ROLE_SELECTION);
    // Every port leaves BEGIN sending BPDUs as the designated port it is.
    EXPECT_FALSE(SentBpdus(2).empty());
    EXPECT_EQ(mstpTreePortVarsGet(0, Port(2))->role, MSTP_ROLE_DESIGNATED);

    // A restart request runs BEGIN again: the ports start over and send.
    EXPECT_EQ(mstpChangeRequest(MSTP_CHANGE_RESTART, MSTP_TREE_ALL), 1u);
    EXPECT_EQ(utlTimerIsRunning(&record->portTimer), 1u);
    EXPECT_EQ(mstpTreePortVarsGet(0, Port(2))->role, MSTP_ROLE_DESIGNATED);
    EXPECT_FALSE(SentBpdus(2).empty());
    // A new bridge priority and a reselect request: the designated ports
    // send the bridge as root with it at once.
    ASSERT_EQ(mstpTreeBridgePrioritySet(0, 0x1000), 1u);
    Sent();
    EXPECT_EQ(mstpChangeRequest(MSTP_CHANGE_TREE, 0), 1u);
    const auto sent = SentBpdus(2);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(mstpGet16(&BpduOf(sent.back())[MSTP_BPDU_ROOT_AT]), 0x1000u);
    // Reselection of a tree that does not exist is refused.
    EXPECT_EQ(mstpChangeRequest(MSTP_CHANGE_TREE, 9), 0u);
    EXPECT_EQ(mstpChangeRequest(MSTP_CHANGE_ALL_TREES, MSTP_TREE_ALL), 1u);

    ASSERT_EQ(mstpDisable(), 1u);
    EXPECT_EQ(utlTimerIsRunning(&record->portTimer), 0u);
}

TEST_F(MstpApi, TheStpServicesAnswerFromTheTreesWhileMstpRuns)
{
    vlanRecordT *v10 = MakeVlan(10, "v10", {}, {1, 2});
    vlanRecordT *v20 = MakeVlan(20, "v20", {}, {1, 2});
    ASSERT_NE(v10, nullptr);
    ASSERT_NE(v20, nullptr);
    ASSERT_EQ(mstpMstiCreate(1, 0x8000), MSTP_CREATE_OK);
    ASSERT_EQ(mstpMstiVlanAdd(1, 10), 1u);
    // Edge ports forward at once: no peer and no forward delay to wait for.
    for (uint32_t display : {1, 2})
        mstpPortAdminEdgeSet(Port(display), 1);
    ASSERT_EQ(mstpEnable(), 1u);
    const uint32_t msti1 = Index(1);
    EXPECT_EQ(v10->stpIndex, msti1);
    EXPECT_STREQ(v10->stpName, "MSTI1");
    EXPECT_EQ(v20->stpIndex, Index(0));
    // The VLANs' static ports are the trees' static members.
    EXPECT_EQ(mstpTreePortVarsGet(1, Port(1))->staticMember, 1u);
    EXPECT_EQ(mstpTreePortVarsGet(1, Port(3))->staticMember, 0u);

    // MSTI 1 alone blocks port 1.
    const switchPortMapT one = Ports({1});
    ASSERT_EQ(mstpTreePortsDisable(1, &one), 1u);
    ASSERT_EQ(State(1, 1), MSTP_STATE_BLOCKING);
    ASSERT_EQ(State(0, 1), MSTP_STATE_FORWARDING);
    ASSERT_EQ(State(1, 2), MSTP_STATE_FORWARDING);
    // Its highest state over the trees is the CIST's.
    EXPECT_EQ(stpPortStateMaxGet(Port(1)), MSTP_STATE_FORWARDING);

    // The VLAN layer's receive check.
    EXPECT_EQ(stpPortForwardingGet(v10->stpIndex, 10, Port(1)), 0u);
    EXPECT_EQ(stpPortForwardingGet(v20->stpIndex, 20, Port(1)), 1u);
    EXPECT_EQ(stpPortForwardingGet(v10->stpIndex, 10, Port(2)), 1u);
    EXPECT_EQ(stpVlanPortForwarding(10, Port(1)), 0u);
    EXPECT_EQ(stpVlanPortForwarding(20, Port(1)), 1u);
    EXPECT_EQ(stpPortStateGet(msti1, Port(1)), MSTP_STATE_BLOCKING);
    EXPECT_EQ(stpInstanceEnabledGet(msti1), 1u);
    EXPECT_EQ(stpVlanStpIndexGet(10), msti1);
    EXPECT_EQ(stpPortActiveGet(Port(1)), 1u);
    EXPECT_EQ(stpPortCanForwardByName("MSTI1", Port(1)), 0u);
    EXPECT_EQ(stpPortCanForwardByName("CIST", Port(1)), 1u);
    char name[STP_NAME_SIZE] = {};
    stpIndexNameGet(msti1, name);
    EXPECT_STREQ(name, "MSTI1");

    // Frames flooded in each VLAN: VLAN 10 from port 1 goes nowhere, VLAN 20
    // from port 1 reaches port 2; from port 2, VLAN 10 stays off port 1.
    Sent();
    const uint8_t broadcast[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const std::vector<uint8_t> payload(50, 0x5A);
    const struct {
        uint32_t vid, from;
        std::vector<uint32_t> reached;
    } floods[] = {{10, 1, {}}, {20, 1, {2}}, {10, 2, {}}, {20, 2, {1}}};
    for (const auto &f : floods) {
        switchPktT *frame = RxFrame(f.vid, f.from, broadcast, payload, 68);
        vlanRxFloodInVlan(frame, Port(f.from));
        monoAppBufferChainFree(frame);
        EXPECT_EQ(SentPorts(), f.reached) << "VLAN " << f.vid << " from " << f.from;
    }

    // Back in MSTI 1, port 1 carries VLAN 10 again.
    ASSERT_EQ(mstpTreePortsEnable(1, &one), 1u);
    EXPECT_EQ(State(1, 1), MSTP_STATE_FORWARDING);
    EXPECT_EQ(stpPortForwardingGet(v10->stpIndex, 10, Port(1)), 1u);
}

TEST_F(MstpApi, ASpeedChangeOnTheRootPortMovesTheRootPathCost)
{
    ASSERT_EQ(mstpEnable(), 1u);
    // An RST bridge of priority 0x1000 on port 1, itself the root.
    const std::vector<uint8_t> bpdu{0x00, 0x00, 0x02, 0x02, 0x3C, 0x10, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x99,
                                    0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x99, 0x80,
                                    0x01, 0x00, 0x00, 0x14, 0x00, 0x02, 0x00, 0x0F, 0x00, 0x00};
    Inject(1, bpdu);
    const mstpTreeT *cist = mstpTreeGet(0);
    ASSERT_EQ(cist->rootPortId, mstpTreePortVarsGet(0, Port(1))->portId);
    const uint32_t before = mstpTreePortGet(0, Port(1))->externalPathCost;
    ASSERT_NE(before, MSTP_COST_100M);
    EXPECT_EQ(mstpGet32(cist->rootPriority.externalRootPathCost), before);

    // The port drops to 100 Mb/s: its default cost follows and the tree's
    // roles are computed again with it, without waiting for new information.
    switchPortT *record = switchPortGet(Port(1));
    record->siModeAct = (record->siModeAct & ~0xF000u) | 0x2000u;
    ASSERT_EQ(switchPortGetSpeedMbps(Port(1)), 100u);
    stpPortPathCostUpdate(Port(1), 100);
    EXPECT_EQ(mstpTreePortGet(0, Port(1))->externalPathCost, MSTP_COST_100M);
    EXPECT_EQ(mstpGet32(cist->rootPriority.externalRootPathCost), MSTP_COST_100M);
    // A cost the user set stays.
    ASSERT_EQ(mstpCistPortExtPathCostSet(Port(1), 5000, 1), 1u);
    record->siModeAct = (record->siModeAct & ~0xF000u) | 0x4000u;
    stpPortPathCostUpdate(Port(1), 1000);
    EXPECT_EQ(mstpTreePortGet(0, Port(1))->externalPathCost, 5000u);
}

TEST_F(MstpApi, ReceivedBpdusNeverCostThePoolABuffer)
{
    const std::vector<uint8_t> tcn{0x00, 0x00, 0x00, 0x80};
    const uint32_t pool = monoAppBufferFreeCountGet();
    // Disabled, nothing would ever take a pending BPDU: it goes back at once.
    EXPECT_EQ(mstpApiBpduReceive(BpduFrame(2, tcn), Port(2)), 0u);
    EXPECT_EQ(mstpPortGet(Port(2))->pendingBpdu, nullptr);
    EXPECT_EQ(monoAppBufferFreeCountGet(), pool);
    EXPECT_EQ(mstpApiBpduReceive(nullptr, Port(2)), 0u);

    // Enabled: a peer sending fast, valid or not, leaves the pool as it was.
    ASSERT_EQ(mstpEnable(), 1u);
    Sent();
    const uint32_t running = monoAppBufferFreeCountGet();
    const std::vector<uint8_t> shortBpdu{0x00, 0x00};
    for (uint32_t n = 0; n < 200; ++n) {
        EXPECT_EQ(mstpApiBpduReceive(BpduFrame(2, n % 2 == 0 ? tcn : shortBpdu), Port(2)), 1u);
        Sent();
    }
    EXPECT_EQ(mstpPortGet(Port(2))->pendingBpdu, nullptr);
    EXPECT_EQ(monoAppBufferFreeCountGet(), running);
    EXPECT_EQ(mstpPortGet(Port(2))->counters[MSTP_CNT_RX_ANY], 200u);
}

}  // namespace
