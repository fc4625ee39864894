// MSTP's configuration model: MSTIs created and destroyed with their STP
// indexes, kit groups and GVRP applications, the 64-MSTI and 256-index
// limits, VLAN moves with and without MSTP running, port reasons per tree,
// bridge settings and purge.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "garpint.h"
#include "mstp_unit.h"
#include "stp.h"

namespace {

class MstpCfg : public mstpUnit {
protected:
    void TearDown() override
    {
        for (uint32_t index : takenIndexes_)
            stpIndexFree(index);
        mstpUnit::TearDown();
    }
    // Takes every free STP index.
    void IndexesFill()
    {
        while (stpIndexAllUsed() == 0)
            takenIndexes_.push_back(stpIndexAllocate());
    }
    static bool GvrpApp(const char *name) { return garpAppFind(name) != nullptr; }
    static bool GvrpHolds(const char *name, uint32_t vid)
    {
        const garpApplicationT *app = garpAppFind(name);
        if (app == nullptr)
            return false;
        for (uint16_t held : app->gvd.vids) {
            if (held == vid)
                return true;
        }
        return false;
    }
    // 1 when the port's registration of the VID in the named application is fixed (static).
    static bool Fixed(const char *name, uint32_t vid, uint32_t display)
    {
        garpApplicationT *app = garpAppFind(name);
        uint32_t index = 0;
        garpPortT *record = nullptr;
        return app != nullptr && garpGvdFindEntry(&app->gvd, vid, &index) != 0 && app->ports != nullptr &&
               garpPortFind(app->ports, Port(display), &record) != 0 &&
               record->machines[index].registrar == GARP_REG_FIX;
    }
    std::vector<uint32_t> takenIndexes_;
};

TEST_F(MstpCfg, AnMstiTakesAnIndexAKitGroupAndAGvrpApplicationAndGivesThemBack)
{
    mstpUnitKit_g.clear();
    ASSERT_EQ(mstpMstiCreate(7, 0x8000), MSTP_CREATE_OK);
    ASSERT_EQ(mstpMstiCreate(3, 5000), MSTP_CREATE_OK);
    EXPECT_EQ(mstpMstiCreate(3, 0), MSTP_CREATE_EXISTS);
    EXPECT_EQ(mstpMstiCreate(0, 0), MSTP_CREATE_BAD_ID);
    EXPECT_EQ(mstpMstiCreate(4095, 0), MSTP_CREATE_BAD_ID);
    EXPECT_EQ(mstpMstiCount(), 2u);

    // In ascending id order; the priority rounded to its top 4 bits.
    ASSERT_NE(mstpMstiNext(nullptr), nullptr);
    EXPECT_EQ(mstpMstiNext(nullptr)->mstiId, 3u);
    EXPECT_EQ(mstpMstiNext(mstpMstiNext(nullptr))->mstiId, 7u);
    const mstpTreeT *msti3 = mstpMstiFind(3);
    EXPECT_EQ(mstpGet16(msti3->bridgeId.priority), 0x1000);
    EXPECT_EQ(mstpGet16(msti3->bridgePriority.regionalRootId.priority), 0x1000);
    EXPECT_EQ(mstpGet16(msti3->bridgePriority.designatedBridgeId.priority), 0x1000);
    EXPECT_EQ(mstpGet16(msti3->bridgePriority.rootId.priority), 0);
    EXPECT_EQ(msti3->bridgeTimes.remainingHops, 20);
    EXPECT_EQ(msti3->bridgeTimes.maxAge, 0);
    const uint32_t index3 = mstpTreeStpIndexGet(3);
    const uint32_t index7 = mstpTreeStpIndexGet(7);
    EXPECT_EQ(index7, 2u);
    EXPECT_EQ(index3, 3u);
    EXPECT_EQ(mstpTreeStpIndexGet(4), STP_INDEX_NONE);
    uint32_t tree = 0;
    EXPECT_EQ(mstpStpIndexTreeGet(index3, &tree), 1u);
    EXPECT_EQ(tree, 3u);
    EXPECT_EQ(mstpUnitKit_g, (std::vector<std::string>{"create 2", "create 3"}));
    EXPECT_TRUE(GvrpApp("MSTI3"));
    EXPECT_TRUE(GvrpApp("MSTI7"));

    // Every port in the MSTI, as in the CIST.
    for (uint32_t display = 1; display <= 24; ++display) {
        const mstpTreePortT *treePort = mstpMstiPortGet(3, Port(display));
        ASSERT_NE(treePort, nullptr) << display;
        EXPECT_EQ(treePort->portPriority, 128) << display;
        EXPECT_EQ(treePort->vars.externalState, MSTP_STATE_BLOCKING) << display;
        EXPECT_EQ(treePort->vars.portEnabled, 1u) << display;
    }

    // Destroyed: the kit group, the application and the index go.
    mstpUnitKit_g.clear();
    ASSERT_EQ(mstpMstiDestroy(3), 1u);
    EXPECT_EQ(mstpMstiExists(3), 0u);
    EXPECT_EQ(mstpMstiPortGet(3, Port(1)), nullptr);
    EXPECT_FALSE(GvrpApp("MSTI3"));
    EXPECT_EQ(mstpUnitKit_g, std::vector<std::string>{"destroy 3"});
    EXPECT_EQ(mstpStpIndexTreeGet(index3, &tree), 0u);
    ASSERT_EQ(mstpMstiCreate(5, 0x8000), MSTP_CREATE_OK);
    EXPECT_EQ(mstpTreeStpIndexGet(5), index3);  // the index was free again
    EXPECT_EQ(mstpMstiDestroy(9), 0u);
}

TEST_F(MstpCfg, DestroyWithAMappedVidKeepsTheMstiButLosesItsGroupAndApplication)
{
    // The order callers rely on checking first: kit group and GVRP go,
    // then the mapped VID refuses the rest.
    ASSERT_EQ(mstpMstiCreate(4, 0x8000), MSTP_CREATE_OK);
    ASSERT_EQ(mstpMstiVlanAdd(4, 40), 1u);
    mstpUnitKit_g.clear();
    EXPECT_EQ(mstpMstiDestroy(4), 0u);
    EXPECT_EQ(mstpMstiExists(4), 1u);
    EXPECT_EQ(mstpUnitKit_g, std::vector<std::string>{"destroy 2"});
    EXPECT_FALSE(GvrpApp("MSTI4"));
    ASSERT_EQ(mstpMstiVlanRemove(4, 40), 1u);
    EXPECT_EQ(mstpMstiDestroy(4), 1u);
}

TEST_F(MstpCfg, The65thMstiIsRefusedBeforeTheIndexTableAndAFullTableRefusesToo)
{
    for (uint32_t id = 1; id <= 63; ++id)
        ASSERT_EQ(mstpMstiCreate(id, 0x8000), MSTP_CREATE_OK) << id;
    IndexesFill();
    // All 256 indexes taken: the 64th MSTI cannot have one.
    EXPECT_EQ(mstpMstiCreate(100, 0x8000), MSTP_CREATE_NO_INDEX);
    EXPECT_EQ(mstpMstiExists(100), 0u);
    stpIndexFree(takenIndexes_.back());
    takenIndexes_.pop_back();
    ASSERT_EQ(mstpMstiCreate(100, 0x8000), MSTP_CREATE_OK);
    // 64 MSTIs and a full index table: the count refuses first.
    EXPECT_EQ(stpIndexAllUsed(), 1u);
    EXPECT_EQ(mstpMstiCreate(200, 0x8000), MSTP_CREATE_LIMIT);
    stpIndexFree(takenIndexes_.back());
    takenIndexes_.pop_back();
    EXPECT_EQ(mstpMstiCreate(200, 0x8000), MSTP_CREATE_LIMIT);
    EXPECT_EQ(stpIndexAllUsed(), 0u);  // the free index stays free
    EXPECT_EQ(mstpMstiCount(), 64u);
}

TEST_F(MstpCfg, PortReasonsArePerTreeForTheUserAndPortWideForTheLink)
{
    ASSERT_EQ(mstpMstiCreate(3, 0x8000), MSTP_CREATE_OK);
    const switchPortMapT one = Ports({1});
    // Disabled in MSTI 3, then enabled in the CIST: MSTI 3 stays disabled.
    ASSERT_EQ(mstpTreePortsDisable(3, &one), 1u);
    ASSERT_EQ(mstpTreePortsEnable(0, &one), 1u);
    EXPECT_EQ(mstpTreePortVarsGet(3, Port(1))->portEnabled, 0u);
    EXPECT_EQ(mstpTreePortVarsGet(3, Port(1))->disableReasons, MSTP_REASON_USER);
    EXPECT_EQ(mstpTreePortVarsGet(0, Port(1))->portEnabled, 1u);

    // The link going down disables the port everywhere; enabling it per
    // tree leaves it disabled until the link returns.
    ASSERT_EQ(mstpPortReasonSet(Port(1), 0, MSTP_REASON_LINK_DOWN), 1u);
    ASSERT_EQ(mstpTreePortsEnable(0, &one), 1u);
    EXPECT_EQ(mstpPortGet(Port(1))->portEnabled, 0u);
    EXPECT_EQ(mstpTreePortVarsGet(0, Port(1))->portEnabled, 0u);
    EXPECT_EQ(mstpTreePortVarsGet(0, Port(1))->disableReasons, MSTP_REASON_LINK_DOWN);
    ASSERT_EQ(mstpPortReasonSet(Port(1), 1, MSTP_REASON_LINK_DOWN), 1u);
    EXPECT_EQ(mstpPortGet(Port(1))->portEnabled, 1u);
    EXPECT_EQ(mstpTreePortVarsGet(0, Port(1))->portEnabled, 1u);
    EXPECT_EQ(mstpTreePortVarsGet(3, Port(1))->portEnabled, 0u);
    ASSERT_EQ(mstpTreePortsEnable(3, &one), 1u);
    EXPECT_EQ(mstpTreePortVarsGet(3, Port(1))->portEnabled, 1u);
    EXPECT_EQ(mstpTreePortsEnable(8, &one), 0u);  // no MSTI 8
    EXPECT_EQ(mstpPortReasonSet(64, 0, MSTP_REASON_LINK_DOWN), 0u);
}

TEST_F(MstpCfg, WhileDisabledAVlanMoveChangesOnlyTheMapAndTheDigest)
{
    MakeVlan(10, "ten", {3}, {1});
    ASSERT_EQ(mstpMstiCreate(2, 0x8000), MSTP_CREATE_OK);
    uint8_t before[MSTP_DIGEST_SIZE];
    std::memcpy(before, mstpConfigIdGet()->digest, sizeof(before));
    const uint32_t vids[] = {10, 11, 11};
    ASSERT_EQ(mstpMstiVlansAdd(2, vids, 3), 1u);
    EXPECT_EQ(mstpVlanMapGet(10), 2u);
    EXPECT_EQ(mstpVlanMapGet(11), 2u);
    EXPECT_NE(std::memcmp(before, mstpConfigIdGet()->digest, sizeof(before)), 0);
    EXPECT_EQ(vlanGetStpIndex(10), STP_DEFAULT_INSTANCE);
    EXPECT_FALSE(GvrpHolds("MSTI2", 10));

    // Refusals change nothing.
    EXPECT_EQ(mstpMstiVlansAdd(5, vids, 1), 0u);       // no MSTI 5
    EXPECT_EQ(mstpMstiVlanAdd(2, 10), 0u);             // already mapped
    EXPECT_EQ(mstpMstiVlanRemove(2, 12), 0u);          // not in MSTI 2
    ASSERT_EQ(mstpMstiCreate(4, 0x8000), MSTP_CREATE_OK);
    ASSERT_EQ(mstpMstiVlanAdd(4, 40), 1u);
    const uint32_t others[] = {10, 40};
    ASSERT_EQ(mstpMstiVlansRemove(2, others, 2), 1u);  // VID 40 is MSTI 4's
    EXPECT_EQ(mstpVlanMapGet(10), 0u);
    EXPECT_EQ(mstpVlanMapGet(40), 4u);
    ASSERT_EQ(mstpMstiVlansRemoveAll(2), 1u);
    EXPECT_EQ(mstpVlanMapMstiUnused(2), 1u);
    ASSERT_EQ(mstpMstiVlansAddAll(2), 1u);
    EXPECT_EQ(mstpVlanMapAllEqual(2), 1u);
}

TEST_F(MstpCfg, WhileRunningVlansMoveBetweenTreesInTheVlanLayerAndGvrp)
{
    MakeVlan(10, "ten", {}, {1, 2});
    MakeVlan(20, "twenty", {}, {1, 2});
    ASSERT_EQ(mstpMstiCreate(1, 0x8000), MSTP_CREATE_OK);
    ASSERT_EQ(mstpMstiCreate(2, 0x8000), MSTP_CREATE_OK);
    ASSERT_EQ(mstpMstiVlanAdd(1, 10), 1u);
    EXPECT_TRUE(Fixed("default", 10, 1));

    // Refused while a spanning-tree instance runs.
    stpInstanceEnable(stpDefaultInstance_g, SWITCH_CONSOLE);
    EXPECT_EQ(mstpEnable(), 0u);
    EXPECT_EQ(mstpEnabledGet(), 0u);
    stpInstanceDisable(stpDefaultInstance_g);

    // Enabled: each VLAN goes to the tree its VID maps to.
    ASSERT_EQ(mstpEnable(), 1u);
    EXPECT_EQ(vlanGetStpIndex(10), mstpTreeStpIndexGet(1));
    EXPECT_EQ(vlanGetStpIndex(20), mstpTreeStpIndexGet(0));
    EXPECT_TRUE(Fixed("MSTI1", 10, 1));
    EXPECT_TRUE(Fixed("CIST", 20, 2));
    EXPECT_FALSE(Fixed("default", 10, 1));

    // VID 20 to MSTI 2, then a list moves VIDs 10 and 20 to MSTI 2 and 1:
    // each leaves the application of the tree it was in.
    ASSERT_EQ(mstpMstiVlanAdd(2, 20), 1u);
    EXPECT_EQ(vlanGetStpIndex(20), mstpTreeStpIndexGet(2));
    EXPECT_TRUE(Fixed("MSTI2", 20, 1));
    EXPECT_FALSE(Fixed("CIST", 20, 1));
    const uint32_t twenty[] = {20};
    ASSERT_EQ(mstpMstiVlansAdd(1, twenty, 1), 1u);
    EXPECT_EQ(vlanGetStpIndex(20), mstpTreeStpIndexGet(1));
    EXPECT_TRUE(Fixed("MSTI1", 20, 2));
    EXPECT_FALSE(Fixed("MSTI2", 20, 2));
    EXPECT_FALSE(Fixed("CIST", 20, 2));

    // Back to the CIST.
    ASSERT_EQ(mstpMstiVlansRemoveAll(1), 1u);
    for (uint32_t vid : {10u, 20u}) {
        EXPECT_EQ(vlanGetStpIndex(vid), mstpTreeStpIndexGet(0)) << vid;
        EXPECT_TRUE(Fixed("CIST", vid, 1)) << vid;
        EXPECT_FALSE(Fixed("MSTI1", vid, 1)) << vid;
    }

    // Disabled: the spanning-tree instance has its VLANs back.
    ASSERT_EQ(mstpMstiVlanAdd(2, 10), 1u);
    ASSERT_EQ(mstpDisable(), 1u);
    EXPECT_EQ(mstpEnabledGet(), 0u);
    for (uint32_t vid : {10u, 20u}) {
        EXPECT_EQ(vlanGetStpIndex(vid), STP_DEFAULT_INSTANCE) << vid;
        EXPECT_TRUE(Fixed("default", vid, 1)) << vid;
        EXPECT_FALSE(Fixed("CIST", vid, 1)) << vid;
        EXPECT_FALSE(Fixed("MSTI2", vid, 1)) << vid;
    }
}

TEST_F(MstpCfg, BridgeSettingsReachTheTreesTheyBelongTo)
{
    ASSERT_EQ(mstpMstiCreate(3, 0x8000), MSTP_CREATE_OK);
    mstpMaxHopsSet(12);
    EXPECT_EQ(mstpCistTimesGet()->remainingHops, 12);
    EXPECT_EQ(mstpMstiFind(3)->bridgeTimes.remainingHops, 12);
    ASSERT_EQ(mstpMstiCreate(4, 0x8000), MSTP_CREATE_OK);
    EXPECT_EQ(mstpMstiFind(4)->bridgeTimes.remainingHops, 12);

    ASSERT_EQ(mstpTreeBridgePrioritySet(0, 0x1234), 1u);
    const mstpTreeT *cist = mstpCistGet();
    for (const mstpBridgeIdT *id : {&cist->bridgeId, &cist->bridgePriority.rootId,
                                    &cist->bridgePriority.regionalRootId, &cist->bridgePriority.designatedBridgeId})
        EXPECT_EQ(mstpGet16(id->priority), 0x1000);
    EXPECT_EQ(mstpTreeBridgePrioritySet(9, 0), 0u);

    ASSERT_EQ(mstpTreePortPrioritySet(3, Port(5), 0x47), 1u);
    EXPECT_EQ(mstpMstiPortGet(3, Port(5))->portPriority, 0x40);
    EXPECT_EQ(mstpMstiPortGet(3, Port(5))->vars.portId, 0x4000 | (Port(5) + 1));
    EXPECT_EQ(mstpCistPortGet(Port(5))->vars.portId, 0x8000 | (Port(5) + 1));

    EXPECT_EQ(mstpForceVersionSet(1), 0u);
    EXPECT_EQ(mstpForceVersionGet(), 3u);
    EXPECT_EQ(mstpPortAdminP2PSet(Port(1), 3), 0u);
    ASSERT_EQ(mstpPortAdminP2PSet(Port(1), MSTP_P2P_TRUE), 1u);
    ASSERT_EQ(mstpPortOperP2PUpdate(Port(1)), 1u);
    EXPECT_EQ(mstpPortGet(Port(1))->operPointToPointMAC, 1u);
    ASSERT_EQ(mstpPortAdminP2PSet(Port(1), MSTP_P2P_FALSE), 1u);
    ASSERT_EQ(mstpPortOperP2PUpdate(Port(1)), 1u);
    EXPECT_EQ(mstpPortGet(Port(1))->operPointToPointMAC, 0u);

    // Topology change records count each change.
    ASSERT_EQ(mstpTreeTopologyChangeSet(3), 1u);
    ASSERT_EQ(mstpTreeTopologyChangeSet(3), 1u);
    EXPECT_EQ(mstpTreeTopologyChangeGet(3)->count, 2u);
    EXPECT_EQ(mstpTreeTopologyChangeGet(3)->current, 1u);
    ASSERT_EQ(mstpTreeTopologyChangeFlagClear(3), 1u);
    EXPECT_EQ(mstpTreeTopologyChangeGet(3)->count, 2u);
    EXPECT_EQ(mstpTreeTopologyChangeGet(3)->current, 0u);
    ASSERT_EQ(mstpTreeTopologyChangeClear(3), 1u);
    EXPECT_EQ(mstpTreeTopologyChangeGet(3)->count, 0u);
    EXPECT_EQ(mstpTreeTopologyChangeGet(8), nullptr);

    // Counters by index.
    ASSERT_EQ(mstpPortCounterIncrement(Port(2), MSTP_CNT_TOO_SHORT), 1u);
    EXPECT_EQ(mstpPortCounterGet(Port(2), MSTP_CNT_TOO_SHORT), 1u);
    EXPECT_EQ(mstpPortCounterIncrement(Port(2), MSTP_COUNTERS), 0u);
    ASSERT_EQ(mstpPortCountersReset(Port(2)), 1u);
    EXPECT_EQ(mstpPortCounterGet(Port(2), MSTP_CNT_TOO_SHORT), 0u);
}

TEST_F(MstpCfg, TreePortVariablesAndTheTransmitPredicates)
{
    ASSERT_EQ(mstpMstiCreate(3, 0x8000), MSTP_CREATE_OK);
    ASSERT_EQ(mstpMstiCreate(5, 0x8000), MSTP_CREATE_OK);
    const absPortNumT p = Port(4);
    ASSERT_EQ(mstpPortVarSetAllTrees(p, MSTP_VAR_ROLE, MSTP_ROLE_DESIGNATED), 1u);
    for (uint32_t tree : {0u, 3u, 5u})
        EXPECT_EQ(mstpTreePortVarsGet(tree, p)->role, MSTP_ROLE_DESIGNATED) << tree;
    EXPECT_EQ(mstpCistDesignated(p), 1u);
    EXPECT_EQ(mstpCistDesignatedSelected(p), 0u);
    EXPECT_EQ(mstpMstiDesignated(p), 1u);
    EXPECT_EQ(mstpMstiRoot(p), 0u);

    ASSERT_EQ(mstpTreePortVarSet(5, p, MSTP_VAR_ROLE, MSTP_ROLE_ROOT), 1u);
    ASSERT_EQ(mstpTreePortVarSet(5, p, MSTP_VAR_TC_WHILE, 2), 1u);
    EXPECT_EQ(mstpMstiRoot(p), 1u);
    EXPECT_EQ(mstpMstiRootTcWhile(p), 1u);
    EXPECT_EQ(mstpMstiRootSelected(p), 0u);
    EXPECT_EQ(mstpCistRoot(p), 0u);
    ASSERT_EQ(mstpTreePortVarSet(5, p, MSTP_VAR_SELECTED, 1), 1u);
    EXPECT_EQ(mstpMstiRootSelected(p), 1u);
    ASSERT_EQ(mstpTreePortVarSet(5, p, MSTP_VAR_UPDT_INFO, 1), 1u);
    EXPECT_EQ(mstpMstiRootSelected(p), 0u);
    ASSERT_EQ(mstpTreePortVarSet(0, p, MSTP_VAR_SELECTED, 1), 1u);
    EXPECT_EQ(mstpCistDesignatedSelected(p), 1u);
    // Each named variable lands in its own field.
    ASSERT_EQ(mstpTreePortVarSet(3, p, MSTP_VAR_STATIC_MEMBER, 0), 1u);
    ASSERT_EQ(mstpTreePortVarSet(3, p, MSTP_VAR_RCVD_INFO_WHILE, 6), 1u);
    EXPECT_EQ(mstpTreePortVarsGet(3, p)->staticMember, 0u);
    EXPECT_EQ(mstpTreePortVarsGet(3, p)->rcvdInfoWhile, 6u);
    EXPECT_EQ(mstpTreePortVarsGet(3, p)->rcvdInfo, MSTP_RCVD_OTHER);
    EXPECT_EQ(mstpTreePortVarSet(4, p, MSTP_VAR_ROLE, 1), 0u);
    EXPECT_EQ(mstpTreePortVarSet(3, 64, MSTP_VAR_ROLE, 1), 0u);
}

TEST_F(MstpCfg, PurgeLeavesNoMstiAnEmptyMapAndEveryDefault)
{
    ASSERT_EQ(mstpMstiCreate(3, 0x1000), MSTP_CREATE_OK);
    ASSERT_EQ(mstpMstiCreate(9, 0x1000), MSTP_CREATE_OK);
    const uint32_t vids[] = {10, 20, 30};
    ASSERT_EQ(mstpMstiVlansAdd(3, vids, 3), 1u);
    ASSERT_EQ(mstpMstiVlanAdd(9, 90), 1u);
    mstpForceVersionSet(MSTP_FORCE_RSTP);
    mstpStaticVlansSet(1);
    mstpHelloTimeSet(1);
    mstpForwardDelaySet(4);
    mstpMaxAgeSet(6);
    mstpMaxHopsSet(7);
    mstpConfigNameSet("lab");
    mstpRevisionLevelSet(5);
    mstpTreeBridgePrioritySet(0, 0x1000);
    mstpTreePortPrioritySet(0, Port(2), 0x10);
    mstpTreePortPathCostSet(0, Port(2), 1234, 1);
    mstpPortAdminEdgeSet(Port(2), 1);
    mstpPortAdminP2PSet(Port(2), MSTP_P2P_TRUE);
    mstpPortCounterIncrement(Port(2), MSTP_CNT_RX_MST);
    const switchPortMapT two = Ports({2});
    mstpTreePortsDisable(0, &two);
    mstpUnitKit_g.clear();

    ASSERT_EQ(mstpPurge(), 1u);
    EXPECT_EQ(mstpMstiCount(), 0u);
    EXPECT_EQ(mstpVlanMapAllEqual(0), 1u);
    EXPECT_EQ(mstpEnabledGet(), 0u);
    EXPECT_EQ(mstpUnitKit_g, (std::vector<std::string>{"destroy 2", "destroy 3"}));
    EXPECT_FALSE(GvrpApp("MSTI3"));
    EXPECT_TRUE(GvrpApp("CIST"));
    EXPECT_EQ(mstpForceVersionGet(), 3u);
    EXPECT_EQ(mstpStaticVlansGet(), 0u);
    const mstpTimesT &times = *mstpCistTimesGet();
    EXPECT_EQ(times.helloTime, 2);
    EXPECT_EQ(times.forwardDelay, 15);
    EXPECT_EQ(times.maxAge, 20);
    EXPECT_EQ(times.remainingHops, 20);
    const mstpConfigIdT *id = mstpConfigIdGet();
    EXPECT_EQ(std::string(id->name, strnlen(id->name, MSTP_CONFIG_NAME_SIZE)), "00-11-22-33-44-55");
    EXPECT_EQ(mstpGet16(id->revisionLevel), 0);
    EXPECT_EQ(id->digest[0], 0xac);  // the all-CIST digest
    EXPECT_EQ(mstpGet16(mstpCistGet()->bridgeId.priority), 0x8000);
    EXPECT_EQ(mstpCistGet()->stpIndex, 1u);  // the CIST keeps its index
    const mstpTreePortT *cistPort = mstpCistPortGet(Port(2));
    EXPECT_EQ(cistPort->portPriority, 128);
    EXPECT_EQ(cistPort->internalPathCost, 2000000u);
    EXPECT_EQ(cistPort->pathCostFlags, 0u);
    EXPECT_EQ(cistPort->vars.portEnabled, 1u);
    EXPECT_EQ(cistPort->vars.portId, mstpPortIdMake(128, Port(2)));
    const mstpPortT *record = mstpPortGet(Port(2));
    EXPECT_EQ(record->adminEdge, 0u);
    EXPECT_EQ(record->adminPointToPointMAC, MSTP_P2P_AUTO);
    EXPECT_EQ(record->counters[MSTP_CNT_RX_MST], 0u);
    // A BPDU still pending goes back to the pool with the port's defaults.
    const uint32_t free = monoAppBufferFreeCountGet();
    mstpPortGet(Port(3))->pendingBpdu = BpduFrame(3, std::vector<uint8_t>(36, 0));
    mstpPortGet(Port(3))->rcvdBpdu = 1;
    ASSERT_EQ(mstpDefaultsLoad(), 1u);
    EXPECT_EQ(monoAppBufferFreeCountGet(), free);
    EXPECT_EQ(mstpPortGet(Port(3))->pendingBpdu, nullptr);
    EXPECT_EQ(mstpPortGet(Port(3))->rcvdBpdu, 0u);
    // The indexes of the MSTIs are free again.
    ASSERT_EQ(mstpMstiCreate(1, 0x8000), MSTP_CREATE_OK);
    EXPECT_EQ(mstpTreeStpIndexGet(1), 2u);
}

}  // namespace
