// ZMODEM's frame layer on the port: the bytes of the headers and
// subpackets it sends, and the events it makes of received ones (good and
// bad CRCs of both kinds, sizes, flow control, cancels, garbage, time-outs).
#include <vector>

#include "zm_unit.h"

using namespace zmtest;

namespace {

std::vector<int32_t> events_f;

void record_f(zmSessionT *, int32_t event)
{
    events_f.push_back(event);
}

}  // namespace

class zmFrameTest : public zmUnitTest {
protected:
    void SetUp() override
    {
        zmUnitTest::SetUp();
        PortTake();
        session_ = zmSessionTake(REPORT_TTY, PORT, tty_);
        ASSERT_NE(session_, nullptr);
        session_->frameEvent = record_f;
        session_->directEvent = record_f;
        events_f.clear();
    }

    void TearDown() override
    {
        events_f.clear();
        zmUnitTest::TearDown();
    }

    // A subpacket read into the session's buffer.
    void ReadSubpacket(const std::string &bytes)
    {
        zmSubpacketRead(session_, session_->data, ZM_SUBPACKET_MAX);
        Input(bytes);
    }

    std::string Data() const
    {
        return std::string(reinterpret_cast<const char *>(session_->data), session_->subpacketLength);
    }

    zmSessionT *session_ = nullptr;
};

TEST_F(zmFrameTest, HexHeaderEndsWithXonExceptForZackAndZfin)
{
    const struct {
        int32_t type;
        uint32_t position;
        bool xon;
    } cases[] = {{ZM_ZRINIT, 0x23000000, true}, {ZM_ZRPOS, 70000, true}, {ZM_ZACK, 1024, false}, {ZM_ZFIN, 0, false}};
    for (const auto &c : cases) {
        uint8_t header[4];
        zmPositionPut(header, c.position);
        zmHexHeaderSend(session_, c.type, header);
        EXPECT_EQ(WireTake(), HexHeader(c.type, c.position, c.xon)) << "type " << c.type;
    }
}

TEST_F(zmFrameTest, EscapesControlBytesAndCarriageReturnAfterAtSign)
{
    const struct {
        std::string data;
        std::string sent;
    } cases[] = {
        {"@\r", "@\x18M"},
        {"A\r", "A\r"},
        {"\xc0\x8d", "\xc0\x18\xcd"},
        {"@\x8d", "@\x18\xcd"},
        {std::string("\x18\x10\x11\x13\x90\x91\x93", 7), std::string("\x18X\x18P\x18Q\x18S\x18\xd0\x18\xd1\x18\xd3", 14)},
        {std::string("\x00\x7f\xff\x01", 4), std::string("\x00\x7f\xff\x01", 4)},
    };
    for (const auto &c : cases) {
        session_->lastSent = 0;
        zmSubpacketSend(session_, reinterpret_cast<const uint8_t *>(c.data.data()), c.data.size(), ZM_ZCRCG);
        const std::string wire = WireTake();
        EXPECT_EQ(wire.substr(0, c.sent.size() + 2), c.sent + "\x18i") << "data " << Hex(c.data);
    }
    // The escape-all flag escapes every other control character too.
    session_->escapeAll = 1;
    session_->lastSent = 0;
    const uint8_t control[2] = {0x01, 0x41};
    zmSubpacketSend(session_, control, 2, ZM_ZCRCG);
    EXPECT_EQ(WireTake().substr(0, 5), "\x18" "AA\x18i");
}

TEST_F(zmFrameTest, SubpacketOf1024BytesIsTakenAnd1025IsBad)
{
    for (const size_t length : {size_t{1024}, size_t{1025}}) {
        const std::string data = Pattern(length);
        zmSubpacketSend(session_, reinterpret_cast<const uint8_t *>(data.data()), data.size(), ZM_ZCRCW);
        const std::string wire = WireTake();
        // A ZCRCW subpacket is followed by XON.
        EXPECT_EQ(wire.back(), '\x11');
        events_f.clear();
        ReadSubpacket(wire);
        ASSERT_EQ(events_f.size(), 1u) << length;
        if (length == 1024) {
            EXPECT_EQ(events_f[0], ZM_EVENT_END | ZM_ZCRCW);
            EXPECT_EQ(Data(), data);
        } else {
            EXPECT_EQ(events_f[0], ZM_EVENT_BAD);
        }
    }
}

TEST_F(zmFrameTest, Zbin32PeerGetsCrc32ChecksAndOwnFramesStayCrc16)
{
    zmHeaderRead(session_, 0);
    Input(Bin32Header(ZM_ZDATA, 0));
    ASSERT_EQ(events_f, std::vector<int32_t>{ZM_ZDATA});
    EXPECT_EQ(session_->lastKind, ZM_ZBIN32);
    const std::string data = Pattern(700, 7);
    events_f.clear();
    ReadSubpacket(Subpacket32(data, 'i'));
    EXPECT_EQ(events_f, std::vector<int32_t>{ZM_EVENT_END | ZM_ZCRCG});
    EXPECT_EQ(Data(), data);
    // A CRC-32 with one bit off, or a CRC-16 trailer, is bad.
    std::string broken = Subpacket32(data, 'i');
    broken.back() = static_cast<char>(broken.back() ^ 0x01);
    events_f.clear();
    ReadSubpacket(broken);
    ReadSubpacket(Subpacket(data, 'i') + "\x01\x02");
    EXPECT_EQ(events_f, (std::vector<int32_t>{ZM_EVENT_BAD, ZM_EVENT_BAD}));
    // What the system sends is ZBIN with a two-byte CRC-16.
    uint8_t header[4] = {};
    zmBinHeaderSend(session_, ZM_ZACK, header);
    EXPECT_EQ(WireTake(), BinHeader(ZM_ZACK, 0));
    const uint8_t one = 'x';
    zmSubpacketSend(session_, &one, 1, ZM_ZCRCE);
    EXPECT_EQ(WireTake(), Subpacket("x", 'h'));
}

TEST_F(zmFrameTest, FlowControlInsideSubpacketIsDropped)
{
    const std::string data = Pattern(300, 3);
    const std::string clean = Subpacket(data, 'k');
    std::string noisy;
    for (size_t i = 0; i < clean.size(); ++i) {
        noisy += clean[i];
        if (i % 37 == 5)
            noisy += std::string("\x11\x13\x91\x93", 4);
    }
    ReadSubpacket(noisy);
    EXPECT_EQ(events_f, std::vector<int32_t>{ZM_EVENT_END | ZM_ZCRCW});
    EXPECT_EQ(Data(), data);
}

TEST_F(zmFrameTest, HexHeadersAreActedOnAfterTheirLineEnd)
{
    const std::string good = HexHeader(ZM_ZRPOS, 4096);
    zmHeaderRead(session_, 0);
    Input("rz\r" + good.substr(0, good.size() - 3));
    EXPECT_TRUE(events_f.empty());
    Input(good.substr(good.size() - 3));
    ASSERT_EQ(events_f, std::vector<int32_t>{ZM_ZRPOS});
    EXPECT_EQ(zmPositionGet(session_->rxHeader), 4096u);

    // An upper-case digit, and a CRC that does not check.
    std::string upper = good;
    upper[5] = 'A';
    std::string badCrc = good;
    badCrc[17] = badCrc[17] == '0' ? '1' : '0';
    events_f.clear();
    zmHeaderRead(session_, 0);
    Input(upper.substr(0, 6));
    zmHeaderRead(session_, 0);
    Input(badCrc);
    EXPECT_EQ(events_f, (std::vector<int32_t>{ZM_EVENT_BAD, ZM_EVENT_BAD}));
}

TEST_F(zmFrameTest, FiveCansCancelInTheSearchAndInsideData)
{
    zmHeaderRead(session_, 0);
    Input("\x18\x18\x18\x18");
    EXPECT_TRUE(events_f.empty());
    Input("\x18");
    EXPECT_EQ(events_f, std::vector<int32_t>{ZM_EVENT_CANCEL});

    events_f.clear();
    ReadSubpacket("abc\x18\x18\x18\x18\x18\x18");
    EXPECT_EQ(events_f, std::vector<int32_t>{ZM_EVENT_CANCEL});

    // After a CAN the search waits only one 200 ms step.
    events_f.clear();
    zmHeaderRead(session_, 0);
    Input("\x18\x18");
    Ticks(2);
    EXPECT_EQ(events_f, std::vector<int32_t>{ZM_EVENT_TIMEOUT});
}

TEST_F(zmFrameTest, GarbageBeyondTheAllowanceIsBadAndPrintablesEcho)
{
    session_->garbageBase = 10;
    zmHeaderRead(session_, 1);
    Input(std::string("hello\x01world", 11));
    EXPECT_EQ(WireTake(), "helloworl");
    EXPECT_EQ(events_f, std::vector<int32_t>{ZM_EVENT_BAD});
}

TEST_F(zmFrameTest, SilenceTimesOutAfterTenSeconds)
{
    zmHeaderRead(session_, 0);
    Ticks(99);
    EXPECT_TRUE(events_f.empty());
    // Data arriving starts the countdown again.
    Input("x");
    Ticks(99);
    EXPECT_TRUE(events_f.empty());
    Ticks(1);
    EXPECT_EQ(events_f, std::vector<int32_t>{ZM_EVENT_TIMEOUT});
}
