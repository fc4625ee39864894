// Segmentation of a host's super-frames: each TCP or UDP super-frame comes
// out as wire-size frames that a receiver takes as the host's NIC would
// have sent them (lengths, IPv4 identification and header checksum, TCP
// sequence numbers and flags, TCP/UDP checksums), their payloads the
// original's in order; a frame that does not match its offload header is
// refused whole.
#include <gtest/gtest.h>

#include <vector>

#include "switchkit_attach_int.h"

namespace {

using frameT = std::vector<uint8_t>;

constexpr uint8_t tcp = 6;
constexpr uint8_t udp = 17;
constexpr uint32_t firstSequence = 0xFFFFF000;  // wraps within the data
constexpr uint16_t firstIdentification = 0xFFFE;

uint16_t Get16(const frameT &bytes, size_t at)
{
    return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

uint32_t Get32(const frameT &bytes, size_t at)
{
    return uint32_t{Get16(bytes, at)} << 16 | Get16(bytes, at + 2);
}

uint32_t Sum(const frameT &bytes, size_t at, size_t count)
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

struct shapeT {
    bool tagged;
    bool ipv6;
    uint8_t protocol;
    uint32_t payload;
    uint8_t tcpFlags;
};

size_t NetworkAt(const shapeT &shape)
{
    return shape.tagged ? 18 : 14;
}

size_t TransportAt(const shapeT &shape)
{
    return NetworkAt(shape) + (shape.ipv6 ? 40 : 20);
}

// TCP with 12 bytes of options, as a host's stack sends with timestamps.
size_t TransportHeader(const shapeT &shape)
{
    return shape.protocol == tcp ? 32 : 8;
}

// A super-frame as the host hands it over: its IP length the whole
// packet's, its checksums left undone.
frameT SuperFrame(const shapeT &shape)
{
    frameT frame = {0x02, 0, 0, 0, 0, 1, 0x02, 0, 0, 0, 0, 2};
    if (shape.tagged)
        frame.insert(frame.end(), {0x81, 0x00, 0x00, 0x0A});
    frame.insert(frame.end(), {static_cast<uint8_t>(shape.ipv6 ? 0x86 : 0x08),
                               static_cast<uint8_t>(shape.ipv6 ? 0xDD : 0x00)});
    const size_t network = frame.size();
    const size_t transport = TransportAt(shape);
    const size_t header = TransportHeader(shape);
    frame.resize(transport + header + shape.payload);
    const size_t ipLength = transport - network + header + shape.payload;
    if (shape.ipv6) {
        frame[network] = 0x60;
        frame[network + 4] = static_cast<uint8_t>((ipLength - 40) >> 8);
        frame[network + 5] = static_cast<uint8_t>(ipLength - 40);
        frame[network + 6] = shape.protocol;
        frame[network + 7] = 64;
        for (size_t at = 8; at < 40; ++at)
            frame[network + at] = static_cast<uint8_t>(0x20 + at);
    } else {
        frame[network] = 0x45;
        frame[network + 2] = static_cast<uint8_t>(ipLength >> 8);
        frame[network + 3] = static_cast<uint8_t>(ipLength);
        frame[network + 4] = static_cast<uint8_t>(firstIdentification >> 8);
        frame[network + 5] = static_cast<uint8_t>(firstIdentification);
        frame[network + 6] = 0x40;  // don't fragment
        frame[network + 8] = 64;
        frame[network + 9] = shape.protocol;
        const uint8_t addresses[] = {198, 18, 0, 1, 198, 18, 0, 2};
        std::copy(std::begin(addresses), std::end(addresses), frame.begin() + network + 12);
    }
    frame[transport] = 0x9C;
    frame[transport + 1] = 0x41;
    frame[transport + 3] = 80;
    if (shape.protocol == tcp) {
        for (int shift = 0; shift < 4; ++shift)
            frame[transport + 4 + shift] = static_cast<uint8_t>(firstSequence >> (24 - 8 * shift));
        frame[transport + 12] = static_cast<uint8_t>(header / 4 << 4);
        frame[transport + 13] = shape.tcpFlags;
        frame[transport + 14] = 0x01;  // window
        frame[transport + 32 - 12] = 0x01;  // options: NOP NOP timestamps
        frame[transport + 32 - 11] = 0x01;
        frame[transport + 32 - 10] = 0x08;
        frame[transport + 32 - 9] = 0x0A;
    } else {
        frame[transport + 4] = static_cast<uint8_t>((header + shape.payload) >> 8);
        frame[transport + 5] = static_cast<uint8_t>(header + shape.payload);
    }
    for (size_t at = 0; at < shape.payload; ++at)
        frame[transport + header + at] = static_cast<uint8_t>(at * 7 + at / 251);
    return frame;
}

switchKitOffloadHeaderT Offload(uint8_t gsoType, uint16_t gsoSize)
{
    switchKitOffloadHeaderT offload{};
    offload.flags = 1;  // the checksum is left to do
    offload.gsoType = gsoType;
    offload.gsoSize = gsoSize;  // the host's byte order
    return offload;
}

struct segmenterT {
    switchKitAttachmentT attachment;
    std::vector<frameT> frames;
    frameT scratch = frameT(SWITCHKIT_ATTACH_FRAME_MAX);

    segmenterT()
    {
        attachment.handlers = {Take, nullptr, this};
    }
    static void Take(void *context, const uint8_t *frame, uint32_t length)
    {
        static_cast<segmenterT *>(context)->frames.emplace_back(frame, frame + length);
    }
    bool Segment(const frameT &frame, const switchKitOffloadHeaderT &offload)
    {
        return SwitchKitAttachSegment(&attachment, frame.data(), static_cast<uint32_t>(frame.size()), offload,
                                      scratch.data());
    }
};

TEST(SwitchKitAttachSegment, SuperFramesComeOutAsTheWireWouldCarryThem)
{
    struct caseT {
        const char *what;
        shapeT shape;
        uint8_t gsoType;
        uint16_t gsoSize;
    };
    constexpr uint8_t psh = 0x08, fin = 0x01, ack = 0x10, cwr = 0x80;
    const caseT cases[] = {
        {"tcp/ipv4, a short last segment", {false, false, tcp, 4000, ack | psh | fin | cwr}, SWITCHKIT_GSO_TCPV4, 1448},
        {"tcp/ipv4 with ECN, tagged", {true, false, tcp, 2896, ack | psh | cwr},
         SWITCHKIT_GSO_TCPV4 | SWITCHKIT_GSO_ECN, 1448},
        {"tcp/ipv6, whole segments", {false, true, tcp, 3000, ack | psh}, SWITCHKIT_GSO_TCPV6, 1000},
        {"udp/ipv4", {false, false, udp, 2500, 0}, SWITCHKIT_GSO_UDP_L4, 1000},
        {"udp/ipv6, tagged", {true, true, udp, 1200, 0}, SWITCHKIT_GSO_UDP_L4, 1000},
        {"no more than one segment", {false, false, tcp, 700, ack | psh}, SWITCHKIT_GSO_TCPV4, 1448},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        const shapeT &shape = c.shape;
        const frameT super = SuperFrame(shape);
        segmenterT segmenter;
        ASSERT_TRUE(segmenter.Segment(super, Offload(c.gsoType, c.gsoSize)));
        const size_t expected = (shape.payload + c.gsoSize - 1) / c.gsoSize;
        ASSERT_EQ(segmenter.frames.size(), expected);
        const size_t network = NetworkAt(shape), transport = TransportAt(shape);
        const size_t header = TransportHeader(shape);
        frameT payload;
        for (size_t index = 0; index < expected; ++index) {
            SCOPED_TRACE(index);
            const frameT &frame = segmenter.frames[index];
            const size_t size = std::min<size_t>(c.gsoSize, shape.payload - index * c.gsoSize);
            ASSERT_EQ(frame.size(), std::max<size_t>(transport + header + size, SWITCHKIT_ATTACH_FRAME_MIN));
            // Everything in front of the IP header is the original's.
            EXPECT_TRUE(std::equal(super.begin(), super.begin() + static_cast<long>(network), frame.begin()));
            uint32_t pseudo = 0;
            if (shape.ipv6) {
                EXPECT_EQ(Get16(frame, network + 4), header + size);
                pseudo = Sum(frame, network + 8, 32);
            } else {
                EXPECT_EQ(Get16(frame, network + 2), 20 + header + size);
                EXPECT_EQ(Get16(frame, network + 4), static_cast<uint16_t>(firstIdentification + index));
                EXPECT_EQ(Fold(Sum(frame, network, 20)), 0xFFFF);
                pseudo = Sum(frame, network + 12, 8);
            }
            EXPECT_EQ(Fold(pseudo + shape.protocol + static_cast<uint32_t>(header + size) +
                           Sum(frame, transport, header + size)),
                      0xFFFF);
            if (shape.protocol == tcp) {
                EXPECT_EQ(Get32(frame, transport + 4), firstSequence + index * c.gsoSize);
                const bool last = index + 1 == expected;
                const uint8_t flags = static_cast<uint8_t>(
                    shape.tcpFlags & ~(last ? 0 : psh | fin) & ~(index == 0 ? 0 : cwr));
                EXPECT_EQ(frame[transport + 13], flags);
                // The options go with every segment.
                EXPECT_TRUE(std::equal(super.begin() + static_cast<long>(transport + 20),
                                       super.begin() + static_cast<long>(transport + 32),
                                       frame.begin() + static_cast<long>(transport + 20)));
            } else {
                EXPECT_EQ(Get16(frame, transport + 4), header + size);
            }
            payload.insert(payload.end(), frame.begin() + static_cast<long>(transport + header),
                           frame.begin() + static_cast<long>(transport + header + size));
        }
        EXPECT_TRUE(std::equal(payload.begin(), payload.end(), super.begin() + static_cast<long>(transport + header),
                               super.end()));
        EXPECT_EQ(SwitchKitAttachCounters(&segmenter.attachment).segmented, 1u);
        EXPECT_EQ(SwitchKitAttachCounters(&segmenter.attachment).framesIn, expected);
    }
}

TEST(SwitchKitAttachSegment, AFrameThatDoesNotMatchItsHeaderIsRefusedWhole)
{
    struct caseT {
        const char *what;
        frameT frame;
        switchKitOffloadHeaderT offload;
    };
    const shapeT tcp4{false, false, tcp, 3000, 0x10};
    frameT longer = SuperFrame(tcp4);
    longer[17] = static_cast<uint8_t>(longer[17] + 1);  // the IP length past the frame
    frameT offsetPast = SuperFrame({false, false, tcp, 0, 0x10});
    offsetPast[14 + 20 + 12] = 0xF0;  // a TCP header of 60 bytes in a packet of 32
    frameT offsetShort = SuperFrame(tcp4);
    offsetShort[14 + 20 + 12] = 0x40;  // a TCP header of 16 bytes
    frameT cut = SuperFrame(tcp4);
    cut.resize(30);
    const caseT cases[] = {
        {"no segment size", SuperFrame(tcp4), Offload(SWITCHKIT_GSO_TCPV4, 0)},
        {"tcp/ipv6 said of ipv4", SuperFrame(tcp4), Offload(SWITCHKIT_GSO_TCPV6, 1448)},
        {"tcp/ipv4 said of ipv6", SuperFrame({false, true, tcp, 3000, 0x10}), Offload(SWITCHKIT_GSO_TCPV4, 1448)},
        {"tcp said of udp", SuperFrame({false, false, udp, 3000, 0}), Offload(SWITCHKIT_GSO_TCPV4, 1448)},
        {"udp said of tcp", SuperFrame(tcp4), Offload(SWITCHKIT_GSO_UDP_L4, 1448)},
        {"a type it does not know", SuperFrame(tcp4), Offload(3, 1448)},
        {"the IP length past the frame", longer, Offload(SWITCHKIT_GSO_TCPV4, 1448)},
        {"a TCP header past the packet", offsetPast, Offload(SWITCHKIT_GSO_TCPV4, 1448)},
        {"a TCP header below 20 bytes", offsetShort, Offload(SWITCHKIT_GSO_TCPV4, 1448)},
        {"segments larger than a port takes", SuperFrame(tcp4), Offload(SWITCHKIT_GSO_TCPV4, 16384)},
        {"cut in the IP header", cut, Offload(SWITCHKIT_GSO_TCPV4, 1448)},
    };
    for (const caseT &c : cases) {
        segmenterT segmenter;
        EXPECT_FALSE(segmenter.Segment(c.frame, c.offload)) << c.what;
        EXPECT_TRUE(segmenter.frames.empty()) << c.what;
    }
}

}  // namespace
