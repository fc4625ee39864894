// The kit's interrupts on this system over the kit model in step mode: the
// service routine's flagging, the scheduler pass's budget of nodes and
// buffers, the stop flag, and the chip layer's event callbacks by family.
#include "mono.h"
#include "pssVekAppIntWa.h"
#include "swmx_main_unit.h"
#include "swmxport.h"
#include "switchkit_host.h"
#include "switchkit_seam.h"

namespace {

constexpr uint32_t FIRST_TEST_CAUSE = 0x10;  // plain event causes of PCI id 0x00D1

uint32_t handled_f = 0;
uint32_t posted_f = 0;
GT_STATUS (*answer_f)(kitIntNodeT *) = nullptr;

GT_STATUS counting_f(kitIntNodeT *node)
{
    ++handled_f;
    return answer_f != nullptr ? answer_f(node) : GT_OK;
}

void post_f(kitIntNodeT *node)
{
    ++posted_f;
    coreIntPostHandler(node);
}

class SwmxIntr : public swmxMainTest {
protected:
    void SetUp() override
    {
        swmxMainTest::SetUp();
        for (uint8_t device = 0; device < 2; ++device)
            ASSERT_EQ(coreIntTreeInit(device, 0x00D1), GT_OK);
        handled_f = 0;
        posted_f = 0;
        answer_f = nullptr;
        SwitchKitStopFlagSet(false);
        coreIntSchedGet(SWITCHKIT_SCHED_PP)->scheduled = 0;
        pssVekAppPpFaPending = 0;
        switchWork_g = 0;
        switchMaxPktPerIdleLoop = SWITCH_RX_BUDGET;
    }
    void TearDown() override
    {
        SwitchKitStopFlagSet(false);
        switchWork_g = 0;
        swmxMainTest::TearDown();
    }
    // `count` causes of device 0 with the counting handler, raised and scanned.
    static void Pending(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i) {
            kitIntNodeT *node = coreIntNodeGet(0, FIRST_TEST_CAUSE + i);
            ASSERT_NE(node, nullptr);
            node->handler = counting_f;
            node->postHandler = post_f;
            coreIntCauseMaskSet(0, FIRST_TEST_CAUSE + i, false);
            SwitchKitCauseRaise(0, FIRST_TEST_CAUSE + i);
        }
        monoAppIntLock();
        pssVekAppPpIntService(0);
        monoAppIntUnlock();
    }
    static kitIntSchedT *Context() { return coreIntSchedGet(SWITCHKIT_SCHED_PP); }
};

TEST_F(SwmxIntr, APassWithNothingPendingSetsTheBudgetBack)
{
    switchMaxPktPerIdleLoop = 900;
    EXPECT_EQ(pssVekOsIntSchedTask(Context()), 0u);
    EXPECT_EQ(switchMaxPktPerIdleLoop, SWITCH_RX_BUDGET);
    EXPECT_EQ(switchWork_g & SWITCH_WORK_KIT_INTERRUPTS, 0u);
}

TEST_F(SwmxIntr, FortyNodesTakeTwoPassesOf32And8)
{
    Pending(40);
    EXPECT_EQ(switchWork_g & SWITCH_WORK_KIT_INTERRUPTS, SWITCH_WORK_KIT_INTERRUPTS);
    EXPECT_EQ(Context()->scheduled, 1u);
    switchIdleEntry();
    EXPECT_EQ(handled_f, 32u);
    EXPECT_EQ(posted_f, 32u);
    EXPECT_EQ(switchWork_g & SWITCH_WORK_KIT_INTERRUPTS, SWITCH_WORK_KIT_INTERRUPTS) << "work left: the bit again";
    switchIdleEntry();
    EXPECT_EQ(handled_f, 40u);
    EXPECT_EQ(switchWork_g & SWITCH_WORK_KIT_INTERRUPTS, 0u);
    EXPECT_EQ(Context()->scheduled, 0u);
}

TEST_F(SwmxIntr, AnInterruptWhileScheduledDoesNotFlagAgain)
{
    Pending(1);
    switchWork_g = 0;
    pssVekAppPpFaPending = 0;
    SwitchKitCauseRaise(0, FIRST_TEST_CAUSE + 1);
    monoAppIntLock();
    pssVekAppPpIntService(0);
    monoAppIntUnlock();
    EXPECT_EQ(switchWork_g, 0u);
    EXPECT_EQ(Dyn(0).intrCounters[SWMX_INTR_PP_REAL], 2u) << "counted all the same";
}

TEST_F(SwmxIntr, HandlerAnswersDecideWhatHappensToTheNode)
{
    struct caseT {
        const char *name;
        GT_STATUS (*answer)(kitIntNodeT *);
        uint32_t calls;
        uint32_t posts;
        bool stillPending;
    };
    static uint32_t againCalls = 0;
    const caseT cases[] = {
        {"done", [](kitIntNodeT *) { return GT_OK; }, 1, 1, false},
        {"again until it stops", [](kitIntNodeT *) { return ++againCalls < 5 ? SWITCHKIT_AGAIN : GT_OK; }, 5, 1, false},
        {"no post handler", [](kitIntNodeT *) { return SWITCHKIT_NO_POST; }, 1, 0, false},
        {"skipped stays pending",
         [](kitIntNodeT *node) {
             node->state = SWITCHKIT_NODE_SKIP;
             return SWITCHKIT_AGAIN;
         },
         1, 0, true},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        handled_f = 0;
        posted_f = 0;
        againCalls = 0;
        answer_f = c.answer;
        kitIntNodeT *node = coreIntNodeGet(0, FIRST_TEST_CAUSE);
        node->state = 0;
        Context()->scheduled = 0;
        Pending(1);
        pssVekOsIntSchedTask(Context());
        EXPECT_EQ(handled_f, c.calls);
        EXPECT_EQ(posted_f, c.posts);
        EXPECT_EQ(node->pending, c.stillPending);
        coreIntNodeRemove(node);
    }
}

TEST_F(SwmxIntr, ANodeThatFiresAgainWhileHandledIsHandledAgain)
{
    answer_f = [](kitIntNodeT *node) {
        if (handled_f == 1)
            SwitchKitCauseRaise(0, node->cause);
        return GT_OK;
    };
    Pending(1);
    pssVekOsIntSchedTask(Context());
    EXPECT_EQ(handled_f, 2u);
}

TEST_F(SwmxIntr, TheStopFlagEndsThePassLeavingTheNodeAndTheLock)
{
    answer_f = [](kitIntNodeT *) {
        SwitchKitStopFlagSet(true);
        return GT_OK;
    };
    Pending(2);
    EXPECT_EQ(pssVekOsIntSchedTask(Context()), 1u);
    EXPECT_EQ(handled_f, 1u);
    EXPECT_EQ(posted_f, 0u);
    EXPECT_TRUE(coreIntNodeGet(0, FIRST_TEST_CAUSE)->pending);
    // The pass gave the lock back: another thread's lock and unlock still pair.
    monoAppIntLock();
    monoAppIntUnlock();
}

TEST_F(SwmxIntr, ManyBuffersRaiseTheBudgetAndSayIt)
{
    answer_f = [](kitIntNodeT *) {
        switchCountOfBuffersAllocated = 500;
        return GT_OK;
    };
    Extended("no line matches this");
    Console();
    Pending(1);
    pssVekOsIntSchedTask(Context());
    EXPECT_EQ(switchMaxPktPerIdleLoop, 500u);
    EXPECT_NE(Console().find("pssVekOsIntSchedTask(): Potentially more buffers allocated than can be processed in idle "
                             "loop\r\nswitchCountOfBuffersAllocated = 500, switchMaxPktPerIdleLoop= 320"),
              std::string::npos);
}

TEST_F(SwmxIntr, PacketProcessorEventsAreCountedByGroupAndCause)
{
    struct caseT {
        uint32_t group;
        uint32_t cause;
        uint32_t field;  // counted besides "Caught"; SWMX_INTR_COUNTERS: nothing
    };
    const caseT cases[] = {
        {2, 0x128, SWMX_INTR_PP_C2C_DATA_ERROR}, {2, 0x126, SWMX_INTR_PP_W_FAR_END_UP},
        {2, 0x137, SWMX_INTR_PP_N_RX_FIFO},      {2, 0x125, SWMX_INTR_COUNTERS},
        {2, 0x170, SWMX_INTR_COUNTERS},          {2, 0x24, SWMX_INTR_COUNTERS},
        {4, 0x24, SWMX_INTR_PP_IGNORED},         {7, 0x128, SWMX_INTR_COUNTERS},
        {0x10, 0x177, SWMX_INTR_PP_N_RX_FIFO},   {3, 0x300, SWMX_INTR_PP_IGNORED},
        {2, 0x47, SWMX_INTR_METER},
    };
    for (const caseT &c : cases) {
        Dyn(0).intrCounters.fill(0);
        const swmxIntEventT event{c.group, c.cause};
        swmxPssEventsGeneralCallback(0, &event);
        std::array<uint32_t, SWMX_INTR_COUNTERS> expected{};
        expected[SWMX_INTR_PP_CAUGHT] = 1;
        if (c.field != SWMX_INTR_COUNTERS)
            ++expected[c.field];
        EXPECT_EQ(Dyn(0).intrCounters, expected) << c.group << " " << c.cause;
    }
    const struct {
        uint32_t group, cause, field;
    } fabric[] = {{0, 0x61, SWMX_INTR_FA_DST_DISABLED}, {0, 0x30, SWMX_INTR_FA_IGNORED}, {1, 0x61, SWMX_INTR_COUNTERS}};
    for (const auto &c : fabric) {
        Dyn(0).intrCounters.fill(0);
        const swmxIntEventT event{c.group, c.cause};
        swmxPssFaEventsGeneralCallback(0, &event);
        EXPECT_EQ(Dyn(0).intrCounters[SWMX_INTR_FA_CAUGHT], 1u);
        if (c.field != SWMX_INTR_COUNTERS)
            EXPECT_EQ(Dyn(0).intrCounters[c.field], 1u) << c.cause;
    }
}

TEST_F(SwmxIntr, LinkCausesMapToPortsByFamily)
{
    struct caseT {
        uint32_t group;
        uint32_t cause;
        uint32_t port;
    };
    const caseT cases[] = {{0x0E, 0xA1, 0}, {0x0E, 0xAB, 0}, {0x0E, 0xB6, 11}, {0x0E, 0xB8, 11},
                           {0x02, 0x8B, 0}, {0x02, 0x96, 11}, {0x02, 0x98, 11}};
    for (const caseT &c : cases) {
        switchPortT *port = Port(0, c.port);
        port->siModeAct &= ~0x40u;
        ASSERT_EQ(SwitchKitPortLinkSet(0, static_cast<uint8_t>(c.port), true), GT_OK);
        const swmxIntEventT event{c.group, c.cause};
        swmxPssEventsGeneralCallback(0, &event);
        EXPECT_NE(port->siModeAct & 0x40u, 0u) << c.group << " " << c.cause;
    }
    Port(0, 5)->siModeAct &= ~0x40u;
    Port(0, 5)->hybridActive = 1;
    ASSERT_EQ(SwitchKitPortLinkSet(0, 5, true), GT_OK);
    const swmxIntEventT hybrid{0x02, 0x8B + 5};
    swmxPssEventsGeneralCallback(0, &hybrid);
    EXPECT_EQ(Port(0, 5)->siModeAct & 0x40u, 0u) << "a module's port is left to the module";
    Extended("no line matches this");
    Console();
    const swmxIntEventT bad{0x02, 0x200};
    swmxTwistD12MacLinkStateChangeIntCb(0, &bad);
    EXPECT_NE(Console().find("swmxTwistD12MacLinkStateChangeIntCb - bad cause 512\r\n"), std::string::npos);
}

TEST_F(SwmxIntr, IdleRunSetsTheBitAgainWhileWorkIsLeft)
{
    Pending(33);
    switchWork_g = 0;
    EXPECT_EQ(swmxIntIdleRun(), 0);
    EXPECT_EQ(switchWork_g & SWITCH_WORK_KIT_INTERRUPTS, SWITCH_WORK_KIT_INTERRUPTS);
}

TEST_F(SwmxIntr, TheTreeInstallFollowsTheFamilyTable)
{
    ASSERT_EQ(pssVekAppIntTreeInstall(0), GT_OK);
    for (uint32_t q = 0; q < 8; ++q) {
        EXPECT_EQ(coreIntNodeGet(0, 0x142 + q)->handler, pssVekApp_intHandlerRx) << q;
        EXPECT_EQ(coreIntNodeGet(0, 0x142 + q)->queue, q);
        EXPECT_EQ(coreIntNodeGet(0, 0x14B + q)->handler, pssVekApp_intHandlerRxRecError);
        EXPECT_EQ(coreIntNodeGet(0, 0x161 + q)->descCallback, pssVekAppTxEndDispatch);
    }
    EXPECT_EQ(coreIntNodeGet(0, 0x121)->auCallback, pssVek_coreAddrUpIntCb);
    EXPECT_EQ(pssVekAppIntTreeInstall(100), GT_FAIL) << "no such device";
}

}  // namespace
