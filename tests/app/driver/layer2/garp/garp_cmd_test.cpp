// The GARP commands walked from the verb table on the in-process switch:
// the timer criterion checked on every application before any changes,
// SET GARP PORT's messages, ENABLE's port checks, the debug settings and
// their period, the item handler's refusals, and the configuration
// writer's lines.
#include "cmd.h"
#include "garp_unit.h"
#include "garpcmd.h"
#include "garpcmdint.h"
#include "utlcmd.h"
#include "utlparam.h"

namespace {

constexpr uint16_t OUT = 16;
constexpr char SUCCESS[] = "Info (1091003): Operation successful.";

class GarpCmd : public garpUnitTest {
protected:
    void TearDown() override
    {
        garpTrace_f = 0;
        garpUnitTest::TearDown();
    }
    // Runs a command line as the console does; what it printed.
    static std::string Line(std::string line)
    {
        line += "\r";
        cmdContextT context{};
        context.line = line.data();
        context.lineLimit = line.data() + line.size();
        context.handle = OUT;
        context.privilege = 2;
        context.mode = CMD_MODE_EXECUTE;
        utlCmdItemT item{};
        cmdServiceSelectTable(&context, utlCmdVerbTable_g, &item);
        return Console();
    }
    static bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
    // A further spanning-tree instance and its application, with the ports given.
    static garpApplicationT *Second(const char *name, std::initializer_list<uint32_t> ports)
    {
        EXPECT_TRUE(Has(Line(std::string("create stp=") + name), "Operation successful"));
        garpApplicationT *app = garpAppFind(name);
        EXPECT_NE(app, nullptr);
        for (uint32_t d : ports)
            garpPortAdd(app, Port(d));
        return app;
    }
    // Runs the 1 s debug timer queue for the seconds.
    static void Seconds(uint32_t seconds)
    {
        for (uint32_t s = 0; s < seconds; ++s) {
            utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_1S]);
            do
                utlTimerProcess();
            while ((sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0);
        }
    }
};

TEST_F(GarpCmd, TimerCriterionIsCheckedOnEveryApplicationBeforeAnyChanges)
{
    garpApplicationT *second = Second("blue", {3});
    second->joinTime = 12;
    second->leaveTime = 36;
    second->leaveAllTime = 288;
    const struct {
        const char *line;
        const char *message;
    } refused[] = {
        {"set garp=gvrp timer", "Error (3091268): Additional parameter(s) required for the SET GARP TIMER command."},
        {"set garp=gvrp timer stp=default",
         "Error (3091268): Additional parameter(s) required for the SET GARP TIMER command."},
        {"set garp=gvrp timer jointime=10 stp=default",
         "Error (3091270): GVRP application: LEAVETIME and JOINTIME timer criterion is not met."},
        {"set garp=gvrp timer jointime=5 leavetime=15 leavealltime=119",
         "Error (3091270): GVRP application: LEAVEALLTIME and LEAVETIME timer criterion is not met."},
        // The default application agrees; the second (JoinTime 12) does not.
        {"set garp=gvrp timer leavetime=30 leavealltime=240 stp=all",
         "Error (3091270): GVRP application: LEAVETIME and JOINTIME timer criterion is not met."},
        {"set garp=gvrp timer jointime=3", "Error (3091016): Parameter JOINTIME, value too low; minimum is 4."},
        {"set garp=gvrp timer jointime=5 jointime=6",
         "Error (3091000): Parameter JOINTIME was incorrectly entered twice on the command line."},
        {"set garp=gvrp timer jointime=5 stp=nosuch", "Error (3091261): The STP specified does not exist."},
        {"set garp=gvrp timer jointime=5 stp=abcdefghijklmnop", "Error (3091256): Parameter STP, too long."},
    };
    for (const auto &c : refused) {
        const std::string shown = Line(c.line);
        EXPECT_TRUE(Has(shown, c.message)) << c.line << shown;
        EXPECT_FALSE(Has(shown, SUCCESS)) << c.line << shown;
        EXPECT_EQ(app_->joinTime, GARP_JOIN_TIME) << c.line;
        EXPECT_EQ(app_->leaveTime, GARP_LEAVE_TIME) << c.line;
        EXPECT_EQ(app_->leaveAllTime, GARP_LEAVEALL_TIME) << c.line;
        EXPECT_EQ(second->leaveTime, 36u) << c.line;
    }

    // Accepted: the times and the ports' steps follow; DEFAULT puts them back.
    EXPECT_TRUE(Has(Line("set garp=gvrp timer leavealltime=240 jointime=10 leavetime=30 stp=default"), SUCCESS));
    EXPECT_EQ(app_->joinTime, 10u);
    EXPECT_EQ(app_->leaveTime, 30u);
    EXPECT_EQ(app_->leaveAllTime, 240u);
    EXPECT_EQ(Rec(1)->joinTimeout, 10u);
    EXPECT_EQ(Rec(1)->leaveStep, 30u / 4);
    EXPECT_EQ(second->joinTime, 12u);
    EXPECT_TRUE(Has(Line("set garp=gvrp timer default"), SUCCESS));
    for (const garpApplicationT *app : {app_, second}) {
        EXPECT_EQ(app->joinTime, GARP_JOIN_TIME);
        EXPECT_EQ(app->leaveTime, GARP_LEAVE_TIME);
        EXPECT_EQ(app->leaveAllTime, GARP_LEAVEALL_TIME);
    }
    EXPECT_EQ(Rec(1)->leaveAllStep, GARP_LEAVEALL_TIME / 4);
    EXPECT_TRUE(Has(Line("set garp=gvrp timer default stp=nosuch"), "Error (3091261)"));
    garpGvrStpDestroy("blue");
}

TEST_F(GarpCmd, SetPortNamesTheApplicationsAndPortsItCouldNotSet)
{
    Second("blue", {});
    // Every application: the one without ports is told of with PORT=ALL.
    std::string shown = Line("set garp=gvrp port=all mode=none");
    EXPECT_TRUE(Has(shown, "Info (1091281): No ports were set for the GVRP (STP = blue) instance.")) << shown;
    EXPECT_TRUE(Has(shown, SUCCESS)) << shown;
    EXPECT_EQ(Rec(1)->mode, GARP_MODE_NONE);
    EXPECT_EQ(Rec(24)->mode, GARP_MODE_NONE);
    shown = Line("set garp=gvrp port=2-3 showdebug=off mode=normal");
    EXPECT_FALSE(Has(shown, "1091281")) << shown;
    EXPECT_EQ(Rec(2)->mode, GARP_MODE_NORMAL);
    EXPECT_EQ(Rec(3)->debug, 0u);
    EXPECT_EQ(Rec(1)->debug, 1u);
    // PCON and PCOFF turn the GID port on and off, leaving the mode.
    shown = Line("set garp=gvrp port=4 mode=pcoff stp=default");
    EXPECT_TRUE(Has(shown, SUCCESS)) << shown;
    EXPECT_EQ(Rec(4)->enabled, 0u);
    EXPECT_EQ(Rec(4)->mode, GARP_MODE_NONE);

    // One application named: it must have ports, and every port of the list.
    shown = Line("set garp=gvrp port=1 mode=none stp=blue");
    EXPECT_TRUE(Has(shown, "Error (3091281): No ports were set for the GVRP (STP = blue) instance.")) << shown;
    garpPortRemove(app_, Port(5));
    shown = Line("set garp=gvrp port=4-6 mode=normal stp=default");
    EXPECT_TRUE(Has(shown, "Error (3091269): Port 5 is not a member of the GVRP specified.")) << shown;
    EXPECT_EQ(Rec(4)->mode, GARP_MODE_NONE);
    shown = Line("set garp=gvrp port=1 mode=none stp=nosuch");
    EXPECT_TRUE(Has(shown, "Error (3091261)")) << shown;
    EXPECT_TRUE(Has(Line("set garp=gvrp port=1 mode=none port=2"), "Error (3091000)"));

    // No application has a port of the list, then no application at all.
    shown = Line("set garp=gvrp port=5 mode=none");
    EXPECT_TRUE(Has(shown, "Error (3091282): No ports were set for any GARP application.")) << shown;
    garpGvrStpDestroy("blue");
    garpGvrStpDestroy("default");
    app_ = nullptr;
    shown = Line("set garp=gvrp port=all mode=none");
    EXPECT_TRUE(Has(shown, "Error (3091282): No ports were set for any GARP application.")) << shown;
    EXPECT_FALSE(Has(shown, SUCCESS)) << shown;
}

TEST_F(GarpCmd, EnableChecksEveryPortBeforeEnablingAny)
{
    garpApplicationT *second = Second("blue", {7});
    garpPortRemove(app_, Port(7));
    vlanAssignPortEnable(Port(7));
    std::string shown = Line("enable garp=gvrp");
    EXPECT_TRUE(Has(shown, "Error (3091286): Port 7 is enabled for VLAN Assignment and cannot have GVRP enabled."))
        << shown;
    EXPECT_EQ(app_->enabled, 0u);
    EXPECT_EQ(second->enabled, 0u);
    // Only the named application's ports count.
    shown = Line("enable garp=gvrp stp=default");
    EXPECT_TRUE(Has(shown, SUCCESS)) << shown;
    EXPECT_EQ(app_->enabled, 1u);
    EXPECT_EQ(second->enabled, 0u);
    shown = Line("enable garp=gvrp stp=default");
    EXPECT_TRUE(Has(shown, "Info (1091273): GVRP instance for default STP is already enabled.")) << shown;
    EXPECT_TRUE(Has(shown, SUCCESS)) << shown;
    vlanAssignPortDisable(Port(7));
    EXPECT_TRUE(Has(Line("enable garp=gvrp stp=all"), SUCCESS));
    EXPECT_EQ(second->enabled, 1u);

    // GIP, reset and disable on the selection.
    EXPECT_TRUE(Has(Line("disable garp=gvrp gip stp=blue"), SUCCESS));
    EXPECT_EQ(second->gipEnabled, 0u);
    EXPECT_EQ(app_->gipEnabled, 1u);
    shown = Line("disable garp=gvrp gip");
    EXPECT_TRUE(Has(shown, "Info (1091284): GIP operation for GVRP (STP = blue) instance is already disabled."))
        << shown;
    EXPECT_EQ(app_->gipEnabled, 0u);
    EXPECT_TRUE(Has(Line("enable garp=gvrp gip"), SUCCESS));
    EXPECT_EQ(second->gipEnabled, 1u);
    EXPECT_TRUE(Has(Line("reset garp=gvrp stp=default"), SUCCESS));
    shown = Line("disable garp=gvrp stp=blue");
    EXPECT_TRUE(Has(shown, SUCCESS)) << shown;
    EXPECT_EQ(second->enabled, 0u);
    EXPECT_EQ(app_->enabled, 1u);
    shown = Line("disable garp=gvrp");
    EXPECT_TRUE(Has(shown, "Info (1091275): GVRP instance for blue STP is already disabled.")) << shown;
    EXPECT_EQ(app_->enabled, 0u);
    EXPECT_TRUE(Has(Line("enable garp=gvrp stp=nosuch"), "Error (3091261)"));
    // An MSTP tree's application (as MSTP registers it) waits for MSTP;
    // its port is not checked either.
    garpRegisterStp("MSTI1");
    garpApplicationT *tree = garpAppFind("MSTI1");
    ASSERT_NE(tree, nullptr);
    garpPortRemove(second, Port(7));
    garpPortAdd(tree, Port(7));
    vlanAssignPortEnable(Port(7));
    shown = Line("enable garp=gvrp");
    EXPECT_TRUE(Has(shown, SUCCESS)) << shown;
    EXPECT_FALSE(Has(shown, "3091285")) << shown;
    EXPECT_EQ(tree->enabled, 0u);
    EXPECT_EQ(app_->enabled, 1u);
    vlanAssignPortDisable(Port(7));
    garpGvrStpDestroy("MSTI1");
    // An instance whose application is gone.
    garpGvrStpDestroy("blue");
    shown = Line("enable garp=gvrp stp=blue");
    EXPECT_TRUE(Has(shown, "Error (3091278): The GARP Application for the STP specified does not exist.")) << shown;
    EXPECT_TRUE(Has(Line("disable garp=gmrp"), "Error"));
}

TEST_F(GarpCmd, DebugPeriodOutlivesDisableAndItsEndReturnsTheOutput)
{
    std::string shown = Line("enable garp=gvrp debug=msg timeout=60 output=console");
    EXPECT_TRUE(Has(shown, SUCCESS)) << shown;
    EXPECT_EQ(app_->debugModes, GARP_DEBUG_MSG);
    EXPECT_EQ(app_->debugTimeout, 60u);
    EXPECT_EQ(utlTimerIsRunning(&app_->debugTimer), 1u);
    app_->debugOutput = 17;  // as if given from another session
    EXPECT_TRUE(Has(Line("disable garp=gvrp debug=msg"), SUCCESS));
    EXPECT_EQ(app_->debugModes, 0u);
    EXPECT_EQ(utlTimerIsRunning(&app_->debugTimer), 1u);
    EXPECT_EQ(app_->debugOutput, 17u);
    Seconds(61);
    EXPECT_EQ(utlTimerIsRunning(&app_->debugTimer), 0u);
    EXPECT_EQ(app_->debugOutput, GARP_OUTPUT_DEFAULT);

    // The stored period restarts with the next ENABLE; NONE stops it.
    EXPECT_TRUE(Has(Line("enable garp=gvrp debug=pkt stp=default"), SUCCESS));
    EXPECT_EQ(utlTimerIsRunning(&app_->debugTimer), 1u);
    EXPECT_TRUE(Has(Line("enable garp=gvrp debug=state timeout=none"), SUCCESS));
    EXPECT_EQ(utlTimerIsRunning(&app_->debugTimer), 0u);
    EXPECT_EQ(app_->debugModes, GARP_DEBUG_PKT | GARP_DEBUG_STATE);
    shown = Line("show garp debug");
    EXPECT_TRUE(Has(shown, "\r\n GARP Application: GVRP     STP: default\r\n"
                           "   Enabled Debug Modes         Output     Timeout\r\n   " +
                               std::string(75, '-') + "\r\n   PKT, STATE                  16         None\r\n   " +
                               std::string(75, '-') + "\r\n"))
        << shown;
    EXPECT_TRUE(Has(Line("enable garp=gvrp debug=all timeout=30"), SUCCESS));
    EXPECT_TRUE(
        Has(Line("show garp=gvrp debug stp=default"), "   MSG, PKT, STATE             16         30        \r\n"));
}

TEST_F(GarpCmd, PctestDebugSetsTheTraceFlagUntilNoApplicationHasIt)
{
    garpApplicationT *second = Second("blue", {});
    EXPECT_TRUE(Has(Line("enable garp=gvrp debug=pctest"), SUCCESS));
    EXPECT_EQ(garpTrace_f, 1u);
    // PCTEST alone is no listed mode.
    std::string shown = Line("show garp debug stp=default");
    EXPECT_TRUE(Has(shown, "Error (3091266): STP parameter can only be specified if GARP=GVRP is entered.")) << shown;
    EXPECT_FALSE(Has(shown, "Enabled Debug Modes")) << shown;
    shown = Line("show garp debug");
    EXPECT_TRUE(Has(shown, std::string(75, '-') + "\r\n   None\r\n")) << shown;
    EXPECT_FALSE(Has(shown, "PCTEST")) << shown;
    EXPECT_TRUE(Has(Line("disable garp=gvrp debug=pctest stp=blue"), SUCCESS));
    EXPECT_EQ(garpTrace_f, 1u);
    EXPECT_TRUE(Has(Line("disable garp=gvrp debug=all"), SUCCESS));
    EXPECT_EQ(garpTrace_f, 1u);  // ALL holds no PCTEST
    EXPECT_TRUE(Has(Line("disable garp=gvrp debug=pctest"), SUCCESS));
    EXPECT_EQ(garpTrace_f, 0u);
    EXPECT_EQ(second->debugModes, 0u);
    garpGvrStpDestroy("blue");
}

TEST_F(GarpCmd, ShowFormsPrintTheirLayouts)
{
    std::string shown = Line("show garp");
    const std::string rule(75, '-');
    EXPECT_TRUE(Has(shown, "\r\n GARP Information\r\n" + rule + "\r\n Size of Database .......... 100\r\n\r\n"
                           " GARP Application .......... GVRP\r\n STP ....................... default\r\n"
                           "   Status .................. OFF\r\n   GIP Operation ........... ON\r\n"
                           "   JoinTime ................ 5\r\n   LeaveTime ............... 15\r\n"
                           "   LeaveAllTime ............ 120\r\n   Hold Time ............... 2\r\n"
                           "\r\n   Port Information:\r\n"))
        << shown;
    EXPECT_TRUE(Has(shown, "   Mode NORMAL ............. 1-24\r\n")) << shown;
    EXPECT_TRUE(Has(shown, "   Show Debug ON ........... 1-24\r\n")) << shown;
    EXPECT_TRUE(Has(shown, "\r\n   Attribute Information:\r\n   VLAN Identifier(s) ...... 1 (default)\r\n" + rule +
                               "\r\n"))
        << shown;
    shown = Line("show garp=gvrp stp=default");
    EXPECT_TRUE(Has(shown, "\r\n GARP Information\r\n" + rule + "\r\n GARP Application")) << shown;
    EXPECT_FALSE(Has(shown, "Size of Database")) << shown;
    EXPECT_TRUE(Has(Line("show garp stp=default"), "Error (3091266)"));
    shown = Line("show garp=gvrp stp=blue");
    EXPECT_FALSE(Has(shown, "GARP Information")) << shown;

    shown = Line("show garp counter");
    EXPECT_TRUE(Has(shown, "\r\n GARP Application: GVRP     STP: default\r\n"
                           "   Receive:                              Transmit:\r\n"
                           "   Total GARP Packets               0    Total GARP Packets               0\r\n"
                           "   Invalid GARP Packets             0\r\n"))
        << shown;
    EXPECT_TRUE(Has(shown, "   Port Not Forwarding              0\r\n")) << shown;

    shown = Line("show garp db");
    EXPECT_TRUE(Has(shown, "   GID index  Attribute             Used   GID index  Attribute             Used\r\n"
                           "   -------------------------------------   -------------------------------------\r\n"
                           "      0       1                     Yes \r\n"))
        << shown;
    shown = Line("show garp machine");
    EXPECT_TRUE(Has(shown, "   GID | Port  App  Reg | Port  App  Reg | Port  App  Reg | Port  App  Reg |\r\n"))
        << shown;
    EXPECT_TRUE(Has(shown, "\r\n     0 | 1     Vp   Fix | 2     Vp   Fix | 3     Vp   Fix | 4     Vp   Fix |"
                           "\r\n       | 5     Vp   Fix |"))
        << shown;
    EXPECT_TRUE(Has(shown, "| 24    Vp   Fix |\r\n   ------")) << shown;
    Enable();
    shown = Line("show garp gip");
    // From the ring's entry, the port added last, around to it again.
    EXPECT_TRUE(Has(shown, "  Connected Ring:\r\n  24   -> 1    -> 2    -> 3    -> 4    -> 5    -> 6    -> 7    -> "
                           "\r\n  8    -> "))
        << shown;
    EXPECT_TRUE(Has(shown, "23   -> 24\r\n")) << shown;

    // No attributes once GVRP is gone from the only VLAN's ports.
    garpApplicationT *bare = Second("bare", {});
    shown = Line("show garp db");
    EXPECT_TRUE(Has(shown, "STP: bare\r\n")) << shown;
    EXPECT_TRUE(Has(shown, "   No attributes have been registered\r\n")) << shown;
    shown = Line("show garp gip");
    EXPECT_TRUE(Has(shown, "STP: bare\r\n  No ports have been assigned\r\n")) << shown;
    garpPortAdd(bare, Port(2));
    EXPECT_TRUE(Has(Line("show garp gip"), "STP: bare\r\n  Connected Ring:\r\n  No ports are connected\r\n"));
    garpGvrStpDestroy("bare");
}

TEST_F(GarpCmd, ItemHandlerKeepsTheEventWordWholeOrRefusesIt)
{
    static bool ran = false;
    static garpCmdParamsT seen{};
    const utlCmdRecordT record{"", garpCmdPctestParams_g, garpCmdParamsKeepGarp, garpCmdItemHandler,
                               [](cmdContextT *context, const utlCmdRecordT *) -> int32_t {
                                   ran = true;
                                   seen = *garpCmdParams(context);
                                   return 1;
                               },
                               nullptr};
    auto parse = [&record](std::string line) {
        ran = false;
        line += "\r";
        cmdContextT context{};
        context.line = line.data();
        context.lineLimit = line.data() + line.size();
        context.handle = OUT;
        context.privilege = 2;
        context.mode = CMD_MODE_EXECUTE;
        context.module = GARP_MODULE_ID;
        utlCmdItemT item{};
        EXPECT_EQ(utlCmdTokenGet(&context, &item), 1);
        utlCmdParamsParse(&context, &record, &item);
        return Console();
    };
    std::string shown = parse("pctest=1 v=42 p=3 e=ji");
    ASSERT_TRUE(ran) << shown;
    EXPECT_STREQ(seen.event, "ji");
    EXPECT_EQ(garpCmdValue(&seen, GARP_ITEM_PCTEST), 1u);
    EXPECT_EQ(garpCmdValue(&seen, GARP_ITEM_V), 42u);
    EXPECT_EQ(garpCmdValue(&seen, GARP_ITEM_P), 3u);
    shown = parse("pctest gmrp");
    ASSERT_TRUE(ran) << shown;
    EXPECT_FALSE(garpCmdGiven(&seen, GARP_ITEM_PCTEST));
    EXPECT_TRUE(garpCmdGiven(&seen, GARP_ITEM_GMRP));
    EXPECT_FALSE(garpCmdGiven(&seen, GARP_ITEM_ATTACH));
    EXPECT_STREQ(seen.event, "");
    // 34 characters fit; 35 are refused and nothing runs.
    shown = parse("pctest e=" + std::string(34, 'j'));
    EXPECT_TRUE(ran) << shown;
    EXPECT_EQ(std::string(seen.event), std::string(34, 'j'));
    shown = parse("pctest e=" + std::string(35, 'j'));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(Has(shown, "Error (3091256): Parameter E, too long.")) << shown;
    shown = parse("pctest e=ji e=je");
    EXPECT_FALSE(ran);
    EXPECT_TRUE(Has(shown, "Error (3091000): Parameter E was incorrectly entered twice on the command line.")) << shown;
}

TEST_F(GarpCmd, WriterSavesWhatDiffersFromTheDefaultsAfterTheVlans)
{
    garpConfigWrite(OUT, 0);
    EXPECT_EQ(Console(), "\r\n# GARP configuration\r\n");
    EXPECT_TRUE(Has(Line("set garp=gvrp port=3 mode=none showdebug=off"), SUCCESS));
    EXPECT_TRUE(Has(Line("set garp=gvrp port=5 showdebug=off"), SUCCESS));
    EXPECT_TRUE(Has(Line("set garp=gvrp timer jointime=10 leavetime=30 leavealltime=240"), SUCCESS));
    EXPECT_TRUE(Has(Line("disable garp=gvrp gip"), SUCCESS));
    EXPECT_TRUE(Has(Line("enable garp=gvrp"), SUCCESS));
    EXPECT_TRUE(Has(Line("enable garp=gvrp debug=all"), SUCCESS));
    const std::string expected = "\r\n# GARP configuration\r\n"
                                 "set garp=gvrp port=3 mode=none stp=default\r\n"
                                 "set garp=gvrp port=3 showdebug=off stp=default\r\n"
                                 "set garp=gvrp port=5 showdebug=off stp=default\r\n"
                                 "set garp=gvrp timer jointime=10 leavetime=30 leavealltime=240 stp=default\r\n"
                                 "disable garp=gvrp gip stp=default\r\n"
                                 "enable garp=gvrp stp=default\r\n";
    garpConfigWrite(OUT, 2);
    EXPECT_EQ(Console(), expected);
    garpConfigWrite(OUT, 1);
    EXPECT_EQ(Console(), "");
    // Only the timers that differ are written.
    EXPECT_TRUE(Has(Line("set garp=gvrp timer default"), SUCCESS));
    EXPECT_TRUE(Has(Line("set garp=gvrp timer leavealltime=200"), SUCCESS));
    garpConfigWrite(OUT, 0);
    EXPECT_TRUE(Has(Console(), "\r\nset garp=gvrp timer leavealltime=200 stp=default\r\n"));
}

}  // namespace
