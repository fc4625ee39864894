// The interface and neighbour machines and the election: the election
// cases as a table, a priority-0 unit and neighbour, and a neighbour whose
// Hellos stop.
#include "gui_objects_read.h"
#include "guiobject.h"
#include "stk_unit.h"
#include "sysmod.h"
#include "utlprint.h"
#include "vlan.h"

TEST_F(stkUnitTest, ElectionCases)
{
    struct peerT {
        uint32_t hostId, priority, declaredDm, declaredBdm;
    };
    struct caseT {
        const char *what;
        uint32_t ownPriority, oldDm, oldBdm;
        std::vector<peerT> peers;
        uint32_t dm, bdm, state;
    };
    const caseT cases[] = {
        {"3 and 7, nothing declared: 3 BDM then DM, 7 BDM", 1, 0, 0, {{7, 1, 0, 0}}, 3, 7, STK_IF_DM},
        {"7 declares itself DM", 1, 0, 0, {{7, 1, 7, 0}}, 7, 3, STK_IF_BACKUP},
        {"priority 0 is never DM or BDM", 1, 0, 0, {{7, 0, 7, 7}}, 3, 0, STK_IF_DM},
        {"own priority 0", 0, 5, 7, {{5, 1, 5, 7}, {7, 1, 5, 7}}, 5, 7, STK_IF_OTHER},
        {"the higher priority among declared DMs", 1, 0, 0, {{5, 1, 5, 0}, {7, 2, 7, 0}}, 7, 3, STK_IF_BACKUP},
        {"a returning unit does not pre-empt", 1, 5, 7, {{5, 1, 5, 7}, {7, 1, 5, 7}}, 5, 7, STK_IF_OTHER},
        {"the DM gone, the BDM declares itself DM: a new BDM", 1, 5, 7, {{7, 1, 7, 0}}, 7, 3, STK_IF_BACKUP},
        // A DM cut off without restarting (frozen) still declares itself
        // when it is heard again: two declared DMs, the lower host id wins.
        {"a former DM that still declares itself takes the role back", 1, 3, 0, {{2, 1, 2, 0}}, 2, 3,
         STK_IF_BACKUP},
    };
    Enable();
    stkInterfaceT *interface = stkMain_g.interface;
    for (const caseT &c : cases) {
        for (stkNeighbourT *neighbour : std::vector<stkNeighbourT *>(interface->neighbours))
            stkNeighbourDelete(neighbour);
        interface->priority = c.ownPriority;
        interface->dm = c.oldDm;
        interface->bdm = c.oldBdm;
        interface->state = STK_IF_WAITING;
        for (const peerT &peer : c.peers) {
            stkNeighbourT *neighbour = stkNeighbourAdd(peer.hostId, peer.priority, interface);
            neighbour->state = STK_NBR_TWOWAY;
            neighbour->declaredDm = peer.declaredDm;
            neighbour->declaredBdm = peer.declaredBdm;
        }
        stkMainElectDesignatedMaster(interface, STK_IF_EV_WAIT_TIMER);
        EXPECT_EQ(interface->dm, c.dm) << c.what;
        EXPECT_EQ(interface->bdm, c.bdm) << c.what;
        EXPECT_EQ(interface->state, c.state) << c.what;
    }
}

TEST_F(stkUnitTest, APriorityZeroUnitGoesStraightToOtherDm)
{
    stkMain_g.interface->priority = 0;
    Enable();
    EXPECT_EQ(stkMain_g.interface->state, STK_IF_OTHER);
    EXPECT_FALSE(utlTimerIsRunning(&stkMain_g.interface->waitTimer));
}

TEST_F(stkUnitTest, StateChangesAreTracedAndASilentNeighbourIsDroppedWithItsRecords)
{
    stkTraceFlags_g = STK_DEBUG_STATE;
    Enable();
    FullAdjacency(7);
    const std::string trace = utlPrintCaptureTake(STK_DEBUG_HANDLE_DEFAULT);
    EXPECT_NE(trace.find("STACK IfStateChange:"), std::string::npos);
    EXPECT_NE(trace.find("Event:WaitTimer   waiting->DM"), std::string::npos) << trace;
    EXPECT_NE(trace.find("Stack NbrStateChange:7  Event:ExchDone  exchange->full"), std::string::npos) << trace;

    const uint8_t data[4] = {7, 7, 7, 7};
    const stkSdrHeaderT header{0, 0, DEVICE_TYPE, 0, 0, 7, STK_SDR_SEQUENCE_FIRST, 0, 28};
    ASSERT_NE(stkApiSdrAdd(DEVICE_TYPE, 0, 0, &header, data, 4, false), nullptr);
    // Down 12 s after the last Hello; its records go 2 s later.
    Inject(Packet(STK_PKT_HELLO, 7, HelloBody(1, OWN_HOST, 7, {OWN_HOST})));
    Ticks(UTL_TIMER_TICK_100MS, STK_INACTIVITY_TICKS - 1);
    EXPECT_EQ(Neighbour(7)->state, STK_NBR_FULL);
    Ticks(UTL_TIMER_TICK_100MS, 1);
    EXPECT_EQ(Neighbour(7)->state, STK_NBR_DOWN);
    EXPECT_EQ(stkMain_g.interface->bdm, 0u) << "the DM re-elects at once";
    Ticks(UTL_TIMER_TICK_100MS, STK_PURGE_TICKS - 1);
    EXPECT_NE(stkApiSdrFind(DEVICE_TYPE, 0, 0, 7), nullptr);
    Ticks(UTL_TIMER_TICK_100MS, 1);
    EXPECT_EQ(stkApiSdrFind(DEVICE_TYPE, 0, 0, 7), nullptr);
}

TEST_F(stkUnitTest, EnablingChecksHostIdAndInterfaceAndWarnsWithoutAuthentication)
{
    constexpr uint32_t CONSOLE = STK_DEBUG_HANDLE_DEFAULT;
    utlPrintCaptureTake(CONSOLE);
    sysHostIdSet(0);
    EXPECT_FALSE(stkMainEnable(CONSOLE));
    EXPECT_NE(utlPrintCaptureTake(CONSOLE).find("The system host id must be set before enabling stacking"),
              std::string::npos);
    sysHostIdSet(OWN_HOST);
    stkInterfaceT *interface = stkMain_g.interface;
    stkMain_g.interface = nullptr;
    EXPECT_FALSE(stkMainEnable(CONSOLE));
    EXPECT_NE(utlPrintCaptureTake(CONSOLE).find("A stacking interface must be added before stacking can be enabled"),
              std::string::npos);
    stkMain_g.interface = interface;
    EXPECT_FALSE(stkApiIsEnabled());
    EXPECT_FALSE(stkMainAddInterface(CONSOLE, vlanInterfaceId(VID + 1)));
    EXPECT_NE(utlPrintCaptureTake(CONSOLE).find("An interface(vlan4000) has already been added to stacking"),
              std::string::npos);

    EXPECT_TRUE(stkMainEnable(CONSOLE));
    EXPECT_NE(utlPrintCaptureTake(CONSOLE).find("without authentication"), std::string::npos);
    EXPECT_FALSE(stkMainEnable(CONSOLE));
    EXPECT_TRUE(stkMainDisable(CONSOLE));
    stkMain_g.authType = STK_AUTH_MD5;
    EXPECT_TRUE(stkMainEnable(CONSOLE));
    EXPECT_EQ(utlPrintCaptureTake(CONSOLE).find("without authentication"), std::string::npos);
}

TEST_F(stkUnitTest, GuiPagesGiveTheSummaryAndTheStackingVlan)
{
    Enable();
    EXPECT_EQ(stkMainGuiPage(3), 0u);
    std::vector<guiTestObjectT> objects = guiTestObjects(STK_MODULE_ID, 1);
    for (guiTestObjectT &object : guiTestObjects(STK_MODULE_ID, 2))
        objects.push_back(std::move(object));
    ASSERT_EQ(objects.size(), 2u);
    const auto field = [](const guiTestObjectT &object, uint32_t number) {
        for (const guiTestFieldT &f : object.fields)
            if (f.field == number)
                return f.text;
        return std::string("absent");
    };
    EXPECT_EQ(objects[0].module, STK_MODULE_ID);
    EXPECT_EQ(field(objects[0], 101), "3.0.0");
    EXPECT_EQ(field(objects[0], 102), "3");
    EXPECT_EQ(field(objects[0], 103), "1");
    EXPECT_EQ(field(objects[0], 104), "1");
    EXPECT_EQ(field(objects[1], 105), std::to_string(VID));
    EXPECT_EQ(field(objects[1], 108), "absent") << "VLAN 4000 does not exist here";
}
