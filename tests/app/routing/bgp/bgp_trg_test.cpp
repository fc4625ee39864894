// BGP's module triggers through the trigger commands: which PEERSTATE
// triggers a peer's state change runs and with what arguments, the MEMORY
// triggers run when BGP's share of the pool reaches the memory limit, the
// refusals of CREATE and SET TRIGGER MODULE=BGP, and the trigger's BGP
// parameters in SHOW TRIGGER and the configuration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../mgt/trg_test_ops.h"
#include "bgp_unit.h"
#include "bgptrg.h"
#include "cmd_driver.h"
#include "mono.h"
#include "trgcmdint.h"
#include "trgint.h"
#include "trgmodtrg.h"

namespace {

constexpr uint32_t R1_f = 0xC6120102u;  // 198.18.1.2
constexpr uint32_t R3_f = 0xC6120302u;  // 198.18.3.2
const std::string OK_f = "Operation successful";

// Every script the trigger module started: its name and its arguments.
std::vector<std::string> started_f;

trgOpsT recordingOps_f()
{
    trgOpsT ops = trgTestOps_g;
    ops.scriptActivate = [](utlPrintHandleT, const char *name, const trgArgsT *args) {
        std::string line = name;
        for (uint32_t i = 0; args != nullptr && i < args->count; ++i)
            line += std::string(" ") + args->values[i];
        started_f.push_back(line);
    };
    ops.moduleTriggerRemoved = trgModuleTriggerRemovedTell;
    return ops;
}
const trgOpsT ops_f = recordingOps_f();

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class bgpTrgTest : public bgpTest {
protected:
    void SetUp() override
    {
        bgpTest::SetUp();
        trgOpsSet(&ops_f);
        trgInit();
        trgState_g.rebootCheckPending = 0;
        trgCmdScriptNameCheckSet([](const char *) { return true; });
        trgModuleEnable();
        ASSERT_NE(Peer(R1_f, 65002), nullptr);
        ASSERT_NE(Peer(R3_f, 65001), nullptr);
        cmdDriverDiscard();
        started_f.clear();
    }
    void TearDown() override
    {
        trgModuleDisable();
        trgTriggersPurge();
        trgCmdScriptNameCheckSet(nullptr);
        trgOpsSet(nullptr);
        bgpTest::TearDown();
    }
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(); }
    static std::vector<std::string> Started()
    {
        std::vector<std::string> taken;
        taken.swap(started_f);
        return taken;
    }
};

TEST_F(bgpTrgTest, AStateChangeRunsEachMatchingTriggerLeavingFirstThenEntering)
{
    const char *const created[] = {
        "create trigger=1 module=bgp event=peerstate peer=198.18.1.2 bgpstate=established direction=leave "
        "script=t1.scp",
        "create trigger=2 module=bgp event=peerstate peer=any bgpstate=any direction=both script=t2.scp",
        "create trigger=3 module=bgp event=peerstate peer=198.18.1.2 bgpst=estab dir=enter script=t3.scp",
        "create trigger=4 module=bgp event=peerstate peer=198.18.3.2 bgpstate=idle direction=both script=t4.scp",
        "create trigger=5 module=bgp event=memory script=t5.scp",
    };
    for (const char *line : created)
        ASSERT_TRUE(has(Run(line), OK_f)) << line;

    // The newest trigger is looked at first.
    struct caseT {
        uint32_t address;
        uint32_t from;
        uint32_t to;
        std::vector<std::string> started;
    };
    const caseT cases[] = {
        {R1_f, BGP_STATE_ESTABLISHED, BGP_STATE_IDLE,
         {"t2.scp 198.18.1.2 established leave", "t2.scp 198.18.1.2 idle entered",
          "t1.scp 198.18.1.2 established leave"}},
        {R1_f, BGP_STATE_OPEN_CONFIRM, BGP_STATE_ESTABLISHED,
         {"t3.scp 198.18.1.2 established entered", "t2.scp 198.18.1.2 openconfirm leave",
          "t2.scp 198.18.1.2 established entered"}},
        {R3_f, BGP_STATE_ACTIVE, BGP_STATE_IDLE,
         {"t4.scp 198.18.3.2 idle entered", "t2.scp 198.18.3.2 active leave", "t2.scp 198.18.3.2 idle entered"}},
        {R3_f, BGP_STATE_IDLE, BGP_STATE_CONNECT,
         {"t4.scp 198.18.3.2 idle leave", "t2.scp 198.18.3.2 idle leave", "t2.scp 198.18.3.2 connect entered"}},
    };
    for (const caseT &c : cases) {
        bgpTrgPeerStateChange(c.address, c.from, c.to);
        EXPECT_EQ(Started(), c.started) << c.from << "->" << c.to;
    }
    bgpTrgMemory();
    EXPECT_EQ(Started(), std::vector<std::string>{"t5.scp"});

    // A destroyed trigger is gone from BGP's list too; a disabled one does not run.
    ASSERT_TRUE(has(Run("destroy trigger=2"), "deleted"));
    EXPECT_EQ(bgpTrgFind(2), nullptr);
    Run("disable trigger=1");
    bgpTrgPeerStateChange(R1_f, BGP_STATE_ESTABLISHED, BGP_STATE_IDLE);
    EXPECT_TRUE(Started().empty());
    EXPECT_EQ(trgActivationCountGet(1), 1u);
}

// The trigger module's start empties its table without telling BGP: a
// trigger made again under the same number runs as made, never as before.
TEST_F(bgpTrgTest, ATriggerMadeAgainAfterTheTriggerModuleStartsRunsOnlyAsMade)
{
    ASSERT_TRUE(has(Run("create trigger=1 module=bgp event=peerstate peer=198.18.1.2 bgpstate=any direction=both "
                        "script=old.scp"),
                    OK_f));
    trgInit();
    trgModuleEnable();
    ASSERT_TRUE(has(Run("create trigger=1 module=bgp event=peerstate peer=198.18.3.2 bgpstate=idle direction=enter "
                        "script=new.scp"),
                    OK_f));
    bgpTrgPeerStateChange(R1_f, BGP_STATE_ACTIVE, BGP_STATE_IDLE);
    EXPECT_TRUE(Started().empty());
    bgpTrgPeerStateChange(R3_f, BGP_STATE_ACTIVE, BGP_STATE_IDLE);
    EXPECT_EQ(Started(), std::vector<std::string>{"new.scp 198.18.3.2 idle entered"});
}

// A list of BGP's with one unit a pool buffer: holding its units raises
// BGP's share of the pool.
utlFreeListT probe_f{};

TEST_F(bgpTrgTest, TheMemoryLimitRunsTheMemoryTriggersOnly)
{
    if (probe_f.magic != UTL_FREE_MAGIC) {
        utlFreeListCreate(&probe_f, UTL_FREE_BLOCK_BYTES);
        utlFreeListOwnerAttach(BGP_MODULE_ID, &probe_f);
    }
    ASSERT_TRUE(has(Run("create trigger=7 module=bgp event=memory script=mem.scp"), OK_f));
    ASSERT_TRUE(has(Run("create trigger=8 module=bgp event=peerstate peer=any bgpstate=any direction=both "
                        "script=peer.scp"),
                    OK_f));
    ASSERT_TRUE(has(Run("set bgp memlimit=3"), OK_f));
    std::vector<void *> held;
    for (uint32_t i = 0; i <= monoAppBufferPool_g.totalCount * 3 / 100; ++i)
        held.push_back(utlFreeListGet(&probe_f));
    for (void *unit : held)
        utlFreeListPut(&probe_f, unit);
    EXPECT_EQ(Started(), std::vector<std::string>{"mem.scp"});
    EXPECT_EQ(trgActivationCountGet(7), 1u);
}

TEST_F(bgpTrgTest, CreateAndSetRefuseWhatTheyMustAndChangeOnlyWhatIsGiven)
{
    ASSERT_TRUE(has(Run("create trigger=1 module=bgp event=memory"), OK_f));
    ASSERT_TRUE(has(Run("create trigger=2 module=bgp event=peerstate peer=198.18.1.2 bgpstate=active direction=leave"),
                    OK_f));
    struct caseT {
        const char *line;
        const char *message;
    };
    const caseT refusals[] = {
        {"create trigger=3 module=bgp event=peerstate peer=198.18.9.9 bgpstate=idle direction=enter",
         "Specified BGP peer not found"},
        {"create trigger=3 module=bgp event=peerstate bgpstate=idle direction=enter",
         "Parameter PEER was required in the command line but not given"},
        {"create trigger=3 module=bgp event=peerstate peer=any direction=enter",
         "Parameter BGPSTATE was required in the command line but not given"},
        {"create trigger=3 module=bgp event=peerstate peer=any bgpstate=idle",
         "Parameter DIRECTION was required in the command line but not given"},
        {"create trigger=3 module=bgp event=peerstate peer=any peer=any bgpstate=idle direction=enter",
         "Parameter PEER was incorrectly entered twice on the command line"},
        {"create trigger=3 module=bgp event=peerstate peer=any bgpstate=up direction=enter", "BGPSTATE"},
        {"create trigger=3 module=bgp event=memory peer=any", "\"peer\" was not recognised as a parameter"},
        {"create trigger=2 module=bgp event=memory", "Trigger already exists"},
        {"set trigger=1 module=bgp event=peerstate direction=both", "Cannot change trigger module and/or event"},
        {"set trigger=2 module=bgp event=memory", "Cannot change trigger module and/or event"},
        {"set trigger=2 module=bgp event=peerstate peer=198.18.9.9", "Specified BGP peer not found"},
    };
    for (const caseT &c : refusals) {
        const std::string text = Run(c.line);
        EXPECT_TRUE(has(text, c.message)) << c.line << ":\n" << text;
        EXPECT_FALSE(has(text, OK_f)) << c.line;
    }
    EXPECT_EQ(trgTriggerExists(3), 0u);
    EXPECT_EQ(bgpTrgFind(3), nullptr);
    const bgpTrgT *record = bgpTrgFind(2);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->peer, R1_f);

    ASSERT_TRUE(has(Run("set trigger=2 module=bgp event=peerstate direction=both name=edge"), OK_f));
    EXPECT_EQ(record->peer, R1_f);
    EXPECT_EQ(record->state, static_cast<int32_t>(BGP_STATE_ACTIVE));
    EXPECT_EQ(record->direction, BGP_TRG_BOTH);
    EXPECT_STREQ(trgTriggerGet(2)->name, "edge");
    ASSERT_TRUE(has(Run("set trigger=2 module=bgp event=peerstate peer=any bgpstate=openconfirm"), OK_f));
    EXPECT_EQ(record->peer, BGP_TRG_PEER_ANY);
    EXPECT_EQ(record->state, static_cast<int32_t>(BGP_STATE_OPEN_CONFIRM));
    EXPECT_TRUE(has(Run("set trigger=1 module=bgp event=memory repeat=2"), OK_f));
    EXPECT_TRUE(bgpTrgIsMemory(bgpTrgFind(1)));
}

TEST_F(bgpTrgTest, ShowAndConfigurationGiveTheParametersInOrder)
{
    ASSERT_TRUE(has(Run("create trigger=1 module=bgp event=memory script=m.scp"), OK_f));
    ASSERT_TRUE(has(Run("create trigger=2 module=bgp event=peerstate peer=198.18.1.2 bgpstate=established "
                        "direction=leave script=p.scp"),
                    OK_f));
    ASSERT_TRUE(has(Run("create trigger=3 module=bgp event=peerstate peer=any bgpstate=any direction=both"), OK_f));
    struct caseT {
        uint32_t n;
        const char *shown;
        const char *written;
    };
    const caseT cases[] = {
        {1, "Other parameters ............ -\r\n", " module=bgp event=memory"},
        {2, "Other parameters ............ PEER=198.18.1.2 BGPSTATE=established DIRECTION=leave\r\n",
         " module=bgp event=peerstate peer=198.18.1.2 bgpstate=established direction=leave"},
        {3, "Other parameters ............ PEER=any BGPSTATE=any DIRECTION=both\r\n",
         " module=bgp event=peerstate peer=any bgpstate=any direction=both"},
    };
    const std::string config = Run("show config dynamic=trigger");
    for (const caseT &c : cases) {
        const std::string shown = Run("show trigger=" + std::to_string(c.n));
        EXPECT_TRUE(has(shown, c.shown)) << shown;
        EXPECT_TRUE(has(config, "create trigger=" + std::to_string(c.n) + c.written)) << config;
    }
    EXPECT_TRUE(has(Run("show trigger=2"), "Module (BGP) PEERSTATE")) << Run("show trigger=2");

    // The help of CREATE TRIGGER MODULE=BGP names the parameters.
    const std::string help = Run("create trigger=4 module=bgp event=peerstate ?");
    for (const char *text : {"BGP peers for which state changes cause triggers", "BGP state(s) monitored for triggers",
                             "Direction of state change that causes trigger"})
        EXPECT_TRUE(has(help, text)) << help;
    const std::string events = Run("create trigger=4 module=bgp event=?");
    EXPECT_TRUE(has(events, "BGP memory usage exceeds limits")) << events;
    EXPECT_TRUE(has(events, "BGP peer state changes")) << events;
}

}  // namespace
