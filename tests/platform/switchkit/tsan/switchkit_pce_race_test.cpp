// The policy engine under traffic on the model's own threads while the
// kit's calls move, remake, grow and defragment the PCL of port 1 on both
// devices of board 255, 10^4 times in all. Every rule set the calls leave
// forwards every frame of the traffic with the user priority of its
// version (2 or 3), a port between two PCLs takes the default PCE action
// (priority 4), and the profile's row traps what no PCE matches: a frame
// judged by a half-written PCL would reach the CPU or leave unmarked; none
// does. Built with ThreadSanitizer, which reports any race between the
// calls' publication and the data path.
#include <atomic>
#include <thread>

#include "switchkit_pce_board.h"

namespace {

constexpr uint32_t STEPS = 10000;
constexpr uint16_t PORTS_FIRST = 5000;
constexpr uint16_t PORT_COUNT = 32;
constexpr uint32_t REGION = 40;  // the two halves of a PCL a rule set lives in
constexpr uint32_t SIZES[] = {80, 96};
constexpr uint8_t PRIORITY_EVEN = 2;
constexpr uint8_t PRIORITY_ODD = 3;
constexpr uint8_t PRIORITY_NO_PCL = 4;
constexpr macT SINK = {0x02, 0x00, 0x00, 0x00, 0x02, 0x01};
constexpr macT SOURCE = {0x02, 0x00, 0x00, 0x00, 0x02, 0x02};
constexpr uint8_t IN_PORT = 1;
constexpr uint8_t SINK_PORT = 3;

uint32_t Forward(uint8_t priority)
{
    kitActionRequestT request{};
    request.markCmd = KIT_ACTION_MARK_FROM_ACTION;
    request.markUserPriority = 1;
    request.userPriority = priority;
    return switchkitpcetest::ActionMake(request);
}

// One device's PCL on port 1 and where its rules lie.
struct devicePclT {
    uint8_t device;
    uint32_t profile;
    uint32_t pcl = 0;
    uint32_t size = SIZES[0];
    uint32_t first = 0;  // the run's first index: 0 or REGION
    uint32_t count = 0;
    uint32_t shape = 0;
    bool odd = false;
    uint32_t spacer = 0;
    bool spaced = false;
};

// The rules of a shape (a rule per destination port, one per block of
// four ports, one for all UDP) with the version's action.
std::vector<pceBlockT> Rules(uint32_t shape, uint32_t action, std::vector<std::vector<pceFilterFieldT>> &fields)
{
    fields.clear();
    const pceFilterFieldT udp = PceField(PCE_FIELD_PROTOCOL, 17, 0xFF, 1);
    const uint16_t step = shape == 0 ? 1 : 4;
    const uint16_t mask = shape == 0 ? 0xFFFF : 0xFFFC;
    if (shape == 2) {
        fields.push_back({udp});
    } else {
        for (uint16_t port = PORTS_FIRST; port < PORTS_FIRST + PORT_COUNT; port += step) {
            fields.push_back({udp, PceField(PCE_FIELD_L4_DESTINATION, port, mask, 2)});
        }
    }
    std::vector<pceBlockT> blocks;
    for (std::vector<pceFilterFieldT> &f : fields) {
        blocks.push_back({KIT_PCE_PKT_MULTI, f.data(), uint32_t(f.size()), action, KIT_PCE_SUB_IPV4_UDP});
    }
    return blocks;
}

class SwitchKitPceRace : public SwitchKitPceBoard {
protected:
    void SetUp() override
    {
        SwitchKitPceBoard::SetUp();
        VlanWrite(10, {{0, SINK_PORT}, {1, SINK_PORT}}, {});
    }

    uint32_t even_ = 0;
    uint32_t odd_ = 0;

    uint32_t Action(const devicePclT &d) const { return d.odd ? odd_ : even_; }

    // The rule set of the device's shape and version at `first`.
    GT_STATUS RulesAdd(const devicePclT &d, uint32_t pcl, uint32_t first, uint32_t *count) const
    {
        std::vector<std::vector<pceFilterFieldT>> fields;
        std::vector<pceBlockT> blocks = Rules(d.shape, Action(d), fields);
        *count = uint32_t(blocks.size());
        return gtPclAddPceBlock(pcl, first, blocks.data(), *count);
    }

    // A new rule set of the next shape and the other version in the other
    // region, then the old one invalidated.
    bool Remake(devicePclT &d) const
    {
        devicePclT next = d;
        next.shape = (d.shape + 1) % 3;
        next.odd = !d.odd;
        next.first = REGION - d.first;
        if (RulesAdd(next, d.pcl, next.first, &next.count) != GT_OK ||
            gtPclInvalidatePceBlock(d.pcl, d.first, d.count) != GT_OK) {
            return false;
        }
        d = next;
        return true;
    }

    bool Move(devicePclT &d) const
    {
        const uint32_t destination = REGION - d.first;
        if (gtPclMovePceBlock(d.pcl, d.first, d.count, destination) != GT_OK) {
            return false;
        }
        d.first = destination;
        return true;
    }

    // A PCL of the other size with the rules, bound in the old one's place.
    bool Regrow(devicePclT &d) const
    {
        const uint16_t lif = SwitchKitPclLogicalIf(0, d.device, IN_PORT);
        const uint32_t size = d.size == SIZES[0] ? SIZES[1] : SIZES[0];
        uint32_t pcl = 0;
        uint32_t count = 0;
        if (gtPclCreatePcl(d.device, d.profile, size, &pcl) != GT_OK || RulesAdd(d, pcl, d.first, &count) != GT_OK ||
            gtPclUnBind2LogicalIf(d.pcl, lif, 0, 0) != GT_OK || gtPclBind2LogicalIf(pcl, lif, 0, 0) != GT_OK ||
            gtPclRemovePcl(d.pcl) != GT_OK) {
            return false;
        }
        d.pcl = pcl;
        d.size = size;
        return true;
    }

    // A spacer PCL made or removed, then the memory defragmented.
    bool Defragment(devicePclT &d) const
    {
        GT_STATUS status = d.spaced ? gtPclRemovePcl(d.spacer) : gtPclCreatePcl(d.device, d.profile, 16, &d.spacer);
        d.spaced = !d.spaced;
        return status == GT_OK && gtPclDefragDeviceSearchMemory(d.device, 0, 0) == GT_OK;
    }
};

TEST_F(SwitchKitPceRace, PclsMovedRemadeGrownAndDefragmentedUnderTrafficJudgeEveryFrameWhole)
{
    const uint32_t profile =
        switchkitpcetest::ProfileMake({switchkitpcetest::ProfileRow(KIT_PCL_PROFILE_IPV4,
                                                                    {PCE_FIELD_PROTOCOL, PCE_FIELD_L4_DESTINATION})});
    kitActionRequestT trapRequest{};
    trapRequest.trapToCpu = 1;
    ASSERT_EQ(gtPclSetProfilePktTypeDefaultAction(profile, KIT_PCL_PROFILE_IPV4,
                                                  switchkitpcetest::ActionMake(trapRequest)),
              GT_OK);
    even_ = Forward(PRIORITY_EVEN);
    odd_ = Forward(PRIORITY_ODD);
    ASSERT_EQ(gtPclDefaultPceActionSet(Forward(PRIORITY_NO_PCL)), GT_OK);
    std::array<devicePclT, DEVICES> pcls;
    for (uint8_t device = 0; device < DEVICES; device++) {
        devicePclT &d = pcls[device];
        d.device = device;
        d.profile = profile;
        const uint16_t lif = SwitchKitPclLogicalIf(0, device, IN_PORT);
        ASSERT_EQ(gtPclCreatePcl(device, profile, d.size, &d.pcl), GT_OK);
        ASSERT_EQ(RulesAdd(d, d.pcl, d.first, &d.count), GT_OK);
        ASSERT_EQ(gtPclBindInterface2Profile(profile, lif, 0), GT_OK);
        ASSERT_EQ(gtPclBind2LogicalIf(d.pcl, lif, 0, 0), GT_OK);
        gtMacEntryT sink{};
        std::copy(SINK.begin(), SINK.end(), sink.macAddr);
        sink.destination = PortWord(device, SINK_PORT);
        sink.vid = 10;
        ASSERT_EQ(gfdbAddMacEntry(&sink, 1), GT_OK);
    }

    ASSERT_EQ(SwitchKitPathThreadsStart(), GT_OK);
    std::atomic<bool> changing{true};
    std::atomic<uint64_t> sent{0};
    std::atomic<uint32_t> failedStep{0};
    std::thread control([&] {
        for (uint32_t step = 1; step <= STEPS && failedStep.load() == 0; step++) {
            devicePclT &d = pcls[step % DEVICES];
            bool done = false;
            switch (step / DEVICES % 4) {
            case 0:
                done = Move(d);
                break;
            case 1:
                done = Remake(d);
                break;
            case 2:
                done = Regrow(d);
                break;
            default:
                done = Defragment(d);
                break;
            }
            if (!done) {
                failedStep.store(step);
            }
        }
        changing.store(false);
    });
    std::vector<std::thread> traffic;
    for (uint8_t device = 0; device < DEVICES; device++) {
        traffic.emplace_back([&, device] {
            std::vector<std::vector<uint8_t>> frames;
            for (uint16_t port = PORTS_FIRST; port < PORTS_FIRST + PORT_COUNT; port++) {
                frames.push_back(UdpFrame(SINK, SOURCE, {Ip(198, 18, 0, 1), Ip(198, 18, 0, 2), 999, port}, 10));
            }
            for (uint32_t n = 0; changing.load(); n++) {
                const std::vector<uint8_t> &f = frames[n % frames.size()];
                if (SwitchKitPortFrameIn(device, IN_PORT, f.data(), uint32_t(f.size())) == GT_OK) {
                    sent++;
                } else {
                    std::this_thread::yield();
                }
            }
        });
    }
    control.join();
    for (std::thread &t : traffic) {
        t.join();
    }
    SwitchKitPathThreadsStop();

    EXPECT_EQ(failedStep.load(), 0u) << "a call of the step was refused";
    EXPECT_GT(sent.load(), 0u);
    EXPECT_TRUE(SwitchKitTestCpuFramesTake().empty()) << "a frame matched no rule of a whole rule set";
    std::vector<switchKitTestFrameT> out = SwitchKitTestFramesTake();
    EXPECT_FALSE(out.empty());
    for (const switchKitTestFrameT &f : out) {
        ASSERT_EQ(f.port, SINK_PORT);
        ASSERT_EQ(f.data[12], 0x81) << "tagged in VLAN 10";
        const uint32_t priority = f.data[14] >> 5;
        ASSERT_TRUE(priority == PRIORITY_EVEN || priority == PRIORITY_ODD || priority == PRIORITY_NO_PCL)
            << "priority " << priority;
    }
}

}  // namespace
