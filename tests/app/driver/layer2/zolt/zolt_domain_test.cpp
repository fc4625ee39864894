// Ring protection domains: their tables, enabling and disabling, the data
// VLANs on blocked ring ports, the checks a new domain passes, the queries
// the other layers ask and link events.
#include "garpint.h"
#include "lacpint.h"
#include "layer2.h"
#include "stp.h"
#include "switrunk.h"
#include "utlmsg.h"
#include "zolt_unit.h"

namespace {

class ZoltDomain : public zoltUnitTest {
protected:
    void TearDown() override
    {
        for (uint32_t display : trunked_) {
            switchPortT *port = switchPortGet(Port(display));
            port->trunkMember = 0;
            port->trunk = nullptr;
        }
        zoltUnitTest::TearDown();
        switchUnitBootsGarp_g = false;
    }
    // Ports as members of one trunk group the switch layer knows only by
    // their records.
    void Trunk(switchTrunkT &trunk, std::initializer_list<uint32_t> displays)
    {
        trunk.memberMap = Ports(displays);
        for (uint32_t display : displays) {
            switchPortT *port = switchPortGet(Port(display));
            port->trunkMember = 1;
            port->trunk = &trunk;
            trunked_.push_back(display);
        }
    }
    void SetUp() override
    {
        switchUnitBootsGarp_g = true;
        zoltUnitTest::SetUp();
        // The arguments of the refusals, while the module's own texts are not installed.
        if (utlMsgModuleTables_g[ZOLT_MODULE_ID].empty()) {
            static const char *texts[289 - 255] = {};
            texts[276 - 256] = "Port %P: %s";
            texts[277 - 256] = "Port %P";
            texts[283 - 256] = "%s";
            utlMsgModuleTableSet(ZOLT_MODULE_ID, utlMsgTableT(texts, std::size(texts)));
        }
    }
    // Whether the text holds error `number` of module 136.
    static bool Refused(const std::string &text, uint32_t number)
    {
        return text.find("Error (" + std::to_string(3136000 + number) + ")") != std::string::npos;
    }
    std::vector<uint32_t> trunked_;
};

TEST_F(ZoltDomain, DomainsTakeTheFirstFreeSlotAndLeaveTheTablesAsTheyFoundThem)
{
    MakeVlan(200, "ctl2", {}, {4, 5});
    zoltDomainT *first = Domain(ZOLT_MODE_MASTER, "r1");
    zoltDomainT *second = Domain(ZOLT_MODE_TRANSIT, "r2", 200, 4, 5);
    EXPECT_EQ(first->index, 0u);
    EXPECT_EQ(second->index, 1u);
    EXPECT_EQ(zoltDomainByControlVid(200), second);
    EXPECT_EQ(zoltDomainFind("R2"), second);
    EXPECT_EQ(first->state, ZOLT_STATE_IDLE);
    EXPECT_EQ(0, std::memcmp(first->masterMac, MAC, 6));
    EXPECT_EQ(second->masterMac[0] | second->masterMac[5], 0);
    for (const uint32_t display : {1u, 2u, 4u, 5u})
        EXPECT_EQ(zoltApiIsRingPort(Port(display)), 1u) << display;
    EXPECT_EQ(zoltApiIsRingPort(Port(3)), 0u);

    // Without force a domain with data VLANs stays; with it they go too.
    DataVlan(first, DATA_VID, "ten");
    EXPECT_EQ(zoltApiIsDataVlan(DATA_VID), 1u);
    EXPECT_EQ(zoltDomainDestroy(first, 0, 0), 0u);
    EXPECT_EQ(zoltDomainByIndex(0), first);
    Destroy(first);
    EXPECT_EQ(zoltDomainByIndex(0), nullptr);
    EXPECT_EQ(zoltApiIsControlVlan(CTL_VID), 0u);
    EXPECT_EQ(zoltApiIsDataVlan(DATA_VID), 0u);
    EXPECT_EQ(zoltApiIsRingPort(Port(1)), 0u);
    EXPECT_EQ(utlFreeListInUseGet(&zolt_g.dataVlanRecords), 0u);
    EXPECT_EQ(Domain(ZOLT_MODE_MASTER, "r3")->index, 0u);
    EXPECT_EQ(utlFreeListInUseGet(&zolt_g.domainRecords), 2u);
}

// A port's own ingress filter survives a ring that used the port; the
// filter the ring turned on goes off with it.
TEST_F(ZoltDomain, DestroyTurnsOffOnlyTheIngressFiltersCreateTurnedOn)
{
    switchPortSetIngressFilter(Port(1), 1, 0, 0);
    zoltDomainT *domain = Domain(ZOLT_MODE_TRANSIT);
    EXPECT_EQ(switchPortGetIngressFilter(Port(1)), 1u);
    EXPECT_EQ(switchPortGetIngressFilter(Port(2)), 1u);
    Destroy(domain);
    EXPECT_EQ(switchPortGetIngressFilter(Port(1)), 1u);
    EXPECT_EQ(switchPortGetIngressFilter(Port(2)), 0u);
    EXPECT_EQ(switchFixtureChip_g.inFilter[2], 0u);
}

TEST_F(ZoltDomain, EnablingAMasterBlocksBothRingPortsAndSendsItsFirstHealthFrame)
{
    zoltDomainT *master = Domain(ZOLT_MODE_MASTER);
    DataVlan(master, DATA_VID, "ten");
    Sent();
    ASSERT_EQ(zoltDomainEnable(master, 0), 1u);
    EXPECT_EQ(zoltDomainEnable(master, 0), 0u) << "already enabled";
    EXPECT_EQ(controlRules_[CTL_VID], 1u);
    EXPECT_EQ(Blocked(1, DATA_VID), 1u);
    EXPECT_EQ(Blocked(2, DATA_VID), 1u);
    EXPECT_EQ(Blocked(1, CTL_VID), 0u) << "the control VLAN carries the frames";
    EXPECT_EQ(zoltApiIsPortVlanBlocked(Port(2), DATA_VID), 1u);
    EXPECT_EQ(zoltApiIsPortVlanBlocked(Port(2), CTL_VID), 0u);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].display, 1u);
    EXPECT_EQ(sent[0].frame[ZOLT_OFF_TYPE], ZOLT_MSG_HEALTH);
    EXPECT_EQ(sent[0].frame[ZOLT_OFF_STATE], ZOLT_STATE_IDLE);
    EXPECT_EQ(master->helloSequence, 1u);
    EXPECT_EQ(utlTimerIsRunning(&master->helloTimer), 1u);
    EXPECT_EQ(utlTimerIsRunning(&master->failoverTimer), 1u);

    ASSERT_EQ(zoltDomainDisable(master, 0), 1u);
    EXPECT_EQ(zoltDomainDisable(master, 0), 0u) << "already disabled";
    EXPECT_EQ(controlRules_.count(CTL_VID), 0u);
    EXPECT_EQ(Blocked(1, DATA_VID), 0u);
    EXPECT_EQ(Blocked(2, DATA_VID), 0u);
    EXPECT_EQ(master->blockState[0] | master->blockState[1], ZOLT_BLOCK_NOT_SET);
    EXPECT_EQ(master->helloSequence, 0u);
    EXPECT_EQ(utlTimerIsRunning(&master->helloTimer), 0u);
}

TEST_F(ZoltDomain, ATransitStartsFromTheLinksOfItsRingPorts)
{
    zoltDomainT *transit = Domain(ZOLT_MODE_TRANSIT);
    DataVlan(transit, DATA_VID, "ten");
    Sent();
    ASSERT_EQ(zoltDomainEnable(transit, 0), 1u);
    EXPECT_EQ(transit->state, ZOLT_STATE_LINKS_UP);
    EXPECT_EQ(controlRules_[CTL_VID], 0u);
    EXPECT_EQ(Blocked(1, DATA_VID) + Blocked(2, DATA_VID), 0u);
    EXPECT_TRUE(Sent().empty());
    std::memcpy(transit->masterMac, PEER_MAC, 6);
    ASSERT_EQ(zoltDomainDisable(transit, 0), 1u);
    EXPECT_EQ(transit->masterMac[0] | transit->masterMac[5], 0) << "the master is forgotten";

    // One port up: that one forwards and reports the break; the other stays blocked.
    switchPortGet(Port(1))->siModeAct &= ~STATUS_LINK;
    ASSERT_EQ(zoltDomainEnable(transit, 0), 1u);
    EXPECT_EQ(transit->state, ZOLT_STATE_LINKS_DOWN);
    EXPECT_EQ(Blocked(1, DATA_VID), 1u);
    EXPECT_EQ(Blocked(2, DATA_VID), 0u);
    EXPECT_EQ(transit->direction[1], ZOLT_DIRECTION_UPSTREAM);
    EXPECT_EQ(transit->direction[0], ZOLT_DIRECTION_DOWNSTREAM);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].display, 2u);
    EXPECT_EQ(sent[0].frame[ZOLT_OFF_TYPE], ZOLT_MSG_LINK_DOWN);
    EXPECT_EQ(sent[0].frame[ZOLT_OFF_STATE], ZOLT_STATE_LINKS_DOWN);
}

TEST_F(ZoltDomain, DataVlansFollowTheRingPortsTheDomainHoldsBlocked)
{
    MakeVlan(20, "twenty", {4}, {1, 2});
    MakeVlan(30, "thirty", {4});
    zoltDomainT *master = Domain(ZOLT_MODE_MASTER);
    ASSERT_EQ(zoltDomainEnable(master, 0), 1u);
    DataVlan(master, 20, "twenty");
    DataVlan(master, 30, "thirty");
    EXPECT_EQ(Blocked(1, 20), 1u) << "added to an enabled domain: out of the blocked port at once";
    EXPECT_EQ(Blocked(4, 20), 0u);
    // A blocked ring port that joins a data VLAN stays out of it.
    const switchPortMapT two = Ports({2});
    ASSERT_EQ(vlanAddPorts(vlanGetVlanPt(30), &two, 1, 0, 0, 0, 0), 1u);
    EXPECT_EQ(vlanIsPortTagged(30, Port(2)), 1u);
    EXPECT_EQ(Blocked(2, 30), 1u);
    // Deleting a data VLAN gives the port back; the list stays in VID order.
    ASSERT_EQ(zoltDataVlanDelete(master, zoltDataVlanFind(master, "TWENTY", 0)), 1u);
    EXPECT_EQ(Blocked(1, 20), 0u);
    EXPECT_EQ(Blocked(2, 20), 0u);
    DataVlan(master, DATA_VID, "ten");
    std::vector<uint32_t> vids;
    for (auto *r = reinterpret_cast<zoltDataVlanT *>(utlListGetFirst(master->dataVlans)); r != nullptr;
         r = reinterpret_cast<zoltDataVlanT *>(utlListGetNext(master->dataVlans)))
        vids.push_back(r->vid);
    EXPECT_EQ(vids, (std::vector<uint32_t>{DATA_VID, 30}));
}

TEST_F(ZoltDomain, AControlVlanNeedsTwoTaggedPortsAndNoOtherRole)
{
    switchTrunkT trunk{};
    Trunk(trunk, {7, 8});
    MakeVlan(201, "untagged", {5}, {6, 9});
    MakeVlan(202, "three", {}, {5, 6, 9});
    MakeVlan(203, "trunked", {}, {7, 8, 9});
    vlanKeyT dynamic{"dyn", 204};
    int32_t status = 0;
    vlanListAdd(vlanCreate(&dynamic, 0, VLAN_TYPE_PORT, &status));
    const switchPortMapT pair = Ports({5, 6});
    vlanAddPorts(vlanGetVlanPt(204), &pair, 1, 0, 0, 0, 0);
    zoltDomainT *master = Domain(ZOLT_MODE_MASTER);
    DataVlan(master, 20, "twenty");
    MakeVlan(20, "twenty", {}, {5, 6});
    Console();
    const struct {
        uint32_t vid;
        uint32_t refusal;  // 0: accepted
    } cases[] = {{201, 278}, {202, 269}, {203, 0}, {CTL_VID, 270}, {20, 280}, {204, 283}};
    for (const auto &c : cases) {
        EXPECT_EQ(zoltCtrlVlanCheck(c.vid, SWITCH_CONSOLE), c.refusal == 0 ? 1u : 0u) << c.vid;
        const std::string text = Console();
        if (c.refusal != 0)
            EXPECT_TRUE(Refused(text, c.refusal)) << c.vid << ": " << text;
    }

    // The trunk stands as one ring port by its first member.
    absPortNumT ports[2] = {};
    ASSERT_EQ(zoltRingPortsFind(203, nullptr, ports, SWITCH_CONSOLE), 1u);
    EXPECT_EQ(ports[0], Port(7));
    EXPECT_EQ(ports[1], Port(9));
    const switchPortMapT primary = Ports({8, 7});
    ASSERT_EQ(zoltRingPortsFind(203, &primary, ports, SWITCH_CONSOLE), 1u);
    EXPECT_EQ(ports[0], Port(7));
    EXPECT_EQ(ports[1], Port(9));
    const switchPortMapT secondary = Ports({9});
    ASSERT_EQ(zoltRingPortsFind(203, &secondary, ports, SWITCH_CONSOLE), 1u);
    EXPECT_EQ(ports[0], Port(9));
    EXPECT_EQ(ports[1], Port(7));
    Console();
    const switchPortMapT apart = Ports({7, 9});
    EXPECT_EQ(zoltRingPortsFind(203, &apart, ports, SWITCH_CONSOLE), 0u);
    EXPECT_TRUE(Refused(Console(), 279));
    const switchPortMapT outside = Ports({4});
    EXPECT_EQ(zoltRingPortsFind(203, &outside, ports, SWITCH_CONSOLE), 0u);
    EXPECT_TRUE(Refused(Console(), 277));
}

TEST_F(ZoltDomain, ARingPortMayNotBeUsedByLacpSpanningTreeOrGvrp)
{
    EXPECT_EQ(zoltRingPortsCheck(SWITCH_CONSOLE, Port(1), Port(2)), 1u);
    lacpMainInitialise();
    lacpMainLacpEnable(0);
    const switchPortMapT two = Ports({2});
    lacpMainAddPorts(&two, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    Console();
    EXPECT_EQ(zoltRingPortsCheck(SWITCH_CONSOLE, Port(1), Port(2)), 0u);
    std::string text = Console();
    EXPECT_TRUE(Refused(text, 276)) << text;
    EXPECT_NE(text.find("enabled by LACP"), std::string::npos) << text;
    lacpMainLacpDisable(0);

    garpApplicationT *gvrp = garpAppFind("default");
    garpAppEnable(gvrp, 0);
    Console();
    EXPECT_EQ(zoltRingPortsCheck(SWITCH_CONSOLE, Port(1), Port(2)), 0u);
    text = Console();
    EXPECT_NE(text.find("enabled by GVRP"), std::string::npos) << text;
    garpAppDisable(gvrp, 0);

    stpInstanceEnable(stpDefaultInstance_g, 0);
    ASSERT_EQ(stpPortActiveAnywhere(Port(2)), 1u);
    Console();
    EXPECT_EQ(zoltRingPortsCheck(SWITCH_CONSOLE, Port(1), Port(2)), 0u);
    text = Console();
    EXPECT_NE(text.find("enabled by spanning tree protocol"), std::string::npos) << text;
}

TEST_F(ZoltDomain, LinkEventsReachTheMachinesOncePerTrunkAndReblockFirst)
{
    switchTrunkT trunk{};
    Trunk(trunk, {5, 6});
    MakeVlan(205, "ctl5", {}, {5, 6, 7});
    MakeVlan(20, "twenty", {}, {5, 6, 7});
    zoltDomainT *transit = Domain(ZOLT_MODE_TRANSIT, "r5", 205, 5, 7);
    DataVlan(transit, 20, "twenty");
    ASSERT_EQ(zoltDomainEnable(transit, 0), 1u);
    ASSERT_EQ(transit->state, ZOLT_STATE_LINKS_UP);
    // One trunk member down while the other is up: the ring port is up.
    Link(6, false);
    EXPECT_EQ(transit->state, ZOLT_STATE_LINKS_UP);
    EXPECT_EQ(transit->link[0], 1u);
    Link(5, false);
    EXPECT_EQ(transit->state, ZOLT_STATE_LINKS_DOWN);
    EXPECT_EQ(transit->link[0], 0u);
    EXPECT_EQ(Blocked(5, 20), 1u);

    // Something put the blocked port back; its link coming up blocks it
    // again before the machine sees the event.
    switchPortVlanEnable(Port(5), 20, SWITCH_VLAN_REASON_RING, 0);
    ASSERT_EQ(Blocked(5, 20), 0u);
    Link(6, true);
    EXPECT_EQ(Blocked(5, 20), 1u);
    EXPECT_EQ(Blocked(6, 20), 1u);
    EXPECT_EQ(transit->state, ZOLT_STATE_PRE_FORWARDING);
    EXPECT_EQ(zoltApiIsPortVlanBlocked(Port(6), 20), 1u) << "a trunk member counts as its first port";
}

TEST_F(ZoltDomain, TheRingPortQueriesOfSpanningTreeAndTrunks)
{
    absPortNumT port = 0;
    EXPECT_EQ(zoltApiStpRingPortGet(nullptr, &port), 0u);
    EXPECT_EQ(port, SWITCH_PORT_NONE);
    switchTrunkT trunk{};
    Trunk(trunk, {4, 5});
    MakeVlan(205, "ctl5", {}, {4, 5, 7});
    MakeVlan(20, "twenty", {7});
    Domain(ZOLT_MODE_TRANSIT, "r5", 205, 4, 7);
    EXPECT_EQ(zoltApiStpRingPortGet(nullptr, &port), 1u);
    EXPECT_EQ(port, Port(4));

    stpInstanceT instance{};
    instance.vlanList = utlListCreate(UTL_LIST_SORTED, nullptr, nullptr);
    stpVlanEntryT thirty{"ten", DATA_VID};
    utlListAdd(instance.vlanList, reinterpret_cast<uintptr_t>(&thirty));
    EXPECT_EQ(zoltApiStpRingPortGet(&instance, &port), 0u) << "no ring port of r5 is in VLAN 10";
    stpVlanEntryT twenty{"twenty", 20};
    utlListAdd(instance.vlanList, reinterpret_cast<uintptr_t>(&twenty));
    EXPECT_EQ(zoltApiStpRingPortGet(&instance, &port), 1u);
    EXPECT_EQ(port, Port(7));
    while (utlListRemoveFirst(instance.vlanList) != 0) {
    }
    utlListDestroy(instance.vlanList);

    EXPECT_EQ(zoltApiTrunkHasRingPort(&trunk), 1u);
    switchTrunkT other{};
    other.memberMap = Ports({8, 9});
    EXPECT_EQ(zoltApiTrunkHasRingPort(&other), 0u);
}

}  // namespace
