// The stacked command engine on one unit (host 1) of a stack whose other
// units are scripted: their "Command" and "CommandResp" records are built
// as the database holds them and handed to the record callbacks, and the
// engine's timers are driven tick by tick.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmd.h"
#include "curstkint.h"
#include "log.h"
#include "mono.h"
#include "stkint.h"
#include "sys.h"
#include "sysmod.h"
#include "tty.h"
#include "utlprint.h"
#include "utltimerint.h"
#include "vlan.h"

namespace {

constexpr uint32_t OWN_HOST = 1;
constexpr uint32_t VID = 4000;
constexpr uint32_t SESSION = 17;
constexpr uint32_t DEBUG_OUT = STK_DEBUG_HANDLE_DEFAULT;

void Drop(const stkInterfaceT *, const uint8_t *, uint32_t, const uint8_t *, uint32_t) {}

class CurStkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(monoAppBufferPoolCreate(monoAppBufferPoolSizeGet()));
        sysUtilitiesInitialise();
        logModuleInit();
        utlPrintCaptureSet(true);
    }
    void SetUp() override
    {
        ttyReset();
        stkMainInitialise();
        stkTranTestTransmitSet(Drop);
        sysHostIdSet(OWN_HOST);
        stkMain_g.interface = stkMainInterfaceNew(vlanInterfaceId(VID));
        ASSERT_TRUE(stkMainEnable(0));
        stkTraceFlags_g = STK_DEBUG_EXTENDED | STK_DEBUG_ERROR;
        std::strcpy(stkDebug_g.filters[0], "curstk");
        // The operator's telnet session: a manager at the command line.
        ASSERT_EQ(ttySessionAllocate(SESSION), SESSION);
        ttySecureSet(SESSION, 0);
        ttyPrivilegeSet(SESSION, 1);
        Take(SESSION);
        Take(DEBUG_OUT);
    }
    void TearDown() override
    {
        if (stkMain_g.enabled != 0)
            stkMainDisable(0);
        stkMainDeleteInterface(0, vlanInterfaceId(VID));
        stkTranTestTransmitSet(nullptr);
        sysHostIdSet(0);
    }

    static std::string Take(uint32_t handle) { return utlPrintCaptureTake(handle); }
    // A line typed on the session; its output is delivered as CLI_Shell
    // delivers it after each command.
    static void Type(const std::string &line)
    {
        cmdLineRun(line.c_str(), line.size(), static_cast<uint16_t>(SESSION), 2, false);
        utlPrintFlush();
    }
    static void Ticks(uint32_t count)
    {
        for (uint32_t tick = 0; tick < count; ++tick) {
            utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_100MS]);
            for (int pass = 0; pass < 100; ++pass) {
                utlTimerProcess();
                if ((sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) == 0)
                    break;
            }
        }
    }

    // A record of another unit as the database holds it.
    struct heldT {
        std::vector<uint8_t> data;
        stkSdrT record{};
    };
    static heldT Held(uint32_t type, uint32_t host, std::vector<uint8_t> data, uint32_t id0, uint32_t id1)
    {
        heldT held{std::move(data), {}};
        held.record.magic = STK_MAGIC_SDR;
        held.record.header.type = static_cast<uint8_t>(type);
        held.record.header.host = host;
        held.record.header.id0 = id0;
        held.record.header.id1 = id1;
        held.record.header.length = static_cast<uint16_t>(STK_SDR_HEADER_SIZE + held.data.size());
        held.record.dataLength = static_cast<uint32_t>(held.data.size());
        held.record.data = held.data.data();
        return held;
    }
    static std::vector<uint8_t> Encode(const cmdStkDataT &data)
    {
        std::vector<uint8_t> bytes(CMD_STK_DATA_MAX);
        bytes.resize(cmdStkDataEncode(data, bytes.data()));
        return bytes;
    }
    // A response block of `host` for request `id` (to this unit).
    static heldT Response(uint32_t host, uint32_t id, uint32_t block, const std::string &text)
    {
        cmdStkDataT data{};
        data.length = static_cast<uint32_t>(text.size());
        data.host = host;
        data.requestId = id;
        data.block = block;
        data.targetHost = OWN_HOST;
        data.tty = SESSION;
        data.tag = CMD_STK_TAG;
        std::memcpy(data.text, text.data(), text.size());
        return Held(STK_SDR_TYPE_COMMAND_RESP, host, Encode(data), id, block);
    }
    // A request of `host` from its TTY `tty`, with the user's rights.
    static heldT Request(uint32_t host, uint32_t counter, const std::string &line, uint16_t manager = 1,
                         uint32_t tty = SESSION)
    {
        cmdStkDataT data{};
        const std::string text = line + "\r";
        data.length = static_cast<uint32_t>(text.size() + 1);
        data.host = host;
        data.requestId = host << CMD_STK_HOST_SHIFT | counter;
        data.targetHost = host;
        data.tty = static_cast<uint8_t>(tty);
        data.kind = TTY_KIND_NETWORK;
        data.manager = manager;
        data.tag = CMD_STK_TAG;
        std::memcpy(data.text, text.c_str(), text.size() + 1);
        return Held(STK_SDR_TYPE_COMMAND, host, Encode(data), data.requestId, 0);
    }
    static void Arrive(heldT &held)
    {
        const stkSdrTypeT *type = stkApiSdrTypeGet(held.record.header.type);
        ASSERT_NE(type, nullptr);
        type->remoteAdd(&held.record);
    }
    static void Acknowledged(heldT &held) { stkApiSdrTypeGet(held.record.header.type)->acknowledged(&held.record); }
    // The response blocks this unit added for a request, by block number.
    static std::vector<cmdStkDataT> OwnResponses(uint32_t id)
    {
        std::vector<cmdStkDataT> blocks;
        for (uint32_t block = 0; block < 16; ++block) {
            const stkSdrT *record = stkApiSdrFind(STK_SDR_TYPE_COMMAND_RESP, id, block, OWN_HOST);
            if (record == nullptr)
                break;
            cmdStkDataT data{};
            EXPECT_TRUE(cmdStkDataDecode(record->data, record->dataLength, false, &data));
            blocks.push_back(data);
        }
        return blocks;
    }
    // The id of the next request this unit sends.
    static uint32_t NextId() { return OWN_HOST << CMD_STK_HOST_SHIFT | (cmdStk_g.counter + 1); }
};

TEST_F(CurStkTest, OneUnitRunsItsOwnRequestOnItsRemoteDeviceAndRefusesLongLines)
{
    const uint32_t id = NextId();
    EXPECT_EQ(id & CMD_STK_COUNTER_MAX, 2u) << "the first request after start-up uses counter 2";
    Type("show system");
    const std::string answer = Take(SESSION);
    EXPECT_EQ(answer.rfind("\r\nStack Host 1:\r\n", 0), 0u) << answer;
    EXPECT_NE(answer.find("SysContact"), std::string::npos) << answer;
    EXPECT_EQ(answer.find("ENDOFOUTPUT"), std::string::npos) << answer;
    EXPECT_NE(stkApiSdrFind(STK_SDR_TYPE_COMMAND, id, 0, OWN_HOST), nullptr);
    EXPECT_NE(Take(DEBUG_OUT).find("creating TTY instance:273"), std::string::npos);
    EXPECT_EQ(cmdStk_g.current.tag, 0u) << "the end marker ended the request";
    EXPECT_EQ(cmdStkTxdRequestFind(id), nullptr) << "all answers in: the request is finished";

    Type("show system");
    EXPECT_NE(Take(DEBUG_OUT).find("TTY instance:273 exists, updating it"), std::string::npos);
    EXPECT_NE(Take(SESSION).find("Stack Host 1:"), std::string::npos);

    // A line that does not fit a request is refused whole; one that just
    // fits is sent.
    const std::string prefix = "set system contact=";
    const uint32_t before = cmdStk_g.counter;
    Type(prefix + std::string(CMD_STK_LINE_LIMIT + 1 - prefix.size(), 'a'));
    EXPECT_NE(Take(SESSION).find("at most 1022 characters"), std::string::npos);
    EXPECT_EQ(cmdStk_g.counter, before);
    const uint32_t fits = NextId();
    Type(prefix + std::string(CMD_STK_LINE_LIMIT - prefix.size(), 'a'));
    const stkSdrT *record = stkApiSdrFind(STK_SDR_TYPE_COMMAND, fits, 0, OWN_HOST);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->dataLength, CMD_STK_DATA_MAX);
}

TEST_F(CurStkTest, AnswersAreGatheredMergedAndPrintedInBlockOrder)
{
    for (const uint32_t host : {2u, 3u, 4u, 5u, 6u})
        stkApiSetHostValid(host, 1);
    const uint32_t id = NextId();
    Type("show system");
    std::string own;
    for (const cmdStkDataT &block : OwnResponses(id))
        own.append(block.text, block.length);
    ASSERT_NE(own.find("ENDOFOUTPUT"), std::string::npos);
    EXPECT_EQ(Take(SESSION), "") << "waiting for the other hosts";

    // Hosts 2, 3 and 5 answer as this unit did (in blocks of their own
    // sizes the text would differ: they send the same blocks); host 4's
    // answer is empty; host 6 sends 2,500 bytes in three blocks, out of order.
    const std::vector<cmdStkDataT> blocks = OwnResponses(id);
    for (const uint32_t host : {2u, 3u, 5u}) {
        for (const cmdStkDataT &block : blocks) {
            heldT held = Response(host, id, block.block, std::string(block.text, block.length));
            Arrive(held);
        }
    }
    heldT empty = Response(4, id, 0, "ENDOFOUTPUT");
    Arrive(empty);
    const std::string big = std::string(1024, 'x') + std::string(1024, 'y') + std::string(441, 'z');
    heldT last = Response(6, id, 2, big.substr(2048) + "ENDOFOUTPUT");
    heldT first = Response(6, id, 0, big.substr(0, 1024));
    heldT second = Response(6, id, 1, big.substr(1024, 1024));
    Arrive(last);
    Arrive(first);
    EXPECT_EQ(Take(SESSION), "") << "block 1 of host 6 is missing";
    Arrive(second);
    const std::string printed = Take(SESSION);
    const std::string text = own.substr(0, own.find("ENDOFOUTPUT"));
    EXPECT_EQ(printed, "\r\nStack Host 1-3,5:\r\n" + text + "\r\nStack Host 6:\r\n" + big) << printed.size();
    EXPECT_EQ(cmdStkTxdRequestFind(id), nullptr);
}

TEST_F(CurStkTest, ALateAnswerPrintsAtOnceUnderItsOwnHeader)
{
    stkApiSetHostValid(2, 1);
    const uint32_t id = NextId();
    Type("show system");
    Ticks(CMD_STK_RESPONSE_TICKS - 1);
    EXPECT_EQ(Take(SESSION), "");
    Ticks(1);
    EXPECT_EQ(Take(SESSION).rfind("\r\nStack Host 1:\r\n", 0), 0u) << "the timer printed what had come";
    EXPECT_NE(Take(DEBUG_OUT).find("host [2] did not respond in time"), std::string::npos);
    heldT late = Response(2, id, 0, "late answer\r\nENDOFOUTPUT");
    Arrive(late);
    EXPECT_EQ(Take(SESSION), "\r\nStack Host 2:\r\nlate answer\r\n\r\n");
    // A delayed response (no request) prints the same way; one for another
    // unit does not print here.
    heldT delayed = Response(3, 0, 4, "delayed");
    Arrive(delayed);
    EXPECT_EQ(Take(SESSION), "\r\nStack Host 3:\r\ndelayed\r\n");
    heldT other = Response(3, 0, 5, "not for us");
    cmdStkDataT data{};
    ASSERT_TRUE(cmdStkDataDecode(other.record.data, other.record.dataLength, false, &data));
    data.targetHost = 2;
    other = Held(STK_SDR_TYPE_COMMAND_RESP, 3, Encode(data), 0, 5);
    Arrive(other);
    EXPECT_EQ(Take(SESSION), "");
}

TEST_F(CurStkTest, RequestsOfOtherUnitsRunOneAtATimeAndAnswerInBlocks)
{
    // Requests whose output has not been flushed stay current: the first
    // runs, the others wait in order of host, then request id.
    heldT a = Request(3, 1, "xyzzy");
    heldT b = Request(2, 9, "xyzzy");
    heldT c = Request(2, 8, "xyzzy");
    Arrive(a);
    Arrive(b);
    Arrive(c);
    Arrive(c);
    EXPECT_EQ(cmdStk_g.current.requestId, a.record.header.id0);
    ASSERT_EQ(cmdStk_g.queued, 2u);
    EXPECT_EQ(cmdStk_g.queue[0].requestId, c.record.header.id0);

    // Output of one delivery: blocks of 1024, 1024 and 452 bytes.
    const std::string output(2500, 'o');
    ASSERT_TRUE(cmdStkSendResponse(0x311, output.data(), static_cast<uint32_t>(output.size())));
    const std::vector<cmdStkDataT> blocks = OwnResponses(a.record.header.id0);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].length, 1024u);
    EXPECT_EQ(blocks[1].length, 1024u);
    EXPECT_EQ(blocks[2].length, 452u);
    EXPECT_EQ(blocks[2].targetHost, 3u);
    EXPECT_EQ(cmdStk_g.queued, 2u) << "a re-flooded record is not queued twice";

    // The execution timer ends a request that never ends its output.
    Ticks(CMD_STK_EXECUTION_TICKS);
    EXPECT_EQ(cmdStk_g.current.requestId, c.record.header.id0);
    Ticks(CMD_STK_EXECUTION_TICKS);
    EXPECT_EQ(cmdStk_g.current.requestId, b.record.header.id0);
    Ticks(CMD_STK_EXECUTION_TICKS);
    EXPECT_EQ(cmdStk_g.current.tag, 0u);
    // What the commands print now goes out as delayed responses.
    utlPrintFlush();
    EXPECT_NE(stkApiSdrFind(STK_SDR_TYPE_COMMAND_RESP, 0, 0, OWN_HOST), nullptr);
    EXPECT_NE(Take(DEBUG_OUT).find("creating TTY instance:785"), std::string::npos);
}

TEST_F(CurStkTest, RestartAndEnableStpWaitForTheAcknowledgement)
{
    struct caseT {
        const char *line;
        bool gated;
    };
    const auto runs = [](const std::string &debug) {
        size_t count = 0;
        for (size_t at = debug.find("executing cmd ["); at != std::string::npos; at = debug.find("executing cmd [", at + 1))
            ++count;
        return count;
    };
    uint32_t counter = 1;
    std::string debug;
    for (const caseT &c : {caseT{"show restart", true}, caseT{"ENAble STP=default", true},
                           caseT{"show stp", false}, caseT{"set system contact=x", false}}) {
        heldT request = Request(2, counter++, c.line);
        const uint32_t id = request.record.header.id0;
        Arrive(request);
        utlPrintFlush();
        EXPECT_EQ(OwnResponses(id).empty(), c.gated) << c.line;
        Acknowledged(request);
        utlPrintFlush();
        EXPECT_FALSE(OwnResponses(id).empty()) << c.line;
        EXPECT_EQ(cmdStk_g.current.tag, 0u) << c.line;
        // The acknowledgement timing out as well, or the record flooded
        // again: the line does not run a second time.
        stkApiSdrTypeGet(STK_SDR_TYPE_COMMAND)->ackTimeout(&request.record);
        Arrive(request);
        utlPrintFlush();
        const std::string shown = Take(DEBUG_OUT);
        EXPECT_EQ(runs(shown), 1u) << c.line;
        debug += shown;
    }
    EXPECT_NE(debug.find("waiting for ACK"), std::string::npos);
    EXPECT_NE(debug.find("already processed off ADD"), std::string::npos);
}

TEST_F(CurStkTest, PeersGetTheRightsTheirRecordCarriesAndMalformedRecordsAreRefused)
{
    // Privilege comes from the record's manager flag, never from the engine.
    const auto run = [](heldT request) {
        Arrive(request);
        utlPrintFlush();
        std::string text;
        for (const cmdStkDataT &block : OwnResponses(request.record.header.id0))
            text.append(block.text, block.length);
        return text;
    };
    const std::string refused = run(Request(2, 1, "set system contact=peer", 0));
    EXPECT_NE(refused.find("requires a higher privilege"), std::string::npos) << refused;
    EXPECT_EQ(run(Request(2, 2, "set system contact=peer", 1)).find("higher privilege"), std::string::npos);

    // Host 32's remote devices lie above the TTY numbers.
    EXPECT_NE(run(Request(32, 1, "show system")).find("SysContact"), std::string::npos);
    EXPECT_NE(Take(DEBUG_OUT).find("creating TTY instance:8209"), std::string::npos);
    EXPECT_TRUE(ttySessionExists(0x2011));
    // A TTY that originates no line is no remote device.
    EXPECT_EQ(run(Request(32, 2, "show system", 1, 0)), "");
    EXPECT_FALSE(ttySessionExists(TTY_NONE));

    // Malformed records: a text longer than a block, a request without its
    // CR and NUL, a host that speaks for another, a wrong tag.
    stkApiSetHostValid(2, 1);
    const uint32_t id = NextId();
    Type("show system");
    Take(SESSION);
    heldT tooLong = Response(2, id, 0, std::string(1024, 'l'));
    tooLong.data[3] = 1;  // length 1025
    tooLong.data[2] = 4;
    tooLong.data.resize(CMD_STK_DATA_MAX);
    tooLong.record.data = tooLong.data.data();
    tooLong.record.dataLength = CMD_STK_DATA_MAX;
    heldT beyond = Response(2, id, 0, "short");
    beyond.record.dataLength -= 1;  // the text length runs past the record
    heldT notHis = Response(2, id, 0, "ENDOFOUTPUT");
    notHis.record.header.host = 3;
    heldT badTag = Response(2, id, 0, "ENDOFOUTPUT");
    badTag.data[52] = 0;
    for (heldT *held : {&tooLong, &beyond, &notHis, &badTag}) {
        EXPECT_FALSE(cmdStkProcessResponse(&held->record));
        EXPECT_EQ(Take(SESSION), "");
    }
    heldT unended = Request(2, 7, "show system");
    unended.data[CMD_STK_HEADER_SIZE + unended.data.size() - CMD_STK_HEADER_SIZE - 2] = 'x';
    Arrive(unended);
    heldT forged = Request(2, 8, "show system");
    forged.record.header.host = 4;
    Arrive(forged);
    utlPrintFlush();
    EXPECT_TRUE(OwnResponses(unended.record.header.id0).empty());
    EXPECT_TRUE(OwnResponses(forged.record.header.id0).empty());
    EXPECT_NE(Take(DEBUG_OUT).find("magic number is invalid"), std::string::npos);
}

TEST_F(CurStkTest, SecretsAreMaskedInTracesAndDisplaysButTheRecordCarriesTheLine)
{
    const uint32_t id = NextId();
    Type("set system contact=a password=Secret77");
    const std::string debug = Take(DEBUG_OUT);
    EXPECT_EQ(debug.find("Secret77"), std::string::npos) << debug;
    EXPECT_NE(debug.find("password=********"), std::string::npos) << debug;
    stkSdrT *record = stkApiSdrFind(STK_SDR_TYPE_COMMAND, id, 0, OWN_HOST);
    ASSERT_NE(record, nullptr);
    cmdStkDataT data{};
    ASSERT_TRUE(cmdStkDataDecode(record->data, record->dataLength, true, &data));
    EXPECT_STREQ(data.text, "set system contact=a password=Secret77\r");
    cmdStkSdrShow(record, DEBUG_OUT);
    const std::string shown = Take(DEBUG_OUT);
    EXPECT_NE(shown.find("set system contact=a password=********"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Secret77"), std::string::npos);
}

}  // namespace
