// GVRP PDUs as the unit sends them (header, one attribute per message,
// end marks, LeaveAll) and as it receives them: the protocol and format
// checks with their counters, bounded by what was received, flagged
// messages skipped, a disabled application's frames flooded, and the
// reader and decode over hand-made message octets.
#include <gtest/gtest.h>

#include "garp_unit.h"

namespace {

using bytesT = std::vector<uint8_t>;

constexpr uint8_t PEER_MAC[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x44};  // RxFrame's source

class GarpPdu : public garpUnitTest {
protected:
    void SetUp() override
    {
        garpUnitTest::SetUp();
        Enable();
    }
    // A JoinIn for the VID, as one message with its end mark.
    static bytesT JoinIn(uint32_t vid)
    {
        return {0x01, 0x04, 0x02, static_cast<uint8_t>(vid >> 8), static_cast<uint8_t>(vid), 0x00};
    }
    static bytesT Cat(std::initializer_list<bytesT> parts)
    {
        bytesT all;
        for (const bytesT &p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    }
    // The 6-octet messages and 4-octet LeaveAll of a sent frame, checked to
    // end with the PDU end mark.
    static std::vector<bytesT> Split(const bytesT &frame)
    {
        std::vector<bytesT> messages;
        const bytesT m = Messages(frame);
        size_t at = 0;
        while (at + 1 < m.size() && m[at] != 0) {
            const size_t size = m[at + 1] + 2u;
            messages.emplace_back(m.begin() + at, m.begin() + std::min(at + size, m.size()));
            at += size;
        }
        EXPECT_EQ(at + 1, m.size()) << "the PDU ends with one end mark";
        return messages;
    }
};

TEST_F(GarpPdu, ADeclarationLeavesAsATaggedLlcFrameWithOneAttributePerMessage)
{
    const switchPortMapT two = Ports({2});
    garpStpRegisterAttribute("default", 20, &two);
    Tick(GARP_JOIN_TIME + GARP_HOLD_TICKS + 1);
    const std::vector<bytesT> sent = Frames(2);
    ASSERT_FALSE(sent.empty());
    const bytesT &frame = sent.front();
    ASSERT_GE(frame.size(), GARP_PDU_HEADER + 1u);
    EXPECT_EQ(bytesT(frame.begin(), frame.begin() + 6), bytesT(GVRP_DA, GVRP_DA + 6));
    EXPECT_EQ(bytesT(frame.begin() + 6, frame.begin() + 12), bytesT(MAC, MAC + 6));
    // Tagged with the port's untagged VID, then the 802.3 length, LLC and protocol 1.
    EXPECT_EQ(bytesT(frame.begin() + 12, frame.begin() + 16), (bytesT{0x81, 0x00, 0x00, 0x01}));
    EXPECT_EQ(static_cast<size_t>(frame[16] << 8 | frame[17]), frame.size() - 18);
    EXPECT_EQ(bytesT(frame.begin() + 18, frame.begin() + 23), (bytesT{0x42, 0x42, 0x03, 0x00, 0x01}));
    const std::vector<bytesT> messages = Split(frame);
    for (const bytesT &m : messages) {
        EXPECT_EQ(m[0], 1);
        EXPECT_TRUE(m.size() == 6 || m == (bytesT{0x01, 0x02, 0x00, 0x00}));
        EXPECT_EQ(m.back(), 0);
    }
    // Registered here (fixed): JoinIn. The other connected ports declare it
    // through GIP, not registered there: JoinEmpty.
    EXPECT_NE(std::find(messages.begin(), messages.end(), JoinIn(20)), messages.end());
    bool joinEmpty = false;
    for (const bytesT &f : Frames(3)) {
        for (const bytesT &m : Split(f))
            joinEmpty |= m == bytesT{0x01, 0x04, 0x01, 0x00, 0x14, 0x00};
    }
    EXPECT_TRUE(joinEmpty);
    EXPECT_GE(app_->counters.txTotal, 2u);
    EXPECT_GE(app_->counters.txMsg[GARP_PDU_JOIN_IN], 1u);
    EXPECT_GE(app_->counters.txMsg[GARP_PDU_JOIN_EMPTY], 1u);

    // Every LeaveAllTime the port's PDU starts with a LeaveAll.
    Frames(2);
    Tick(GARP_LEAVEALL_TIME);
    bool leaveAll = false;
    for (const bytesT &f : Frames(2)) {
        const bytesT m = Messages(f);
        leaveAll |= m.size() >= 4 && bytesT(m.begin(), m.begin() + 4) == (bytesT{0x01, 0x02, 0x00, 0x00});
    }
    EXPECT_TRUE(leaveAll);
    EXPECT_GE(app_->counters.txMsg[GARP_PDU_LEAVEALL], 1u);
}

TEST_F(GarpPdu, ReceivedPdusAreCheckedWithinTheBytesReceivedAndCounted)
{
    struct caseT {
        const char *what;
        bytesT messages;
        int32_t length8023;  // -1: as the messages give it
        uint16_t protocolId;
        bytesT stale;       // in the buffer just past the frame's end
        uint32_t frameBytes;  // 0: padded to 64
        uint32_t invalidProtocol, invalidFormat, badAttribute, joinIn, failures;
        std::vector<uint32_t> registered, unknown;
    };
    const caseT cases[] = {
        {"protocol identifier 2", Cat({JoinIn(30), {0}}), -1, 2, {}, 0, 1, 0, 0, 0, 1, {}, {30}},
        {"a type and the end marks only", {0x01, 0x00, 0x00}, -1, 1, {}, 0, 0, 1, 0, 0, 1, {}, {}},
        {"first attribute length 1", {0x01, 0x01, 0x00, 0x00, 0x00}, -1, 1, {}, 0, 0, 1, 0, 0, 1, {}, {}},
        {"event 7, then a good message", Cat({{0x01, 0x04, 0x07, 0x00, 0x1E, 0x00}, JoinIn(31), {0}}), -1, 1, {}, 0,
         0, 0, 1, 1, 0, {31}, {30}},
        {"VID 4095", Cat({JoinIn(4095), {0}}), -1, 1, {}, 0, 0, 0, 1, 0, 0, {}, {4095}},
        {"VID 0", Cat({JoinIn(0), {0}}), -1, 1, {}, 0, 0, 0, 1, 0, 0, {}, {}},
        // The sender's length covers end marks that are not in the frame:
        // the bytes past it are never read.
        {"length field past the bytes received", {0x01, 0x04, 0x02, 0x00, 0x28}, 12, 1, {0x00, 0x00}, 32, 0, 1, 0, 0,
         1, {}, {40}},
        // The padding after the PDU is not part of it.
        {"no end marks within the 802.3 length", {0x01, 0x04, 0x02, 0x00, 0x29}, -1, 1, {}, 0, 0, 1, 0, 0, 1, {}, {41}},
        {"two good messages", Cat({JoinIn(32), {0x01, 0x04, 0x01, 0x00, 0x21, 0x00}, {0}}), -1, 1, {}, 0, 0, 0, 0, 1,
         0, {32, 33}, {}},
    };
    for (const caseT &c : cases) {
        const garpCountersT before = app_->counters;
        const uint32_t failures = Rec(3)->failures;
        std::memset(Rec(3)->lastPduOrigin, 0, 6);
        const uint32_t length = c.length8023 >= 0 ? static_cast<uint32_t>(c.length8023) : 5 + c.messages.size();
        bytesT afterTag{static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length), 0x42, 0x42, 0x03,
                        static_cast<uint8_t>(c.protocolId >> 8), static_cast<uint8_t>(c.protocolId)};
        afterTag.insert(afterTag.end(), c.messages.begin(), c.messages.end());
        const uint32_t bytes = c.frameBytes != 0 ? c.frameBytes : 64;
        switchPktT *packet = TaggedFrame(3, GVRP_DA, afterTag, bytes);
        std::memcpy(packet->data + bytes - 4, c.stale.data(), c.stale.size());
        if (!c.stale.empty())
            std::memset(packet->data + bytes - 4, 0, 4);  // the FCS
        std::memcpy(packet->data + bytes, c.stale.data(), c.stale.size());
        vlanRxPkt(0, packet);
        const garpCountersT &after = app_->counters;
        EXPECT_EQ(after.rxTotal - before.rxTotal, 1u) << c.what;
        EXPECT_EQ(after.rxInvalidProtocol - before.rxInvalidProtocol, c.invalidProtocol) << c.what;
        EXPECT_EQ(after.rxInvalidFormat - before.rxInvalidFormat, c.invalidFormat) << c.what;
        EXPECT_EQ(after.rxInvalid - before.rxInvalid, c.invalidProtocol + c.invalidFormat) << c.what;
        EXPECT_EQ(after.rxBadAttribute - before.rxBadAttribute, c.badAttribute) << c.what;
        EXPECT_EQ(after.rxMsg[GARP_PDU_JOIN_IN] - before.rxMsg[GARP_PDU_JOIN_IN], c.joinIn) << c.what;
        EXPECT_EQ(Rec(3)->failures - failures, c.failures) << c.what;
        EXPECT_EQ(bytesT(Rec(3)->lastPduOrigin, Rec(3)->lastPduOrigin + 6), bytesT(PEER_MAC, PEER_MAC + 6)) << c.what;
        for (uint32_t vid : c.registered)
            EXPECT_TRUE(Known(vid) && garpGidRegistered(Machine(3, vid).registrar)) << c.what << " VID " << vid;
        for (uint32_t vid : c.unknown)
            EXPECT_FALSE(Known(vid)) << c.what << " VID " << vid;
    }
    // The VLAN MIB's port facts read the same record.
    EXPECT_EQ(garpPortFailedRegistrationsGet(Port(3)), Rec(3)->failures);
    uint8_t origin[6] = {};
    garpPortLastPduOriginGet(Port(3), origin);
    EXPECT_EQ(bytesT(origin, origin + 6), bytesT(PEER_MAC, PEER_MAC + 6));

    // A port that does not listen registers nothing.
    Rec(3)->mode = GARP_MODE_NONE;
    const uint32_t notListening = app_->counters.rxPortNotListening;
    Receive(3, Cat({JoinIn(50), {0}}));
    EXPECT_EQ(app_->counters.rxPortNotListening - notListening, 1u);
    EXPECT_FALSE(Known(50));
}

TEST_F(GarpPdu, ADisabledApplicationCountsAndFloodsGvrpFramesAsItDoesGmrpFrames)
{
    garpAppDisable(app_, SWITCH_CONSOLE);
    Frames(0);
    kept_.clear();
    const uint32_t total = app_->counters.rxTotal;
    Receive(3, Cat({JoinIn(60), {0}}));
    EXPECT_EQ(app_->counters.rxGarpDisabled, 1u);
    EXPECT_EQ(app_->counters.rxTotal - total, 1u);
    EXPECT_FALSE(Known(60));
    const std::vector<bytesT> flooded = Frames(5);
    ASSERT_EQ(flooded.size(), 1u);
    EXPECT_EQ(bytesT(flooded[0].begin(), flooded[0].begin() + 6), bytesT(GVRP_DA, GVRP_DA + 6));
    EXPECT_EQ(bytesT(flooded[0].begin() + 23, flooded[0].begin() + 29), JoinIn(60));
    EXPECT_TRUE(Frames(3).empty());

    kept_.clear();
    Receive(3, Cat({JoinIn(61), {0}}), -1, 1, GMRP_DA);
    EXPECT_EQ(app_->counters.rxTotal - total, 1u);
    EXPECT_EQ(Frames(7).size(), 1u);
}

TEST_F(GarpPdu, FormatCheckAndReaderOverHandMadeMessageOctets)
{
    struct caseT {
        bytesT octets;
        bool good;
        std::vector<std::string> read;  // "type", "length", "event", or the good message as "event/vid"
    };
    const caseT cases[] = {
        {{0x00, 0x00}, false, {}},
        {{0x01, 0x00, 0x00}, false, {}},
        {{0xFF, 0x00, 0x00}, false, {}},
        {{0x01, 0x02, 0x00, 0x00, 0x00}, true, {"0/0"}},
        {{0x01, 0x00, 0x00, 0x00, 0x00}, false, {}},
        {{0x01, 0x01, 0x00, 0x00, 0x00}, false, {}},
        {{0x01, 0xCC, 0x00, 0x00, 0x00}, false, {}},
        {{0x01, 0x02, 0xED, 0x00, 0x00}, true, {"length"}},
        {{0x00, 0x02, 0x00, 0x00, 0x00}, true, {"type"}},
        {{0x01, 0x04, 0x01, 0xF0, 0x00, 0x00, 0x00}, true, {"1/61440"}},
        {{0x01, 0x03, 0x01, 0xF0, 0x00, 0x00, 0x00}, true, {"length"}},
        {{0x01, 0x06, 0x01, 0x03, 0x04, 0x05, 0x06, 0x00, 0x00}, true, {"length"}},
        {{0x01, 0x04, 0x01, 0x02, 0x01, 0x04, 0x04, 0x03, 0x02, 0x00, 0x00}, true, {"1/513", "4/770"}},
        {{0x01, 0x04, 0x07, 0x00, 0x0A, 0x00}, false, {}},
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        const caseT &c = cases[n];
        bytesT frame{GVRP_DA, GVRP_DA + 6};
        frame.insert(frame.end(), {0x02, 0, 0, 0, 0, 1, 0x81, 0x00, 0x00, 0x01});
        const uint32_t length = static_cast<uint32_t>(5 + c.octets.size());
        frame.insert(frame.end(), {static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length), 0x42, 0x42, 0x03,
                                   0x00, 0x01});
        frame.insert(frame.end(), c.octets.begin(), c.octets.end());
        const garpPduViewT view = garpPduViewMake(frame.data(), static_cast<uint32_t>(frame.size()));
        EXPECT_EQ(garpPduFormatCheck(&view) != 0, c.good) << "case " << n + 1;
        if (!c.good)
            continue;
        garpPduReaderT reader{};
        garpPduReaderInit(&reader, &view);
        garpMsgT msg{};
        std::vector<std::string> read;
        while (garpGvrReadMsg(app_, &reader, &msg) != 0) {
            read.push_back(reader.badType != 0        ? "type"
                           : reader.badAttribute != 0 ? "length"
                           : reader.badEvent != 0     ? "event"
                                                      : std::to_string(msg.event) + "/" + std::to_string(msg.vid));
        }
        EXPECT_EQ(read, c.read) << "case " << n + 1;
    }
}

TEST_F(GarpPdu, DebugOutputShowsTheFrameInHexAndDecoded)
{
    app_->debugModes = GARP_DEBUG_MSG | GARP_DEBUG_PKT;
    Console();
    Receive(3, Cat({{0x01, 0x02, 0x00, 0x00}, JoinIn(20), {0}}));
    const std::string text = Console();
    // The port is named as the operator knows it, not by its internal number.
    EXPECT_NE(text.find("GVRP Port3 Rx:  0180c200 00210200 00000044 81000001"), std::string::npos) << text;
    EXPECT_NE(text.find("Attr. Type: 1     Event: LeaveAll      Value: n/a"), std::string::npos) << text;
    EXPECT_NE(text.find("Attr. Type: 1     Event: JoinIn        Value: 20"), std::string::npos) << text;
    // A PDU cut short is shown as bad, never read past its bytes.
    Receive(3, {0x01, 0x04, 0x02, 0x00, 0x14, 0x00, 0x00}, 60);
    EXPECT_NE(Console().find(" Bad packet format"), std::string::npos);
    const bytesT cut{0x01, 0x80, 0xC2, 0x00, 0x00, 0x21, 0, 0, 0, 0, 0, 0, 0x81, 0, 0, 1, 0, 9, 0x42, 0x42, 0x03, 0, 1,
                     0x01, 0x04};
    garpPduDecodePrint(app_, cut.data(), static_cast<uint32_t>(cut.size()), Port(3), GARP_DIRECTION_RX, 0);
    EXPECT_NE(Console().find("Error in displaying decoded pkt"), std::string::npos);
}

}  // namespace
