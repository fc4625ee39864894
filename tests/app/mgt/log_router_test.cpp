// The router log protocol without an IP stack: the checksum and scrambler
// against vectors from log_router_vectors.py, the message block, the
// retries of the sending side, acknowledgements and their checks, queue-only
// definitions, and malformed datagrams fed from buffers of their exact size.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "ip.h"
#include "ip_capture.h"
#include "logint.h"
#include "sys.h"
#include "utldate.h"
#include "utlstr.h"
#include "utltimer.h"

namespace {

constexpr uint32_t UNIT = 0xC6120001;    // 198.18.0.1, this unit
constexpr uint32_t SERVER = 0xC6120002;  // 198.18.0.2, the peer
constexpr uint32_t STRANGER = 0xC6120009;
constexpr uint32_t DEFINITION = 3;

// A definition's store as the output definitions keep it: records by
// store sequence.
struct storedT {
    uint32_t sequence;
    logRecordT record;
};
std::map<uint32_t, std::vector<storedT>> stores_f;
uint32_t nextSequence_f = 1;

uint32_t storeAdd(uint32_t number, const logRecordT *record, uint32_t *sequence)
{
    *sequence = nextSequence_f++;
    stores_f[number].push_back({*sequence, *record});
    return 1;
}

uint32_t storeFind(uint32_t number, uint32_t sequence, logRecordT *record)
{
    for (const storedT &stored : stores_f[number]) {
        if (stored.sequence == sequence) {
            *record = stored.record;
            return 1;
        }
    }
    return 0;
}

uint32_t storeRemove(uint32_t number, uint32_t sequence)
{
    return std::erase_if(stores_f[number], [sequence](const storedT &s) { return s.sequence == sequence; }) > 0 ? 1
                                                                                                                : 0;
}

uint32_t storeCount(uint32_t number)
{
    return static_cast<uint32_t>(stores_f[number].size());
}

uint32_t storeSequenceAt(uint32_t number, uint32_t index, uint32_t *sequence)
{
    if (index >= stores_f[number].size())
        return 0;
    *sequence = stores_f[number][index].sequence;
    return 1;
}

constexpr logRouterStoreOpsT fakeStore{storeAdd, storeFind, storeRemove, storeCount, storeSequenceAt};

void ClockAt(uint32_t minutes)
{
    utlDateTimeT now{};
    now.hour = static_cast<uint8_t>(minutes / 60);
    now.minute = static_cast<uint8_t>(minutes % 60);
    now.day = 1;
    now.month = 1;
    now.year = 26;
    now.kind = UTL_DATE_TIME_KIND_DATE_TIME;
    rtcFixtureSet(&now, 0);
}

logRecordT Record(const char *text, uint16_t severity = 3)
{
    logRecordT record{};
    record.messageId = 77;
    record.severity = severity;
    record.date = logDatePack(17, 12, 26);
    record.timeOfDay = 3600;
    record.device = 4;
    record.type = 2;
    record.subtype = 2;
    record.line = 120;
    record.module = LOG_MODULE_LOG;
    std::strncpy(record.text, text, sizeof(record.text) - 1);
    return record;
}

// A NEW datagram around an unscrambled block, as a peer builds it.
std::vector<uint8_t> Frame(std::vector<uint8_t> block, uint32_t destination, const char *password)
{
    logRouterScramble(block, logRouterSeedGet());
    const uint32_t checksum = logRouterChecksum(block);
    std::vector<uint8_t> datagram(8 + block.size() + 4 + LOG_ROUTER_DIGEST_SIZE);
    std::memcpy(datagram.data(), "SRLP", 4);
    utlBytesPutU32(datagram.data() + 4, static_cast<uint32_t>(block.size()));
    std::copy(block.begin(), block.end(), datagram.begin() + 8);
    utlBytesPutU32(datagram.data() + 8 + block.size(), checksum);
    logRouterDigest(destination, checksum, password,
                    std::span<uint8_t, LOG_ROUTER_DIGEST_SIZE>(datagram.data() + 12 + block.size(),
                                                               LOG_ROUTER_DIGEST_SIZE));
    return datagram;
}

std::vector<uint8_t> RecordBlock(const logRecordT &record, uint32_t definition, uint32_t sequence)
{
    std::vector<uint8_t> block(400);
    block.resize(logRouterBlockEncodeRecord(&record, definition, sequence, block));
    return block;
}

std::vector<uint8_t> AckBlock(const logRouterAckBodyT &ack)
{
    std::vector<uint8_t> block(100);
    block.resize(logRouterBlockEncodeAck(&ack, block));
    return block;
}

// The UDP data of a sent datagram.
std::vector<uint8_t> DataOf(const ipUdpSentT &sent)
{
    return {sent.packet.begin() + IP_UDP_DATA_OFFSET, sent.packet.end()};
}

// What a sent NEW datagram carries, unscrambled and decoded.
struct decodedT {
    uint8_t kind = 0;
    logRecordT record{};
    logRouterAckBodyT ack{};
    uint32_t checksum = 0;
    std::array<uint8_t, LOG_ROUTER_DIGEST_SIZE> digest{};
};

decodedT Decode(const std::vector<uint8_t> &data)
{
    decodedT decoded;
    uint32_t length = 0;
    utlBytesGetU32(data.data() + 4, &length);
    EXPECT_EQ(data.size(), 8 + length + 4 + LOG_ROUTER_DIGEST_SIZE);
    std::vector<uint8_t> block(data.begin() + 8, data.begin() + 8 + length);
    utlBytesGetU32(data.data() + 8 + length, &decoded.checksum);
    EXPECT_EQ(logRouterChecksum(block), decoded.checksum);
    std::copy_n(data.begin() + 12 + length, LOG_ROUTER_DIGEST_SIZE, decoded.digest.begin());
    logRouterScramble(block, logRouterSeedGet());
    EXPECT_EQ(logRouterBlockDecode(block, &decoded.kind, &decoded.record, &decoded.ack), 1u);
    return decoded;
}

class LogRouter : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        stores_f.clear();
        nextSequence_f = 1;
        logRouterInit();
        logRouterStoreOpsSet(&fakeStore);
        logReceiveClear();
        logGlobal_g.logEnabled = 1;
        logGlobal_g.generationEnabled = 1;
        logGlobal_g.receptionEnabled = 1;
        ipEnabledSet(1);
        ipUdpSentTake();
        logRecordedTake();
        ClockAt(0);
    }
    void TearDown() override
    {
        for (uint32_t number = 1; number <= LOG_ROUTER_DEFINITION_MAX; ++number)
            logRouterRemove(number);
        logRouterStop();
        logRouterStoreOpsSet(nullptr);
        logReceiveClear();
        logGlobal_g.receptionEnabled = 0;
        ipEnabledSet(0);
        ipUdpSentTake();
        rtcFixtureSet(nullptr, 0);
    }

    static void Define(uint32_t number, const char *password = "", uint32_t queueOnly = 0, uint32_t messages = 20,
                       uint32_t maxQueueSeverity = 7)
    {
        logRouterDefT definition{};
        definition.server = SERVER;
        std::strncpy(definition.password, password, LOG_PASSWORD_SIZE - 1);
        definition.queueOnly = queueOnly;
        definition.messages = messages;
        definition.maxQueueSeverity = maxQueueSeverity;
        ASSERT_EQ(logRouterDefine(number, &definition), 1u);
    }

    static void Accept(uint32_t address, uint32_t protocols, const char *password = "")
    {
        logReceiveEntryT entry{address, address == 0 ? 0u : 0xFFFFFFFFu, protocols, 1, ""};
        std::strncpy(entry.password, password, LOG_PASSWORD_SIZE - 1);
        ASSERT_EQ(logReceiveAdd(&entry), 1u);
    }

    static uint32_t Output(uint32_t number, const logRecordT &record)
    {
        return logRouterOutput(number, &record);
    }

    // The datagram from SERVER to the unit's port as the IP receive path
    // hands it to UDP: the receiver's result, 0 when nothing took it.
    static uint32_t Deliver(const std::vector<uint8_t> &data, uint16_t port)
    {
        return ipUdpTestDeliver(data, SERVER, port, UNIT, port);
    }

    static uint32_t ReceiveNew(const std::vector<uint8_t> &datagram, uint32_t source = SERVER)
    {
        return logRouterReceiveNew(datagram.data(), static_cast<uint32_t>(datagram.size()), source, UNIT,
                                   LOG_ROUTER_NEW_PORT, LOG_ROUTER_NEW_PORT);
    }

    static uint32_t ReceiveOld(const std::vector<uint8_t> &datagram, uint32_t source = SERVER)
    {
        return logRouterReceiveOld(datagram.data(), static_cast<uint32_t>(datagram.size()), source, UNIT,
                                   LOG_ROUTER_OLD_PORT, LOG_ROUTER_OLD_PORT);
    }

    // Sends one record of DEFINITION and returns what went out.
    static decodedT SendOne(const logRecordT &record)
    {
        EXPECT_EQ(logRouterOutput(DEFINITION, &record), 1u);
        logRouterTransmit(0);
        const std::vector<ipUdpSentT> sent = ipUdpSentTake();
        EXPECT_EQ(sent.size(), 1u);
        return sent.empty() ? decodedT{} : Decode(DataOf(sent[0]));
    }
};

TEST(LogRouterCodec, ChecksumMatchesIndependentVectors)
{
    // Output of log_router_vectors.py.
    struct caseT {
        std::vector<uint8_t> block;
        uint32_t checksum;
    };
    std::vector<uint8_t> allBytes(256);
    for (uint32_t n = 0; n < allBytes.size(); ++n)
        allBytes[n] = static_cast<uint8_t>(n);
    const std::string text = "SRLP router log";
    const std::vector<caseT> cases = {
        {{}, 0x00000000},
        {{0x00}, 0x00000001},
        {{0x00, 0x01, 0x01}, 0x0000000a},
        {allBytes, 0x59fffe00},
        {std::vector<uint8_t>(300, 0xff), 0x001f4e02},
        {std::vector<uint8_t>(text.begin(), text.end()), 0x0051046a},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(logRouterChecksum(c.block), c.checksum) << c.block.size();

    std::vector<uint8_t> scrambled(text.begin(), text.end());
    logRouterScramble(scrambled, 0x5b);
    EXPECT_EQ(logRouterChecksum(scrambled), 0x005bbd36u);
}

TEST(LogRouterCodec, ScramblerFollowsItsKeyAndTwiceRestores)
{
    // Output of log_router_vectors.py: the key stream over zero bytes.
    struct caseT {
        uint8_t seed;
        std::array<uint8_t, 16> stream;
    };
    const caseT cases[] = {
        {0x00, {0x00, 0x01, 0x03, 0x07, 0x0f, 0x1f, 0x3f, 0x7f, 0xff, 0x00, 0x05, 0x13, 0x37, 0x8f, 0x60, 0x43}},
        {0x5b, {0x5b, 0xb7, 0x70, 0xe3, 0xcc, 0xa4, 0x60, 0xef, 0x3c, 0x35, 0xe5, 0xc2, 0x7a, 0xeb, 0xdc, 0xf4}},
        {0xff, {0xff, 0x00, 0x05, 0x13, 0x37, 0x8f, 0x60, 0x43, 0x8d, 0x2a, 0x77, 0x3b, 0x21, 0xb9, 0xa2, 0x2a}},
    };
    for (const caseT &c : cases) {
        std::array<uint8_t, 16> block{};
        logRouterScramble(block, c.seed);
        EXPECT_EQ(block, c.stream) << int(c.seed);
    }
    const std::vector<uint8_t> original = RecordBlock(Record("scramble me"), 1, 2);
    std::vector<uint8_t> block = original;
    logRouterScramble(block, 0x5b);
    EXPECT_NE(block, original);
    logRouterScramble(block, 0x5b);
    EXPECT_EQ(block, original);
}

TEST(LogRouterCodec, RecordBlockKeepsTheFieldsAndCutsTheSourceFile)
{
    logRecordT record = Record("link up");
    record.origin = 0x0A000005;
    // A 40-character path keeps its first 32 in the record and 31 on the wire.
    const std::string path = "abcdefghij0123456789abcdefghij0123456789";
    path.copy(record.sourceFile, LOG_RECORD_SOURCE_SIZE - 1);
    const std::vector<uint8_t> block = RecordBlock(record, 7, 4242);
    ASSERT_FALSE(block.empty());
    uint8_t kind = 0;
    logRecordT decoded{};
    logRouterAckBodyT ack{};
    ASSERT_EQ(logRouterBlockDecode(block, &kind, &decoded, &ack), 1u);
    EXPECT_EQ(kind, LOG_ROUTER_KIND_MESSAGE);
    EXPECT_STREQ(decoded.sourceFile, "abcdefghij0123456789abcdefghij0");
    EXPECT_STREQ(decoded.text, "link up");
    EXPECT_EQ(decoded.origin, record.origin);
    EXPECT_EQ(decoded.messageId, record.messageId);
    EXPECT_EQ(decoded.date, record.date);
    EXPECT_EQ(decoded.timeOfDay, record.timeOfDay);
    EXPECT_EQ(decoded.device, record.device);
    EXPECT_EQ(decoded.line, record.line);
    EXPECT_EQ(decoded.module, record.module);
    EXPECT_EQ(ack.definition, 7u);
    EXPECT_EQ(ack.sequence, 4242u);

    // Empty texts, origin 0 and line 0 are left out: the header and ten
    // numeric elements remain (five of 4 bytes, four of 2, the module's 1).
    logRecordT bare = Record("");
    bare.line = 0;
    EXPECT_EQ(RecordBlock(bare, 7, 1).size(), 3u + 5 * 6 + 4 * 4 + 3);
}

TEST_F(LogRouter, DatagramCarriesChecksumAndPasswordDigestFromPort5023)
{
    Define(DEFINITION, "secret");
    EXPECT_EQ(Output(DEFINITION, Record("first")), 1u);
    logRouterTransmit(0);
    const std::vector<ipUdpSentT> sent = ipUdpSentTake();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].destination, SERVER);
    EXPECT_EQ(sent[0].sourcePort, LOG_ROUTER_NEW_PORT);
    EXPECT_EQ(sent[0].destinationPort, LOG_ROUTER_NEW_PORT);
    EXPECT_EQ(sent[0].packet[IP_HEADER_SIZE + 6] | sent[0].packet[IP_HEADER_SIZE + 7], 0);  // no UDP checksum
    const std::vector<uint8_t> data = DataOf(sent[0]);
    EXPECT_EQ(std::string(data.begin(), data.begin() + 4), "SRLP");
    const decodedT decoded = Decode(data);
    EXPECT_STREQ(decoded.record.text, "first");
    std::array<uint8_t, LOG_ROUTER_DIGEST_SIZE> expected{};
    logRouterDigest(SERVER, decoded.checksum, "secret", expected);
    EXPECT_EQ(decoded.digest, expected);
    EXPECT_NE(expected, (std::array<uint8_t, LOG_ROUTER_DIGEST_SIZE>{}));

    // Without a password the digest is zero.
    Define(DEFINITION);
    EXPECT_EQ(SendOne(Record("second")).digest, (std::array<uint8_t, LOG_ROUTER_DIGEST_SIZE>{}));
}

TEST_F(LogRouter, RetriesAtMinutes0_1_5_21_85ThenGivesUp)
{
    Define(DEFINITION);
    ASSERT_EQ(Output(DEFINITION, Record("unanswered")), 1u);
    EXPECT_NE(logWork_g & LOG_WORK_ROUTER_TRANSMIT, 0u);
    struct stepT {
        uint32_t minute;
        size_t sent;
    };
    const stepT steps[] = {{0, 1}, {0, 0}, {1, 1}, {4, 0}, {5, 1}, {20, 0}, {21, 1}, {84, 0}, {85, 1}, {340, 0}};
    for (const stepT &step : steps) {
        ClockAt(step.minute);
        EXPECT_EQ(logRouterTransmit(0), 1u) << step.minute;
        EXPECT_EQ(ipUdpSentTake().size(), step.sent) << "minute " << step.minute;
    }
    EXPECT_EQ(logProtocolCounters_g.newTransmitted, 1u);
    EXPECT_EQ(logProtocolCounters_g.newRetransmitted, 4u);
    EXPECT_EQ(storeCount(DEFINITION), 1u);

    // 256 minutes after the fifth attempt the record is given up.
    ClockAt(341);
    EXPECT_EQ(logRouterTransmit(0), 0u);
    EXPECT_TRUE(ipUdpSentTake().empty());
    EXPECT_EQ(storeCount(DEFINITION), 0u);
    EXPECT_EQ(logProtocolCounters_g.newFailed, 1u);
    EXPECT_EQ(logRouterPendingCountGet(0), 0u);
    EXPECT_EQ(logWork_g & LOG_WORK_ROUTER_TRANSMIT, 0u);
}

TEST_F(LogRouter, AcknowledgementCountsOnlyFromTheServerWithItsDigest)
{
    struct caseT {
        const char *name;
        const char *password;      // the definition's
        uint32_t source;
        const char *ackPassword;   // what the acknowledgement is signed with
        uint16_t typeChange;
        uint32_t removed;
    };
    const caseT cases[] = {
        {"matching", "", SERVER, "", 0, 1},
        {"type differs", "", SERVER, "", 1, 0},
        {"from another host", "", STRANGER, "", 0, 0},
        {"password and its digest", "secret", SERVER, "secret", 0, 1},
        {"password and a zero digest", "secret", SERVER, "", 0, 0},
        {"password and another one's digest", "secret", SERVER, "guess", 0, 0},
    };
    for (const caseT &c : cases) {
        Define(DEFINITION, c.password);
        const decodedT sent = SendOne(Record(c.name));
        logRouterAckBodyT ack = {sent.record.messageId, sent.record.timeOfDay, sent.record.type, sent.record.subtype,
                                 sent.ack.definition, sent.ack.sequence};
        ack.type = static_cast<uint16_t>(ack.type + c.typeChange);
        const uint32_t rejectedBefore = logProtocolCounters_g.newAcksRejected;
        EXPECT_EQ(ReceiveNew(Frame(AckBlock(ack), UNIT, c.ackPassword), c.source), c.removed) << c.name;
        EXPECT_EQ(logRouterPendingCountGet(DEFINITION), 1 - c.removed) << c.name;
        EXPECT_EQ(storeCount(DEFINITION), 1 - c.removed) << c.name;
        EXPECT_EQ(logProtocolCounters_g.newAcksRejected, rejectedBefore + 1 - c.removed) << c.name;
        logRouterRemove(DEFINITION);
        stores_f.clear();
    }
}

TEST_F(LogRouter, ReceivedRecordIsAcknowledgedAndAPasswordNeedsItsDigest)
{
    Accept(SERVER, LOG_PROTOCOL_NEW, "secret");
    logRecordT record = Record("from the peer");
    record.messageId = 500;
    const std::vector<uint8_t> block = RecordBlock(record, 9, 31);

    EXPECT_EQ(ReceiveNew(Frame(block, UNIT, "")), 0u);  // zero digest
    EXPECT_EQ(logProtocolCounters_g.newRejected, 1u);
    EXPECT_EQ(ReceiveNew(Frame(block, UNIT, "secret"), STRANGER), 0u);  // no entry for the host
    EXPECT_EQ(logProtocolCounters_g.newRejected, 2u);
    EXPECT_EQ(logRouterAckCountGet(), 0u);

    EXPECT_EQ(ReceiveNew(Frame(block, UNIT, "secret")), 1u);
    EXPECT_EQ(logProtocolCounters_g.newReceived, 1u);
    ASSERT_EQ(logRouterAckCountGet(), 1u);
    EXPECT_NE(logWork_g & LOG_WORK_ROUTER_ACK, 0u);
    EXPECT_EQ(logRouterAckSend(), 0u);
    EXPECT_EQ(logWork_g & LOG_WORK_ROUTER_ACK, 0u);
    const std::vector<ipUdpSentT> sent = ipUdpSentTake();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].destination, SERVER);
    const decodedT ack = Decode(DataOf(sent[0]));
    EXPECT_EQ(ack.kind, LOG_ROUTER_KIND_ACK);
    EXPECT_EQ(ack.ack.messageId, 500u);
    EXPECT_EQ(ack.ack.timeOfDay, record.timeOfDay);
    EXPECT_EQ(ack.ack.type, record.type);
    EXPECT_EQ(ack.ack.subtype, record.subtype);
    EXPECT_EQ(ack.ack.definition, 9u);
    EXPECT_EQ(ack.ack.sequence, 31u);
    // Signed with the entry's password for the peer to check.
    std::array<uint8_t, LOG_ROUTER_DIGEST_SIZE> expected{};
    logRouterDigest(SERVER, ack.checksum, "secret", expected);
    EXPECT_EQ(ack.digest, expected);
    EXPECT_EQ(logProtocolCounters_g.newAcksSent, 1u);
}

TEST_F(LogRouter, QueueOnlyWaitsForItsBatchThenSendsFivePerPass)
{
    Define(DEFINITION, "", 1, 10, 3);
    for (uint32_t n = 1; n <= 9; ++n)
        ASSERT_EQ(Output(DEFINITION, Record("held", 2)), 1u);
    EXPECT_EQ(logWork_g & LOG_WORK_ROUTER_TRANSMIT, 0u);
    logRouterTransmit(0);
    EXPECT_TRUE(ipUdpSentTake().empty());

    ASSERT_EQ(Output(DEFINITION, Record("tenth", 2)), 1u);
    EXPECT_NE(logWork_g & LOG_WORK_ROUTER_TRANSMIT, 0u);
    logRouterTransmit(0);
    EXPECT_EQ(ipUdpSentTake().size(), 5u);
    logRouterTransmit(0);
    EXPECT_EQ(ipUdpSentTake().size(), 5u);
    logRouterTransmit(0);
    EXPECT_TRUE(ipUdpSentTake().empty());

    // Above the maximum queue severity a record goes at once.
    Define(4, "", 1, 10, 3);
    ASSERT_EQ(Output(4, Record("urgent", 5)), 1u);
    logRouterTransmit(0);
    const std::vector<ipUdpSentT> sent = ipUdpSentTake();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_STREQ(Decode(DataOf(sent[0])).record.text, "urgent");
}

TEST_F(LogRouter, RebuildFindsTheStoredRecordsAgain)
{
    Define(DEFINITION);
    ASSERT_EQ(Output(DEFINITION, Record("one")), 1u);
    ASSERT_EQ(Output(DEFINITION, Record("two")), 1u);
    logRouterPendingClear();
    logRouterRebuild();
    EXPECT_EQ(logRouterPendingCountGet(DEFINITION), 2u);
    logRouterPendingViewT view{};
    ASSERT_EQ(logRouterPendingAt(1, &view), 1u);
    EXPECT_EQ(view.definition, DEFINITION);
    EXPECT_EQ(view.attempts, 0u);
    EXPECT_NE(logWork_g & LOG_WORK_ROUTER_TRANSMIT, 0u);
}

TEST_F(LogRouter, OldMessageIsLoggedAndAcknowledged)
{
    Accept(0, LOG_PROTOCOL_OLD);
    const std::string text = "HOST12345 A7 router1: port 3 up\r\n";
    std::vector<uint8_t> datagram = {0x05, 0x67, 0x06, 0x11, 1, 1, 0, static_cast<uint8_t>(text.size())};
    datagram.insert(datagram.end(), text.begin(), text.end());
    ASSERT_EQ(ReceiveOld(datagram), 1u);
    const std::vector<logRecordedT> records = logRecordedTake();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text, "port 3 up");
    EXPECT_EQ(records[0].origin, SERVER);
    EXPECT_EQ(logProtocolCounters_g.oldReceived, 1u);

    EXPECT_EQ(logRouterAckSend(), 0u);
    const std::vector<ipUdpSentT> sent = ipUdpSentTake();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].sourcePort, LOG_ROUTER_OLD_PORT);
    EXPECT_EQ(sent[0].destinationPort, LOG_ROUTER_OLD_PORT);
    const std::vector<uint8_t> ack = DataOf(sent[0]);
    const std::string ackText = "LCREC A7\r\n";
    std::vector<uint8_t> expected = {0x05, 0x67, 0x06, 0x11, 1, 1, 0, static_cast<uint8_t>(ackText.size())};
    expected.insert(expected.end(), ackText.begin(), ackText.end());
    EXPECT_EQ(ack, expected);
    EXPECT_EQ(logProtocolCounters_g.oldAcksSent, 1u);

    // A host the table does not let in for OLD.
    logReceiveClear();
    Accept(0, LOG_PROTOCOL_NEW);
    EXPECT_EQ(ReceiveOld(datagram), 0u);
    EXPECT_EQ(logProtocolCounters_g.oldRejected, 1u);
}

TEST_F(LogRouter, MalformedDatagramsAreDroppedWithoutOverRead)
{
    Accept(0, LOG_PROTOCOL_ALL);
    Define(DEFINITION);
    const std::vector<uint8_t> good = Frame(RecordBlock(Record("good"), 1, 1), UNIT, "");
    ASSERT_EQ(ReceiveNew(good), 1u);
    logRouterAckClear();

    auto withLength = [&good](uint32_t length) {
        std::vector<uint8_t> datagram = good;
        utlBytesPutU32(datagram.data() + 4, length);
        return datagram;
    };
    std::vector<uint8_t> badChecksum = good;
    badChecksum[good.size() - LOG_ROUTER_DIGEST_SIZE - 1] ^= 0x01;
    std::vector<uint8_t> unknownTag = RecordBlock(Record("x"), 1, 1);
    unknownTag.insert(unknownTag.end(), {16, 1, 0});
    std::vector<uint8_t> ackTagInRecord = RecordBlock(Record("x"), 1, 1);
    ackTagInRecord.insert(ackTagInRecord.end(), {240, 4, 0, 0, 0, 1});
    std::vector<uint8_t> textTooLong = {0, 1, 1, 12, 152};
    textTooLong.insert(textTooLong.end(), 152, 'a');
    const std::vector<uint8_t> numberTooLong = {0, 1, 1, 1, 5, 0, 0, 0, 0, 1};
    const std::vector<uint8_t> elementPastEnd = {0, 1, 1, 12, 10, 'a', 'b'};
    const std::vector<uint8_t> halfElement = {0, 1, 1, 12};
    const std::vector<uint8_t> badVersion = {0, 2, 1};
    const std::vector<uint8_t> badKind = {0, 1, 3};

    struct caseT {
        const char *name;
        std::vector<uint8_t> datagram;
    };
    const std::vector<caseT> newCases = {
        {"empty", {}},
        {"short", std::vector<uint8_t>(good.begin(), good.begin() + 27)},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 8)},
        {"L past the end", withLength(static_cast<uint32_t>(good.size()))},
        {"L huge", withLength(0xFFFFFFF0)},
        {"bad letters", [&good] { auto d = good; d[0] = 'X'; return d; }()},
        {"bad checksum", badChecksum},
        {"unknown tag", Frame(unknownTag, UNIT, "")},
        {"acknowledgement tag in a record", Frame(ackTagInRecord, UNIT, "")},
        {"text length over its table", Frame(textTooLong, UNIT, "")},
        {"number length over its table", Frame(numberTooLong, UNIT, "")},
        {"element past the block", Frame(elementPastEnd, UNIT, "")},
        {"half an element header", Frame(halfElement, UNIT, "")},
        {"bad version", Frame(badVersion, UNIT, "")},
        {"bad kind", Frame(badKind, UNIT, "")},
        {"empty block", Frame({}, UNIT, "")},
    };
    for (const caseT &c : newCases) {
        const uint32_t before = logProtocolCounters_g.newDropped;
        EXPECT_EQ(ReceiveNew(c.datagram), 0u) << c.name;
        EXPECT_EQ(logProtocolCounters_g.newDropped, before + 1) << c.name;
    }
    EXPECT_EQ(logProtocolCounters_g.newReceived, 1u);
    EXPECT_EQ(logRouterAckCountGet(), 0u);

    auto old = [](uint16_t textLength, const std::string &text) {
        std::vector<uint8_t> datagram = {0x05, 0x67, 0x06, 0x11, 1, 1, static_cast<uint8_t>(textLength >> 8),
                                         static_cast<uint8_t>(textLength)};
        datagram.insert(datagram.end(), text.begin(), text.end());
        return datagram;
    };
    std::vector<caseT> oldCases = {
        {"text length past the datagram", old(40, "HOST12345 A7 x: y")},
        {"no sequence digits", old(17, "HOST12345 ZZ x: y")},
        {"bad header", [&old] { auto d = old(17, "HOST12345 A7 x: y"); d[4] = 2; return d; }()},
        {"seven bytes", std::vector<uint8_t>{0x05, 0x67, 0x06, 0x11, 1, 1, 0}},
    };
    for (uint32_t size = 12; size <= 18; ++size) {
        const std::string text = std::string("HOST12345 A7").substr(0, size - 8);
        oldCases.push_back({"12 to 18 bytes", old(static_cast<uint16_t>(text.size()), text)});
    }
    for (const caseT &c : oldCases) {
        const uint32_t before = logProtocolCounters_g.oldDropped;
        EXPECT_EQ(ReceiveOld(c.datagram), 0u) << c.name << " " << c.datagram.size();
        EXPECT_EQ(logProtocolCounters_g.oldDropped, before + 1) << c.name;
    }

    // A syslog priority that runs on is no priority: the text is kept whole.
    const std::string runOn = "<9999999>x";
    const std::vector<uint8_t> syslog(runOn.begin(), runOn.end());
    EXPECT_EQ(logSyslogReceive(syslog.data(), static_cast<uint32_t>(syslog.size()), SERVER, UNIT, 514,
                               LOG_SYSLOG_PORT),
              1u);
    EXPECT_EQ(logRouterAckCountGet(), 0u);
    const std::vector<logRecordedT> records = logRecordedTake();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text, runOn);
    EXPECT_EQ(records[0].severity, 0u);
}

TEST_F(LogRouter, PortsRegisterAndCloseAndTheIpModuleGatesSending)
{
    const uint32_t before = ipUdpRegistrationCountGet();
    ASSERT_EQ(logRouterOpen(), 1u);
    ASSERT_EQ(logSyslogOpen(), 1u);
    EXPECT_EQ(ipUdpRegistrationCountGet(), before + 3);
    // A datagram to a registered port reaches its receive routine.
    Accept(0, LOG_PROTOCOL_ALL);
    const std::vector<uint8_t> datagram = Frame(RecordBlock(Record("delivered"), 1, 1), UNIT, "");
    EXPECT_EQ(Deliver(datagram, LOG_ROUTER_NEW_PORT), 1u);
    EXPECT_EQ(logRouterClose(), 1u);
    EXPECT_EQ(logSyslogClose(), 1u);
    EXPECT_EQ(ipUdpRegistrationCountGet(), before);
    EXPECT_EQ(Deliver(datagram, LOG_ROUTER_NEW_PORT), 0u);

    // Without the IP module nothing is sent and the entry waits.
    ipEnabledSet(0);
    Define(DEFINITION);
    ASSERT_EQ(Output(DEFINITION, Record("waits")), 1u);
    logRouterTransmit(0);
    EXPECT_TRUE(ipUdpSentTake().empty());
    logRouterPendingViewT view{};
    ASSERT_EQ(logRouterPendingAt(0, &view), 1u);
    EXPECT_EQ(view.attempts, 0u);
}

// Seconds of the one-second tick queue, every expiry delivered.
void SecondsPass(uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        sysTimerFlagsSet(UTL_TIMER_FLAG_TICK_1S);
        utlTimerProcess();
        for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
            utlTimerProcess();
    }
}

TEST_F(LogRouter, MinuteTimerAsksForAPassUntilTheLogIsDisabled)
{
    logWork_g = logWork_g & ~LOG_WORK_ROUTER_TRANSMIT;
    SecondsPass(59);
    EXPECT_EQ(logWork_g & LOG_WORK_ROUTER_TRANSMIT, 0u);
    SecondsPass(1);
    EXPECT_NE(logWork_g & LOG_WORK_ROUTER_TRANSMIT, 0u);

    // It re-arms itself: a minute later it asks again.
    logWork_g = logWork_g & ~LOG_WORK_ROUTER_TRANSMIT;
    SecondsPass(60);
    EXPECT_NE(logWork_g & LOG_WORK_ROUTER_TRANSMIT, 0u);

    // A firing while the log is disabled ends it.
    logGlobal_g.logEnabled = 0;
    logWork_g = logWork_g & ~LOG_WORK_ROUTER_TRANSMIT;
    SecondsPass(60);
    logGlobal_g.logEnabled = 1;
    SecondsPass(120);
    EXPECT_EQ(logWork_g & LOG_WORK_ROUTER_TRANSMIT, 0u);
}

TEST(LogRouterSeed, SettingComesFromTheEnvironment)
{
    setenv(LOG_ROUTER_SEED_VARIABLE, "0x21", 1);
    logRouterSeedLoad();
    EXPECT_EQ(logRouterSeedGet(), 0x21);
    setenv(LOG_ROUTER_SEED_VARIABLE, "300", 1);
    logRouterSeedLoad();
    EXPECT_EQ(logRouterSeedGet(), LOG_ROUTER_SEED_DEFAULT);
    unsetenv(LOG_ROUTER_SEED_VARIABLE);
    logRouterSeedLoad();
    EXPECT_EQ(logRouterSeedGet(), LOG_ROUTER_SEED_DEFAULT);
}

TEST(LogIpLeast, RegistrationsAreBoundedAndSharedPerPort)
{
    auto receive = [](const uint8_t *, uint32_t, uint32_t, void *) -> uint32_t { return 1; };
    const uint32_t before = ipUdpRegistrationCountGet();
    ipUdpPortT *first = ipUdpOpen(receive, 0, 40000, "TEST");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ipUdpOpen(receive, 0, 40000, "TEST"), first);
    std::vector<ipUdpPortT *> taken{first};
    for (uint16_t port = 40001; ipUdpRegistrationCountGet() < IP_UDP_REGISTRATION_MAX; ++port)
        taken.push_back(ipUdpOpen(receive, 0, port, "TEST"));
    EXPECT_EQ(ipUdpOpen(receive, 0, 50000, "TEST"), nullptr);
    for (ipUdpPortT *registration : taken)
        EXPECT_EQ(ipUdpClose(registration), 1u);
    EXPECT_EQ(ipUdpClose(first), 0u);
    EXPECT_EQ(ipUdpRegistrationCountGet(), before);
    EXPECT_EQ(ipAddressIsLocalInterface(UNIT), 0u);
    EXPECT_EQ(ipIsEnabled(), 0u);
}

}  // namespace
