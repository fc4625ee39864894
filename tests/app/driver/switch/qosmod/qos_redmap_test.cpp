// CREATE and SET QOS RED and the DSCP, queue-to-priority, priority-to-queue
// and default priority maps through the command parser: the curve and map
// entries each line changes (and those it leaves), the rounding of
// thresholds, the checks that refuse a line before anything changes, and
// the configuration lines of curves and maps read back by the same
// commands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "qos_module_unit.h"
#include "qosdata.h"
#include "qosshow.h"
#include "switchkit_cos.h"
#include "switchkit_red.h"
#include "swmxqosegress.h"
#include "swmxint.h"
#include "utlprint.h"

namespace {

constexpr uint32_t CONSOLE = 16;

class qosRedMapTest : public qosModuleTest {
protected:
    static std::string Config()
    {
        cmdDriverDiscard();
        qosPrintConfig(CONSOLE, 1);
        return cmdDriverCollect().text(CONSOLE);
    }
    static const qosRedCurveT &Curve(uint32_t number)
    {
        static const qosRedCurveT missing{};
        const qosRedCurveT *curve = qosRedCurveFind(qosKey(number));
        EXPECT_NE(curve, nullptr) << number;
        return curve != nullptr ? *curve : missing;
    }
    static std::vector<uint32_t> Words(const qosRedQueueT &queue)
    {
        std::vector<uint32_t> words(sizeof queue / sizeof(uint32_t));
        std::memcpy(words.data(), &queue, sizeof queue);
        return words;
    }
    // The line answers with the text, changes nothing and sends nothing.
    static void Refused(const std::string &line, const std::string &text)
    {
        Seen().clear();
        const std::string said = Line(line);
        EXPECT_TRUE(Has(said, text)) << line << said;
        EXPECT_FALSE(Has(said, "Operation successful")) << line;
        EXPECT_TRUE(Seen().empty()) << line;
    }
    static void Ok(const std::string &line)
    {
        const std::string said = Line(line);
        EXPECT_TRUE(Has(said, "Operation successful")) << line << said;
    }
};

// A refused line and what it answers.
struct caseT {
    const char *line;
    const char *said;
};

const std::vector<uint32_t> TEMPLATE = {9, 25600, 30720, 1, 15360, 25600, 1, 5120, 15360, 1};

TEST_F(qosRedMapTest, CreateGivesEveryQueueTheTemplateAndRefusesATakenOrDefaultNumber)
{
    Ok("create qos red=4 description=bulk");
    const qosRedCurveT &curve = Curve(4);
    EXPECT_STREQ(curve.p.description, "bulk");
    for (const qosRedQueueT &queue : curve.p.queues)
        EXPECT_EQ(Words(queue), TEMPLATE);

    const std::string again = Line("create qos red=4");
    EXPECT_TRUE(Has(again, "RED 4 already exists")) << again;
    EXPECT_FALSE(Has(again, "Operation successful"));
    // Curve 1 belongs to the per-speed defaults: the parser takes 2 and up.
    const std::string one = Line("create qos red=1");
    EXPECT_TRUE(Has(one, "Parameter RED, value too low; minimum is 2")) << one;
    EXPECT_TRUE(Has(Line("create qos red=4", 0), "rivilege")) << "a user may not create curves";
}

TEST_F(qosRedMapTest, SetRoundsThresholdsUpToWholeStepsAndReportsEachRounded)
{
    Ok("create qos red=4");
    const std::string said = Line("set qos red=4 start1=1000 stop1=30720 start2=256 stop2=25601 stop3=15360");
    EXPECT_TRUE(Has(said, "Parameter START1, value has been rounded to 1024")) << said;
    EXPECT_TRUE(Has(said, "Parameter STOP2, value has been rounded to 25856")) << said;
    for (const char *quiet : {"STOP1", "START2,", "STOP3"})
        EXPECT_FALSE(Has(said, std::string("Parameter ") + quiet)) << quiet << said;
    EXPECT_LT(said.find("START1"), said.find("STOP2"));
    EXPECT_TRUE(Has(said, "Operation successful")) << said;
    for (const qosRedQueueT &queue : Curve(4).p.queues) {
        EXPECT_EQ(queue.start1, 1024u);
        EXPECT_EQ(queue.start2, 256u);
        EXPECT_EQ(queue.stop2, 25856u);
    }
}

TEST_F(qosRedMapTest, SetChangesOnlyTheValuesGivenOnTheQueuesNamed)
{
    Ok("create qos red=4");
    Ok("set qos red=4 drop2=3 queue=1,5");
    for (uint32_t q = 0; q < QOS_QUEUES; ++q) {
        std::vector<uint32_t> expected = TEMPLATE;
        if (q == 1 || q == 5)
            expected[6] = 3;
        EXPECT_EQ(Words(Curve(4).p.queues[q]), expected) << q;
    }
    // Byte quantities with a unit, as the configuration writes them.
    Ok("set qos red=4 que=0 start1=10kB stop1=12.5kB averaging=4 description=short");
    EXPECT_EQ(Curve(4).p.queues[0].start1, 10240u);
    EXPECT_EQ(Curve(4).p.queues[0].stop1, 12800u);
    EXPECT_EQ(Curve(4).p.queues[0].averaging, 4u);
    EXPECT_EQ(Curve(4).p.queues[1].averaging, 9u);
    EXPECT_STREQ(Curve(4).p.description, "short");
    // Without DESCRIPTION the description stays.
    Ok("set qos red=4 drop1=2");
    EXPECT_STREQ(Curve(4).p.description, "short");
    // A per-speed default curve may be changed.
    ASSERT_NE(qosRedCurveExists(1), 0u);
    Ok("set qos red=1 queue=7 drop3=4");
    EXPECT_EQ(Curve(1).p.queues[7].drop3, 4u);
}

TEST_F(qosRedMapTest, SetRefusesALineBeforeTheCurveChanges)
{
    Ok("create qos red=4");
    const caseT cases[] = {
        {"set qos red=4 queue=1",
         "Must specify at least one of averaging, start1, stop1, drop1, start2, stop2, drop2, start3, stop3, drop3, "
         "or DESCRIPTION"},
        {"set qos red=3 drop1=2", "RED 3 not found"},
        {"set qos red=4 drop1=2 queue=2,8", "Parameter QUEUE, value too high; maximum is 7"},
        {"set qos red=4 drop1=2 drop1=3", "Parameter DROP1 was incorrectly entered twice on the command line"},
        {"set qos red=4 drop1=16", "Parameter DROP1, value too high; maximum is 15"},
        {"set qos red=4 averaging=16", "Parameter AVERAGING, value too high; maximum is 15"},
        {"set qos red=5 drop1=2", "Parameter RED, value too high; maximum is 4"},
        // A start at or above its stop: the object model refuses it whole.
        {"set qos red=4 drop1=2 start1=30720", "QOS Operation Failed"},
    };
    for (const caseT &c : cases) {
        Refused(c.line, c.said);
        for (const qosRedQueueT &queue : Curve(4).p.queues)
            EXPECT_EQ(Words(queue), TEMPLATE) << c.line;
    }
    EXPECT_TRUE(Has(Line("set qos red=4 drop1=2", 0), "rivilege"));
    EXPECT_EQ(Curve(4).p.queues[0].drop1, 1u);
}

TEST_F(qosRedMapTest, CommandTraceNamesTheValuesPassed)
{
    utlPrintCaptureSet(true);
    qosDebugOutput_g = CONSOLE + 1;
    qosDebugFlags_g = QOS_DEBUG_COMMAND;
    utlPrintCaptureTake(qosDebugOutput_g);
    Ok("create qos red=4");
    Ok("set qos red=4 start1=1000 drop2=3 queue=6");
    Ok("set qos prio2queuemap=2,0,1,3,4,5,6,7");
    const std::string traced = utlPrintCaptureTake(qosDebugOutput_g);
    utlPrintCaptureSet(false);
    qosDebugOutput_g = 0;
    for (const char *line : {"\r\nQOS   CMD:red = 4", "\r\nQOS   CMD:start1 = 1024", "\r\nQOS   CMD:drop2 = 3",
                             "\r\nQOS   CMD:queue = 6", "\r\nQOS   CMD:prio2QueueMap Parameter:",
                             "\r\nQOS   CMD:queue0 = 2"})
        EXPECT_TRUE(Has(traced, line)) << line << traced;
    EXPECT_FALSE(Has(traced, "\r\nQOS   CMD:queue = 5")) << traced;
}

// DSCP map entries: [table][dscp][class].
const qosDscpEntryT &Dscp(uint32_t table, uint32_t dscp, uint32_t bwClass)
{
    return qosHwSettings_g.dscpMap[table][dscp][bwClass];
}

TEST_F(qosRedMapTest, DscpMapChangesTheTablesAndClassesTheLineSelects)
{
    const qosDscpEntryT before = Dscp(1, 10, 2);
    const std::string premarking = Line("set qos dscpmap=premarking dscp=10 bwclass=2 newdscp=12");
    EXPECT_TRUE(Has(premarking, "Parameter BWCLASS, value too high; maximum is 1")) << premarking;
    EXPECT_EQ(Dscp(1, 10, 2).newDscp, before.newDscp);
    Ok("set qos dscpmap=remarking dscp=10 bwclass=2 newdscp=12");
    EXPECT_EQ(Dscp(1, 10, 2).newDscp, 12u);
    EXPECT_EQ(Dscp(0, 10, 1).newDscp, 10u);
    EXPECT_EQ(Dscp(1, 10, 1).newDscp, 10u);

    // No table: both, bandwidth class 1 only.
    Ok("set qos dscpmap dscp=0-63 newqueue=3");
    for (uint32_t d = 0; d < 64; ++d) {
        EXPECT_EQ(Dscp(0, d, 1).newQueue, 3u) << d;
        EXPECT_EQ(Dscp(1, d, 1).newQueue, 3u) << d;
        EXPECT_NE(Dscp(1, d, 2).newQueue, 3u) << d;
    }
    // The remarking table without BWCLASS: all three classes; the other
    // new values stay.
    Ok("set qos dscpmap=remarking dscp=46 newpriority=7");
    for (uint32_t c = 1; c <= 3; ++c) {
        EXPECT_EQ(Dscp(1, 46, c).newPriority, 7u) << c;
        EXPECT_EQ(Dscp(1, 46, c).newDscp, 46u) << c;
    }
    EXPECT_NE(Dscp(0, 46, 1).newPriority, 7u);
    Ok("set qos dscpmap=none dscp=5 newbwclass=2 newdscp=6");
    EXPECT_EQ(Dscp(0, 5, 1).newBwClass, 2u);
    EXPECT_EQ(Dscp(1, 5, 1).newDscp, 6u);
}

TEST_F(qosRedMapTest, DscpAndQueueMapsRefuseALineBeforeTheTablesChange)
{
    const caseT cases[] = {
        {"set qos dscpmap=premarking newdscp=1", "One or more parameters may be missing"},
        {"set qos dscpmap dscp=1 bwclass=1", "Must specify at least one of NEWDSCP, NEWBWCLASS, NEWQUEUE, NEWPRIORITY"},
        {"set qos dscpmap dscp=1,64 newqueue=1", "Parameter DSCP, value too high; maximum is 63"},
        {"set qos dscpmap=remarking dscp=1 bwclass=0-1 newqueue=1", "Parameter BWCLASS, value too low; minimum is 1"},
        {"set qos dscpmap=remarking dscp=1 bwclass=2-4 newqueue=1", "Parameter BWCLASS, value too high; maximum is 3"},
        {"set qos dscpmap dscp=1 newdscp=64", "Parameter NEWDSCP, value too high; maximum is 63"},
        {"set qos dscpmap dscp=1 newqueue=8", "Parameter NEWQUEUE, value too high; maximum is 7"},
        {"set qos dscpmap dscp=1 newbwclass=0", "Parameter NEWBWCLASS, value too low; minimum is 1"},
        {"set qos queue2priomap queue=1", "Must specify NEWPRIORITY"},
        {"set qos queue2priomap newpriority=3", "One or more parameters may be missing"},
        {"set qos queue2priomap queue=6-8 newpriority=3", "Parameter QUEUE, value too high; maximum is 7"},
        {"set qos queue2priomap queue=1 bwclass=4 newpriority=3", "Parameter BWCLASS, value too high; maximum is 3"},
        {"set qos queue2priomap queue=1 bwclass=0 newpriority=3", "Parameter BWCLASS, value too low; minimum is 1"},
    };
    const qosHwSettingsT before = qosHwSettings_g;
    for (const caseT &c : cases) {
        Refused(c.line, c.said);
    }
    EXPECT_EQ(std::memcmp(&before.dscpMap, &qosHwSettings_g.dscpMap, sizeof before.dscpMap), 0);
    EXPECT_EQ(std::memcmp(&before.queueRemarkMap, &qosHwSettings_g.queueRemarkMap, sizeof before.queueRemarkMap), 0);
    EXPECT_TRUE(Has(Line("set qos dscpmap dscp=1 newqueue=1", 0), "rivilege"));
}

TEST_F(qosRedMapTest, QueueToPriorityMapSetsTheQueuesAndClassesNamed)
{
    Ok("set qos queue2priomap queue=1,3 bwclass=2 newpriority=5");
    Ok("set qos queue2priomap queue=6 newpriority=4");
    for (uint32_t q = 0; q < QOS_QUEUES; ++q)
        for (uint32_t c = 1; c <= 3; ++c) {
            const uint32_t expected = (q == 1 || q == 3) && c == 2 ? 5 : q == 6 ? 4 : 0;
            EXPECT_EQ(qosHwSettings_g.queueRemarkMap[q][c], expected) << q << " " << c;
        }
}

TEST_F(qosRedMapTest, PriorityMapsTakeEightDigitsSeparatedByCommas)
{
    Ok("set qos prio2queuemap=0,1,2,3,4,5,6,7");
    Ok("set qos defaultpriority=7,6,5,4,3,2,1,0");
    for (uint32_t n = 0; n < 8; ++n) {
        EXPECT_EQ(qosHwSettings_g.prioToQueueMap[n], n);
        EXPECT_EQ(qosHwSettings_g.queueToPrioMap[n], 7 - n);
    }
    // Not eight digits 0..7 each after the start or a comma; a text past
    // 15 characters the parser refuses by its length.
    const char *const notMaps[] = {"2,0,1,3,4,5,6,8", "\"2,0,1,3 4,5,6,7\"", "20134567", "2,0,1",
                                   ",2,0,1,3,4,5,6", "2,,0,1,3,4,5,6"};
    for (const std::string keyword : {"PRIO2QUEUEMAP", "DEFAULTPRIORITY"}) {
        for (const char *value : notMaps)
            Refused("set qos " + keyword + "=" + value, "Value not allowed on parameter " + keyword);
        Refused("set qos " + keyword + "=2,0,1,3,4,5,6,7,",
                "Parameter " + keyword + ", string too long; maximum length is 15");
    }
    for (uint32_t n = 0; n < 8; ++n) {
        EXPECT_EQ(qosHwSettings_g.prioToQueueMap[n], n);
        EXPECT_EQ(qosHwSettings_g.queueToPrioMap[n], 7 - n);
    }
    EXPECT_TRUE(Has(Line("set qos prio2queuemap=2,0,1,3,4,5,6,7", 0), "rivilege"));
}

TEST_F(qosRedMapTest, ARefusingDriverFailsTheCommand)
{
    Answer() = [](uint32_t, const swmxQosInfoT &) { return -1; };
    const std::string said = Line("set qos prio2queuemap=2,0,1,3,4,5,6,7");
    EXPECT_TRUE(Has(said, "QOS Operation Failed")) << said;
    EXPECT_FALSE(Has(said, "Operation successful")) << said;
}

// The lines the configuration writes for curves and maps run again after a
// purge rebuild the same configuration.
TEST_F(qosRedMapTest, CurveAndMapLinesReadBackThroughTheCommands)
{
    for (const char *line : {"create qos red=4 description=\"bulk two\"",
                             "set qos red=4 start1=10240 stop1=12800 drop1=1 queue=0",
                             "set qos red=4 drop2=3 queue=1,5",
                             "set qos red=4 averaging=4 start3=1024 queue=7",
                             "set qos red=1 drop3=5 queue=2",
                             "set qos prio2queuemap=0,1,2,3,4,5,6,7",
                             "set qos defaultpriority=0,1,2,3,4,5,6,6",
                             "set qos dscpmap=premarking dscp=0 newdscp=46",
                             "set qos dscpmap=remarking dscp=8 bwclass=3 newbwclass=2 newqueue=5",
                             "set qos dscpmap=premarking dscp=9 newpriority=3",
                             "set qos queue2priomap queue=2 bwclass=3 newpriority=6"})
        Ok(line);
    const std::string first = Config();
    for (const char *line : {"create qos red=4 desc=\"bulk two\"", "set qos red=4 que=0 start1=10kB stop1=12.5kB",
                             "set qos red=4 que=1 drop2=3", "set qos red=4 que=7 aver=4",
                             "set qos red=4 que=7 start3=1kB", "set qos prio=0,1,2,3,4,5,6,7",
                             "set qos defau=0,1,2,3,4,5,6,6", "set qos dscpm=prem dscp=0 bwc=1 newd=46",
                             "set qos queue2priomap que=2 bwc=3 newp=6"})
        EXPECT_TRUE(Has(first, std::string(line) + "\r\n")) << line << first;
    qosPurge(0);
    ASSERT_NE(Config(), first);
    size_t start = 0;
    while (start < first.size()) {
        const size_t end = first.find("\r\n", start);
        const std::string line = first.substr(start, end - start);
        start = end + 2;
        if (!line.empty() && line[0] != '#')
            Ok(line);
    }
    EXPECT_EQ(Config(), first);
}

// The chip model takes what the commands send.
TEST_F(qosRedMapTest, TheChipTakesTheCurvesAndMapsTheCommandsSend)
{
    RealChip();
    // The test board's start names no owner of the switch-wide tables:
    // device 0 takes them for the test, as the first device started does.
    struct ownerT {
        ownerT() { swmxDevDyn(0)->globalConfigOwner = 1; }
        ~ownerT() { swmxDevDyn(0)->globalConfigOwner = 0; }
    } owner;
    for (const char *line : {"create qos red=4", "set qos red=4 start1=10240 stop1=12800 drop1=1",
                             "set qos red=4 start2=1000 drop2=15 queue=0-3", "set qos port=3 red=4",
                             "set qos prio2queuemap=7,6,5,4,3,2,1,0",
                             "set qos dscpmap=premarking dscp=0 newdscp=46 newqueue=5",
                             "set qos dscpmap=remarking dscp=0-63 bwclass=2-3 newpriority=2",
                             "set qos queue2priomap queue=0-7 newpriority=1"})
        Ok(line);
    // The kit counts thresholds in 256 bytes.
    uint32_t set = 0;
    ASSERT_EQ(swmxQosRedSetGet(4, &set), SWMX_QOS_DONE);
    kitDropProfileT profile{};
    ASSERT_EQ(SwitchKitTestDropProfileGet(set, 0, &profile), GT_OK);
    EXPECT_EQ(profile.startThreshold[0], 40u);
    EXPECT_EQ(profile.stopThreshold[0], 50u);
    EXPECT_EQ(profile.startThreshold[1], 4u);
    EXPECT_EQ(profile.dropProbabilityFactor[1], 15u);
    ASSERT_EQ(SwitchKitTestDropProfileGet(set, 5, &profile), GT_OK);
    EXPECT_EQ(profile.startThreshold[1], 60u);
    for (uint8_t priority = 0; priority < 8; ++priority)
        EXPECT_EQ(skCosClassOfPriority(priority), 7 - priority) << int(priority);
    const skCosT premarked = skCosByDscpDp(skCosMapT::PREMARKING, 0, 0);
    EXPECT_EQ(premarked.dscp, 46u);
    EXPECT_EQ(premarked.trafficClass, 5u);
    EXPECT_EQ(skCosByDscpDp(skCosMapT::REMARKING, 9, 2).userPriority, 2u);
}

}  // namespace
