// MSTP's port machines in the in-process switch: protocol migration, the
// transmit machine with its hold count and hello timer, BPDU detection, the
// receive machine's counting and dropping, and the arrival of BPDUs (trunk
// members, disabled ports, BPDUs arriving faster than PRX takes them).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mstp_unit.h"
#include "mstpbpduint.h"
#include "mstpmachint.h"
#include "switrunk.h"

namespace {

// A peer bridge better than this one (priority 4096).
constexpr uint8_t PEER_ID[8] = {0x10, 0x00, 0x02, 0xAA, 0x00, 0x00, 0x00, 0x01};

class MstpPort : public mstpUnit {
protected:
    static mstpPortT *Rec(uint32_t display) { return mstpPortGet(Port(display)); }
    static mstpTreePortVarsT *Cist(uint32_t display) { return mstpTreePortVarsGet(MSTP_CIST_ID, Port(display)); }
    // State-machine lines of every machine of the port to the console.
    static void Debug(uint32_t display)
    {
        mstpDebugBlockT &debug = Cist(display)->debug;
        debug.modes = MSTP_DEBUG_STATE;
        debug.mask = MSTP_DEBUG_MASK_ALL;
        debug.output = MSTP_CONSOLE;
    }
    // The CIST port as a selected, up-to-date port of the role.
    static void Role(uint32_t display, uint32_t role)
    {
        mstpTreePortVarsT *v = Cist(display);
        v->role = role;
        v->selectedRole = role;
        v->selected = 1;
        v->updtInfo = 0;
    }
    // An RST BPDU of the peer bridge (36 octets), a Configuration BPDU (35)
    // or a TCN BPDU (4).
    static std::vector<uint8_t> Rst(uint8_t flags = MSTP_FLAG_ROLE_DESIGNATED)
    {
        std::vector<uint8_t> b(MSTP_BPDU_RST_SIZE, 0);
        b[MSTP_BPDU_VERSION_AT] = MSTP_VERSION_RSTP;
        b[MSTP_BPDU_TYPE_AT] = MSTP_TYPE_RST;
        b[MSTP_BPDU_FLAGS_AT] = flags;
        std::memcpy(&b[MSTP_BPDU_ROOT_AT], PEER_ID, 8);
        std::memcpy(&b[MSTP_BPDU_BRIDGE_AT], PEER_ID, 8);
        b[MSTP_BPDU_PORT_AT] = 0x80;
        b[MSTP_BPDU_PORT_AT + 1] = 0x01;
        b[MSTP_BPDU_MAX_AGE_AT] = 20;
        b[MSTP_BPDU_HELLO_AT] = 2;
        b[MSTP_BPDU_FORWARD_DELAY_AT] = 15;
        return b;
    }
    static std::vector<uint8_t> Config()
    {
        std::vector<uint8_t> b = Rst(0);
        b.resize(MSTP_BPDU_CONFIG_SIZE);
        b[MSTP_BPDU_VERSION_AT] = MSTP_VERSION_STP;
        b[MSTP_BPDU_TYPE_AT] = MSTP_TYPE_CONFIG;
        return b;
    }
    // Every port of both instances runs PTX from Idle with nothing due.
    static void TransmitIdle(uint32_t display)
    {
        mstpPortT *p = Rec(display);
        p->ptxState = MSTP_PTX_IDLE;
        p->helloWhen = 2;
        p->txCount = 0;
        p->sendRSTP = 1;
        p->newInfo = 0;
        p->newInfoMsti = 0;
    }
    // How many of the lines printed since the last call contain the text.
    static uint32_t Lines(const std::string &text, const std::string &what)
    {
        uint32_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
};

TEST_F(MstpPort, ProtocolMigrationFollowsTheForceVersionAndWhatIsHeard)
{
    struct caseT {
        const char *what;
        uint32_t state;
        uint32_t forceVersion;
        uint32_t portEnabled;
        uint32_t mdelayWhile;
        uint32_t rcvdSTP;
        uint32_t rcvdRSTP;
        uint32_t mcheck;
        uint32_t endState;
        uint32_t sendRSTP;  // as the case ends
    };
    const caseT cases[] = {
        {"init, force version 3", MSTP_PPM_INIT, 3, 1, 0, 0, 0, 0, MSTP_PPM_SENDING_RSTP, 1},
        {"init, force version 0", MSTP_PPM_INIT, 0, 1, 0, 0, 0, 0, MSTP_PPM_SENDING_STP, 0},
        {"init, disabled", MSTP_PPM_INIT, 3, 0, 0, 0, 0, 0, MSTP_PPM_INIT, 1},
        {"RST heard in the delay", MSTP_PPM_SENDING_RSTP, 3, 1, 2, 0, 1, 0, MSTP_PPM_SENDING_RSTP, 1},
        {"STP heard in the delay", MSTP_PPM_SENDING_RSTP, 3, 1, 2, 1, 0, 0, MSTP_PPM_SENDING_RSTP, 1},
        {"STP heard after the delay", MSTP_PPM_SENDING_RSTP, 3, 1, 0, 1, 0, 0, MSTP_PPM_SENDING_STP, 0},
        {"force version lowered", MSTP_PPM_SENDING_RSTP, 0, 1, 1, 0, 0, 0, MSTP_PPM_SENDING_STP, 0},
        {"mcheck while sending RSTP", MSTP_PPM_SENDING_RSTP, 3, 1, 0, 0, 0, 1, MSTP_PPM_SENDING_RSTP, 1},
        {"RST heard after the delay", MSTP_PPM_SENDING_STP, 3, 1, 0, 0, 1, 0, MSTP_PPM_SENDING_RSTP, 1},
        {"mcheck while sending STP", MSTP_PPM_SENDING_STP, 3, 1, 2, 0, 0, 1, MSTP_PPM_SENDING_RSTP, 1},
        {"STP quiet", MSTP_PPM_SENDING_STP, 3, 1, 0, 0, 0, 0, MSTP_PPM_SENDING_STP, 0},
        {"disabled port", MSTP_PPM_SENDING_RSTP, 3, 0, 0, 0, 0, 0, MSTP_PPM_INIT, 1},
    };
    mstpPortT *p = Rec(1);
    for (const caseT &c : cases) {
        p->ppmState = c.state;
        p->sendRSTP = c.state == MSTP_PPM_SENDING_STP ? 0 : 1;
        p->initPm = c.state == MSTP_PPM_INIT ? 1 : 0;
        p->portEnabled = c.portEnabled;
        p->mdelayWhile = c.mdelayWhile;
        p->rcvdSTP = c.rcvdSTP;
        p->rcvdRSTP = c.rcvdRSTP;
        p->mcheck = c.mcheck;
        mstpForceVersionSet(c.forceVersion);
        EXPECT_EQ(mstpPpmRun(Port(1)), 0u) << c.what;
        EXPECT_EQ(p->ppmState, c.endState) << c.what;
        EXPECT_EQ(p->sendRSTP, c.sendRSTP) << c.what;
        EXPECT_EQ(p->mcheck, 0u) << c.what;
        if (c.endState != MSTP_PPM_INIT)
            EXPECT_EQ(p->rcvdSTP | p->rcvdRSTP, 0u) << c.what << ": a Sending state forgets what was heard";
    }
    EXPECT_EQ(mstpPpmRun(MSTP_PORTS_MAX), 0u) << "no port record";
}

TEST_F(MstpPort, AnRstBpduInSendingRstpWithTheDelayRunningReentersSendingRstp)
{
    mstpPortT *p = Rec(1);
    p->ppmState = MSTP_PPM_SENDING_RSTP;
    p->portEnabled = 1;
    p->sendRSTP = 1;
    p->mdelayWhile = 2;
    p->rcvdRSTP = 1;
    Debug(1);
    Console();
    mstpMachinesRun(MSTP_CIST_ID, Port(1), MSTP_BIT_PPM);
    const std::string lines = Console();
    EXPECT_EQ(Lines(lines, "PPM New state: Sending RSTP"), 1u) << lines;
    EXPECT_EQ(p->ppmState, MSTP_PPM_SENDING_RSTP);
    EXPECT_EQ(p->rcvdRSTP, 0u);
    EXPECT_EQ(p->mdelayWhile, 2u);
}

TEST_F(MstpPort, ForceVersionZeroSendsConfigurationBpdus)
{
    mstpForceVersionSet(MSTP_FORCE_STP);
    mstpPortT *p = Rec(2);
    mstpBeginSet(1);
    mstpPpmRun(Port(2));
    mstpPtxRun(Port(2));
    mstpBeginSet(0);
    EXPECT_EQ(p->ppmState, MSTP_PPM_INIT);
    EXPECT_EQ(p->ptxState, MSTP_PTX_INIT);
    mstpPpmRun(Port(2));
    EXPECT_EQ(p->ppmState, MSTP_PPM_SENDING_STP);
    EXPECT_EQ(p->sendRSTP, 0u);
    Role(2, MSTP_ROLE_DESIGNATED);
    Sent();
    mstpPtxRun(Port(2));
    const auto sent = SentBpdus(2);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(mstpGet16(&sent[0][MSTP_FRAME_LENGTH_AT]), MSTP_BPDU_CONFIG_SIZE + 3);
    EXPECT_EQ(BpduOf(sent[0])[MSTP_BPDU_TYPE_AT], MSTP_TYPE_CONFIG);
    EXPECT_EQ(p->counters[MSTP_CNT_TX_CONFIG], 1u);
    EXPECT_EQ(p->txCount, 1u);

    // A root port of an STP neighbour answers with a TCN BPDU.
    Role(2, MSTP_ROLE_ROOT);
    p->newInfo = 1;
    mstpPtxRun(Port(2));
    const auto tcn = SentBpdus(2);
    ASSERT_EQ(tcn.size(), 1u);
    EXPECT_EQ(BpduOf(tcn[0])[MSTP_BPDU_TYPE_AT], MSTP_TYPE_TCN);
}

TEST_F(MstpPort, HelloWhenRunningOutAtATickSendsOnADesignatedPort)
{
    TransmitIdle(3);
    mstpPortT *p = Rec(3);
    p->helloWhen = 1;
    Role(3, MSTP_ROLE_DESIGNATED);
    Debug(3);
    Sent();
    Console();
    mstpPtmTick(Port(3));
    const std::string lines = Console();
    EXPECT_NE(lines.find("Port 3 PTM New state: Tick"), std::string::npos) << lines;
    const size_t periodic = lines.find("PTX New state: Transmit Periodic");
    const size_t rstp = lines.find("PTX New state: Transmit RSTP");
    ASSERT_NE(periodic, std::string::npos) << lines;
    ASSERT_NE(rstp, std::string::npos) << lines;
    EXPECT_LT(periodic, rstp);
    EXPECT_EQ(p->ptxState, MSTP_PTX_IDLE);
    EXPECT_EQ(p->helloWhen, mstpTreeTimesGet(MSTP_CIST_ID, MSTP_KIND_ROOT)->helloTime);
    const auto sent = SentBpdus(3);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(BpduOf(sent[0])[MSTP_BPDU_VERSION_AT], MSTP_VERSION_MSTP);
    EXPECT_EQ(p->counters[MSTP_CNT_TX_MST], 1u);

    // An alternate port's hello sends nothing.
    Role(3, MSTP_ROLE_ALTERNATE);
    p->helloWhen = 1;
    mstpPtmTick(Port(3));
    EXPECT_TRUE(SentBpdus(3).empty());
}

TEST_F(MstpPort, APeersHelloTimeOfZeroStillLetsThePortSend)
{
    // The root times come from the root port's BPDUs: a hello time of 0
    // must not leave the hello timer always due.
    mstpTreeTimesGet(MSTP_CIST_ID, MSTP_KIND_ROOT)->helloTime = 0;
    TransmitIdle(4);
    Rec(4)->helloWhen = 1;
    Role(4, MSTP_ROLE_DESIGNATED);
    Sent();
    mstpPtmTick(Port(4));
    EXPECT_EQ(SentBpdus(4).size(), 1u);
    EXPECT_EQ(Rec(4)->helloWhen, 1u);
    EXPECT_EQ(Rec(4)->ptxState, MSTP_PTX_IDLE);
}

TEST_F(MstpPort, TheFourthBpduOfASecondWaitsForTheNextTick)
{
    TransmitIdle(5);
    mstpPortT *p = Rec(5);
    p->helloWhen = 10;  // no periodic BPDU in the seconds the test takes
    Role(5, MSTP_ROLE_DESIGNATED);
    Sent();
    for (int i = 0; i < 4; ++i) {
        p->newInfo = 1;
        mstpMachinesRun(MSTP_CIST_ID, Port(5), MSTP_BIT_PTX);
    }
    EXPECT_EQ(SentBpdus(5).size(), 3u);
    EXPECT_EQ(p->txCount, MSTP_TX_HOLD_COUNT);
    EXPECT_EQ(p->newInfo, 1u) << "the fourth is still due";
    mstpPtmTick(Port(5));
    EXPECT_EQ(SentBpdus(5).size(), 1u) << "sent once the count dropped";
    EXPECT_EQ(p->newInfo, 0u);
    EXPECT_EQ(p->txCount, MSTP_TX_HOLD_COUNT);
    // Nothing due: a tick only counts down.
    mstpPtmTick(Port(5));
    EXPECT_TRUE(SentBpdus(5).empty());
    EXPECT_EQ(p->txCount, MSTP_TX_HOLD_COUNT - 1);
}

TEST_F(MstpPort, PortTimersCountDownAndBeginHoldsThem)
{
    mstpPortT *p = Rec(6);
    mstpTreePortVarsT *v = Cist(6);
    TransmitIdle(6);
    p->helloWhen = 5;
    p->mdelayWhile = 2;
    v->tcWhile = 1;
    v->rcvdInfoWhile = 3;
    mstpTreeTopologyChangeSet(MSTP_CIST_ID);
    mstpBeginSet(1);
    mstpPtmTick(Port(6));
    EXPECT_EQ(p->helloWhen, 5u) << "BEGIN: nothing counts";
    EXPECT_TRUE(utlTimerIsRunning(&p->portTimer));
    mstpBeginSet(0);
    mstpPtmTick(Port(6));
    EXPECT_EQ(p->helloWhen, 4u);
    EXPECT_EQ(p->mdelayWhile, 1u);
    EXPECT_EQ(v->tcWhile, 0u);
    EXPECT_EQ(v->rcvdInfoWhile, 2u);
    EXPECT_EQ(mstpTreeTopologyChangeGet(MSTP_CIST_ID)->current, 0u) << "the tcWhile that ran out clears the flag";
    EXPECT_TRUE(utlTimerIsRunning(&p->portTimer));
    utlTimerStop(&p->portTimer);
}

TEST_F(MstpPort, BpduDetectionTakesTheEdgeSettingUntilABpduIsSeen)
{
    mstpPortT *p = Rec(7);
    p->adminEdge = 1;
    p->portEnabled = 1;
    p->bdtState = 0x1234;  // out of range: reset
    EXPECT_EQ(mstpBdtRun(Port(7)), 1u);
    EXPECT_EQ(p->bdtState, MSTP_BDT_INIT);
    EXPECT_EQ(p->operEdge, 1u);
    p->rcvdBpdu = 1;
    mstpBdtRun(Port(7));
    EXPECT_EQ(p->bdtState, MSTP_BDT_BPDU_SEEN);
    EXPECT_EQ(p->operEdge, 0u);
    mstpBdtRun(Port(7));
    EXPECT_EQ(p->bdtState, MSTP_BDT_BPDU_SEEN) << "stays until restarted or disabled";
    mstpBdtRestartAll();
    EXPECT_EQ(p->bdtState, MSTP_BDT_INIT);
    EXPECT_EQ(p->operEdge, 1u);
    EXPECT_EQ(p->rcvdBpdu, 0u);
    EXPECT_EQ(mstpBdtRun(MSTP_PORTS_MAX), 0u);
}

TEST_F(MstpPort, RejectedBpdusAreCountedAndFreed)
{
    struct caseT {
        const char *what;
        std::vector<uint8_t> bpdu;
        uint32_t forceVersion;
        uint32_t counter;
    };
    std::vector<uint8_t> protocol1 = Rst();
    protocol1[1] = 1;
    std::vector<uint8_t> version1 = Rst();
    version1[MSTP_BPDU_VERSION_AT] = 1;
    std::vector<uint8_t> type5 = Rst();
    type5[MSTP_BPDU_TYPE_AT] = 5;
    std::vector<uint8_t> shortRst = Rst();
    shortRst.resize(35);
    const caseT cases[] = {
        {"protocol identifier 1", protocol1, 3, MSTP_CNT_BAD_PROTOCOL},
        {"version 1", version1, 3, MSTP_CNT_BAD_PROTOCOL},
        {"unknown type", type5, 3, MSTP_CNT_BAD_TYPE},
        {"RST under force version 0", Rst(), 0, MSTP_CNT_BAD_TYPE},
        {"RST of 35 octets", shortRst, 3, MSTP_CNT_TOO_SHORT},
        {"TCN of 3 octets", {0, 0, 0}, 3, MSTP_CNT_TOO_SHORT},
    };
    mstpPortT *p = Rec(8);
    p->portEnabled = 1;
    p->prxState = MSTP_PRX_DISCARD;
    p->bdtState = MSTP_BDT_INIT;
    const uint32_t pool = monoAppBufferFreeCountGet();
    for (const caseT &c : cases) {
        mstpPortCountersReset(Port(8));
        mstpForceVersionSet(c.forceVersion);
        EXPECT_EQ(mstpBpduArrive(BpduFrame(8, c.bpdu), Port(8)), 1u) << c.what;
        EXPECT_EQ(p->counters[c.counter], 1u) << c.what;
        EXPECT_EQ(p->counters[MSTP_CNT_RX_INVALID], 1u) << c.what;
        EXPECT_EQ(p->counters[MSTP_CNT_RX_ANY], 1u) << c.what;
        EXPECT_EQ(p->counters[MSTP_CNT_RX_DISCARD], 0u) << c.what;
        EXPECT_EQ(p->pendingBpdu, nullptr) << c.what;
        EXPECT_EQ(p->rcvdBpdu, 0u) << c.what;
        EXPECT_EQ(p->rcvdRSTP | p->rcvdSTP, 0u) << c.what << ": no tree state changes";
        EXPECT_EQ(p->prxState, MSTP_PRX_RECEIVE) << c.what;
    }
    EXPECT_EQ(monoAppBufferFreeCountGet(), pool);
}

TEST_F(MstpPort, ABpduOnADisabledPortIsFreedAndCountedDropped)
{
    mstpPortT *p = Rec(9);
    p->prxState = MSTP_PRX_RECEIVE;
    p->bdtState = MSTP_BDT_INIT;
    p->portEnabled = 0;
    Cist(9)->rcvdMsg = 1;
    const uint32_t pool = monoAppBufferFreeCountGet();
    mstpBpduArrive(BpduFrame(9, Rst()), Port(9));
    EXPECT_EQ(p->counters[MSTP_CNT_RX_DISCARD], 1u);
    EXPECT_EQ(p->counters[MSTP_CNT_RX_ANY], 1u);
    EXPECT_EQ(p->counters[MSTP_CNT_RX_RST], 0u);
    EXPECT_EQ(p->pendingBpdu, nullptr);
    EXPECT_EQ(p->rcvdBpdu, 0u);
    EXPECT_EQ(monoAppBufferFreeCountGet(), pool);

    // PRX's Discard drops what waits there too, and every tree's message.
    p->pendingBpdu = BpduFrame(9, Rst());
    p->rcvdBpdu = 1;
    p->rcvdRSTP = 1;
    mstpPrxRun(Port(9));
    EXPECT_EQ(p->prxState, MSTP_PRX_DISCARD);
    EXPECT_EQ(p->counters[MSTP_CNT_RX_DISCARD], 2u);
    EXPECT_EQ(p->counters[MSTP_CNT_RX_ANY], 2u);
    EXPECT_EQ(p->pendingBpdu, nullptr);
    EXPECT_EQ(p->rcvdRSTP, 0u);
    EXPECT_EQ(Cist(9)->rcvdMsg, 0u);
    EXPECT_EQ(monoAppBufferFreeCountGet(), pool);
}

TEST_F(MstpPort, BpdusArrivingFasterThanReceiveTakesThemLoseNoPoolBuffer)
{
    // The CIST still holds the last message: PRX leaves the new BPDU waiting.
    mstpPortT *p = Rec(10);
    p->prxState = MSTP_PRX_RECEIVE;
    p->bdtState = MSTP_BDT_INIT;
    p->portEnabled = 1;
    Cist(10)->rcvdMsg = 1;
    const uint32_t pool = monoAppBufferFreeCountGet();
    constexpr uint32_t BURST = 200;
    for (uint32_t i = 0; i < BURST; ++i)
        mstpBpduArrive(BpduFrame(10, Rst()), Port(10));
    ASSERT_NE(p->pendingBpdu, nullptr);
    EXPECT_EQ(p->rcvdBpdu, 1u);
    EXPECT_EQ(p->counters[MSTP_CNT_RX_DISCARD], BURST - 1);
    EXPECT_EQ(p->counters[MSTP_CNT_RX_ANY], BURST - 1);
    EXPECT_EQ(monoAppBufferFreeCountGet(), pool - 1) << "only the newest BPDU is held";
    // Dropped by PRX when the port goes down.
    p->portEnabled = 0;
    mstpPrxRun(Port(10));
    EXPECT_EQ(p->pendingBpdu, nullptr);
    EXPECT_EQ(p->counters[MSTP_CNT_RX_DISCARD], BURST);
    EXPECT_EQ(monoAppBufferFreeCountGet(), pool);
}

TEST_F(MstpPort, ReceiveWithNothingPendingSaysSoOnTheConsole)
{
    Console();
    mstpPrxEnter(Port(11), MSTP_PRX_RECEIVE);
    EXPECT_NE(Console().find("Receive called with no packet in receive state TEMPORARY MESSAGE"), std::string::npos);
    EXPECT_EQ(Rec(11)->prxState, MSTP_PRX_RECEIVE);
    // A state of another machine is no entry at all.
    EXPECT_EQ(mstpPrxEnter(Port(11), MSTP_PPM_INIT), 0u);
    EXPECT_EQ(Rec(11)->prxState, MSTP_PRX_RECEIVE);
}

TEST_F(MstpPort, ABpduOnATrunkMemberWaitsOnTheTrunksMaster)
{
    switchTrunkT *trunk = nullptr;
    switchTrunkCreate("mstp1", 0, SWITCH_TRUNK_SELECT_MACBOTH, 0, 0, &trunk, 0);
    ASSERT_NE(trunk, nullptr);
    switchTrunkListAdd(trunk);
    const switchPortMapT members = Ports({12, 13});
    switchTrunkAddPorts(&members, trunk);
    absPortNumT master = Port(13);
    ASSERT_EQ(switchPortGetTrunkMasterPort(Port(13), &master), 1u);
    const uint32_t member = master == Port(13) ? 12 : 13;
    mstpPortT *onMaster = mstpPortGet(master);
    onMaster->prxState = MSTP_PRX_RECEIVE;
    onMaster->bdtState = MSTP_BDT_INIT;
    onMaster->portEnabled = 1;
    mstpTreePortVarsGet(MSTP_CIST_ID, master)->rcvdMsg = 1;  // holds it as pending
    mstpBpduArrive(BpduFrame(member, Rst()), Port(member));
    EXPECT_NE(onMaster->pendingBpdu, nullptr);
    EXPECT_EQ(onMaster->bdtState, MSTP_BDT_BPDU_SEEN);
    EXPECT_EQ(Rec(member)->pendingBpdu, nullptr);
    EXPECT_EQ(Rec(member)->rcvdBpdu, 0u);
    onMaster->portEnabled = 0;
    mstpPrxRun(master);
    switchTrunkDeletePorts(&members, trunk);
    switchTrunkListRemove(trunk->name);
    switchTrunkDestroy(trunk);
}

// The same machines with MSTP running: every tree's machines take part.
class MstpPortRunning : public MstpPort {
protected:
    void TearDown() override
    {
        mstpPurge();
        MstpPort::TearDown();
    }
    static void Enable()
    {
        ASSERT_EQ(mstpEnable(), 1u);
        Sent();
        Console();
    }
};

TEST_F(MstpPortRunning, ForceVersionZeroSendsOnlyConfigurationBpdus)
{
    mstpForceVersionSet(MSTP_FORCE_STP);
    Enable();
    for (uint32_t display : {1u, 2u})
        Rec(display)->helloWhen = 1;
    mstpPtmTick(Port(1));
    mstpPtmTick(Port(2));
    const std::vector<sentT> sent = Sent();
    ASSERT_FALSE(sent.empty());
    for (const sentT &frame : sent) {
        ASSERT_GT(frame.frame.size(), MSTP_FRAME_HEADER_SIZE + MSTP_BPDU_TYPE_AT);
        EXPECT_EQ(mstpGet16(&frame.frame[MSTP_FRAME_LENGTH_AT]), MSTP_BPDU_CONFIG_SIZE + 3) << frame.display;
        EXPECT_EQ(frame.frame[MSTP_FRAME_HEADER_SIZE + MSTP_BPDU_TYPE_AT], MSTP_TYPE_CONFIG) << frame.display;
    }
    EXPECT_EQ(Rec(1)->ppmState, MSTP_PPM_SENDING_STP);
    EXPECT_EQ(Rec(1)->counters[MSTP_CNT_TX_MST] + Rec(1)->counters[MSTP_CNT_TX_RST], 0u);
}

TEST_F(MstpPortRunning, AnRstBpduTwoSecondsIntoTheMigrationDelayKeepsSendingRstp)
{
    Enable();
    mstpPortT *p = Rec(3);
    ASSERT_EQ(p->ppmState, MSTP_PPM_SENDING_RSTP);
    ASSERT_EQ(p->mdelayWhile, 3u);
    mstpPtmTick(Port(3));
    ASSERT_EQ(p->mdelayWhile, 2u);
    Cist(3)->debug = {MSTP_DEBUG_STATE, MSTP_SM_MASK_PPM, MSTP_CONSOLE, 0, Cist(3)->debug.timer};
    Console();
    Inject(3, Rst());
    const std::string lines = Console();
    EXPECT_EQ(Lines(lines, "Port 3 PPM New state: Sending RSTP"), 1u) << lines;
    EXPECT_EQ(p->ppmState, MSTP_PPM_SENDING_RSTP);
    EXPECT_EQ(p->rcvdRSTP, 0u);
    EXPECT_EQ(p->sendRSTP, 1u);
    EXPECT_EQ(p->counters[MSTP_CNT_RX_RST], 1u);
    EXPECT_EQ(p->counters[MSTP_CNT_RX_ANY], 1u);
    EXPECT_EQ(p->pendingBpdu, nullptr);
}

TEST_F(MstpPortRunning, ATrunkMembersBpduIsProcessedOnTheMaster)
{
    switchTrunkT *trunk = nullptr;
    switchTrunkCreate("mstp2", 0, SWITCH_TRUNK_SELECT_MACBOTH, 0, 0, &trunk, 0);
    ASSERT_NE(trunk, nullptr);
    switchTrunkListAdd(trunk);
    const switchPortMapT members = Ports({14, 15});
    switchTrunkAddPorts(&members, trunk);
    absPortNumT master = Port(15);
    ASSERT_EQ(switchPortGetTrunkMasterPort(Port(15), &master), 1u);
    const uint32_t member = master == Port(15) ? 14 : 15;
    Enable();
    Inject(member, Rst());
    EXPECT_EQ(mstpPortGet(master)->counters[MSTP_CNT_RX_RST], 1u);
    EXPECT_EQ(Rec(member)->counters[MSTP_CNT_RX_ANY], 0u);
    EXPECT_EQ(mstpTreePortVarsGet(MSTP_CIST_ID, master)->infoIs, MSTP_INFO_RECEIVED);
    EXPECT_EQ(Cist(member)->infoIs == MSTP_INFO_RECEIVED, false);
    mstpDisable();
    switchTrunkDeletePorts(&members, trunk);
    switchTrunkListRemove(trunk->name);
    switchTrunkDestroy(trunk);
}

TEST_F(MstpPortRunning, ABpduOnALinkDownPortIsFreedAndCountedDropped)
{
    Enable();
    mstpApiPortLinkChange(Port(4), 0);
    const uint32_t pool = monoAppBufferFreeCountGet();
    Inject(4, Rst());
    EXPECT_EQ(Rec(4)->counters[MSTP_CNT_RX_DISCARD], 1u);
    EXPECT_EQ(Rec(4)->counters[MSTP_CNT_RX_ANY], 1u);
    EXPECT_EQ(Rec(4)->counters[MSTP_CNT_RX_RST], 0u);
    EXPECT_EQ(Cist(4)->infoIs, MSTP_INFO_DISABLED);
    EXPECT_EQ(monoAppBufferFreeCountGet(), pool);
}

TEST_F(MstpPortRunning, AStreamOfBpdusLosesNoPoolBuffer)
{
    ASSERT_EQ(mstpMstiCreate(2, 0x8000), MSTP_CREATE_OK);
    Enable();
    Sent();
    const uint32_t pool = monoAppBufferFreeCountGet();
    constexpr uint32_t BURST = 200;
    for (uint32_t i = 0; i < BURST; ++i) {
        Inject(5, i % 2 == 0 ? Rst() : Config());
        Sent();
    }
    EXPECT_EQ(Rec(5)->counters[MSTP_CNT_RX_RST] + Rec(5)->counters[MSTP_CNT_RX_CONFIG] +
                  Rec(5)->counters[MSTP_CNT_RX_DISCARD],
              BURST);
    EXPECT_EQ(Rec(5)->counters[MSTP_CNT_RX_ANY], BURST);
    if (Rec(5)->pendingBpdu != nullptr)
        mstpPendingBpduDrop(Port(5));
    EXPECT_EQ(monoAppBufferFreeCountGet(), pool);
}

TEST_F(MstpPortRunning, EveryTreeRunsForThePortCistFirstThenMstisByAscendingId)
{
    ASSERT_EQ(mstpMstiCreate(9, 0x8000), MSTP_CREATE_OK);
    ASSERT_EQ(mstpMstiCreate(3, 0x8000), MSTP_CREATE_OK);
    Enable();
    for (uint32_t tree : {0u, 3u, 9u}) {
        mstpTreePortVarsT *v = mstpTreePortVarsGet(tree, Port(6));
        v->debug.modes = MSTP_DEBUG_STATE;
        v->debug.mask = MSTP_SM_MASK_PIM;
        v->debug.output = MSTP_CONSOLE;
        v->portEnabled = 0;  // PIM goes to Disabled in each
    }
    Console();
    EXPECT_EQ(mstpMachinesRunAllTrees(Port(6), MSTP_BIT_PIM), 1u);
    const std::string lines = Console();
    const size_t cist = lines.find("cist: Port 6 PIM New state: Disabled");
    const size_t msti3 = lines.find("msti3: Port 6 PIM New state: Disabled");
    const size_t msti9 = lines.find("msti9: Port 6 PIM New state: Disabled");
    ASSERT_NE(cist, std::string::npos) << lines;
    ASSERT_NE(msti3, std::string::npos) << lines;
    ASSERT_NE(msti9, std::string::npos) << lines;
    EXPECT_LT(cist, msti3);
    EXPECT_LT(msti3, msti9);
}

}  // namespace
