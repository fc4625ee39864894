// The configuration synchronisation's records: this unit (host 3) asks, its
// own output goes out in "ConfigData" blocks and comes back through the
// local add, scripted hosts 1 and 2 send theirs, and the merged script
// reaches the asking session.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shim_inststk.h"
#include "shim_inststk_data.h"
#include "stk_unit.h"
#include "stkint.h"
#include "sysmod.h"
#include "utlprint.h"
#include "utltimer.h"

namespace {

constexpr uint32_t REQUEST = 3u << 18 | 7;
constexpr uint32_t ASKING_TTY = 17;
uint32_t originator_f = 3;

bool requestId_f(uint32_t *id) { *id = REQUEST; return true; }
bool originatorOf_f(uint32_t *host) { *host = originator_f; return true; }
bool tty_f(uint32_t *tty) { *tty = ASKING_TTY; return true; }
const instStkCommandOpsT ops_f{requestId_f, originatorOf_f, tty_f};

std::string module_f(uint32_t id, const std::string &body)
{
    return "# STARTOFMODULE" + std::to_string(id) + "1\r\n" + body + "# ENDOFMODULE" + std::to_string(id) + "1\r\n";
}

}  // namespace

class instStkSyncTest : public stkUnitTest {
protected:
    void SetUp() override
    {
        stkUnitTest::SetUp();
        stkApiSdrTypeTableInit();
        ASSERT_TRUE(instStkInitialise());
        instStkCommandOpsSet(&ops_f);
        originator_f = OWN_HOST;
        Enable();
        stkApiSetHostValid(1, 1);
        stkApiSetHostValid(2, 1);
        stkApiSetHostValid(OWN_HOST, 1);
        utlPrintCaptureTake(ASKING_TTY);
    }
    void TearDown() override
    {
        Ticks(UTL_TIMER_TICK_100MS, INST_STK_REQUEST_TICKS_MAX);
        instStkCommandOpsSet(nullptr);
        stkApiSetHostValid(1, 0);
        stkApiSetHostValid(2, 0);
        stkUnitTest::TearDown();
    }
    // One block of a scripted host; blocksInOutput only on its last.
    static void Block(uint32_t host, uint32_t number, const std::string &piece, uint32_t blocksInOutput)
    {
        instStkBlockT block{};
        block.sendingHost = host;
        block.originatorHost = OWN_HOST;
        block.outputDevice = UTL_PRINT_HANDLE_STACK_CFG_A;
        block.requestId = REQUEST;
        block.blockNumber = number;
        block.blocksInOutput = blocksInOutput;
        block.dataLength = static_cast<uint32_t>(piece.size());
        block.data = reinterpret_cast<const uint8_t *>(piece.data());
        std::vector<uint8_t> record(INST_STK_DATA_RECORD_MAX);
        record.resize(instStkBlockEncode(block, record.data()));
        AddRemote(host, number, record);
    }
    // A scripted host's whole output as its unit cuts it.
    static void Send(uint32_t host, const std::string &text, uint32_t firstBlock)
    {
        std::vector<std::string> pieces;
        for (size_t at = 0; at < text.size(); at += INST_STK_BLOCK_MAX)
            pieces.push_back(text.substr(at, INST_STK_BLOCK_MAX));
        if (pieces.empty())
            pieces.emplace_back();
        for (size_t index = 0; index < pieces.size(); ++index)
            Block(host, firstBlock + static_cast<uint32_t>(index), pieces[index],
                  index + 1 == pieces.size() ? static_cast<uint32_t>(pieces.size()) : 0);
    }
    static stkSdrT *AddRemote(uint32_t host, uint32_t blockNumber, const std::vector<uint8_t> &record)
    {
        stkSdrHeaderT header{0,       0, static_cast<uint8_t>(STK_SDR_TYPE_CONFIG_DATA), REQUEST, blockNumber, host,
                             STK_SDR_SEQUENCE_FIRST, 0, static_cast<uint16_t>(STK_SDR_HEADER_SIZE + record.size())};
        return stkApiSdrAdd(STK_SDR_TYPE_CONFIG_DATA, REQUEST, blockNumber, &header, record.data(),
                            static_cast<uint32_t>(record.size()), false);
    }
    // This unit's own output, as SHOW CONFIG prints it on the stack channel
    // or, given a file name, as CREATE CONFIG does.
    static void OwnOutput(const std::string &text, const char *fileName = nullptr)
    {
        ASSERT_TRUE(fileName != nullptr ? instStkRecordConfigFileName(fileName) : instStkRecordOutputDevice());
        utlPrintString(fileName != nullptr ? UTL_PRINT_HANDLE_STACK_CFG_B : UTL_PRINT_HANDLE_STACK_CFG_A,
                       text.c_str());
        instStkSendCfgDataEnd();
    }
    static std::string Session() { return utlPrintCaptureTake(ASKING_TTY); }
};

TEST_F(instStkSyncTest, OutputsOfAllHostsAreMergedOnceEveryOneIsComplete)
{
    // A description longer than a block makes lines cross block boundaries.
    const std::string description = "set system description=" + std::string(1300, 'd') + "\r\n";
    const std::string common = module_f(34, "#\r\nset system contact=lab\r\n" + description);
    const std::string host2 = module_f(34, "#\r\nset system contact=lab\r\nset system location=x\r\n" + description);
    const std::string qos = module_f(99, "enable qos\r\n");

    OwnOutput(common + qos);
    EXPECT_EQ(stkUtilCounterTypeValueGet(STK_SDR_TYPE_CONFIG_DATA, STK_TYPE_CNT_LOCAL), 2u)
        << "1440 bytes go in blocks of 900 and 540";
    Send(1, common, 100);
    EXPECT_EQ(Session(), "") << "host 2 has not answered yet";
    // Host 2's blocks arrive last first, and one twice: each counts once, in
    // block order.
    Block(2, 201, host2.substr(INST_STK_BLOCK_MAX), 2);
    Block(2, 201, host2.substr(INST_STK_BLOCK_MAX), 2);
    EXPECT_EQ(Session(), "");
    Block(2, 200, host2.substr(0, INST_STK_BLOCK_MAX), 0);
    EXPECT_EQ(Session(), "#\r\nset system contact=lab\r\n2: set system location=x\r\n" + description +
                             "3: enable qos\r\n");
}

TEST_F(instStkSyncTest, TwoIdenticalUnitsGiveNoPrefixesAndAnEmptyOutputCounts)
{
    stkApiSetHostValid(2, 0);
    const std::string same = module_f(34, "set system contact=lab\r\n");
    OwnOutput(same);
    Send(1, same, 1);
    EXPECT_EQ(Session(), "set system contact=lab\r\n");

    // A host whose output is empty still ends it with a block.
    stkApiSetHostValid(1, 0);
    OwnOutput("");
    EXPECT_EQ(Session(), "");
    EXPECT_EQ(stkUtilCounterTypeValueGet(STK_SDR_TYPE_CONFIG_DATA, STK_TYPE_CNT_LOCAL), 2u);
}

// SHOW CONFIG and CREATE CONFIG alike end with that one message: the file
// was never tried, so no write error follows it.
TEST_F(instStkSyncTest, AHostThatDoesNotAnswerIsNamedAndNothingIsDelivered)
{
    for (const char *fileName : {static_cast<const char *>(nullptr), "stack.cfg"}) {
        SCOPED_TRACE(fileName != nullptr ? fileName : "show config");
        OwnOutput(module_f(34, "set system contact=lab\r\n"), fileName);
        Send(1, module_f(34, "set system contact=lab\r\n"), 1);
        // Host 2's output stops before its last block.
        std::string partial(INST_STK_BLOCK_MAX, 'x');
        instStkBlockT block{2, OWN_HOST, UTL_PRINT_HANDLE_STACK_CFG_A, REQUEST, 5, {}, 0, INST_STK_BLOCK_MAX,
                            reinterpret_cast<const uint8_t *>(partial.data())};
        std::vector<uint8_t> record(INST_STK_DATA_RECORD_MAX);
        record.resize(instStkBlockEncode(block, record.data()));
        AddRemote(2, 5, record);
        Ticks(UTL_TIMER_TICK_100MS, INST_STK_RESPONSE_TICKS - 2);
        EXPECT_EQ(Session(), "") << "each block restarts the wait";
        Ticks(UTL_TIMER_TICK_100MS, 4);
        EXPECT_EQ(Session(), "\r\nStack configuration not complete: no complete output from host 2\r\n");
        // The blocks of this request go before the next one starts.
        Ticks(UTL_TIMER_TICK_100MS, INST_STK_REQUEST_TICKS_MAX);
    }
}

TEST_F(instStkSyncTest, MalformedBlocksAreRefusedWithoutEffect)
{
    const std::string text = "set system contact=lab\r\n";
    instStkBlockT block{1, OWN_HOST, UTL_PRINT_HANDLE_STACK_CFG_A, REQUEST, 1, {}, 1,
                        static_cast<uint32_t>(text.size()), reinterpret_cast<const uint8_t *>(text.data())};
    std::vector<uint8_t> good(INST_STK_DATA_RECORD_MAX);
    good.resize(instStkBlockEncode(block, good.data()));
    instStkBlockT decoded{};
    ASSERT_EQ(instStkBlockDecode(good, &decoded), instStkDecodeT::OK);

    auto longer = good;  // data length beyond the record
    longer[287] = static_cast<uint8_t>(text.size() + 1);
    auto badTag = good;
    badTag[304] = 'X';
    auto over = good;  // 901 bytes
    over.resize(INST_STK_DATA_HEADER_SIZE + INST_STK_BLOCK_MAX + 1);
    over[286] = 0x03, over[287] = 0x85;
    auto badHost = good;
    badHost[3] = 33;
    auto noName = good;
    std::fill(noName.begin() + 20, noName.begin() + 280, 'n');
    auto empty = good;  // length 0 on a block that is not the last
    empty.resize(INST_STK_DATA_HEADER_SIZE);
    std::fill(empty.begin() + 280, empty.begin() + 288, 0);
    const struct {
        const char *name;
        std::vector<uint8_t> record;
        instStkDecodeT result;
    } cases[] = {
        {"length beyond record", longer, instStkDecodeT::BAD_LENGTH}, {"wrong tag", badTag, instStkDecodeT::BAD_TAG},
        {"901 bytes", over, instStkDecodeT::BAD_LENGTH},              {"host 33", badHost, instStkDecodeT::BAD_HOST},
        {"name unterminated", noName, instStkDecodeT::BAD_NAME},      {"empty middle block", empty, instStkDecodeT::BAD_LENGTH},
        {"short", std::vector<uint8_t>(good.begin(), good.begin() + 100), instStkDecodeT::SHORT},
    };
    stkTraceFlags_g |= STK_DEBUG_ERROR;
    const uint32_t errors = stkUtilCounterValueGet(STK_CNT_DEBUG_ERRORS);
    uint32_t number = 10;
    for (const auto &test : cases) {
        EXPECT_EQ(instStkBlockDecode(test.record, &decoded), test.result) << test.name;
        if (test.record.size() <= INST_STK_DATA_RECORD_MAX)
            AddRemote(1, number++, test.record);
    }
    EXPECT_EQ(stkUtilCounterValueGet(STK_CNT_DEBUG_ERRORS), errors + 6);
    // A good block sent under another host's name is refused too.
    AddRemote(2, number++, good);
    EXPECT_EQ(stkUtilCounterValueGet(STK_CNT_DEBUG_ERRORS), errors + 7);
    stkTraceFlags_g = 0;
    // None of them counts: host 1's real output is what the script holds.
    stkApiSetHostValid(2, 0);
    OwnOutput(text);
    EXPECT_EQ(Session(), "");
    Send(1, "set system location=y\r\n", 100);
    EXPECT_EQ(Session(), "1: set system location=y\r\n3: " + text);
}

TEST_F(instStkSyncTest, BlocksThisUnitDidNotAskForAreDroppedAndOtherUnitsRequestsAreOnlySent)
{
    // A peer's blocks for a request this unit never made print nothing.
    Send(1, "set system contact=lab\r\n", 1);
    Ticks(UTL_TIMER_TICK_100MS, INST_STK_RESPONSE_TICKS);
    EXPECT_EQ(Session(), "");
    // Run for host 1's request: the blocks go to host 1, nothing is kept here.
    originator_f = 1;
    OwnOutput(std::string(1000, 'a') + "\r\n");
    EXPECT_EQ(stkUtilCounterTypeValueGet(STK_SDR_TYPE_CONFIG_DATA, STK_TYPE_CNT_LOCAL), 2u);
    stkSdrT *last = stkApiSdrFind(STK_SDR_TYPE_CONFIG_DATA, REQUEST, 2, OWN_HOST);
    ASSERT_NE(last, nullptr);
    instStkBlockT block{};
    ASSERT_EQ(instStkBlockDecode({last->data, last->dataLength}, &block), instStkDecodeT::OK);
    EXPECT_EQ(block.originatorHost, 1u);
    EXPECT_EQ(block.blocksInOutput, 2u);
    EXPECT_EQ(block.dataLength, 102u);
    EXPECT_TRUE(instStkCreateConfigInProgress());
    Ticks(UTL_TIMER_TICK_100MS, INST_STK_RESPONSE_TICKS);
    EXPECT_EQ(Session(), "");
}
