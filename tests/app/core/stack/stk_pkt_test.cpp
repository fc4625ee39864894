// Stacking packets at the transport's receive entry: the malformed-packet
// table, authentication, Hello checks, acknowledgements, DD negotiation and
// updates answered with the stored record.
#include <cstring>

#include "log.h"
#include "stk_unit.h"
#include "sysmod.h"
#include "utlprint.h"

namespace {

constexpr uint32_t PEER = 7;

// An SU of one record image, with the record's own Fletcher checksum.
std::vector<uint8_t> SuBody(const stkSdrHeaderT &header, const std::vector<uint8_t> &data, bool checksum = true)
{
    std::vector<uint8_t> image(STK_SDR_HEADER_SIZE + data.size());
    stkSdrHeaderT h = header;
    h.length = static_cast<uint16_t>(image.size());
    stkSdrHeaderEncode(h, image.data());
    std::memcpy(image.data() + STK_SDR_HEADER_SIZE, data.data(), data.size());
    if (checksum)
        stkUtilFletcherChecksum(image.data() + 2, static_cast<uint32_t>(image.size() - 2), 19);
    std::vector<uint8_t> body = stkUnitTest::Be32(1);
    body.insert(body.end(), image.begin(), image.end());
    return body;
}

}  // namespace

TEST_F(stkUnitTest, MalformedPacketsAreDroppedAndCountedWithoutHarm)
{
    Enable();
    FullAdjacency(PEER);
    stkTraceFlags_g = STK_DEBUG_ERROR;
    const stkSdrHeaderT record{0, 0, TEST_TYPE, 1, 1, PEER, STK_SDR_SEQUENCE_FIRST, 0, 0};
    struct caseT {
        const char *what;
        std::vector<uint8_t> packet;
        bool dropped;
    };
    std::vector<caseT> cases;
    for (uint32_t length = 24; length < 40; ++length)
        cases.push_back({"short Hello", Packet(STK_PKT_HELLO, PEER, std::vector<uint8_t>(length - 24, 0)), true});
    {
        std::vector<uint8_t> su = Packet(STK_PKT_SU, PEER, SuBody(record, std::vector<uint8_t>(4, 1)));
        Put16(su, 28 + 22, 23);
        cases.push_back({"record length below 24", Packet(STK_PKT_SU, PEER, {su.begin() + 24, su.end()}), true});
        Put16(su, 28 + 22, 29);
        cases.push_back({"record past the end", Packet(STK_PKT_SU, PEER, {su.begin() + 24, su.end()}), true});
    }
    cases.push_back({"data above the type's maximum",
                     Packet(STK_PKT_SU, PEER, SuBody(record, std::vector<uint8_t>(TEST_TYPE_MAX + 1, 1))), true});
    cases.push_back({"record checksum", Packet(STK_PKT_SU, PEER, SuBody(record, {1, 2, 3}, false)), true});
    for (uint32_t sender : {0u, 33u, 0xFFFFFFFFu})
        cases.push_back({"sender host id", Packet(STK_PKT_HELLO, sender, HelloBody(1, 0, 0, {OWN_HOST})), true});
    {
        std::vector<uint8_t> hello = Packet(STK_PKT_HELLO, PEER, HelloBody(1, 0, 0, {OWN_HOST}));
        hello[0] = 5;
        cases.push_back({"version 5", hello, true});
    }
    cases.push_back({"another stack id", Packet(STK_PKT_HELLO, PEER, HelloBody(1, 0, 0, {OWN_HOST}), 2), true});
    cases.push_back({"dead interval one second longer",
                     Packet(STK_PKT_HELLO, PEER, HelloBody(1, 0, 0, {OWN_HOST}, STK_DEAD_INTERVAL + 1)), true});
    {
        std::vector<uint8_t> hello = Packet(STK_PKT_HELLO, PEER, HelloBody(1, 0, 0, {OWN_HOST}));
        hello.resize(hello.size() - 4);
        cases.push_back({"declared length beyond the bytes received", hello, true});
        cases.push_back({"unknown type", Packet(9, PEER, std::vector<uint8_t>(16, 0)), true});
        cases.push_back({"SACK of a partial header", Packet(STK_PKT_SACK, PEER, std::vector<uint8_t>(23, 0)), true});
    }
    std::vector<uint8_t> padded = Be32(0);
    padded.resize(1492 - 24, 0);
    cases.push_back({"1492 bytes", Packet(STK_PKT_SU, PEER, padded), false});
    padded.push_back(0);
    cases.push_back({"1493 bytes", Packet(STK_PKT_SU, PEER, padded), true});

    for (const caseT &c : cases) {
        const uint32_t before = Discards();
        Inject(c.packet);
        EXPECT_EQ(Discards() - before, c.dropped ? 1u : 0u) << c.what;
        EXPECT_EQ(stkApiSdrFind(TEST_TYPE, 1, 1, PEER), nullptr) << c.what;
        ASSERT_NE(Neighbour(PEER), nullptr) << c.what;
        EXPECT_EQ(Neighbour(PEER)->state, STK_NBR_FULL) << c.what;
    }
    EXPECT_EQ(stkMain_g.interface->neighbours.size(), 1u);
    const std::string errors = utlPrintCaptureTake(STK_DEBUG_HANDLE_DEFAULT);
    EXPECT_NE(errors.find("bad header timing"), std::string::npos);
    EXPECT_NE(errors.find("over long packet"), std::string::npos);
}

TEST_F(stkUnitTest, Md5RefusesAnyChangedByteAndSimpleComparesAllEightBytes)
{
    Enable(STK_AUTH_MD5, "secret");
    const std::vector<uint8_t> hello = Packet(STK_PKT_HELLO, PEER, HelloBody(1, 0, 0, {}));
    for (size_t at = 0; at < hello.size(); ++at) {
        std::vector<uint8_t> changed = hello;
        changed[at] ^= 0x40;
        const uint32_t before = Discards();
        Inject(changed);
        EXPECT_EQ(Discards() - before, 1u) << "byte " << at;
    }
    EXPECT_EQ(Neighbour(PEER), nullptr);
    Inject(hello);
    EXPECT_NE(Neighbour(PEER), nullptr);
    // Another type, or another password, is refused.
    stkMain_g.authType = STK_AUTH_NONE;
    const std::vector<uint8_t> none = Packet(STK_PKT_HELLO, 8, HelloBody(1, 0, 0, {}));
    stkMain_g.authType = STK_AUTH_MD5;
    std::strcpy(reinterpret_cast<char *>(stkMain_g.password), "secreT");
    const std::vector<uint8_t> other = Packet(STK_PKT_HELLO, 9, HelloBody(1, 0, 0, {}));
    std::strcpy(reinterpret_cast<char *>(stkMain_g.password), "secret");
    const uint32_t before = Discards();
    Inject(none, 8);
    Inject(other, 9);
    EXPECT_EQ(Discards() - before, 2u);
    EXPECT_EQ(Neighbour(8), nullptr);
    EXPECT_EQ(Neighbour(9), nullptr);

    // Plain text: ours is "abcdef"; one that only begins with it, and one
    // that is a prefix of it, are refused.
    stkMain_g.authType = STK_AUTH_SIMPLE;
    const auto packetWith = [this](const char *password, uint32_t sender) {
        std::memset(stkMain_g.password, 0, sizeof stkMain_g.password);
        std::strcpy(reinterpret_cast<char *>(stkMain_g.password), password);
        return Packet(STK_PKT_HELLO, sender, HelloBody(1, 0, 0, {}));
    };
    const std::vector<uint8_t> longer = packetWith("abcdefg", 10);
    const std::vector<uint8_t> shorter = packetWith("abcde", 11);
    const std::vector<uint8_t> right = packetWith("abcdef", 12);
    Inject(longer, 10);
    Inject(shorter, 11);
    Inject(right, 12);
    EXPECT_EQ(Neighbour(10), nullptr);
    EXPECT_EQ(Neighbour(11), nullptr);
    EXPECT_NE(Neighbour(12), nullptr);
}

TEST_F(stkUnitTest, SentPacketsCarryChecksumAuthenticationAndPriority)
{
    Enable(STK_AUTH_MD5, "secret");
    const std::vector<stkSentT> hellos = SentOfType(STK_PKT_HELLO);
    ASSERT_FALSE(hellos.empty());
    const stkSentT &hello = hellos.front();
    EXPECT_EQ(hello.bytes.size(), 40u);
    EXPECT_EQ(hello.bytes[0], 4u);
    EXPECT_EQ(Get16(hello.bytes, 2), 40u);
    EXPECT_EQ(Get32(hello.bytes, 4), OWN_HOST);
    EXPECT_EQ(Get16(hello.bytes, 14), STK_AUTH_MD5);
    EXPECT_EQ(hello.priority, STK_TRAN_PRIORITY_HELLO);
    const uint8_t broadcast[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(hello.dst, broadcast, 6), 0);
    // What a unit sends, another unit with the same password accepts: the
    // packet comes back as if from host 7.
    std::vector<uint8_t> echo = hello.bytes;
    Put32(echo, 4, PEER);
    EXPECT_EQ(Discards(), 0u);
    Inject(echo);
    EXPECT_EQ(Discards(), 1u) << "the digest covers the sender";
}

TEST_F(stkUnitTest, AUsedHostIdIsAnnouncedOnceHoweverManyHellosArrive)
{
    Enable();
    logRecordedTake();
    for (int hello = 0; hello < 5; ++hello)
        Inject(Packet(STK_PKT_HELLO, OWN_HOST, HelloBody(1, 0, 0, {})), OWN_HOST);
    uint32_t announced = 0;
    for (const logRecordedT &record : logRecordedTake())
        announced += record.text.find("Stacking host attempted to join stack with used host id:3") != std::string::npos;
    EXPECT_EQ(announced, 1u);
    EXPECT_EQ(Neighbour(OWN_HOST), nullptr);
    EXPECT_EQ(Discards(), 5u);
}

TEST_F(stkUnitTest, AdjacencyAcknowledgementsAndUpdatesWithAScriptedNeighbour)
{
    Enable();
    FullAdjacency(PEER);
    EXPECT_EQ(stkMain_g.interface->dm, OWN_HOST);
    EXPECT_EQ(stkMain_g.interface->bdm, PEER);
    EXPECT_EQ(stkMain_g.interface->state, STK_IF_DM);

    // 60 pending delayed acknowledgements go out as 57 + 3.
    TakeSent();
    stkNeighbourT *neighbour = Neighbour(PEER);
    for (uint32_t id = 0; id < 60; ++id)
        stkPktScheduleSDRAck(neighbour, stkSdrHeaderT{1, 0, DEVICE_TYPE, id, 0, PEER, 1, 0, 28}, STK_ACK_DELAYED);
    Ticks(UTL_TIMER_TICK_100MS, 5);
    std::vector<stkSentT> acks = SentOfType(STK_PKT_SACK);
    ASSERT_EQ(acks.size(), 2u);
    EXPECT_EQ(acks[0].bytes.size(), 24u + 57u * 24u);
    EXPECT_EQ(acks[1].bytes.size(), 24u + 3u * 24u);
    EXPECT_EQ(acks[0].priority, STK_TRAN_PRIORITY_OTHER);

    // A record the neighbour floods is installed and acknowledged; an older
    // instance of a record we hold gets ours sent back to that neighbour.
    const stkSdrHeaderT fresh{0, 0, DEVICE_TYPE, 4, 0, PEER, STK_SDR_SEQUENCE_FIRST + 5, 0, 0};
    Inject(Packet(STK_PKT_SU, PEER, SuBody(fresh, {1, 2, 3, 4})));
    const stkSdrT *installed = stkApiSdrFind(DEVICE_TYPE, 4, 0, PEER);
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(installed->receivedFrom, neighbour);
    TakeSent();
    stkSdrHeaderT older = fresh;
    older.sequence = STK_SDR_SEQUENCE_FIRST + 4;
    Inject(Packet(STK_PKT_SU, PEER, SuBody(older, {1, 2, 3, 4})));
    const std::vector<stkSentT> updates = SentOfType(STK_PKT_SU);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].dst[5], PEER);
    EXPECT_EQ(static_cast<int32_t>(Get32(updates[0].bytes, 28 + 16)), fresh.sequence);
    EXPECT_EQ(Get16(updates[0].bytes, 28), 1u) << "the age sent is the stored one plus the transmit delay";

    // An own record flooded to the full neighbour waits on its
    // retransmission list until acknowledged, and is sent again meanwhile.
    const uint8_t data[4] = {5, 5, 5, 5};
    stkSdrT *own = stkApiSdrAdd(TEST_TYPE, 1, 0, nullptr, data, 4, true);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(neighbour->retransList.size(), 1u);
    TakeSent();
    Ticks(UTL_TIMER_TICK_100MS, 10);
    EXPECT_EQ(SentOfType(STK_PKT_SU).size(), 1u);
    std::vector<uint8_t> ack(24);
    stkSdrHeaderEncode(own->header, ack.data());
    Inject(Packet(STK_PKT_SACK, PEER, ack));
    EXPECT_TRUE(neighbour->retransList.empty());
}

TEST_F(stkUnitTest, DdNegotiationTakesTheHigherHostIdAsMaster)
{
    Enable();
    // Host 2 is lower than ours: its initial DD is ignored in exstart, and
    // ours (I|M|MS) stays the one it must answer.
    Inject(Packet(STK_PKT_HELLO, 2, HelloBody(1, 0, 0, {})), 2);
    Inject(Packet(STK_PKT_HELLO, 2, HelloBody(1, 0, 0, {OWN_HOST})), 2);
    Ticks(UTL_TIMER_TICK_100MS, STK_DEAD_INTERVAL * 10);
    stkNeighbourT *low = Neighbour(2);
    ASSERT_NE(low, nullptr);
    ASSERT_EQ(low->state, STK_NBR_EXSTART);
    const uint32_t ours = low->ddSequence;
    Inject(Packet(STK_PKT_DD, 2, DdBody(STK_DD_I | STK_DD_M | STK_DD_MS, 0x777)), 2);
    EXPECT_EQ(low->state, STK_NBR_EXSTART);
    EXPECT_EQ(low->ddSequence, ours);
    // Its slave answer with our sequence makes us master.
    Inject(Packet(STK_PKT_DD, 2, DdBody(0, ours)), 2);
    EXPECT_EQ(low->state, STK_NBR_FULL);
    EXPECT_NE(low->ddFlags & STK_DD_MS, 0u);
}

TEST_F(stkUnitTest, PacketDebugShowsHeaderAndBodyAndHidesThePlainPassword)
{
    Enable(STK_AUTH_SIMPLE, "abc");
    stkTraceFlags_g = STK_DEBUG_PACKET | STK_DEBUG_DETAIL_FULL;
    utlPrintCaptureTake(STK_DEBUG_HANDLE_DEFAULT);
    Inject(Packet(STK_PKT_HELLO, PEER, HelloBody(1, 7, 0, {OWN_HOST, 9})));
    const std::string shown = utlPrintCaptureTake(STK_DEBUG_HANDLE_DEFAULT);
    EXPECT_NE(shown.find("RX< Ver:4 Type:HELLO Len:48 DId:7 SId:1 Chk:"), std::string::npos) << shown;
    EXPECT_NE(shown.find("AuType:1 Auth:0000000000000000\r\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("HELLO Packet HelloInt:2 Opt:0 MPrio:1 DeadInt8 DM:7 BDM:0\r\nNeighbours: 3 9\r\n"),
              std::string::npos)
        << shown;
}
