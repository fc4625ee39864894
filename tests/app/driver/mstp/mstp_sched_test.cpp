// MSTP's machine framework: state codes and names, the scheduler's pass
// order with BEGIN and the two gates, its all-ports and all-trees forms, and
// the state-change debug lines and where they go.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "mstp_unit.h"
#include "mstpmachint.h"

namespace {

class MstpSched : public mstpUnit {
protected:
    // The MSTIs a test creates go with it.
    void TearDown() override
    {
        mstpPurge();
        mstpUnit::TearDown();
    }
    static mstpPortT *Rec(uint32_t display) { return mstpPortGet(Port(display)); }
    static mstpDebugBlockT &Debug(uint32_t tree, uint32_t display)
    {
        return mstpTreePortVarsGet(tree, Port(display))->debug;
    }
    static void DebugOn(uint32_t tree, uint32_t display, uint32_t mask = MSTP_DEBUG_MASK_ALL)
    {
        mstpDebugBlockT &debug = Debug(tree, display);
        debug.modes = MSTP_DEBUG_STATE;
        debug.mask = mask;
        debug.output = MSTP_CONSOLE;
    }
    // The machine names of the state lines printed, in order.
    static std::vector<std::string> Machines(const std::string &text)
    {
        std::vector<std::string> names;
        for (size_t at = text.find(" New state: "); at != std::string::npos; at = text.find(" New state: ", at + 1))
            names.push_back(text.substr(at - 3, 3));
        return names;
    }
    // A designated CIST port whose transmit machine is due to send.
    static void DueToSend(uint32_t display)
    {
        mstpPortT *p = Rec(display);
        p->ptxState = MSTP_PTX_IDLE;
        p->helloWhen = 0;
        p->txCount = 0;
        p->sendRSTP = 1;
        mstpTreePortVarsT *v = mstpTreePortVarsGet(MSTP_CIST_ID, Port(display));
        v->role = MSTP_ROLE_DESIGNATED;
        v->selected = 1;
        v->updtInfo = 0;
    }
};

TEST(MstpStates, CodesNamesAndRoles)
{
    struct caseT {
        uint32_t state;
        const char *machine;
        const char *name;
    };
    const caseT cases[] = {
        {MSTP_PIM_NONE, "PIM", "None"},
        {MSTP_PIM_OTHER, "PIM", "Other"},
        {MSTP_PRS_INIT_BRIDGE, "PRS", "Init bridge"},
        {MSTP_PRT_ACTIVE_PORT, "PRT", "Active Port"},
        {MSTP_PRT_REROOTED, "PRT", "Rerooted"},
        {MSTP_PST_FORWARDING, "PST", "Forwarding"},
        {MSTP_TCM_NOTIFIED_TCN, "TCM", "Notified TCN"},
        {MSTP_PPM_SENDING_STP, "PPM", "Sending STP"},
        {MSTP_PTX_IDLE, "PTX", "Idle"},
        {MSTP_PRX_DISCARD, "PRX", "Discard"},
        {MSTP_BDT_BPDU_SEEN, "BDT", "BPDU Seen"},
        {MSTP_PTM_TICK, "PTM", "Tick"},
        {MSTP_PTM_NONE, "PTM", "None"},
    };
    for (const caseT &c : cases) {
        EXPECT_STREQ(mstpMachineNameGet(c.state), c.machine) << std::hex << c.state;
        EXPECT_STREQ(mstpStateNameGet(c.state), c.name) << std::hex << c.state;
    }
    EXPECT_EQ(MSTP_PRT_ACTIVE_PORT, 0x030Fu);
    EXPECT_EQ(MSTP_PTM_TICK, 0x0A02u);
    EXPECT_STREQ(mstpRoleNameGet(MSTP_ROLE_DISABLED), "Disabled Port");
    EXPECT_STREQ(mstpRoleNameGet(MSTP_ROLE_MASTER), "Master Port");
    EXPECT_STREQ(mstpRoleNameGet(6), "Unknown");
}

TEST_F(MstpSched, BeginEntersEveryMachinesFirstStateInPassOrderWithTransmitLast)
{
    DebugOn(MSTP_CIST_ID, 1);
    mstpBeginSet(1);
    Console();
    EXPECT_EQ(mstpMachinesRun(MSTP_CIST_ID, Port(1), MSTP_BITS_CIST_ALL), 1u);
    const std::vector<std::string> order = Machines(Console());
    mstpBeginSet(0);
    const mstpPortT *p = Rec(1);
    EXPECT_EQ(p->prxState, MSTP_PRX_DISCARD);
    EXPECT_EQ(p->ppmState, MSTP_PPM_INIT);
    EXPECT_EQ(p->ptxState, MSTP_PTX_INIT);
    // The port machines in the order of the pass; PTX only after the rest.
    std::vector<std::string> ports;
    for (const std::string &name : order) {
        if (name == "PRX" || name == "PPM" || name == "PTX")
            ports.push_back(name);
    }
    ASSERT_FALSE(ports.empty());
    EXPECT_EQ(ports.front(), "PRX");
    EXPECT_EQ(ports.back(), "PTX");
    EXPECT_EQ(order.back(), "PTX");
}

TEST_F(MstpSched, TheGatesDropTheirMachinesBits)
{
    DueToSend(2);
    Sent();
    mstpTransmitGateSet(0);
    mstpMachinesRun(MSTP_CIST_ID, Port(2), MSTP_BIT_PTX);
    EXPECT_EQ(Rec(2)->ptxState, MSTP_PTX_IDLE) << "transmit gate closed";
    EXPECT_TRUE(SentBpdus(2).empty());
    mstpTransmitGateSet(1);
    mstpMachinesRun(MSTP_CIST_ID, Port(2), MSTP_BIT_PTX);
    EXPECT_EQ(SentBpdus(2).size(), 1u);

    // PTX waits while another machine's bit is set, then runs in a later pass.
    DueToSend(2);
    mstpPortT *p = Rec(2);
    p->ppmState = MSTP_PPM_SEND_RSTP;
    p->portEnabled = 1;
    DebugOn(MSTP_CIST_ID, 2, MSTP_SM_MASK_PPM | MSTP_SM_MASK_PTX);
    Console();
    mstpMachinesRun(MSTP_CIST_ID, Port(2), MSTP_BIT_PTX | MSTP_BIT_PPM);
    const std::vector<std::string> order = Machines(Console());
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), "PPM");
    EXPECT_EQ(order.back(), "PTX");
    EXPECT_EQ(SentBpdus(2).size(), 1u);

    // A set above the machines' bits ends the run at once.
    DueToSend(2);
    EXPECT_EQ(mstpMachinesRun(MSTP_CIST_ID, Port(2), MSTP_BIT_PTX | 0x200), 1u);
    EXPECT_EQ(Rec(2)->ptxState, MSTP_PTX_IDLE);
    EXPECT_TRUE(SentBpdus(2).empty());
}

TEST_F(MstpSched, UnknownTreesAndPortsRunNothing)
{
    EXPECT_EQ(mstpMachinesRun(7, Port(1), MSTP_BIT_PTX), 0u);
    EXPECT_EQ(mstpMachinesRun(MSTP_CIST_ID, MSTP_PORTS_MAX, MSTP_BIT_PTX), 0u);
    EXPECT_EQ(mstpMachinesRunAllPorts(7, MSTP_BIT_PTX), 0u);
    EXPECT_EQ(mstpMachinesRunAllTrees(MSTP_PORTS_MAX, MSTP_BIT_PTX), 0u);
}

TEST_F(MstpSched, AllPortsSkipsTheGivenPortAndAllTreesRunsEachTree)
{
    for (uint32_t display = 1; display <= 24; ++display)
        DueToSend(display);
    Sent();
    EXPECT_EQ(mstpMachinesRunAllPortsExcept(MSTP_CIST_ID, MSTP_BIT_PTX, Port(4)), 1u);
    std::map<uint32_t, uint32_t> perPort;
    for (const sentT &sent : Sent())
        ++perPort[sent.display];
    for (uint32_t display = 1; display <= 24; ++display)
        EXPECT_EQ(perPort[display], display == 4 ? 0u : 1u) << display;
    DueToSend(4);
    EXPECT_EQ(mstpMachinesRunAllPorts(MSTP_CIST_ID, MSTP_BIT_PTX), 1u);
    EXPECT_EQ(SentBpdus(4).size(), 1u);

    // The CIST first, then the MSTIs in ascending id order.
    ASSERT_EQ(mstpMstiCreate(9, 0x8000), MSTP_CREATE_OK);
    ASSERT_EQ(mstpMstiCreate(3, 0x8000), MSTP_CREATE_OK);
    for (uint32_t tree : {0u, 3u, 9u}) {
        mstpTreePortVarsT *v = mstpTreePortVarsGet(tree, Port(5));
        v->fdWhile = 0;
        v->tcWhile = 1;
    }
    mstpTreeTopologyChangeSet(3);
    mstpTreeTopologyChangeSet(9);
    mstpPtmTick(Port(5));
    for (uint32_t tree : {0u, 3u, 9u})
        EXPECT_EQ(mstpTreePortVarsGet(tree, Port(5))->tcWhile, 0u) << tree;
    EXPECT_EQ(mstpTreeTopologyChangeGet(3)->current, 0u);
    EXPECT_EQ(mstpTreeTopologyChangeGet(9)->current, 0u);
    utlTimerStop(&Rec(5)->portTimer);
}

TEST_F(MstpSched, PortMachineLinesGoToTheFirstTreePortThatAsksForThem)
{
    ASSERT_EQ(mstpMstiCreate(3, 0x8000), MSTP_CREATE_OK);
    ASSERT_EQ(mstpMstiCreate(7, 0x8000), MSTP_CREATE_OK);
    // Only MSTI 7 asks for PPM lines: its prefix names it.
    DebugOn(7, 6, MSTP_SM_MASK_PPM);
    Console();
    EXPECT_EQ(mstpPpmEnter(Port(6), MSTP_PPM_INIT), 0u);
    EXPECT_EQ(Console(), "msti7: Port 6 PPM New state: Init\r\n");
    uint32_t handle = 0;
    uint32_t tree = 0;
    ASSERT_EQ(mstpDebugHandleGet(Port(6), MSTP_DEBUG_STATE, MSTP_SM_MASK_PPM, &handle, &tree), 1u);
    EXPECT_EQ(handle, MSTP_CONSOLE);
    EXPECT_EQ(tree, 7u);
    EXPECT_EQ(mstpDebugHandleGet(Port(6), MSTP_DEBUG_STATE, MSTP_SM_MASK_PTX, &handle, nullptr), 0u)
        << "no tree port asks for PTX lines";
    EXPECT_EQ(mstpDebugHandleGet(Port(6), MSTP_DEBUG_MSG, 0, &handle, nullptr), 0u);

    // With MSTI 3 and the CIST asking too, the CIST comes first.
    DebugOn(3, 6, MSTP_SM_MASK_PPM);
    DebugOn(MSTP_CIST_ID, 6, MSTP_SM_MASK_PPM);
    mstpPpmEnter(Port(6), MSTP_PPM_INIT);
    EXPECT_EQ(Console(), "cist: Port 6 PPM New state: Init\r\n");

    // A per-tree machine's line goes to its own tree port only; role lines
    // need the role mask bit.
    EXPECT_EQ(mstpDebugStateLine(7, Port(6), MSTP_PST_LEARNING), 0u);
    DebugOn(7, 6, MSTP_SM_MASK_PST | MSTP_SM_MASK_PRS);
    EXPECT_EQ(mstpDebugStateLine(7, Port(6), MSTP_PST_LEARNING), 1u);
    EXPECT_EQ(mstpDebugRoleLine(7, Port(6), MSTP_ROLE_MASTER), 1u);
    EXPECT_EQ(mstpDebugRoleLine(3, Port(6), MSTP_ROLE_ROOT), 0u);
    EXPECT_EQ(Console(), "msti7: Port 6 PST New state: Learning\r\nmsti7: Port 6 PRS  New role: Master Port\r\n");
}

}  // namespace
