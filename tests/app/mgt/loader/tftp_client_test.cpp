// The TFTP client against a hand-played server: datagrams handed to the
// UDP receive path, the client's packets read from IP output's capture, and
// the one-second tick stepped by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app_utilities_ready.h"
#include "ip.h"
#include "ip_capture.h"
#include "tftp.h"
#include "tftpint.h"

namespace {

constexpr uint32_t SERVER = 0xC6120002;  // 198.18.0.2
constexpr uint32_t OTHER = 0xC6120003;
constexpr uint32_t UNIT = 0xC6120001;
constexpr uint16_t SERVER_TID = 3001;

using bytesT = std::vector<uint8_t>;

struct eventT {
    uint32_t index;
    uint32_t kind;
    uint32_t failure;
    uint32_t code;
    std::string text;
    bytesT data;
    uint32_t last;
};

// What the user does when called.
struct userT {
    bool continueAtOnce = false;     // tftpReceiveContinue from within the data callback
    std::vector<bytesT> blocks;      // a write's blocks, handed out in turn; then done
    size_t next = 0;
    std::vector<eventT> events;
};
userT user_f;

void callback_f(uint32_t index, const tftpEventT *event)
{
    eventT seen{index, event->kind, 0, 0, {}, {}, 0};
    if (event->kind == TFTP_EVENT_DATA) {
        seen.data.assign(event->data, event->data + event->dataLength);
        seen.last = event->lastBlock;
    } else if (event->kind == TFTP_EVENT_FAILURE) {
        seen.failure = event->failure;
        seen.code = event->errorCode;
        if (event->errorText != nullptr)
            seen.text = event->errorText;
    }
    user_f.events.push_back(seen);
    if (event->kind == TFTP_EVENT_DATA && user_f.continueAtOnce)
        tftpReceiveContinue(index);
    if (event->kind == TFTP_EVENT_DATA_REQUEST) {
        if (user_f.next == user_f.blocks.size()) {
            *event->writeDone = 1;
            return;
        }
        const bytesT &block = user_f.blocks[user_f.next++];
        std::memcpy(event->writeData, block.data(), block.size());
        *event->writeLength = static_cast<uint32_t>(block.size());
        tftpSendData(index);
    }
}

bytesT Packet(uint16_t op, uint16_t word, const bytesT &rest = {})
{
    bytesT out{static_cast<uint8_t>(op >> 8), static_cast<uint8_t>(op), static_cast<uint8_t>(word >> 8),
               static_cast<uint8_t>(word)};
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}
bytesT Data(uint16_t block, size_t length, uint8_t fill = 0x5A) { return Packet(3, block, bytesT(length, fill)); }
bytesT Ack(uint16_t block) { return Packet(4, block); }
bytesT Error(uint16_t code, const std::string &text)
{
    bytesT rest(text.begin(), text.end());
    rest.push_back(0);
    return Packet(5, code, rest);
}

struct sentT {
    uint32_t destination;
    uint16_t sourcePort;
    uint16_t destinationPort;
    bytesT payload;
};

class TftpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        appTestUtilitiesReady();
        tftpInit();
        user_f = userT{};
        ipUdpSentTake();
    }
    void TearDown() override
    {
        tftpInit();
        EXPECT_EQ(tftpSessionCountGet(), 0u);
    }

    int32_t Start(uint32_t direction, const char *name = "q201.pkg", uint32_t mode = TFTP_MODE_OCTET)
    {
        tftpStartParamsT params{};
        params.serverAddress = SERVER;
        params.direction = direction;
        params.fileName = name;
        params.mode = mode;
        params.callback = callback_f;
        const int32_t index = tftpStart(&params);
        if (index >= 0) {
            const std::vector<sentT> sent = Sent();
            EXPECT_EQ(sent.size(), 1u);
            if (!sent.empty()) {
                localPort_ = sent[0].sourcePort;
                request_ = sent[0];
            }
        }
        return index;
    }
    std::vector<sentT> Sent()
    {
        std::vector<sentT> out;
        for (ipUdpSentT &each : ipUdpSentTake())
            out.push_back({each.destination, each.sourcePort, each.destinationPort,
                           bytesT(each.packet.begin() + IP_UDP_DATA_OFFSET, each.packet.end())});
        return out;
    }
    uint32_t Deliver(const bytesT &payload, uint16_t from = SERVER_TID, uint32_t source = SERVER)
    {
        return ipUdpTestDeliver(payload, source, from, UNIT, localPort_);
    }
    // The one packet the client sent since the last look, to the server's
    // transfer id.
    bytesT OnePacket(uint16_t to = SERVER_TID)
    {
        const std::vector<sentT> sent = Sent();
        EXPECT_EQ(sent.size(), 1u);
        if (sent.empty())
            return {};
        EXPECT_EQ(sent[0].destination, SERVER);
        EXPECT_EQ(sent[0].destinationPort, to);
        EXPECT_EQ(sent[0].sourcePort, localPort_);
        return sent[0].payload;
    }
    void Ticks(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
            tftpSecondTick();
    }

    uint16_t localPort_ = 0;
    sentT request_{};
};

TEST_F(TftpClientTest, RequestsNameTheFileAndModeFromAnUpperPort)
{
    ASSERT_EQ(Start(TFTP_DIRECTION_READ, "dir/q201.pkg"), 0);
    const std::string rrq("\0\1dir/q201.pkg\0octet\0", 21);
    EXPECT_EQ(request_.payload, bytesT(rrq.begin(), rrq.end()));
    EXPECT_EQ(request_.destinationPort, TFTP_SERVER_PORT);
    EXPECT_GE(localPort_, 0x8000);
    ASSERT_EQ(Start(TFTP_DIRECTION_WRITE, "up.cfg", TFTP_MODE_NETASCII), 1);
    const std::string wrq("\0\2up.cfg\0netascii\0", 18);
    EXPECT_EQ(request_.payload, bytesT(wrq.begin(), wrq.end()));
}

TEST_F(TftpClientTest, RefusedStartsSendNothing)
{
    const std::string longest(TFTP_FILE_NAME_MAX, 'a');
    const std::string tooLong(TFTP_FILE_NAME_MAX + 1, 'a');
    struct caseT {
        const char *what;
        uint32_t direction;
        uint32_t mode;
        const char *name;
        uint8_t ipv6;
        uint32_t server = SERVER;
    } cases[] = {
        {"direction 2", 2, TFTP_MODE_OCTET, "f", 0},
        {"mode 2", TFTP_DIRECTION_READ, 2, "f", 0},
        {"empty name", TFTP_DIRECTION_READ, TFTP_MODE_OCTET, "", 0},
        {"no name", TFTP_DIRECTION_READ, TFTP_MODE_OCTET, nullptr, 0},
        {"257 characters", TFTP_DIRECTION_READ, TFTP_MODE_OCTET, tooLong.c_str(), 0},
        {"IPv6 server", TFTP_DIRECTION_READ, TFTP_MODE_OCTET, "f", 1},
        {"no server", TFTP_DIRECTION_READ, TFTP_MODE_OCTET, "f", 0, 0},
        {"a group", TFTP_DIRECTION_WRITE, TFTP_MODE_OCTET, "f", 0, 0xE0000001},
        {"the broadcast", TFTP_DIRECTION_READ, TFTP_MODE_OCTET, "f", 0, 0xFFFFFFFF},
    };
    for (const caseT &each : cases) {
        tftpStartParamsT params{};
        params.serverAddress = each.server;
        params.ipv6 = each.ipv6;
        params.direction = each.direction;
        params.mode = each.mode;
        params.fileName = each.name;
        params.callback = callback_f;
        EXPECT_EQ(tftpStart(&params), -1) << each.what;
    }
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(tftpSessionCountGet(), 0u);
    EXPECT_EQ(Start(TFTP_DIRECTION_READ, longest.c_str()), 0);
}

TEST_F(TftpClientTest, FileOfOneFullBlockEndsWithAnEmptyLastBlock)
{
    ASSERT_EQ(Start(TFTP_DIRECTION_READ), 0);
    EXPECT_EQ(Deliver(Data(1, 512)), 1u);
    ASSERT_EQ(user_f.events.size(), 1u);
    EXPECT_EQ(user_f.events[0].kind, TFTP_EVENT_DATA);
    EXPECT_EQ(user_f.events[0].data.size(), 512u);
    EXPECT_EQ(user_f.events[0].last, 0u);
    EXPECT_TRUE(Sent().empty()) << "no ACK while the user holds the block";
    EXPECT_EQ(tftpReceiveContinue(0), TFTP_RESULT_OK);
    EXPECT_EQ(OnePacket(), Ack(1));
    EXPECT_EQ(Deliver(Data(2, 0)), 1u);
    ASSERT_EQ(user_f.events.size(), 2u);
    EXPECT_TRUE(user_f.events[1].data.empty());
    EXPECT_EQ(user_f.events[1].last, 1u);
    EXPECT_EQ(tftpReceiveContinue(0), TFTP_RESULT_LAST);
    EXPECT_EQ(OnePacket(), Ack(2));
    EXPECT_EQ(tftpSessionCountGet(), 0u);
    EXPECT_EQ(tftpReceiveContinue(0), TFTP_RESULT_NO_SESSION);
}

TEST_F(TftpClientTest, FirstReplyFixesTheServersPort)
{
    user_f.continueAtOnce = true;
    ASSERT_EQ(Start(TFTP_DIRECTION_READ), 0);
    // Another address, bytes too short to be a reply, and replies the read
    // does not take do not fix it.
    EXPECT_EQ(Deliver(Data(1, 512), 4000, OTHER), 0u);
    EXPECT_EQ(Deliver(bytesT{0, 3, 0}, 4000), 0u);
    EXPECT_EQ(Deliver(Ack(0), 4000), 0u);
    EXPECT_EQ(Deliver(Data(2, 512), 4000), 0u);
    EXPECT_TRUE(user_f.events.empty());
    EXPECT_EQ(Deliver(Data(1, 512)), 1u);
    EXPECT_EQ(OnePacket(SERVER_TID), Ack(1));
    // Another port of the server is not its transfer id any more.
    EXPECT_EQ(Deliver(Data(2, 100), SERVER_TID + 1), 0u);
    EXPECT_EQ(Deliver(Data(2, 100), TFTP_SERVER_PORT), 0u);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(user_f.events.size(), 1u);
    EXPECT_EQ(Deliver(Data(2, 100)), 1u);
    EXPECT_EQ(OnePacket(SERVER_TID), Ack(2));
    ASSERT_EQ(user_f.events.size(), 2u);
    EXPECT_EQ(user_f.events[1].last, 1u);
    EXPECT_EQ(tftpSessionCountGet(), 0u);
}

TEST_F(TftpClientTest, RepeatedHeldAndStrayBlocksAreNotHandedOver)
{
    ASSERT_EQ(Start(TFTP_DIRECTION_READ), 0);
    EXPECT_EQ(Deliver(Data(1, 512, 1)), 1u);
    // While the user holds block 1 nothing else is taken or answered.
    EXPECT_EQ(Deliver(Data(2, 512, 2)), 0u);
    EXPECT_EQ(Deliver(Data(1, 512, 1)), 0u);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(tftpReceiveContinue(0), TFTP_RESULT_OK);
    EXPECT_EQ(tftpReceiveContinue(0), TFTP_RESULT_OK) << "no block held: nothing happens";
    EXPECT_EQ(OnePacket(), Ack(1));
    // The server missed our ACK: it is sent again, the block not handed over again.
    EXPECT_EQ(Deliver(Data(1, 512, 1)), 1u);
    EXPECT_EQ(OnePacket(), Ack(1));
    // Out of order, too long, another opcode: ignored without an answer.
    EXPECT_EQ(Deliver(Data(3, 512)), 0u);
    EXPECT_EQ(Deliver(Data(2, 513)), 0u);
    EXPECT_EQ(Deliver(Ack(2)), 0u);
    EXPECT_EQ(Deliver(Packet(9, 2)), 0u);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(user_f.events.size(), 1u);
    EXPECT_EQ(Deliver(Data(2, 7, 2)), 1u);
    ASSERT_EQ(user_f.events.size(), 2u);
    EXPECT_EQ(user_f.events[1].data, bytesT(7, 2));
}

TEST_F(TftpClientTest, NoAnswerToTheRequestTimesOutOnce)
{
    ASSERT_EQ(Start(TFTP_DIRECTION_READ), 0);
    Ticks(TFTP_TIMEOUT_SECONDS - 1);
    EXPECT_TRUE(user_f.events.empty());
    Ticks(1);
    ASSERT_EQ(user_f.events.size(), 1u);
    EXPECT_EQ(user_f.events[0].kind, TFTP_EVENT_FAILURE);
    EXPECT_EQ(user_f.events[0].failure, TFTP_FAILURE_TIMEOUT);
    Ticks(3 * TFTP_TIMEOUT_SECONDS);
    EXPECT_EQ(user_f.events.size(), 1u);
    EXPECT_TRUE(Sent().empty()) << "the request is not repeated";
    EXPECT_EQ(tftpSessionCountGet(), 0u);
}

TEST_F(TftpClientTest, LostBlocksRepeatTheLastAckThreeTimesThenTimeOut)
{
    user_f.continueAtOnce = true;
    ASSERT_EQ(Start(TFTP_DIRECTION_READ), 0);
    EXPECT_EQ(Deliver(Data(1, 512)), 1u);
    EXPECT_EQ(OnePacket(), Ack(1));
    for (int repeat = 0; repeat < 3; ++repeat) {
        Ticks(TFTP_TIMEOUT_SECONDS);
        EXPECT_EQ(OnePacket(), Ack(1)) << repeat;
    }
    EXPECT_EQ(user_f.events.size(), 1u);
    Ticks(TFTP_TIMEOUT_SECONDS);
    EXPECT_TRUE(Sent().empty());
    ASSERT_EQ(user_f.events.size(), 2u);
    EXPECT_EQ(user_f.events[1].failure, TFTP_FAILURE_TIMEOUT);
    EXPECT_EQ(tftpSessionCountGet(), 0u);
}

TEST_F(TftpClientTest, ServerErrorsReachTheUser)
{
    struct caseT {
        uint32_t direction;
        bytesT packet;
        uint32_t code;
        std::string text;
    } cases[] = {
        {TFTP_DIRECTION_READ, Error(1, "File not found"), 1, "File not found"},
        {TFTP_DIRECTION_WRITE, Error(6, "File already exists"), 6, "File already exists (file creation failed)"},
        // The text ends where the datagram ends when the server left off its NUL.
        {TFTP_DIRECTION_READ, Packet(5, 2, {'N', 'o'}), 2, "No"},
    };
    for (const caseT &each : cases) {
        user_f.events.clear();
        ASSERT_EQ(Start(each.direction), 0);
        EXPECT_EQ(Deliver(Packet(5, 1)), 0u) << "an ERROR without text is too short";
        EXPECT_EQ(Deliver(each.packet), 1u);
        ASSERT_EQ(user_f.events.size(), 1u) << each.text;
        EXPECT_EQ(user_f.events[0].failure, TFTP_FAILURE_ERROR);
        EXPECT_EQ(user_f.events[0].code, each.code);
        EXPECT_EQ(user_f.events[0].text, each.text);
        EXPECT_EQ(tftpSessionCountGet(), 0u);
        EXPECT_TRUE(Sent().empty());
    }
}

TEST_F(TftpClientTest, WriteSendsEachBlockOnItsAckAndEndsWhenDone)
{
    user_f.blocks = {bytesT(512, 1), bytesT(512, 2), bytesT{}};
    ASSERT_EQ(Start(TFTP_DIRECTION_WRITE), 0);
    // Neither DATA nor another block's ACK is a write's first reply.
    EXPECT_EQ(Deliver(Data(1, 512), 4000), 0u);
    EXPECT_EQ(Deliver(Ack(1), 4000), 0u);
    EXPECT_EQ(Deliver(Ack(0)), 1u);
    EXPECT_EQ(OnePacket(), Data(1, 512, 1));
    // A duplicate ACK does not ask the user again.
    EXPECT_EQ(Deliver(Ack(0)), 0u);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(user_f.events.size(), 1u);
    EXPECT_EQ(Deliver(Ack(1)), 1u);
    EXPECT_EQ(OnePacket(), Data(2, 512, 2));
    EXPECT_EQ(Deliver(Ack(1)), 0u);
    EXPECT_EQ(Deliver(Ack(2)), 1u);
    EXPECT_EQ(OnePacket(), Data(3, 0));
    EXPECT_EQ(Deliver(Ack(3)), 1u);
    EXPECT_TRUE(Sent().empty());
    ASSERT_EQ(user_f.events.size(), 4u);
    for (const eventT &each : user_f.events)
        EXPECT_EQ(each.kind, TFTP_EVENT_DATA_REQUEST);
    EXPECT_EQ(tftpSessionCountGet(), 0u);
}

TEST_F(TftpClientTest, WriteRepeatsItsLastBlockOnTimeOutsButNotItsRequest)
{
    user_f.blocks = {bytesT(100, 7)};
    ASSERT_EQ(Start(TFTP_DIRECTION_WRITE), 0);
    EXPECT_EQ(Deliver(Ack(0)), 1u);
    EXPECT_EQ(OnePacket(), Data(1, 100, 7));
    for (int repeat = 0; repeat < 3; ++repeat) {
        Ticks(TFTP_TIMEOUT_SECONDS);
        EXPECT_EQ(OnePacket(), Data(1, 100, 7)) << repeat;
    }
    Ticks(TFTP_TIMEOUT_SECONDS);
    EXPECT_TRUE(Sent().empty());
    ASSERT_EQ(user_f.events.size(), 2u);
    EXPECT_EQ(user_f.events[1].failure, TFTP_FAILURE_TIMEOUT);

    user_f = userT{};
    ASSERT_EQ(Start(TFTP_DIRECTION_WRITE), 0);
    Ticks(TFTP_TIMEOUT_SECONDS);
    EXPECT_TRUE(Sent().empty());
    ASSERT_EQ(user_f.events.size(), 1u);
    EXPECT_EQ(user_f.events[0].failure, TFTP_FAILURE_TIMEOUT);
}

TEST_F(TftpClientTest, BlockLongerThan512IsRefusedNotCut)
{
    user_f.blocks = {bytesT(513, 1)};
    ASSERT_EQ(Start(TFTP_DIRECTION_WRITE), 0);
    EXPECT_EQ(Deliver(Ack(0)), 1u);
    EXPECT_EQ(OnePacket(), Error(4, "Illegal TFTP operation"));
    ASSERT_EQ(user_f.events.size(), 2u);
    EXPECT_EQ(user_f.events[1].failure, TFTP_FAILURE_ERROR);
    EXPECT_EQ(user_f.events[1].code, 4u);
    EXPECT_EQ(tftpSessionCountGet(), 0u);
}

TEST_F(TftpClientTest, FourSessionsAtMostAndAbortFreesOne)
{
    std::vector<uint16_t> ports;
    for (int32_t i = 0; i < 4; ++i) {
        ASSERT_EQ(Start(TFTP_DIRECTION_READ), i);
        ports.push_back(localPort_);
    }
    tftpStartParamsT params{};
    params.serverAddress = SERVER;
    params.fileName = "f";
    params.mode = TFTP_MODE_OCTET;
    params.callback = callback_f;
    EXPECT_EQ(tftpStart(&params), -1);
    EXPECT_TRUE(Sent().empty());
    tftpAbort(2);
    const std::vector<sentT> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].sourcePort, ports[2]);
    EXPECT_EQ(sent[0].destinationPort, TFTP_SERVER_PORT);
    EXPECT_EQ(sent[0].payload, Error(0, "User process aborted"));
    EXPECT_TRUE(user_f.events.empty()) << "abort calls no one back";
    EXPECT_EQ(tftpSendData(2), TFTP_RESULT_NO_SESSION);
    tftpAbort(2);
    EXPECT_TRUE(Sent().empty());
    ASSERT_EQ(Start(TFTP_DIRECTION_READ), 2);
    ports[2] = localPort_;
    // Four sessions, four local ports, even when started within one millisecond.
    std::sort(ports.begin(), ports.end());
    EXPECT_EQ(std::unique(ports.begin(), ports.end()), ports.end());
}

TEST_F(TftpClientTest, BlockNumberBoundEndsAtOnce)
{
    user_f.continueAtOnce = true;
    for (const size_t lastLength : {size_t{511}, size_t{512}}) {
        user_f.events.clear();
        ASSERT_EQ(Start(TFTP_DIRECTION_READ), 0);
        for (uint32_t block = 1; block < 0xFFFF; ++block) {
            ASSERT_EQ(Deliver(Data(static_cast<uint16_t>(block), 512)), 1u) << block;
            ipUdpSentTake();
        }
        EXPECT_EQ(user_f.events.size(), 0xFFFEu);
        user_f.events.clear();
        EXPECT_EQ(Deliver(Data(0xFFFF, lastLength)), 1u);
        ASSERT_EQ(user_f.events.size(), 1u);
        if (lastLength < 512) {
            // 65535 blocks less one byte is the largest file there is.
            EXPECT_EQ(user_f.events[0].kind, TFTP_EVENT_DATA);
            EXPECT_EQ(user_f.events[0].last, 1u);
            EXPECT_EQ(OnePacket(), Ack(0xFFFF));
        } else {
            EXPECT_EQ(user_f.events[0].kind, TFTP_EVENT_FAILURE);
            EXPECT_EQ(user_f.events[0].failure, TFTP_FAILURE_ERROR);
            EXPECT_EQ(user_f.events[0].code, 0u);
            EXPECT_EQ(user_f.events[0].text, TFTP_TEXT_TOO_LARGE);
            EXPECT_EQ(OnePacket(), Error(0, TFTP_TEXT_TOO_LARGE));
        }
        EXPECT_EQ(tftpSessionCountGet(), 0u);
    }
}

// The texts the client sends with its own failures: the protocol's for 0
// to 7, else "Error" and the code in two lower-case hexadecimal digits.
TEST(TftpErrorTextTest, OwnCodesAboveSevenAreNamedInHex)
{
    char buffer[16];
    EXPECT_STREQ(tftpErrorText(0, buffer), "Not defined");
    EXPECT_STREQ(tftpErrorText(7, buffer), "No such user");
    EXPECT_STREQ(tftpErrorText(TFTP_ERROR_LOCAL_REBIND, buffer), "Error 08");
    EXPECT_STREQ(tftpErrorText(0x1F, buffer), "Error 1f");
}

}  // namespace
