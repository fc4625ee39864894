// The class-of-service stage under traffic on the model's own threads
// while the kit's calls rewrite the conditioner the frames pass, the
// remarking map's entry for red and the DSCP marking switch, 2,000 times
// in all. Every frame leaves with a whole entry of the map (the DSCP and
// user priority written together) or its own DSCP, and a sound IPv4
// checksum. Built with ThreadSanitizer, which reports any race between
// the calls and the data path.
#include <atomic>
#include <thread>

#include "switchkit_cos.h"
#include "switchkit_pce_board.h"
#include "switchkit_qos.h"

namespace {

constexpr uint32_t STEPS = 2000;
constexpr uint32_t BURST = 200;  // frames: far more than the slowest buckets hold
constexpr kitTcBucketsT SLOWEST = {100, 100, 3, 3};
constexpr macT SINK = {0x02, 0x00, 0x00, 0x00, 0x06, 0x01};
constexpr macT SOURCE = {0x02, 0x00, 0x00, 0x00, 0x06, 0x02};
constexpr uint8_t IN_PORT = 1;
constexpr uint8_t SINK_PORT = 3;
constexpr uint8_t DSCP = 12;
constexpr skCosT RED_A = {8, 2, 1, 7};
constexpr skCosT RED_B = {20, 2, 3, 6};

class SwitchKitCosRace : public SwitchKitPceBoard {};

TEST_F(SwitchKitCosRace, RemarksUnderChangingConditionersAndMapsLeaveEveryFrameWhole)
{
    VlanWrite(10, {{0, SINK_PORT}}, {});
    gtMacEntryT sink{};
    std::copy(SINK.begin(), SINK.end(), sink.macAddr);
    sink.destination = PortWord(0, SINK_PORT);
    sink.vid = 10;
    ASSERT_EQ(gfdbAddMacEntry(&sink, 1), GT_OK);
    ASSERT_EQ(gcosDscpMarkingEnable(0, 1), GT_OK);
    ASSERT_EQ(gtcmPolicingEn(0, 1), GT_OK);
    kitActionRequestT keep{};
    keep.markCmd = KIT_ACTION_MARK_KEEP;
    const uint32_t action = switchkitpcetest::ActionMake(keep);
    const kitTcParamsT params = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    const std::array<kitTcBucketsT, 2> buckets = {kitTcBucketsT{2000, 4000, 100, 200},
                                                  kitTcBucketsT{1000, 1000, 64, 64}};
    uint32_t id = 0;
    ASSERT_EQ(gtcmCreateTcEntryExt(0, 1, 0, params, 0, {0, 0, 0}, buckets[0], &id), GT_OK);
    ASSERT_EQ(gtcmBindTrafficCondToAction(action, 0, id, 1), GT_OK);
    ASSERT_EQ(gtPclDefaultPceActionSet(action), GT_OK);

    ASSERT_EQ(SwitchKitPathThreadsStart(), GT_OK);
    std::atomic<bool> changing{true};
    std::atomic<uint32_t> failedStep{0};
    std::thread control([&] {
        for (uint32_t step = 1; step <= STEPS && failedStep.load() == 0; step++) {
            const bool odd = step % 2 != 0;
            const bool done =
                gtcmUpdateTcEntryExt(0, id, 1, 0, params, 0, {0, 0, 0}, buckets[step % 2]) == GT_OK &&
                SwitchKitTestCosByDscpDpSet(skCosMapT::REMARKING, DSCP, 2, odd ? RED_B : RED_A) == GT_OK &&
                gcosDscpMarkingEnable(0, step % 3 != 0) == GT_OK;
            if (!done) {
                failedStep.store(step);
            }
        }
        changing.store(false);
    });
    std::atomic<uint64_t> sent{0};
    std::thread traffic([&] {
        const ipFlowT flow{.source = Ip(198, 18, 0, 1), .destination = Ip(198, 18, 0, 2), .tos = DSCP << 2};
        const std::vector<uint8_t> frame = UdpFrame(SINK, SOURCE, flow, 10);
        while (changing.load()) {
            if (SwitchKitPortFrameIn(0, IN_PORT, frame.data(), uint32_t(frame.size())) == GT_OK) {
                sent++;
            } else {
                std::this_thread::yield();
            }
        }
    });
    control.join();
    traffic.join();
    // Each rewrite refills the buckets, so on a loaded host the flow may
    // never have run them dry meanwhile: a last burst through the slowest
    // conditioner does, however slowly the host lets it through, for red
    // frames to take the map's entry.
    ASSERT_EQ(gtcmUpdateTcEntryExt(0, id, 1, 0, params, 0, {0, 0, 0}, SLOWEST), GT_OK);
    const ipFlowT flow{.source = Ip(198, 18, 0, 1), .destination = Ip(198, 18, 0, 2), .tos = DSCP << 2};
    const std::vector<uint8_t> frame = UdpFrame(SINK, SOURCE, flow, 10);
    for (uint32_t n = 0, tries = 0; n < BURST && tries < BURST * 100; tries++) {
        if (SwitchKitPortFrameIn(0, IN_PORT, frame.data(), uint32_t(frame.size())) == GT_OK)
            n++;
        else
            std::this_thread::yield();
    }
    SwitchKitPathThreadsStop();
    SwitchKitTestStep();  // what the stopped threads left waiting

    EXPECT_EQ(failedStep.load(), 0u) << "a call of the step was refused";
    EXPECT_GT(sent.load(), 0u);
    std::vector<switchKitTestFrameT> out = SwitchKitTestFramesTake();
    EXPECT_FALSE(out.empty());
    uint32_t remarked = 0;
    for (const switchKitTestFrameT &f : out) {
        ASSERT_EQ(f.port, SINK_PORT);
        ASSERT_GT(f.data.size(), 18u + 20u);
        const uint32_t priority = f.data[14] >> 5;
        const uint32_t dscp = f.data[19] >> 2;
        ASSERT_EQ(IpChecksum(f.data.data() + 18, 20), 0);
        ASSERT_TRUE(dscp == DSCP || (dscp == RED_A.dscp && priority == RED_A.userPriority) ||
                    (dscp == RED_B.dscp && priority == RED_B.userPriority))
            << "DSCP " << dscp << " priority " << priority;
        ASSERT_TRUE(priority == 0 || priority == RED_A.userPriority || priority == RED_B.userPriority);
        remarked += dscp != DSCP;
    }
    EXPECT_GT(remarked, 0u) << "red frames took the map's DSCP";
}

}  // namespace
