// The QoS update's entry and dispatch: the checks before any handler runs
// (null request or instance, the port and its instance, port-less
// parameter ids), the lines they print, the main loop's budget, the
// parameter ids each action hands on and those it refuses, and the RED
// curve set conversion.
#include <string>

#include "mono_app_main.h"
#include "swmx_qos_unit.h"
#include "switchkit_tables.h"

namespace {

class SwmxQosEntry : public swmxQosTest {};

TEST_F(SwmxQosEntry, NullRequestInstanceOrDeviceIsRefusedSilently)
{
    Extended();
    swmxQosInfoT info = Info(SWMX_QOS_SET, Abs(0, 1), SWMX_QOS_PID_TC_MARK_VALUE);
    EXPECT_EQ(swmxQosUpdate(Instance(0), nullptr), -198);
    EXPECT_EQ(swmxQosUpdate(nullptr, &info), -198);
    EXPECT_EQ(Console(), "");
    // An instance without a device record has nothing to program.
    Instance(0)->dev->mxDynPt = nullptr;
    EXPECT_EQ(swmxQosUpdate(Instance(0), &info), -195);
    Instance(0)->dev->mxDynPt = &Dyn(0);
}

TEST_F(SwmxQosEntry, RequestChecksAnswerBeforeAnyHandler)
{
    const absPortNumT last = switchGetLastPortNum();
    const uint32_t display1 = switchPortGetDisplayNum(Abs(1, 2));
    struct caseT {
        const char *what;
        uint32_t index;  // the instance asked
        swmxQosInfoT info;
        int32_t result;
        std::string line;  // part of the console's output; empty: no line
    };
    const caseT cases[] = {
        {"port -3 with a port parameter", 0, Info(SWMX_QOS_SET, SWMX_QOS_NOT_APPLICABLE, 17), -195,
         "SWI ERROR:\x1b[0m (1) swmxQosUpdate - line "},
        {"port past the last", 0, Info(SWMX_QOS_SET, last + 1, 17), -195, "swmxQosUpdate: Port "},
        {"port with instance bits", 0, Info(SWMX_QOS_SET, 0x100 | Abs(0, 1), 17), -195, " not active\r\n"},
        {"port of the other instance", 0, Info(SWMX_QOS_SET, Abs(1, 2), 17), 2,
         "SWI TRACE: swmxQosUpdate: Port " + std::to_string(display1) +
             ", not applicable to this switch instance\r\n"},
        {"action 7", 0, Info(7, Abs(0, 1), 17), -397, "SWI TRACE: swmxQosUpdate: unknown infoPt->action 00000007\r\n"},
        {"ENABLE", 0, Info(SWMX_QOS_ENABLE, Abs(0, 1), 17), -397, "unknown ENABLE infoPt->parameter 00000011\r\n"},
        {"DISABLE", 0, Info(SWMX_QOS_DISABLE, Abs(0, 1), 500), -397, "unknown DISABLE infoPt->parameter 000001f4\r\n"},
        {"ENABLE 400 without a port", 0, Info(SWMX_QOS_ENABLE, SWMX_QOS_NOT_APPLICABLE, 400), -195, "invalid port number 4294967293"},
        {"SET 1250", 0, Info(SWMX_QOS_SET, Abs(0, 1), 1250), -397, "unknown SET infoPt->parameter 000004e2\r\n"},
        {"SET 301 without a port", 0, Info(SWMX_QOS_SET, SWMX_QOS_NOT_APPLICABLE, 301), -195, "invalid port number"},
        {"ADD 11", 0, Info(SWMX_QOS_ADD, Abs(0, 1), 11), -397, "unknown ADD infoPt->parameter 0000000b\r\n"},
        {"SET 113", 0, Info(SWMX_QOS_SET, Abs(0, 1), 113), -397, "unknown SET infoPt->parameter 00000071\r\n"},
        {"DELETE 17", 0, Info(SWMX_QOS_DELETE, Abs(0, 1), 17), -397, "unknown DELETE infoPt->parameter 00000011\r\n"},
        {"UPDATE 10", 0, Info(SWMX_QOS_UPDATE, Abs(0, 1), 10), -397, "unknown UPDATE infoPt->parameter 0000000a\r\n"},
        {"GET 205", 0, Info(SWMX_QOS_GET, Abs(0, 1), 205), -397, "unknown GET infoPt->parameter 000000cd\r\n"},
    };
    for (caseT c : cases) {
        Extended();
        Console();
        EXPECT_EQ(swmxQosUpdate(Instance(c.index), &c.info), c.result) << c.what;
        const std::string text = Console();
        EXPECT_NE(text.find(c.line), std::string::npos) << c.what << ": " << text;
    }
    // With the debug flags off nothing is printed.
    switchTrace_g.flags = 0;
    swmxQosInfoT info = Info(7, Abs(0, 1), 17);
    EXPECT_EQ(swmxQosUpdate(Instance(0), &info), -397);
    EXPECT_EQ(Console(), "");
}

TEST_F(SwmxQosEntry, ThePortIsResolvedOnItsOwnInstance)
{
    // Through the switch layer: instance 0 answers 2 for instance 1's port,
    // which goes on to instance 1; its unknown PID answers there.
    Extended("swmxQosUpdate");
    swmxQosInfoT info = Info(SWMX_QOS_SET, Abs(1, 3), 113);
    EXPECT_EQ(switchQosUpdate(&info), -397);
    const std::string text = Console();
    const std::string display = std::to_string(switchPortGetDisplayNum(Abs(1, 3)));
    const size_t other = text.find("Port " + display + ", not applicable to this switch instance");
    const size_t resolved = text.find("swmxQosUpdate: portNum=" + display + ", policy=00000000\r\n");
    const size_t refused = text.find("unknown SET infoPt->parameter 00000071");
    ASSERT_NE(other, std::string::npos) << text;
    ASSERT_NE(resolved, std::string::npos) << text;
    ASSERT_NE(refused, std::string::npos) << text;
    EXPECT_LT(other, resolved);
    EXPECT_LT(resolved, refused);

    // A port in a QoS port group says so before the port line.
    ASSERT_EQ(switchPortSetPortGroup(Abs(0, 4), 3), 0);
    info = Info(SWMX_QOS_SET, Abs(0, 4), 113);
    EXPECT_EQ(swmxQosUpdate(Instance(0), &info), -397);
    EXPECT_NE(Console().find("SWI TRACE: swmxQosUpdate: port in port group 3\r\n"), std::string::npos);
    switchPortSetPortGroup(Abs(0, 4), 0);

    // The source's path selects every trace of the update.
    Extended("driver/switch/swmx/swmxqos");
    EXPECT_EQ(swmxQosUpdate(Instance(0), &info), -397);
    EXPECT_NE(Console().find("swmxQosUpdate: portNum="), std::string::npos);

    // A filter that names none of the entry's texts selects none of them.
    Extended("swmxPclRuleAdd");
    EXPECT_EQ(swmxQosUpdate(Instance(0), &info), -397);
    EXPECT_EQ(Console(), "");
}

TEST_F(SwmxQosEntry, HandledParameterIdsReachTheirHandlers)
{
    // Each pair has a handler: none prints the refusal of an unhandled
    // parameter id (what the handler itself answers and prints is its own
    // business).
    struct pairT {
        uint32_t action;
        uint32_t pid;
    };
    const pairT pairs[] = {
        {SWMX_QOS_ADD, 10},     {SWMX_QOS_ADD, 100},     {SWMX_QOS_ADD, 200},     {SWMX_QOS_ADD, 205},
        {SWMX_QOS_ADD, 1350},   {SWMX_QOS_SET, 17},      {SWMX_QOS_SET, 26},      {SWMX_QOS_SET, 28},
        {SWMX_QOS_SET, 30},     {SWMX_QOS_SET, 112},     {SWMX_QOS_SET, 123},     {SWMX_QOS_SET, 125},
        {SWMX_QOS_SET, 127},    {SWMX_QOS_SET, 204},     {SWMX_QOS_SET, 206},     {SWMX_QOS_SET, 207},
        {SWMX_QOS_DELETE, 10},  {SWMX_QOS_DELETE, 100},  {SWMX_QOS_DELETE, 200},  {SWMX_QOS_DELETE, 205},
        {SWMX_QOS_DELETE, 1350}, {SWMX_QOS_UPDATE, 205},
    };
    Extended("unknown");
    for (const pairT &p : pairs) {
        // A port without a policy and no values: every handler refuses it
        // before it touches anything.
        swmxQosInfoT info = Info(p.action, Abs(0, 6), p.pid, 0);
        info.trafficClass = 1;
        info.flowGroup = 1;
        info.classifier = 1;
        swmxQosUpdate(Instance(0), &info);
        const std::string text = Console();
        EXPECT_EQ(text.find("unknown"), std::string::npos) << p.action << " " << p.pid << ": " << text;
    }
}

TEST_F(SwmxQosEntry, TheLoopBudgetIsRaisedNeverLowered)
{
    swmxQosInfoT info = Info(7, Abs(0, 1), 17);
    monoAppLoopBudgetSet(500);
    EXPECT_EQ(swmxQosUpdate(Instance(0), &info), -397);
    EXPECT_EQ(monoAppLoopBudgetTake(), 1000u);
    monoAppLoopBudgetSet(15000);
    EXPECT_EQ(swmxQosUpdate(Instance(0), &info), -397);
    EXPECT_EQ(monoAppLoopBudgetTake(), 15000u);
    // A refused port leaves it alone.
    info = Info(SWMX_QOS_SET, SWMX_QOS_NOT_APPLICABLE, 17);
    EXPECT_EQ(swmxQosUpdate(Instance(0), &info), -195);
    EXPECT_EQ(monoAppLoopBudgetTake(), static_cast<uint32_t>(MONO_APP_EVENTS_PER_PASS));
}

TEST_F(SwmxQosEntry, RedCurveSetsOneToFourAreProfileSetsZeroToThree)
{
    uint32_t set = 99;
    EXPECT_EQ(swmxQosRedCurveSetConvert(1, &set), 0);
    EXPECT_EQ(set, 0u);
    EXPECT_EQ(swmxQosRedCurveSetConvert(4, &set), 0);
    EXPECT_EQ(set, 3u);
    Extended();
    Console();
    for (uint32_t bad : {0u, 5u}) {
        set = 99;
        EXPECT_EQ(swmxQosRedCurveSetConvert(bad, &set), -198);
        EXPECT_EQ(set, 99u);
        EXPECT_NE(Console().find("    invalid RED curve set " + std::to_string(bad) + "\r\n"), std::string::npos);
    }
}

TEST_F(SwmxQosEntry, DeviceStartUpFillsTheConditionerFields)
{
    for (uint32_t index = 0; index < 2; ++index) {
        const swmxDynT &dyn = Dyn(index);
        kitTablesInfoT info{};
        ASSERT_EQ(coreTablesInfoGet(static_cast<uint8_t>(dyn.devNum), &info), GT_OK);
        EXPECT_EQ(dyn.tcDevNum, dyn.devNum);
        EXPECT_EQ(dyn.tcEntries, info.tcEntries);
        EXPECT_EQ(dyn.tcCountingMode, info.tcCountingMode);
        EXPECT_EQ(dyn.tcMeteringCounter != nullptr, info.tcCountingMode == 1 && info.tcEntries != 0);
    }
}

}  // namespace
