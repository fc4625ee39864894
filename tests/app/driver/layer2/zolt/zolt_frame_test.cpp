// Ring frames: the 110 bytes a domain sends, and the checks a received
// frame passes before a machine sees it.
#include <functional>

#include "zolt_unit.h"

namespace {

uint32_t WordSum(const std::vector<uint8_t> &frame)
{
    uint32_t sum = 0;
    for (uint32_t offset = ZOLT_OFF_EEP; offset < ZOLT_FRAME_SIZE; offset += 2)
        sum += static_cast<uint32_t>(frame[offset] << 8 | frame[offset + 1]);
    while ((sum >> 16) != 0)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return sum;
}

std::string Hex(const std::vector<uint8_t> &bytes, uint32_t from, uint32_t to)
{
    std::string text;
    char two[3];
    for (uint32_t i = from; i < to; ++i) {
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        text += two;
    }
    return text;
}

class ZoltFrame : public zoltUnitTest {};

TEST_F(ZoltFrame, AHealthFrameHoldsEveryFieldOfTheLayout)
{
    zoltDomainT *master = Domain(ZOLT_MODE_MASTER, "r1", CTL_VID, 1, 2, 500);
    master->helloSequence = 0x12345;
    std::vector<uint8_t> frame(ZOLT_FRAME_SIZE, 0xEE);
    zoltMsgBuild(master, ZOLT_MSG_HEALTH, ZOLT_STATE_COMPLETE, frame.data());
    EXPECT_EQ(Hex(frame, 0, 26), "00e02b000004001122334455" "8100e064" "005c" "aaaa03" "00e02b00bb");
    EXPECT_EQ(Hex(frame, 26, 30), "01000054");
    EXPECT_EQ(WordSum(frame), 0xFFFFu) << "the checksum recomputes over the 84 bytes";
    EXPECT_EQ(Hex(frame, 32, 42), "0000" "0000" "001122334455");
    // Hello 500 ms carries 1 s, failover 2000 ms 2 s, the sequence its low 16 bits.
    EXPECT_EQ(Hex(frame, 42, 68), "990b" "0040" "01" "05" "0064" "00000000" "001122334455" "0001" "0002" "01" "00"
                                  "2345");
    EXPECT_EQ(Hex(frame, 68, 106), std::string(76, '0'));
    EXPECT_EQ(Hex(frame, 106, 110), "99000004");

    // Only Health frames carry the times and the sequence; a Ring-Up in
    // state Failed carries the domain's master MAC as its system MAC.
    std::memcpy(master->masterMac, PEER_MAC, 6);
    zoltMsgBuild(master, ZOLT_MSG_RING_UP, ZOLT_STATE_FAILED, frame.data());
    EXPECT_EQ(Hex(frame, 36, 42), "001122334455");
    EXPECT_EQ(Hex(frame, 54, 68), "02005e000007" "0000" "0000" "02" "00" "0000");
    EXPECT_EQ(WordSum(frame), 0xFFFFu);
    zoltMsgBuild(master, ZOLT_MSG_RING_UP, ZOLT_STATE_COMPLETE, frame.data());
    EXPECT_EQ(Hex(frame, 54, 60), "001122334455");
}

TEST_F(ZoltFrame, ASentFrameLeavesTaggedOnItsPortAndIsCounted)
{
    zoltDomainT *transit = Domain(ZOLT_MODE_TRANSIT);
    Sent();
    EXPECT_EQ(zoltMsgSend(transit, Port(2), ZOLT_MSG_LINK_DOWN, ZOLT_STATE_LINKS_DOWN), 1u);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].display, 2u);
    EXPECT_FALSE(sent[0].untagged);
    ASSERT_EQ(sent[0].frame.size(), ZOLT_FRAME_SIZE);
    EXPECT_EQ(sent[0].frame[ZOLT_OFF_TYPE], ZOLT_MSG_LINK_DOWN);
    EXPECT_EQ(transit->counter[ZOLT_TX_LINK_DOWN], 1u);
    // A port that is down sends and counts nothing.
    switchPortGet(Port(2))->siModeAct &= ~STATUS_LINK;
    EXPECT_EQ(zoltMsgSend(transit, Port(2), ZOLT_MSG_HEALTH, ZOLT_STATE_IDLE), 0u);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(transit->counter[ZOLT_TX_HEALTH], 0u);
}

// Each frame fails one check: it is counted as invalid and, with INFO
// debugging, its refusal is printed; a sound frame passes them all.
TEST_F(ZoltFrame, EachReceiveCheckRefusesItsFrameAndCountsIt)
{
    zoltDomainT *transit = Domain(ZOLT_MODE_TRANSIT);
    DataVlan(transit, DATA_VID, "ten");
    ASSERT_EQ(zoltDomainEnable(transit, 0), 1u);
    transit->debugFlags = ZOLT_DEBUG_INFO;
    transit->debugOutput = SWITCH_CONSOLE;
    Sent();
    Console();
    using editT = std::function<void(std::vector<uint8_t> &)>;
    struct caseT {
        const char *what;
        editT edit;
        int32_t length;  // -1: the frame's size and the FCS
        const char *refusal;  // nullptr: accepted
    };
    const auto set16 = [](uint32_t offset, uint32_t value) {
        return [offset, value](std::vector<uint8_t> &f) {
            f[offset] = static_cast<uint8_t>(value >> 8);
            f[offset + 1] = static_cast<uint8_t>(value);
        };
    };
    const auto set8 = [](uint32_t offset, uint8_t value) { return [offset, value](std::vector<uint8_t> &f) { f[offset] = value; }; };
    const editT none = [](std::vector<uint8_t> &) {};
    const caseT cases[] = {
        {"sound", none, -1, nullptr},
        {"without the FCS", none, ZOLT_FRAME_SIZE, "with incorrect size: 110"},
        {"group source", set8(ZOLT_OFF_SA, 0x03), -1, "with non-unicast SA MAC value: 03-00-5e-00-00-07"},
        {"not tagged", set16(ZOLT_OFF_TPID, 0x88A8), -1, "not vlan tagged: 88a8"},
        {"802.3 length", set16(ZOLT_OFF_LENGTH, 93), -1, "length: 93"},
        {"LLC", set8(ZOLT_OFF_LLC + 2, 0x13), -1, "Rcvd a non-snap ZOLT packet (port 2)"},
        {"EEP version", set8(ZOLT_OFF_EEP, 2), -1, "with errors in EEP header"},
        {"EEP length", set16(ZOLT_OFF_EEP_LENGTH, 85), -1, "with errors in EEP header"},
        {"EEP reserved", set16(ZOLT_OFF_EEP_RESERVED3, 1), -1, "with errors in EEP header"},
        {"EEP sender", set8(ZOLT_OFF_EEP_MAC + 5, 0x99), -1, "with MAC errors in EEP header"},
        {"SNAP protocol", set16(ZOLT_OFF_PID, 0x00BC), -1, "in fields with fixed values"},
        {"fixed value", set16(ZOLT_OFF_FIXED, 0x990C), -1, "in fields with fixed values"},
        {"data length", set16(ZOLT_OFF_DATA_LENGTH, 63), -1, "with zoltlen 63 / zoltver 1 / zolttype 5 / zoltstate 1 errors"},
        {"type 9", set8(ZOLT_OFF_TYPE, 9), -1, "zolttype 9 / zoltstate 1 errors"},
        {"state 6", set8(ZOLT_OFF_STATE, 6), -1, "zolttype 5 / zoltstate 6 errors"},
        {"control VLAN field", set16(ZOLT_OFF_CTRL_VLAN, 101), -1, "The vid 100 in frame header (port 2) does not match the ctrl vid 101"},
        {"NULL TLV", set16(ZOLT_OFF_TLV + 2, 5), -1, "with errors in EEP NULL TLV header"},
        {"version 2", set8(ZOLT_OFF_VERSION, 2), -1, nullptr},
    };
    for (const caseT &c : cases) {
        std::vector<uint8_t> frame = RingFrame(ZOLT_MSG_HEALTH, ZOLT_STATE_COMPLETE);
        c.edit(frame);
        const uint32_t invalid = transit->counter[ZOLT_RX_INVALID];
        const uint32_t health = transit->counter[ZOLT_RX_HEALTH];
        Receive(frame, 2, c.length);
        const std::string text = Console();
        if (c.refusal == nullptr) {
            EXPECT_EQ(transit->counter[ZOLT_RX_INVALID], invalid) << c.what << text;
            EXPECT_EQ(transit->counter[ZOLT_RX_HEALTH], health + 1) << c.what;
        } else {
            EXPECT_EQ(transit->counter[ZOLT_RX_INVALID], invalid + 1) << c.what;
            EXPECT_EQ(transit->counter[ZOLT_RX_HEALTH], health) << c.what;
            EXPECT_NE(text.find(c.refusal), std::string::npos) << c.what << ": " << text;
        }
    }
    // The sender MAC may differ in a neighbour's Ring-Up in state Failed only.
    std::vector<uint8_t> relayed = RingFrame(ZOLT_MSG_RING_UP, ZOLT_STATE_FAILED);
    relayed[ZOLT_OFF_EEP_MAC + 5] = 0x99;
    const uint32_t invalid = transit->counter[ZOLT_RX_INVALID];
    Receive(relayed, 2);
    EXPECT_EQ(transit->counter[ZOLT_RX_INVALID], invalid);
    EXPECT_EQ(transit->counter[ZOLT_RX_RING_UP], 1u);
    Console();

    // A frame on a VID that is no control VLAN, or too short for its tag,
    // moves no counter; the ports a frame may come from are checked last.
    Receive(RingFrame(ZOLT_MSG_HEALTH, ZOLT_STATE_COMPLETE, DATA_VID), 2);
    std::vector<uint8_t> stub = RingFrame(ZOLT_MSG_HEALTH, ZOLT_STATE_COMPLETE);
    stub.resize(15);
    Receive(stub, 2, 15);
    EXPECT_EQ(transit->counter[ZOLT_RX_INVALID], invalid);
    EXPECT_EQ(Console(), "");
    Receive(RingFrame(ZOLT_MSG_HEALTH, ZOLT_STATE_COMPLETE), 3);
    EXPECT_NE(Console().find("Rcvd ZOLT packet for vid 100 from port 3 which is not a ring port"), std::string::npos);
    switchPortGet(Port(2))->siModeAct &= ~STATUS_LINK;
    transit->link[1] = 0;
    Receive(RingFrame(ZOLT_MSG_HEALTH, ZOLT_STATE_COMPLETE), 2);
    EXPECT_NE(Console().find("Rcvd ZOLT packet from port 2 when it is down"), std::string::npos);
    ASSERT_EQ(zoltDomainDisable(transit, 0), 1u);
    Receive(RingFrame(ZOLT_MSG_HEALTH, ZOLT_STATE_COMPLETE), 1);
    EXPECT_NE(Console().find("(port 1, vid 100) for a domain that is not enabled"), std::string::npos);
    EXPECT_EQ(transit->counter[ZOLT_RX_INVALID], invalid + 3);
}

TEST_F(ZoltFrame, DebugPrintsDecodeTheFieldsAndDumpSixtyEightBytes)
{
    zoltDomainT *transit = Domain(ZOLT_MODE_TRANSIT);
    transit->debugOutput = SWITCH_CONSOLE;
    transit->debugFlags = ZOLT_DEBUG_PKT;
    Receive(RingFrame(ZOLT_MSG_HEALTH, ZOLT_STATE_COMPLETE), 1);
    const std::string dump = Console();
    const std::string head = "\r\nZOLT Port1 Rx: ";
    ASSERT_EQ(dump.substr(0, head.size()), head) << dump;
    const std::string bytes = dump.substr(head.size(), dump.find("\r\n", head.size()) - head.size());
    EXPECT_EQ(bytes.size(), 17u * 9) << "17 groups of a space and 8 hex digits: " << bytes;
    EXPECT_EQ(bytes.substr(0, 18), " 00e02b00 0004" "0200");

    transit->debugFlags = ZOLT_DEBUG_MSG;
    Receive(RingFrame(ZOLT_MSG_RING_DOWN, ZOLT_STATE_FAILED), 1);
    const std::string decode = Console();
    for (const char *line : {"\r\n\r\n ZOLT Port1 Rx:", "TYPE = RING-DOWN-FLUSH-FDB ", "STATE = FAILED",
                             "CTRL VLAN = 100", "SYSTEM = 02-00-5e-00-00-07", "HELLO TIME = 0", "HELLO SEQ = 0"})
        EXPECT_NE(decode.find(line), std::string::npos) << line << " in " << decode;
    EXPECT_NE(decode.find("\r\n " + std::string(76, '-')), std::string::npos);

    // A frame shorter than the layout is dumped as far as it goes and not decoded.
    transit->debugFlags = ZOLT_DEBUG_MSG | ZOLT_DEBUG_PKT;
    switchPktT *packet = Frame(RingFrame(ZOLT_MSG_HEALTH, ZOLT_STATE_COMPLETE), 64);
    packet->length = 6;
    zoltPktDebugDecode(transit, packet, Port(1), ZOLT_DIR_TX);
    zoltPktDebugDump(transit, packet, Port(1), ZOLT_DIR_TX);
    monoAppBufferChainFree(packet);
    EXPECT_EQ(Console(), "\r\nZOLT Port1 Tx:  00e02b00 0004");
}

}  // namespace
