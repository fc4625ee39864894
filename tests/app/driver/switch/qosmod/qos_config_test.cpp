// The QoS configuration lines: nothing but the heading while everything
// holds its start-up value; a configuration typed at the console written
// in the order it was made, in the shortest keyword forms; and every
// written line taken back by the command parser, rebuilding a state that
// writes the same lines again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "class.h"
#include "classcmd.h"
#include "cmd_driver.h"
#include "qos_module_unit.h"
#include "qosdata.h"
#include "qosport.h"
#include "qosshow.h"
#include "swiprim.h"

namespace {

constexpr uint32_t CONSOLE = 16;
const std::string HEADING = "\r\n# QOS configuration\r\n";

class qosConfigTest : public qosModuleTest {
protected:
    void SetUp() override
    {
        qosModuleTest::SetUp();
        classInit();
        // Storm protection is offered in the QoS counters' enhanced mode.
        switchSettings_g.enhancedMode = 1;
    }
    void TearDown() override
    {
        switchFailedPortCmdClear();
        qosModuleTest::TearDown();
        classInit();
        switchSettings_g.enhancedMode = 0;
    }
    static std::string Run(const std::string &line)
    {
        cmdDriverLineT how;
        how.handle = CONSOLE;
        return cmdDriverRun(line, how).text(CONSOLE);
    }
    static void Ok(const std::string &line)
    {
        const std::string out = Run(line);
        ASSERT_NE(out.find("Operation successful"), std::string::npos) << line << "\n" << out;
    }
    static std::string Config()
    {
        cmdDriverDiscard();
        qosPrintConfig(CONSOLE, 1);
        return cmdDriverCollect().text(CONSOLE);
    }
    // The command lines of a configuration text, headings left out.
    static std::vector<std::string> Lines(const std::string &text)
    {
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find("\r\n", start);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(start, end - start);
            if (!line.empty() && line[0] != '#')
                lines.push_back(line);
            start = end + 2;
        }
        return lines;
    }
    static bool Has(const std::vector<std::string> &lines, const std::string &line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    static size_t Index(const std::vector<std::string> &lines, const std::string &line)
    {
        return static_cast<size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
    }
    // A configuration touching every kind of line the commands of the
    // module can make.
    static void Configure()
    {
        for (const char *line : {
                 "create classifier=1 ipdscp=46",
                 "create classifier=2 udpdport=6000",
                 "create qos flowgroup=1",
                 "add qos flowgroup=1 classifier=1",
                 "create qos flowgroup=2 action=sendmirror description=\"fifteen chars!!\"",
                 "add qos flowgroup=2 classifier=2",
                 "create qos trafficclass=1 maxbandwidth=1000kbps dropbwclass3=yes",
                 "create qos trafficclass=2 stormstatus=enable stormaction=portdisable stormrate=1000kbps "
                 "stormwindow=500 stormtimeout=10",
                 "create qos trafficclass=3 stormaction=linkdown minbandwidth=200kbps maxburstsize=1500 "
                 "premarking=usemarkvalue markvalue=10 remarking=bwclass",
                 "add qos trafficclass=1 flowgroup=1",
                 "add qos trafficclass=2 flowgroup=2",
                 "create qos policy=1 description=edge",
                 "create qos policy=2 dtcaction=discard dtcmaxbandwidth=3000kbps",
                 "create qos policy=5 dtcstormstatus=enable dtcstormaction=linkdown dtcstormrate=500kbps "
                 "dtcstormwindow=200 dtcstormtimeout=5 dtcdropbwclass3=yes dtcignorebwclass=yes",
                 "set qos policy=5 dtcminbandwidth=100kbps dtcmaxburstsize=3000 dtcpremarking=usedscp "
                 "dtcremarking=prio+bwclass",
                 "create qos trafficclass=4 ignorebwclass3=yes minburstsize=2000 remarking=usedscpmap",
                 "create qos flowgroup=3 markvalue=20 premarking=usemarkvalue",
                 "create qos policy=3 description=say\"hi\"",
                 "create qos policy=4 description=\"tab\tand =\"",
                 "add qos policy=1 trafficclass=1",
                 "add qos policy=1 trafficclass=2",
                 "add qos policy=2 trafficclass=3",
                 "set qos port=1 policy=1",
                 "set qos port=4 policy=1",
                 "create qos portgroup=1 port=5-6 description=\"edge ports\"",
                 "create qos portgroup=3",
                 "set qos portgroup=1 policy=2",
                 "set qos port=2 defaultqueue=3 forcedefqueue=yes",
                 "set qos port=3 egressqueue=1,3 scheduler=wrr1",
                 "set qos port=3 egressqueue=1 wrrweight=30",
                 "set qos port=3 egressqueue=3 maxbandwidth=2000kbps length=32",
             })
            Ok(line);
    }
};

TEST_F(qosConfigTest, NothingConfiguredWritesTheHeadingAlone)
{
    EXPECT_EQ(Config(), HEADING);
    // The start-up's tables stay unwritten after a purge as well, priority
    // queueing's mode and maps among them.
    qosPurge(0);
    EXPECT_EQ(Config(), HEADING);
}

TEST_F(qosConfigTest, ObjectsComeInTheOrderTheyWereMadeInTheShortestForms)
{
    Configure();
    const std::vector<std::string> lines = Lines(Config());
    for (const char *line : {
             "create qos poli=1 desc=\"edge\"",
             "create qos poli=2 dtca=DISCARD",
             "set qos poli=2 dtcmaxba=3000kbps",
             "create qos tr=1 max=1000kbps",
             "set qos tr=1 dropb=YES",
             "create qos tr=2 storms=ena stormr=1000kbps stormw=500 stormt=10",
             "create qos tr=3 min=200kbps storma=linkd",
             "set qos tr=3 ma=10",
             "set qos tr=3 prem=usemarkvalue rem=bwclass",
             "create qos fl=2 desc=\"fifteen chars!!\" ac=SENDMIRROR",
             "add qos poli=1 tr=1",
             "add qos poli=1 tr=2",
             "set qos po=1 poli=1",
             "set qos po=4 poli=1",
             "set qos po=2 defa=3 forc=Yes",
             "add qos tr=1 fl=1",
             "add qos fl=1 class=1",
             "set qos po=3 egr=1 sch=wrr1 wrr=30",
             "set qos po=3 egr=3 l=32 max=2000kbps",
             "set qos po=3 egr=3 sch=wrr1",
         })
        EXPECT_TRUE(Has(lines, line)) << line;
    // The burst size as the token bucket holds it.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string &line) {
        return line.rfind("set qos tr=3 maxbu=", 0) == 0 && line.back() == 'B';
    }));
    EXPECT_LT(Index(lines, "create qos poli=1 desc=\"edge\""), Index(lines, "create qos poli=2 dtca=DISCARD"));
    EXPECT_LT(Index(lines, "create qos poli=2 dtca=DISCARD"), Index(lines, "create qos poli=3 desc=say\"hi\""));
    EXPECT_TRUE(Has(lines, "create qos poli=4 desc=\"tab\tand =\""));
    EXPECT_LT(Index(lines, "create qos fl=1"), Index(lines, "create qos fl=2 desc=\"fifteen chars!!\" ac=SENDMIRROR"));
    EXPECT_LT(Index(lines, "add qos poli=1 tr=1"), Index(lines, "add qos poli=1 tr=2"));
    // Port disable is the storm action's default; nothing no command sets.
    for (const std::string &line : lines) {
        EXPECT_EQ(line.find("storma=po"), std::string::npos) << line;
        for (const char *unset : {"priorityqueueing", "hwscheduler", "hwq=", "stat=", " fa=", " nu=", "dtcpe=",
                                  "inds=", "red="})
            EXPECT_EQ(line.find(unset), std::string::npos) << line;
    }
}

// The sections whose commands come with later work, written from the
// records and tables as the commands will set them.
TEST_F(qosConfigTest, CurvesGroupsMapsAndStoredLinesInTheirForms)
{
    Ok("create qos policy=1");
    Ok("create qos flowgroup=1");
    qosRedCurveT *speedDefault = nullptr;
    for (qosRedCurveT *curve : qosRedSpeedDefault_f)
        if (speedDefault == nullptr)
            speedDefault = curve;
    ASSERT_NE(speedDefault, nullptr);
    speedDefault->p.queues[0].averaging = 5;
    const std::string n = std::to_string(qosNumber(speedDefault->p.number));
    qosRedCurveT *curve = qosRedCurveCreate(0, qosKey(4));
    ASSERT_NE(curve, nullptr);
    std::strcpy(curve->p.description, "bulk");
    curve->p.queues[2].start1 = 1000;
    curve->p.queues[2].drop3 = 3;

    qosPortGroupParamsT group{};
    group.number = 2;
    group.policy = QOS_NOT_SET;
    switchPortMapAddPort(&group.portMap, switchPortGetAbsPortNum(5));
    ASSERT_GE(qosPortGroupCreateWithParams(&group), 0);
    ASSERT_GE(qosPortGroupPolicyAttach(2, 1), 0);
    // Rules from 10000 up are the system's own.
    qosFlowGroupT *flowGroup = qosFlowGroupFind(qosKey(1));
    ASSERT_NE(flowGroup, nullptr);
    utlListAddTail(flowGroup->classifiers, 12000);

    qosHwSettingsT &hw = qosHwSettings_g;
    hw.queueingEnabled = 1;
    hw.queueingMode = 0;
    for (uint32_t p = 0; p < 7; ++p)
        hw.egressUserMap[p] = p;
    hw.egressUserMap[7] = 0;
    hw.fabricQueueMap[0] = 3;
    const absPortNumT absent = switchGetLastPortNum() + 5;
    ASSERT_EQ(switchSaveFailedPortCmd(absent, absent, "set qos port=99 defaultqueue=3"), 1u);
    ASSERT_EQ(switchSaveFailedPortCmd(absent, absent, "set switch port=99 speed=10mfull"), 1u);

    const std::string text = Config();
    const std::vector<std::string> lines = Lines(text);
    hw.queueingEnabled = 0;
    std::memset(hw.egressUserMap, 0, sizeof hw.egressUserMap);
    hw.fabricQueueMap[0] = 0;
    EXPECT_GE(qosPortGroupPolicyDetach(2), 0);
    EXPECT_GE(qosPortGroupsDestroyAll(), 0);
    for (const std::string &line : {"set qos red=" + n + " que=0 aver=5", std::string("create qos red=4 desc=\"bulk\""),
                                    std::string("set qos red=4 que=2 start1=0.9765625kB"),
                                    std::string("set qos red=4 que=2 drop3=3"), std::string("create qos portg=2 po=5"),
                                    std::string("set qos portg=2 poli=1"), std::string("enable qos priorityqueueing"),
                                    std::string("set qos priorityqueueing mode=vlanpriority"),
                                    std::string("set qos vlanqueuemap=0,1,2,3,4,5,6,0")})
        EXPECT_TRUE(Has(lines, line)) << line << "\n" << text;
    EXPECT_FALSE(Has(lines, "create qos red=" + n));
    EXPECT_FALSE(Has(lines, "set qos po=5 poli=1"));
    EXPECT_EQ(text.find("class=12000"), std::string::npos);
    EXPECT_EQ(text.find("fabric"), std::string::npos);
    const size_t swapped = text.find("\r\n# QOS swapped out port configuration\r\n");
    ASSERT_NE(swapped, std::string::npos) << text;
    EXPECT_NE(text.find("qos po", swapped), std::string::npos) << text;
    EXPECT_EQ(text.find("speed=10mfull"), std::string::npos);
}

TEST_F(qosConfigTest, EveryWrittenLineParsesAndRebuildsTheSameLines)
{
    Configure();
    const std::string first = Config();
    qosPurge(0);
    // Port groups stay through a purge; without their policy.
    EXPECT_EQ(qosPortGroupFind(1)->policy, QOS_NOT_SET);
    qosPortGroupsDestroyAll();
    ASSERT_EQ(Config(), HEADING);
    for (const std::string &line : Lines(first)) {
        const std::string out = Run(line);
        EXPECT_NE(out.find("Operation successful"), std::string::npos) << line << "\n" << out;
    }
    EXPECT_EQ(Config(), first);
}

}  // namespace
