// What the pipeline hands its egress ports. A port whose queues are full
// refuses a frame before the pipeline builds a copy of it for that port,
// counting it as a tail drop, and a flood still reaches every port with
// room. A frame that leaves as it came goes out from where it was
// received; every other leaves as its port tags it.
#include "switchkit_egress_board.h"
#include "switchkit_pathint.h"

#include <algorithm>

namespace {

using namespace switchkitegresstest;

constexpr uint8_t IN_PORT = 1;
constexpr uint32_t LENGTH = 1000;

class SwitchKitEgressAdmit : public SwitchKitEgress {
protected:
    void SetUp() override
    {
        SwitchKitEgress::SetUp();
        // The port's 16 descriptors over all its queues fill with the CPU's
        // frames while its 10 Mbit/s wire takes its FIFO's few.
        SpeedSet(SPEED_10);
        ASSERT_EQ(gtTxPortMaxDescNumber(OUT, 1), GT_OK);
        Send(0, 30, LENGTH);
        Left();
        ASSERT_EQ(QueueLength(0), 16);
    }

    static uint64_t TailDrops()
    {
        uint64_t drops = 0;
        for (uint8_t q = 0; q < SWITCHKIT_EGRESS_QUEUES; q++) {
            drops += Counters(q).tailDropped;
        }
        return drops;
    }

    // Whether the last frame's pass built a variant of it.
    static bool Built()
    {
        const skScratchT &scratch = skDevice(0)->scratch;
        return scratch.untaggedBuilt || scratch.taggedBuilt;
    }
};

TEST_F(SwitchKitEgressAdmit, AUnicastToAFullPortIsCountedDroppedWithoutACopy)
{
    // The destination is learnt on the full port.
    In(0, OUT_PORT, EthFrame(Station(9), Station(2)));
    Left();
    const uint64_t drops = TailDrops();
    const uint32_t freeBuffers = skDevice(0)->egress.freeCount;
    // Tagged in, it would leave the untagged port as a copy without its tag.
    In(0, IN_PORT, EthFrame(Station(2), Station(9), ETHERTYPE_TEST, 1, 0, LENGTH));
    EXPECT_TRUE(SwitchKitTestFramesTake().empty());
    EXPECT_EQ(TailDrops(), drops + 1) << "counted where the queue counts its tail drops";
    EXPECT_FALSE(Built()) << "the refused frame was copied";
    EXPECT_EQ(skDevice(0)->egress.freeCount, freeBuffers);
}

TEST_F(SwitchKitEgressAdmit, AFloodReachesThePortsWithRoomAndSkipsTheFullOne)
{
    const uint64_t drops = TailDrops();
    const std::vector<uint8_t> frame = EthFrame(BROADCAST, Station(3), ETHERTYPE_TEST, -1, 0, LENGTH);
    In(0, IN_PORT, frame);
    portSetT ports;
    for (const switchKitTestFrameT &f : SwitchKitTestFramesTake()) {
        ports.insert({f.device, f.port});
        EXPECT_EQ(f.data, frame) << "out of " << int(f.device) << "." << int(f.port);
    }
    EXPECT_TRUE(ports.contains({0, 2}));
    EXPECT_TRUE(ports.contains({0, 3}));
    EXPECT_TRUE(ports.contains({1, 0})) << "across the fabric";
    EXPECT_FALSE(ports.contains({0, OUT_PORT}));
    EXPECT_FALSE(ports.contains({0, IN_PORT}));
    EXPECT_EQ(TailDrops(), drops + 1);
}

// Untagged and tagged (VID 1, priority 0, or priority-tagged with VID 0)
// frames out of an untagged and a tagged member of VLAN 1, short ones too.
TEST_F(SwitchKitBoard, EachPortGetsTheFrameAsItsVlanTagsIt)
{
    VlanWrite(1, {{0, 2}});
    struct caseT {
        int vid;  // of the tag it comes in with, -1 none
        size_t length;
    };
    const caseT cases[] = {{-1, 60}, {-1, 1000}, {1, 64}, {1, 1000}, {0, 64}, {0, 1000}};
    for (const caseT &c : cases) {
        SCOPED_TRACE(testing::Message() << "VID " << c.vid << ", " << c.length << " bytes");
        const std::vector<uint8_t> in = EthFrame(BROADCAST, STATION_A, ETHERTYPE_TEST, c.vid, 0, c.length);
        std::vector<uint8_t> untagged = in;
        if (c.vid >= 0) {
            untagged.erase(untagged.begin() + 12, untagged.begin() + 16);
            untagged.resize(std::max<size_t>(untagged.size(), 60), 0);
        }
        std::vector<uint8_t> tagged = untagged;
        tagged.insert(tagged.begin() + 12, {0x81, 0x00, 0x00, 0x01});
        In(0, 1, in);
        size_t seen = 0;
        for (const switchKitTestFrameT &f : SwitchKitTestFramesTake()) {
            if (f.device == 0 && (f.port == 2 || f.port == 3)) {
                EXPECT_EQ(f.data, f.port == 2 ? tagged : untagged) << "out of port " << int(f.port);
                seen++;
            }
        }
        EXPECT_EQ(seen, 2u);
    }
}

}  // namespace
