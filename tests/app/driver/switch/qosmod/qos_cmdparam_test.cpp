// The QoS command parameter block as the real command parser fills it: the
// records' descriptors and store callbacks on lines typed at the console,
// the refusals that end a line before its handler, the list buffers given
// back on every way out, the map texts, the action and storm checks and
// copies, and manager privilege on every changing QoS and classifier command.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "class.h"
#include "classcmd.h"
#include "classint.h"
#include "mono.h"
#include "qos_module_unit.h"
#include "qoscmd.h"
#include "qoscmdint.h"
#include "qosdata.h"
#include "swi.h"
#include "utlcmd.h"
#include "utlparam.h"
#include "vlanint.h"

namespace {

// What a handler would have found: the block and its lists' words.
struct parsedT {
    bool ran = false;
    qosCmdParamsT block{};
    std::vector<uint32_t> lists[4];
};

parsedT parsed_g;

std::vector<uint32_t> words_f(const qosCmdListT &list)
{
    if (list.words == nullptr || list.count <= 0)
        return {};
    // The stored words and the 0 word after them.
    return std::vector<uint32_t>(list.words, list.words + list.count + 1);
}

int32_t snapshot_f(cmdContextT *context, const utlCmdRecordT *)
{
    const qosCmdParamsT *block = qosCmdParams(context);
    parsed_g.ran = true;
    parsed_g.block = *block;
    parsed_g.lists[0] = words_f(block->firstList);
    parsed_g.lists[1] = words_f(block->secondList);
    parsed_g.lists[2] = words_f(block->thirdList);
    parsed_g.lists[3] = words_f(block->fourthList);
    return 1;
}

class QosCmdParam : public qosModuleTest {
protected:
    // A manager's context on the console for the line (which must outlive it).
    static cmdContextT Context(std::string &line, void *workBuffer = nullptr)
    {
        line += "\r";
        cmdContextT context{};
        context.line = line.data();
        context.lineLimit = line.data() + line.size();
        context.handle = 16;
        context.privilege = 2;
        context.mode = CMD_MODE_EXECUTE;
        context.valueArea = workBuffer;
        return context;
    }
    // Walks the line from the verb table on a context without a work
    // buffer, so that the block stays to be read after the command.
    static const qosCmdParamsT &Walk(std::string line)
    {
        cmdContextT context = Context(line);
        utlCmdItemT item{};
        cmdServiceSelectTable(&context, utlCmdVerbTable_g, &item);
        Console();
        return *qosCmdParams(&context);
    }
    // The record the keywords select from the verb table down.
    static const utlCmdRecordT *RecordOf(std::initializer_list<const char *> words)
    {
        const utlCmdEntryT *table = utlCmdVerbTable_g;
        const utlCmdEntryT *entry = nullptr;
        for (const char *word : words) {
            const utlTokenT token{word, static_cast<uint32_t>(std::strlen(word))};
            entry = utlCmdEntryMatch(&token, table);
            if (entry == nullptr)
                return nullptr;
            table = entry->kind == UTL_CMD_KIND_TABLE ? entry->target.table : nullptr;
        }
        return entry != nullptr && entry->kind == UTL_CMD_KIND_RECORD ? entry->target.record : nullptr;
    }
    // Parses the parameters of the line with the record's own descriptors,
    // initialiser and store; a handler that only looks at the block runs
    // in place of the record's. The console's output.
    static std::string Parse(const utlCmdRecordT *record, std::string line, void *workBuffer = nullptr)
    {
        parsed_g = parsedT{};
        cmdContextT context = Context(line, workBuffer);
        const utlCmdRecordT probe{record->name, record->params, record->begin, record->store, snapshot_f,
                                  record->end};
        utlCmdItemT item{};
        if (utlCmdTokenGet(&context, &item) != 0)
            utlCmdParamsParse(&context, &probe, &item);
        return Console();
    }
};

TEST_F(QosCmdParam, InitialiserWritesEveryDefault)
{
    cmdContextT context{};
    qosCmdParamsT *block = qosCmdParams(&context);
    std::memset(block, 0x5A, sizeof *block);
    block->firstList.words = nullptr;
    block->secondList.words = nullptr;
    block->thirdList.words = nullptr;
    block->fourthList.words = nullptr;
    ASSERT_EQ(qosCmdParamsInit(&context, nullptr), 1);
    const qosCmdParamsT &p = *block;
    for (uint32_t id = 0; id < QOS_P_COUNT; ++id) {
        EXPECT_FALSE(qosCmdSeen(p, id)) << id;
        EXPECT_FALSE(qosCmdValued(p, id)) << id;
    }
    EXPECT_EQ(p.policy, 0u);
    EXPECT_EQ(p.description[0], 0);
    EXPECT_EQ(p.firstList.count, 0);
    EXPECT_EQ(p.portCount, 0u);
    EXPECT_EQ(p.allPorts, 0u);
    EXPECT_EQ(p.minBandwidth, QOS_NONE);
    EXPECT_EQ(p.maxBandwidth, QOS_NONE);
    EXPECT_EQ(p.markValue, QOS_NONE);
    EXPECT_EQ(p.redId, QOS_NOT_SET);
    EXPECT_EQ(p.premarking, QOS_NONE);
    EXPECT_EQ(p.remarking, QOS_NONE);
    EXPECT_EQ(p.dropBwClass3, 0u);
    EXPECT_EQ(p.maxBurstSize, 0u);
    EXPECT_EQ(p.averaging, 9u);
    EXPECT_EQ(p.start[0], 25600u);
    EXPECT_EQ(p.start[2], 5120u);
    EXPECT_EQ(p.stop[0], 30720u);
    EXPECT_EQ(p.stop[2], 15360u);
    EXPECT_EQ(p.drop[1], 1u);
    EXPECT_EQ(p.actionFlags, 0u);
    EXPECT_EQ(p.actionVlan, QOS_NOT_SET);
    EXPECT_EQ(p.actionPort, QOS_NOT_SET);
    EXPECT_EQ(p.defaultQueue, 2u);
    EXPECT_EQ(p.forceDefaultQueue, 0u);
    EXPECT_EQ(p.dscpMapTable, QOS_NONE);
    EXPECT_EQ(p.portRedId, QOS_NONE);
    EXPECT_EQ(p.stormStatus, 2u);
    EXPECT_EQ(p.stormAction, 3u);
    EXPECT_EQ(p.stormRate, QOS_NOT_SET);
    EXPECT_EQ(p.stormTimeout, QOS_NOT_SET);
    EXPECT_EQ(p.stormWindow, QOS_NOT_SET);
    const uint32_t fabric[8] = {0, 0, 1, 1, 2, 2, 3, 3};
    EXPECT_EQ(std::memcmp(p.fabricQueueMap, fabric, sizeof fabric), 0);
    EXPECT_EQ(p.fabricWrrWeight, 1u);
    EXPECT_EQ(p.debugOptions, 0u);
}

TEST_F(QosCmdParam, PolicyLineFillsTheBlockUnderItsDtcNames)
{
    const utlCmdRecordT *record = RecordOf({"CREATE", "QOS", "POLICY"});
    ASSERT_NE(record, nullptr);
    const std::string shown = Parse(record,
                                    "poli=1,3-5 desc=\"web\tfarm\" ma=10 dtcmaxba=2000kbps dtcminba=NONE "
                                    "dtcmaxbu=1500B dtcpr=USEMARKVALUE dtcre=PRIO+BWCLASS dtcdr=YES dtcig=off "
                                    "dtca=FORWARD,SENDMIRROR dtcstorms=ena dtcstorma=po dtcstormr=1000kbps "
                                    "dtcstormt=NONE dtcstormw=1250");
    ASSERT_TRUE(parsed_g.ran) << shown;
    const qosCmdParamsT &p = parsed_g.block;
    EXPECT_EQ(parsed_g.lists[0], (std::vector<uint32_t>{1, 1, 3, 5, 0}));
    EXPECT_STREQ(p.description, "web\tfarm");
    EXPECT_EQ(p.markValue, 10u);
    EXPECT_EQ(p.maxBandwidth, 2000u);
    EXPECT_EQ(p.minBandwidth, QOS_NONE);
    EXPECT_EQ(p.maxBurstSize, 1500u);
    EXPECT_EQ(p.premarking, 0u);
    EXPECT_EQ(p.remarking, 3u);
    EXPECT_EQ(p.dropBwClass3, 1u);
    EXPECT_EQ(p.ignoreBwClass3, 0u);
    EXPECT_EQ(p.actionFlags, QOS_ACTION_FORWARD | QOS_ACTION_SENDMIRROR);
    EXPECT_EQ(p.stormStatus, 1u);
    EXPECT_EQ(p.stormAction, 1u);
    EXPECT_EQ(p.stormRate, 1000u);
    EXPECT_EQ(p.stormTimeout, QOS_NONE);
    EXPECT_EQ(p.stormWindow, 1250u);
    for (uint32_t id : {QOS_P_POLICY, QOS_P_DESCRIPTION, QOS_P_MINBANDWIDTH, QOS_P_ACTION, QOS_P_STORMWINDOW}) {
        EXPECT_TRUE(qosCmdSeen(p, id)) << id;
        EXPECT_TRUE(qosCmdValued(p, id)) << id;
    }
    EXPECT_FALSE(qosCmdSeen(p, QOS_P_VLAN));
    EXPECT_FALSE(qosCmdSeen(p, QOS_P_MINBURSTSIZE));
}

TEST_F(QosCmdParam, MemberAndDestroyLinesKeepTheObjectAndTheirLists)
{
    const struct {
        std::initializer_list<const char *> record;
        const char *line;
        uint32_t list;  // which of the four lists
        std::vector<uint32_t> words;
        int32_t count;
    } cases[] = {
        {{"ADD", "QOS", "POLICY"}, "poli=7 tr=2-4", 1, {2, 4, 0}, 2},
        {{"DELETE", "QOS", "POLICY"}, "poli=7 tr=ALL", 1, {}, 0},
        {{"ADD", "QOS", "TRAFFICCLASS"}, "tr=9 fl=3", 0, {3, 3, 0}, 2},
        {{"ADD", "QOS", "FLOWGROUP"}, "fl=1023 class=6,6", 0, {6, 6, 6, 6, 0}, 4},
        {{"DELETE", "QOS", "FLOWGROUP"}, "fl=1 class=all", 0, {}, 0},
        {{"DESTROY", "QOS", "POLICY"}, "poli=ALL", 0, {}, 0},
        {{"DESTROY", "QOS", "TRAFFICCLASS"}, "tr=1-2", 1, {1, 2, 0}, 2},
        {{"DESTROY", "QOS", "RED"}, "red=1", 0, {1, 1, 0}, 2},
    };
    for (const auto &c : cases) {
        const std::string shown = Parse(RecordOf(c.record), c.line);
        ASSERT_TRUE(parsed_g.ran) << c.line << shown;
        EXPECT_EQ(parsed_g.lists[c.list], c.words) << c.line;
        const qosCmdListT &list = c.list == 0 ? parsed_g.block.firstList : parsed_g.block.secondList;
        EXPECT_EQ(list.count, c.count) << c.line;
    }
    Parse(RecordOf({"ADD", "QOS", "POLICY"}), "poli=7 tr=1");
    EXPECT_EQ(parsed_g.block.policy, 7u);
    Parse(RecordOf({"ADD", "QOS", "TRAFFICCLASS"}), "tr=9 fl=3");
    EXPECT_EQ(parsed_g.block.trafficClass, 9u);
    Parse(RecordOf({"ADD", "QOS", "FLOWGROUP"}), "fl=1023 class=5");
    EXPECT_EQ(parsed_g.block.flowGroup, 1023u);
}

TEST_F(QosCmdParam, RefusedLinesEndBeforeTheHandler)
{
    const struct {
        std::initializer_list<const char *> record;
        const char *line;
        const char *message;
    } cases[] = {
        {{"SET", "QOS", "POLICY"}, "poli=1 desc=a desc=b",
         "Parameter DESCRIPTION was incorrectly entered twice on the command line"},
        {{"CREATE", "QOS", "TRAFFICCLASS"}, "tr=1 max=1000kbps max=NONE", "entered twice"},
        {{"CREATE", "QOS", "FLOWGROUP"}, "fl=1 desc=sixteen-chars-xx", "string too long; maximum length is 15"},
        {{"CREATE", "QOS", "FLOWGROUP"}, "fl=5 ac=FORWARD,FORWARD", "Parameter ACTION, value seen twice"},
        {{"CREATE", "QOS", "POLICY"}, "poli=1 ma=64", "maximum is 63"},
        {{"CREATE", "QOS", "TRAFFICCLASS"}, "tr=1 storma=VLANDIS stormw=99", "minimum is 100"},
        {{"ADD", "QOS", "FLOWGROUP"}, "fl=1024 class=5", "maximum is 1023"},
        {{"ADD", "QOS", "FLOWGROUP"}, "fl=1 class=all", "CLASSIFIER"},
    };
    for (const auto &c : cases) {
        const std::string shown = Parse(RecordOf(c.record), c.line);
        EXPECT_FALSE(parsed_g.ran) << c.line;
        EXPECT_TRUE(Has(shown, c.message)) << c.line << shown;
    }
    const std::string both = Parse(RecordOf({"CREATE", "QOS", "FLOWGROUP"}), "fl=5 ac=FORWARD,DISCARD");
    ASSERT_TRUE(parsed_g.ran) << both;
    EXPECT_EQ(parsed_g.block.actionFlags, QOS_ACTION_FORWARD | QOS_ACTION_DISCARD);
}

TEST_F(QosCmdParam, ListBuffersGoBackOnEveryWayOut)
{
    void *work = monoAppBufferGet();
    ASSERT_NE(work, nullptr);
    const uint32_t before = monoAppBufferFreeCountGet();
    const utlCmdRecordT *policy = RecordOf({"CREATE", "QOS", "POLICY"});
    // Refused after the list was stored: the store and the end callback give it back.
    std::memset(work, 0, MONO_APP_BUFFER_USER_SIZE);
    Parse(policy, "poli=1-3 desc=a desc=b", work);
    EXPECT_EQ(monoAppBufferFreeCountGet(), before);
    std::memset(work, 0, MONO_APP_BUFFER_USER_SIZE);
    Parse(policy, "poli=1-3 nosuch=1", work);
    EXPECT_EQ(monoAppBufferFreeCountGet(), before);
    // Help after the list: the parser calls nothing back; the next line's
    // start gives the lost buffer back.
    std::memset(work, 0, MONO_APP_BUFFER_USER_SIZE);
    Parse(policy, "poli=1-3 ?", work);
    std::memset(work, 0, MONO_APP_BUFFER_USER_SIZE);
    Parse(policy, "poli=4", work);
    qosCmdListsRelease(static_cast<qosCmdParamsT *>(work));
    EXPECT_EQ(monoAppBufferFreeCountGet(), before);
    monoAppBufferFree(work);
}

TEST_F(QosCmdParam, ListsLongerThanABufferAreRefused)
{
    std::string line = "poli=";
    for (uint32_t n = 0; n < 300; ++n)
        line += std::to_string(2 * n) + ",";
    line += "999";
    const std::string shown = Parse(RecordOf({"DESTROY", "QOS", "POLICY"}), line);
    EXPECT_FALSE(parsed_g.ran);
    EXPECT_TRUE(Has(shown, "POLICY")) << shown;
}

TEST_F(QosCmdParam, ListNextExpandsRangesInOrder)
{
    uint32_t words[] = {3, 5, 9, 9, 7, 6, 1, 2, 0};
    const qosCmdListT list{words, 8};
    std::vector<uint32_t> numbers;
    uint32_t cursor = 0;
    uint32_t number = 0;
    while (qosCmdListNext(list, &cursor, &number) != 0)
        numbers.push_back(number);
    EXPECT_EQ(numbers, (std::vector<uint32_t>{3, 4, 5, 9, 1, 2}));
    cursor = 0;
    EXPECT_EQ(qosCmdListNext(qosCmdListT{nullptr, 0}, &cursor, &number), 0u);
    EXPECT_EQ(qosCmdListNext(qosCmdListT{nullptr, -2}, &cursor, &number), 0u);
}

TEST_F(QosCmdParam, MapTextsAreEightDigitsBetweenCommas)
{
    const struct {
        const char *text;
        uint32_t result;
    } cases[] = {
        {"2,0,1,3,4,5,6,7", 1}, {"7,7,7,7,7,7,7,7", 1}, {"2,0,1,3,4,5,6,8", 0}, {"2,0,1,3,4,5,6", 0},
        {"2,0,1,3,4,5,6,7,", 0}, {",2,0,1,3,4,5,6,7", 0}, {"2,0,1,3,4,5,6,7,1", 0}, {"20,1,3,4,5,6,7,", 0},
        {"2,,0,1,3,4,5,6", 0},  {"2 0,1,3,4,5,6,7", 0}, {"20134567", 0},         {"", 0},
    };
    for (const auto &c : cases) {
        uint32_t map[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        EXPECT_EQ(qosCmdMapTextParse(c.text, static_cast<uint32_t>(std::strlen(c.text)), map), c.result) << c.text;
        if (c.result == 0) {
            EXPECT_EQ(map[0], 9u) << c.text;
        }
    }
    uint32_t map[8] = {};
    ASSERT_EQ(qosCmdMapTextParse("2,0,1,3,4,5,6,7", 15, map), 1u);
    const uint32_t expected[8] = {2, 0, 1, 3, 4, 5, 6, 7};
    EXPECT_EQ(std::memcmp(map, expected, sizeof map), 0);
}

TEST_F(QosCmdParam, PortSubCommandsCheckPolicyAndRedAsTheyParse)
{
    EXPECT_TRUE(Has(Line("set qos po=1 poli=7"), "POLICY 7 not found"));
    EXPECT_TRUE(Has(Line("set qos po=1 red=3"), "RED 3 not found"));
    if (qosRedCurveExists(1) == 0) {
        EXPECT_TRUE(Has(Line("set qos po=1 red=NONE"), "RED 1 not found"));
    }
    EXPECT_TRUE(Has(Line("set qos po=1 defa=8"), "maximum is 7"));
    EXPECT_TRUE(Has(Line("set qos po=1 egr=1 l=200"), "maximum is 128"));
    EXPECT_TRUE(Has(Line("set qos po=1 egr wrr=5"), "minimum is 6"));
    EXPECT_TRUE(Has(Line("set qos po=1 defa=1 defa=2"), "entered twice"));
    // The PORT value fills the map before the sub-command: ALL takes every port.
    const qosCmdParamsT &p = Walk("set qos po=all defa=3 forc=yes");
    EXPECT_EQ(p.allPorts, 1u);
    EXPECT_EQ(p.portCount, 0u);
    EXPECT_EQ(p.defaultQueue, 3u);
    EXPECT_EQ(p.forceDefaultQueue, 1u);
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0)
        EXPECT_NE(switchPortMapIsMember(&p.portMap, port), 0u) << port;
    Walk("set qos po=1-2 egr sch=wrr1");
    EXPECT_EQ(p.allPorts, 0u);
    EXPECT_EQ(p.portCount, 2u);
    EXPECT_EQ(p.scheduler, 1u);
    EXPECT_NE(switchPortMapIsMember(&p.portMap, switchPortGetAbsPortNum(2)), 0u);
    EXPECT_EQ(switchPortMapIsMember(&p.portMap, switchPortGetAbsPortNum(3)), 0u);
    EXPECT_TRUE(Has(Line("set qos po=1x poli=1"), "PORT"));
}

// A block as a line of the record would leave it.
class QosCmdChecks : public qosModuleTest {
protected:
    void SetUp() override
    {
        qosModuleTest::SetUp();
        cmdContextT bare{};
        block_ = qosCmdParams(&bare);
        qosCmdParamsInit(&bare, nullptr);
    }
    void Given(uint32_t id, bool valued = true)
    {
        block_->seen[id] = 1;
        block_->valueGiven[id] = valued ? 1 : 0;
    }
    qosCmdParamsT *block_ = nullptr;
};

TEST_F(QosCmdChecks, ActionCombinations)
{
    const struct {
        uint32_t object;  // POLICY, TRAFFICCLASS or FLOWGROUP
        uint32_t flags;
        bool vlan, port;
        int32_t result;
        const char *message;
        uint32_t stored;
    } cases[] = {
        {QOS_P_TRAFFICCLASS, QOS_ACTION_FORWARD | QOS_ACTION_SENDMIRROR, false, false, 0,
         "Parameter ACTION, FORWARD value ignored", QOS_ACTION_SENDMIRROR},
        {QOS_P_FLOWGROUP, QOS_ACTION_NONE, false, false, 0, nullptr, QOS_ACTION_NONE},
        {QOS_P_POLICY, QOS_ACTION_NONE, false, false, -99, "Value not allowed on parameter ACTION", 0},
        {QOS_P_TRAFFICCLASS, QOS_ACTION_NONE, false, false, -99, "Value not allowed on parameter ACTION", 0},
        {QOS_P_FLOWGROUP, QOS_ACTION_NONE | QOS_ACTION_DISCARD, false, false, -99, "ACTION, invalid combination", 0},
        {QOS_P_FLOWGROUP, QOS_ACTION_FORWARD | QOS_ACTION_DISCARD, false, false, -99, "invalid combination", 0},
        {QOS_P_FLOWGROUP, QOS_ACTION_FORWARD | QOS_ACTION_SENDVLANPORT, true, true, -99, "invalid combination", 0},
        {QOS_P_FLOWGROUP, QOS_ACTION_DISCARD | QOS_ACTION_SENDMIRROR, false, false, -99, "invalid combination", 0},
        {QOS_P_FLOWGROUP, QOS_ACTION_SENDVLANPORT, false, true, -99,
         "Parameter VLAN was required in the command line but not given", 0},
        {QOS_P_FLOWGROUP, QOS_ACTION_SENDVLANPORT, true, false, -99, "Parameter PORT was required", 0},
        {QOS_P_FLOWGROUP, QOS_ACTION_DISCARD, true, false, -99,
         "More parameters were found on the command line than expected", 0},
        {QOS_P_FLOWGROUP, QOS_ACTION_DISCARD, false, true, -99, "More parameters were found", 0},
    };
    for (const auto &c : cases) {
        cmdContextT bare{};
        qosCmdParamsInit(&bare, nullptr);
        Given(c.object);
        Given(QOS_P_ACTION);
        block_->actionFlags = c.flags;
        if (c.vlan) {
            Given(QOS_P_VLAN);
            block_->actionVlan = 1;
        }
        if (c.port) {
            Given(QOS_P_PORT);
            block_->actionPort = 1;
        }
        EXPECT_EQ(qosCmdActionCheck(block_, 16), c.result) << c.flags;
        const std::string shown = Console();
        if (c.message != nullptr) {
            EXPECT_TRUE(Has(shown, c.message)) << c.flags << shown;
        }
        if (c.result == 0) {
            EXPECT_EQ(block_->actionFlags, c.stored) << c.flags;
        }
    }
    cmdContextT bare{};
    qosCmdParamsInit(&bare, nullptr);
    EXPECT_EQ(qosCmdActionCheck(block_, 16), 0);
    EXPECT_EQ(Console(), "");
}

TEST_F(QosCmdChecks, SendVlanPortNeedsAnExistingVlan)
{
    Given(QOS_P_FLOWGROUP);
    Given(QOS_P_ACTION);
    Given(QOS_P_VLAN);
    Given(QOS_P_PORT);
    vlanMsgTableInstall();
    block_->actionFlags = QOS_ACTION_SENDVLANPORT;
    block_->actionVlan = 4000;
    block_->actionPort = switchPortGetAbsPortNum(1);
    EXPECT_EQ(qosCmdActionCheck(block_, 16), -99);
    const std::string noVlan = Console();
    EXPECT_TRUE(Has(noVlan, "The VLAN specified does not exist")) << noVlan;
}

TEST_F(QosCmdChecks, ActionCopyFillsTheRecordAndMarksFlowGroupsWithoutActionNone)
{
    block_->actionFlags = QOS_ACTION_DISCARD;
    block_->actionVlan = 10;
    block_->actionPort = 3;
    qosActionT action{};
    EXPECT_EQ(qosCmdActionCopy(&action, block_, QOS_CMD_KIND_TRAFFIC_CLASS), 0);
    EXPECT_EQ(action.flags, QOS_ACTION_DISCARD);
    EXPECT_EQ(action.vlan, 10u);
    EXPECT_EQ(action.port, 3u);
    block_->actionFlags = QOS_ACTION_NONE | QOS_ACTION_DISCARD;
    EXPECT_EQ(qosCmdActionCopy(&action, block_, QOS_CMD_KIND_FLOW_GROUP), 0);
    EXPECT_EQ(action.flags, QOS_ACTION_DISCARD);
    block_->actionFlags = 0;
    EXPECT_EQ(qosCmdActionCopy(&action, block_, QOS_CMD_KIND_FLOW_GROUP), 0);
    EXPECT_EQ(action.flags, QOS_ACTION_NONE);
    EXPECT_EQ(qosCmdActionCopy(&action, block_, 7), QOS_FAILED);
}

TEST_F(QosCmdChecks, StormCheckNeedsTheModeARateAndAWindow)
{
    const uint32_t mode = switchSettings_g.enhancedMode;
    EXPECT_EQ(qosCmdStormCheck(block_, QOS_CMD_CREATE), 2);
    uint32_t classes[] = {4, 4, 0};
    block_->secondList = qosCmdListT{classes, 2};
    Given(QOS_P_TRAFFICCLASS);
    Given(QOS_P_STORMSTATUS);
    block_->stormStatus = 1;
    switchSettings_g.enhancedMode = 0;
    EXPECT_EQ(qosCmdStormCheck(block_, QOS_CMD_CREATE), -99);
    switchSettings_g.enhancedMode = 1;
    EXPECT_EQ(qosCmdStormCheck(block_, QOS_CMD_CREATE), -99);
    Given(QOS_P_STORMRATE);
    block_->stormRate = 1000;
    EXPECT_EQ(qosCmdStormCheck(block_, QOS_CMD_CREATE), -99);
    Given(QOS_P_STORMWINDOW);
    block_->stormWindow = 500;
    EXPECT_EQ(qosCmdStormCheck(block_, QOS_CMD_CREATE), 0);
    // A class that does not exist has no present settings to enable.
    EXPECT_EQ(qosCmdStormCheck(block_, QOS_CMD_SET), QOS_NO_SUCH_GROUP);
    // The default traffic class cannot disable a VLAN.
    block_->secondList = qosCmdListT{nullptr, 0};
    block_->firstList = qosCmdListT{classes, 2};
    block_->seen[QOS_P_TRAFFICCLASS] = 0;
    Given(QOS_P_POLICY);
    Given(QOS_P_STORMACTION);
    block_->stormAction = 2;
    EXPECT_EQ(qosCmdStormCheck(block_, QOS_CMD_CREATE), -99);
    block_->firstList = qosCmdListT{nullptr, 0};
    switchSettings_g.enhancedMode = mode;
}

TEST_F(QosCmdChecks, StormCopyRoundsTheWindowAndNoneDisables)
{
    const struct {
        uint32_t rate, window;
        uint32_t status, storedRate, storedWindow;
    } cases[] = {
        {1000, 1250, 1, 1000, 1300},
        {1000, 1249, 1, 1000, 1200},
        {1000, 1350, 1, 1000, 1400},
        {1000, 500, 1, 1000, 500},
        {QOS_NONE, 500, 0, QOS_NONE, QOS_NONE},
        {QOS_NOT_SET, QOS_NONE, 0, QOS_NONE, QOS_NONE},
        {QOS_NOT_SET, QOS_NOT_SET, 1, QOS_NOT_SET, QOS_NOT_SET},
    };
    uint32_t classes[] = {4, 5, 0};
    for (const auto &c : cases) {
        cmdContextT bare{};
        qosCmdParamsInit(&bare, nullptr);
        Given(QOS_P_TRAFFICCLASS);
        block_->secondList = qosCmdListT{classes, 2};
        block_->stormStatus = 1;
        block_->stormRate = c.rate;
        block_->stormWindow = c.window;
        qosStormT storm{};
        EXPECT_EQ(qosCmdStormCopy(&storm, block_), 0);
        EXPECT_EQ(storm.status, c.status) << c.window;
        EXPECT_EQ(storm.action, 3u) << c.window;
        EXPECT_EQ(storm.rate, c.storedRate) << c.window;
        EXPECT_EQ(storm.window, c.storedWindow) << c.window;
        EXPECT_EQ(storm.timeout, QOS_NOT_SET) << c.window;
        block_->secondList = qosCmdListT{nullptr, 0};
    }
    cmdContextT bare{};
    qosCmdParamsInit(&bare, nullptr);
    qosStormT storm{};
    EXPECT_EQ(qosCmdStormCopy(&storm, block_), QOS_FAILED);
}

// A user-class session may look but not change.
TEST_F(QosCmdParam, ChangingCommandsNeedManagerPrivilege)
{
    const char *lines[] = {
        "create qos poli=1",        "set qos poli=1 desc=x",     "create qos tr=1",        "set qos tr=1 max=NONE",
        "create qos fl=1",          "set qos fl=1 desc=x",       "add qos poli=1 tr=1",    "delete qos poli=1 tr=all",
        "add qos tr=1 fl=1",        "delete qos tr=1 fl=1",      "add qos fl=1 class=1",   "delete qos fl=1 class=1",
        "destroy qos poli=all",     "destroy qos tr=1",          "destroy qos fl=1",       "destroy qos red=2",
        "set qos po=1 poli=NONE",   "set qos po=1 egr=1 l=32",   "create classifier=1 ipdscp=46",
        "set classifier=1 ipdscp=10", "destroy classifier=1",
    };
    for (const char *line : lines) {
        const std::string shown = Line(line, 0);
        EXPECT_TRUE(Has(shown, "rivilege")) << line << shown;
        EXPECT_FALSE(Has(shown, "Operation successful")) << line << shown;
    }
    EXPECT_EQ(qosPolicyExists(1), 0u);
    EXPECT_EQ(qosTrafficClassExists(1), 0u);
    EXPECT_EQ(qosFlowGroupExists(1), 0u);
    cmdContextT user{};
    user.handle = 16;
    EXPECT_EQ(qosCmdManagerCheck(&user), 0u);
    EXPECT_TRUE(Has(Console(), "privilege"));
    user.privilege = 2;
    EXPECT_EQ(qosCmdManagerCheck(&user), 1u);
}

}  // namespace

namespace {

// The storm and action messages of whole lines reach the terminal that typed them.
TEST_F(QosCmdParam, StormAndActionMessagesOfWholeLines)
{
    classInit();
    const uint32_t mode = switchSettings_g.enhancedMode;
    switchSettings_g.enhancedMode = 0;
    EXPECT_TRUE(Has(Line("create qos tr=1 storms=ena stormr=1000kbps stormw=500"),
                    "QoS Storm Protection requires the ENHANCEDMODE feature to be enabled"));
    switchSettings_g.enhancedMode = 1;
    const struct {
        const char *line;
        const char *message;
        bool success;
    } cases[] = {
        {"create qos tr=1 storms=ena", "Parameter STORMRATE was required", false},
        {"create qos tr=1 storms=ena stormr=1000kbps", "Parameter STORMWINDOW was required", false},
        {"create qos poli=1 dtcstorma=vlandisable",
         "Cannot set storm protection action to DISABLEVLAN on the default traffic class", false},
        {"create qos tr=2 storms=ena stormr=1000kbps stormw=1250",
         "Parameter STORMWINDOW, value has been rounded to 1300", true},
        {"create qos tr=3 stormr=none", "STORMPROTECTION has been disabled on TRAFFICCLASS 3", true},
        {"set qos tr=2 storms=disable", nullptr, true},
        {"set qos tr=2 storms=ena", nullptr, true},
        {"create qos fl=5 ac=forward,sendmirror", "Parameter ACTION, FORWARD value ignored", true},
        {"create qos fl=6 ac=none", nullptr, true},
        {"create qos tr=4 ac=none", "Value not allowed on parameter ACTION", false},
        {"create qos fl=7 ac=discard vlan=10", "More parameters were found on the command line than expected", false},
        {"create qos fl=7 ac=sendvlanport po=2", "Parameter VLAN was required", false},
        {"create qos classifier=3 fl=7", nullptr, false},
    };
    for (const auto &c : cases) {
        const std::string shown = Line(c.line);
        if (c.message != nullptr) {
            EXPECT_TRUE(Has(shown, c.message)) << c.line << shown;
        }
        EXPECT_EQ(Has(shown, "Operation successful"), c.success) << c.line << shown;
    }
    EXPECT_EQ(qosTrafficClassExists(1), 0u);
    EXPECT_EQ(qosPolicyExists(1), 0u);
    EXPECT_EQ(qosFlowGroupExists(7), 0u);
    const qosTrafficClassT *rounded = qosTrafficClassFind(qosKey(2));
    ASSERT_NE(rounded, nullptr);
    EXPECT_EQ(rounded->p.storm.window, 1300u);
    EXPECT_EQ(rounded->p.storm.status, 1u);
    const qosFlowGroupT *mirror = qosFlowGroupFind(qosKey(5));
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(mirror->p.action.flags & QOS_ACTION_GIVEN_MASK, QOS_ACTION_SENDMIRROR);
    // VLANDISABLE on an enabled class needs a classifier that matches on VID.
    ASSERT_TRUE(Has(Line("create classifier=21 ipdscp=46"), "Operation successful"));
    Line("create qos fl=8");
    Line("add qos fl=8 class=21");
    Line("add qos tr=2 fl=8");
    EXPECT_TRUE(Has(Line("set qos tr=2 storma=vlandisable"),
                    "For DISABLEVLAN to be successfully configured on traffic class 2 at least one of its flow "
                    "group's classifiers must match on VID"));
    EXPECT_NE(qosTrafficClassFind(qosKey(2))->p.storm.action, 2u);
    classRuleT *vid = classRuleCreate(22);
    ASSERT_NE(vid, nullptr);
    vid->vlan = 10;
    ASSERT_NE(classRuleInsert(vid), 0u);
    Line("add qos fl=8 class=22");
    EXPECT_TRUE(Has(Line("set qos tr=2 storma=vlandisable"), "Operation successful"));
    EXPECT_EQ(qosTrafficClassFind(qosKey(2))->p.storm.action, 2u);
    Line("destroy qos fl=all");
    Line("destroy classifier=21-22");
    switchSettings_g.enhancedMode = mode;
}

}  // namespace
