// The policy engine's data path under traffic on the model's own threads
// while the PCLs of both devices are grown, moved and remade 10^4 times:
// every complete version of a PCL forwards every frame of the traffic and
// marks it with the version's user priority, and its profile row traps
// what no PCE matches. A frame judged by a half-written PCL would reach the
// CPU or leave with a priority no version gives; none does. Built with
// ThreadSanitizer, which reports any race of the publication.
#include <atomic>
#include <thread>

#include "switchkit_pce_frames.h"
#include "switchkit_pcepathint.h"

namespace {

constexpr uint32_t VERSIONS = 10000;
constexpr uint16_t PORTS_FIRST = 5000;
constexpr uint16_t PORT_COUNT = 32;
constexpr uint32_t FORWARD_EVEN = 1;  // marks user priority 2
constexpr uint32_t FORWARD_ODD = 2;   // marks user priority 3
constexpr uint32_t TRAP = 3;
constexpr uint32_t NEVER = 4;  // the action of the fillers, which match no frame
constexpr macT SINK = {0x02, 0x00, 0x00, 0x00, 0x02, 0x01};
constexpr macT SOURCE = {0x02, 0x00, 0x00, 0x00, 0x02, 0x02};
constexpr uint8_t IN_PORT = 1;
constexpr uint8_t SINK_PORT = 3;

class SwitchKitPceRace : public SwitchKitBoard {};

// Version v of the PCL on port 1: v % 4 fillers first (grown and shrunk),
// the rules from a moving index, in one of three shapes (a rule per
// destination port, a rule per block of four, one rule for all UDP).
skPceDeviceViewT Version(uint8_t device, uint32_t v)
{
    skPceDeviceViewT view = PceView(device);
    for (uint32_t id : {FORWARD_EVEN, FORWARD_ODD}) {
        skPceActionT forward;
        forward.markUserPriority = true;
        forward.userPriority = uint8_t(id + 1);
        PceActionSet(view, id, forward);
    }
    skPceActionT trap;
    trap.command = SK_PCE_TRAP;
    PceActionSet(view, TRAP, trap);
    PceActionSet(view, NEVER, trap);
    const uint32_t action = v % 2 == 0 ? FORWARD_EVEN : FORWARD_ODD;
    const pceFilterFieldT udp = PceField(PCE_FIELD_PROTOCOL, 17, 0xFF, 1);
    std::vector<skPceEntryT> entries;
    uint32_t index = v % 5;
    for (uint32_t n = 0; n < v % 4 * 3; n++) {
        entries.push_back(PceEntry(index++, KIT_PCE_PKT_IPV4, 0, {PceField(PCE_FIELD_PROTOCOL, 6, 0xFF, 1)}, NEVER));
    }
    switch (v % 3) {
    case 0:
        for (uint16_t port = PORTS_FIRST; port < PORTS_FIRST + PORT_COUNT; port++) {
            entries.push_back(PceEntry(index++, KIT_PCE_PKT_MULTI, KIT_PCE_SUB_IPV4_UDP,
                                       {udp, PceField(PCE_FIELD_L4_DESTINATION, port, 0xFFFF, 2)}, action));
        }
        break;
    case 1:
        for (uint16_t port = PORTS_FIRST; port < PORTS_FIRST + PORT_COUNT; port += 4) {
            entries.push_back(PceEntry(index++, KIT_PCE_PKT_MULTI, KIT_PCE_SUB_IPV4_UDP,
                                       {udp, PceField(PCE_FIELD_L4_DESTINATION, port, 0xFFFC, 2)}, action));
        }
        break;
    default:
        entries.push_back(PceEntry(index++, KIT_PCE_PKT_IPV4, 0, {udp}, action));
        break;
    }
    skPcePclT pcl = PcePcl(100 + device, entries);
    pcl.defaultActionByType[KIT_PCL_PROFILE_IPV4] = TRAP;
    view.pcls.push_back(pcl);
    view.portPcl[IN_PORT] = 0;
    return view;
}

TEST_F(SwitchKitPceRace, PclsRemadeUnderTrafficJudgeEveryFrameByOneWholeVersion)
{
    PceUdfsLoad();
    VlanWrite(10, {{0, SINK_PORT}, {1, SINK_PORT}}, {});
    for (uint8_t device = 0; device < DEVICES; device++) {
        skPcePublish(Version(device, 0));
        gtMacEntryT sink{};
        std::copy(SINK.begin(), SINK.end(), sink.macAddr);
        sink.destination = PortWord(device, SINK_PORT);
        sink.vid = 10;
        ASSERT_EQ(gfdbAddMacEntry(&sink, 1), GT_OK);
    }
    ASSERT_EQ(SwitchKitPathThreadsStart(), GT_OK);
    std::atomic<bool> publishing{true};
    std::atomic<uint64_t> sent{0};
    std::thread control([&] {
        for (uint32_t v = 1; v <= VERSIONS; v++) {
            skPcePublish(Version(uint8_t(v % DEVICES), v));
        }
        publishing.store(false);
    });
    std::vector<std::thread> traffic;
    for (uint8_t device = 0; device < DEVICES; device++) {
        traffic.emplace_back([&, device] {
            std::vector<std::vector<uint8_t>> frames;
            for (uint16_t port = PORTS_FIRST; port < PORTS_FIRST + PORT_COUNT; port++) {
                frames.push_back(IpFrame(SINK, SOURCE, {17, Ip(198, 18, 0, 1), Ip(198, 18, 0, 2), 999, port}, 10));
            }
            for (uint32_t n = 0; publishing.load(); n++) {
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

    EXPECT_GT(sent.load(), 0u);
    EXPECT_TRUE(SwitchKitTestCpuFramesTake().empty()) << "a frame matched no rule of a whole version";
    std::vector<switchKitTestFrameT> out = SwitchKitTestFramesTake();
    EXPECT_FALSE(out.empty());
    for (const switchKitTestFrameT &f : out) {
        ASSERT_EQ(f.port, SINK_PORT);
        ASSERT_EQ(f.data[12], 0x81) << "tagged in VLAN 10";
        uint32_t priority = f.data[14] >> 5;
        ASSERT_TRUE(priority == FORWARD_EVEN + 1 || priority == FORWARD_ODD + 1) << "priority " << priority;
    }
}

}  // namespace
