// The fix-ups of frames from a packet socket: the 802.1Q tag put back
// after the MAC addresses, and TCP/UDP checksums completed so that a
// receiver's check (the sum over pseudo-header and segment) holds; frames
// that are no whole TCP/UDP packet are left as they are.
#include <gtest/gtest.h>

#include <vector>

#include "switchkit_attach_int.h"

namespace {

uint32_t Sum(const std::vector<uint8_t> &bytes, size_t at, size_t count)
{
    uint32_t sum = 0;
    for (size_t index = 0; index < count; ++index)
        sum += index % 2 == 0 ? bytes[at + index] << 8 : bytes[at + index];
    return sum;
}

uint16_t Fold(uint32_t sum)
{
    while (sum >> 16 != 0)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(sum);
}

// An Ethernet frame (optionally tagged) with an IPv4 or IPv6 header and a
// transport segment of `segment` bytes, its checksum field garbage.
std::vector<uint8_t> Frame(bool tagged, bool ipv6, uint8_t protocol, size_t segment)
{
    std::vector<uint8_t> frame = {0x02, 0, 0, 0, 0, 1, 0x02, 0, 0, 0, 0, 2};
    if (tagged)
        frame.insert(frame.end(), {0x81, 0x00, 0x00, 0x0A});
    const size_t header = ipv6 ? 40 : 20;
    frame.insert(frame.end(), {static_cast<uint8_t>(ipv6 ? 0x86 : 0x08),
                               static_cast<uint8_t>(ipv6 ? 0xDD : 0x00)});
    const size_t network = frame.size();
    frame.resize(network + header + segment);
    if (ipv6) {
        frame[network] = 0x60;
        frame[network + 4] = static_cast<uint8_t>(segment >> 8);
        frame[network + 5] = static_cast<uint8_t>(segment);
        frame[network + 6] = protocol;
        frame[network + 7] = 64;
        for (size_t at = 8; at < 40; ++at)
            frame[network + at] = static_cast<uint8_t>(0x20 + at);
    } else {
        frame[network] = 0x45;
        frame[network + 2] = static_cast<uint8_t>((header + segment) >> 8);
        frame[network + 3] = static_cast<uint8_t>(header + segment);
        frame[network + 8] = 64;
        frame[network + 9] = protocol;
        const uint8_t addresses[] = {198, 18, 0, 1, 198, 18, 0, 2};
        std::copy(std::begin(addresses), std::end(addresses), frame.begin() + network + 12);
    }
    for (size_t at = 0; at < segment; ++at)
        frame[network + header + at] = static_cast<uint8_t>(at * 7 + 3);
    return frame;
}

// The receiver's check of the segment: the sum over the pseudo-header and
// the segment, checksum included, is all ones.
bool ChecksumHolds(const std::vector<uint8_t> &frame, bool tagged, bool ipv6, uint8_t protocol,
                   size_t segment)
{
    const size_t network = 14 + (tagged ? 4 : 0);
    const size_t header = ipv6 ? 40 : 20;
    const uint32_t pseudo = ipv6 ? Sum(frame, network + 8, 32) : Sum(frame, network + 12, 8);
    return Fold(pseudo + protocol + static_cast<uint32_t>(segment) +
                Sum(frame, network + header, segment)) == 0xFFFF;
}

TEST(SwitchKitAttachFrame, TagGoesBackAfterTheMacAddresses)
{
    // The frame as the socket gave it, behind the room for the tag.
    std::vector<uint8_t> slot(SWITCHKIT_ATTACH_TAG_ROOM);
    for (uint8_t byte = 1; byte <= 16; ++byte)
        slot.push_back(byte);
    ASSERT_TRUE(SwitchKitAttachTagRestore(slot.data(), 16, 0x88A8, 0xA00A));
    const std::vector<uint8_t> expected = {1,  2,  3,    4,    5,    6,    7,  8,  9,  10,
                                           11, 12, 0x88, 0xA8, 0xA0, 0x0A, 13, 14, 15, 16};
    EXPECT_EQ(slot, expected);
    std::vector<uint8_t> tooShort(SWITCHKIT_ATTACH_TAG_ROOM + 11);
    EXPECT_FALSE(SwitchKitAttachTagRestore(tooShort.data(), 11, 0x8100, 1));
}

TEST(SwitchKitAttachFrame, ChecksumsAreCompletedForTcpAndUdpOverIpv4AndIpv6)
{
    struct caseT {
        bool tagged;
        bool ipv6;
        uint8_t protocol;
        size_t segment;
    };
    const caseT cases[] = {
        {false, false, 6, 20},  {false, false, 6, 1461}, {true, false, 17, 8},
        {false, false, 17, 33}, {false, true, 6, 100},   {true, true, 17, 1001},
    };
    for (const caseT &c : cases) {
        std::vector<uint8_t> frame = Frame(c.tagged, c.ipv6, c.protocol, c.segment);
        ASSERT_TRUE(SwitchKitAttachChecksumComplete(frame.data(), frame.size()))
            << c.protocol << "/" << c.segment;
        EXPECT_TRUE(ChecksumHolds(frame, c.tagged, c.ipv6, c.protocol, c.segment))
            << c.protocol << "/" << c.segment;
        // Padding after the packet is not summed.
        std::vector<uint8_t> padded = Frame(c.tagged, c.ipv6, c.protocol, c.segment);
        padded.resize(padded.size() + 9, 0xEE);
        ASSERT_TRUE(SwitchKitAttachChecksumComplete(padded.data(), padded.size()));
        EXPECT_TRUE(ChecksumHolds(padded, c.tagged, c.ipv6, c.protocol, c.segment));
    }
}

TEST(SwitchKitAttachFrame, FramesThatAreNoWholePacketAreLeftAlone)
{
    struct caseT {
        const char *what;
        std::vector<uint8_t> frame;
    };
    std::vector<uint8_t> longer = Frame(false, false, 6, 40);
    longer[17] = static_cast<uint8_t>(longer[17] + 1);  // total length past the frame
    std::vector<uint8_t> fragment = Frame(false, false, 17, 40);
    fragment[20] = 0x20;  // more fragments
    std::vector<uint8_t> shortHeader = Frame(false, false, 6, 40);
    shortHeader[14] = 0x44;  // a header of 16 bytes
    std::vector<uint8_t> ipv6Longer = Frame(false, true, 6, 40);
    ipv6Longer[19] = static_cast<uint8_t>(ipv6Longer[19] + 1);
    std::vector<uint8_t> arp = Frame(false, false, 6, 40);
    arp[12] = 0x08;
    arp[13] = 0x06;
    std::vector<uint8_t> cut = Frame(false, false, 6, 20);
    cut.resize(30);
    const caseT cases[] = {
        {"tcp shorter than its header", Frame(false, false, 6, 19)},
        {"udp shorter than its header", Frame(false, true, 17, 7)},
        {"icmp", Frame(false, false, 1, 40)},
        {"total length past the frame", longer},
        {"a fragment", fragment},
        {"an IPv4 header below 20 bytes", shortHeader},
        {"IPv6 payload past the frame", ipv6Longer},
        {"not IP", arp},
        {"cut in the IPv4 header", cut},
        {"only MAC addresses and a tag", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0x81, 0}},
    };
    for (const caseT &c : cases) {
        std::vector<uint8_t> frame = c.frame;
        EXPECT_FALSE(SwitchKitAttachChecksumComplete(frame.data(), frame.size())) << c.what;
        EXPECT_EQ(frame, c.frame) << c.what;
    }
}

}  // namespace

namespace {

// Where the offload header says, past an extension header the parsing
// checksum does not look through: an IPv6 frame whose UDP datagram follows
// 8 bytes of destination options, its checksum field holding the
// pseudo-header's sum as a sender leaves it for the hardware.
TEST(SwitchKitAttachFrame, AChecksumIsCompletedWhereTheOffloadHeaderSays)
{
    constexpr size_t datagram = 37;
    std::vector<uint8_t> frame = Frame(false, true, 60, 8 + datagram);  // 60: destination options
    const size_t network = 14, udp = network + 40 + 8;
    frame[network + 40] = 17;  // next header: UDP
    frame[udp + 4] = 0;
    frame[udp + 5] = datagram;
    const uint32_t pseudo = Sum(frame, network + 8, 32) + 17 + datagram;
    frame[udp + 6] = static_cast<uint8_t>(Fold(pseudo) >> 8);
    frame[udp + 7] = static_cast<uint8_t>(Fold(pseudo));
    ASSERT_TRUE(SwitchKitAttachChecksumAt(frame.data(), static_cast<uint32_t>(frame.size()), udp, 6));
    EXPECT_EQ(Fold(pseudo + Sum(frame, udp, datagram)), 0xFFFF);

    const std::vector<uint8_t> before = frame;
    for (const auto &[start, offset] : {std::pair<uint32_t, uint32_t>{uint32_t(frame.size()), 0},
                                        {uint32_t(frame.size()) - 1, 0}, {udp, uint32_t(datagram) - 1},
                                        {udp, 0xFFFFFFF0u}}) {
        EXPECT_FALSE(SwitchKitAttachChecksumAt(frame.data(), static_cast<uint32_t>(frame.size()), start, offset))
            << start << "+" << offset;
        EXPECT_EQ(frame, before);
    }
}

}  // namespace
