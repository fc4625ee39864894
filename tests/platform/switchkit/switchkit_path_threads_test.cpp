// The data path on its own threads: frames cross it without a step, and
// VLAN and table entries rewritten under traffic are never seen half
// written. Bounded (10^5 rewrites each) so that it also runs in a
// ThreadSanitizer build of this test program.
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "switchkit_path_board.h"

namespace {

using SwitchKitThreads = SwitchKitBoard;
using clockT = std::chrono::steady_clock;

constexpr auto WAIT_LIMIT = std::chrono::seconds(5);
constexpr uint32_t REWRITES = 100000;

bool WaitFor(const std::function<bool()> &done)
{
    auto end = clockT::now() + WAIT_LIMIT;
    while (!done()) {
        if (clockT::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST_F(SwitchKitThreads, FramesCrossWithoutAStepAndEntriesAge)
{
    ASSERT_EQ(gfdbSetAgingTimeout(1), GT_OK);
    ASSERT_EQ(SwitchKitPathThreadsStart(), GT_OK);
    std::vector<uint8_t> frame = EthFrame(STATION_B, STATION_A);
    ASSERT_EQ(SwitchKitPortFrameIn(0, 1, frame.data(), uint32_t(frame.size())), GT_OK);
    EXPECT_TRUE(WaitFor([] { return SwitchKitTestFramesCounted() == 2 * PORTS - 1; }));
    // Two sweeps of a one-second ageing remove the entry.
    EXPECT_TRUE(WaitFor([] {
        std::array<uint32_t, 4> words{};
        uint32_t index = 0;
        return !SwitchKitTestFdbRead(1, STATION_A, &words, &index);
    }));
    SwitchKitPathThreadsStop();
    std::vector<switchKitAuMessageT> au = SwitchKitTestAuMessagesTake();
    ASSERT_EQ(au.size(), 2u);
    EXPECT_EQ(au[0].kind, switchKitAuKindT::NA);
    EXPECT_EQ(au[1].kind, switchKitAuKindT::AA);
}

// Two whole VLAN 10 entries: members 2 and 3 untagged in group 1, or 4 and
// 5 tagged in group 2 (port 1, the sender, in both).
std::array<uint8_t, 16> Codes(bool second)
{
    std::array<uint8_t, 16> codes{};
    auto set = [&codes](uint8_t port, uint8_t code) { codes[port / 4] |= code << (2 * (port % 4)); };
    set(1, SWITCHKIT_PORT_CODE_UNTAGGED);
    for (uint8_t port : second ? std::array<uint8_t, 2>{4, 5} : std::array<uint8_t, 2>{2, 3}) {
        set(port, second ? SWITCHKIT_PORT_CODE_TAGGED : SWITCHKIT_PORT_CODE_UNTAGGED);
    }
    return codes;
}

TEST_F(SwitchKitThreads, EntriesRewrittenUnderTrafficAreNeverTorn)
{
    uint32_t members[] = {PortWord(0, 1)};
    ASSERT_EQ(gvlnSetVlanPorts(10, members, 1, nullptr, 0), GT_OK);
    for (uint16_t stg : {1, 2}) {
        for (uint8_t p = 0; p < PORTS; p++) {
            ASSERT_EQ(gstpSetPortState(PortWord(0, p), stg, GT_STP_FORWARDING), GT_OK);
        }
    }
    gvlnKitFlagsT flags{0, 1, 0, 1};
    std::array<std::array<uint32_t, 8>, 2> entries;
    for (bool second : {false, true}) {
        ASSERT_EQ(coreSetVlanStpId(10, second ? 2 : 1), GT_OK);
        std::array<uint8_t, 16> codes = Codes(second);
        ASSERT_EQ(coreVlanEntryWrite(10, 0, codes.data(), &flags, 0), GT_OK);
        entries[second] = SwitchKitTestVlanRead(0, 10);
    }
    ASSERT_NE(entries[0], entries[1]);
    gtMacEntryT first{};
    std::copy(STATION_B.begin(), STATION_B.end(), first.macAddr);
    first.destination = PortWord(0, 2);
    first.vid = 10;
    first.dstTc = 2;
    ASSERT_EQ(gfdbAddMacEntry(&first, 1), GT_OK);  // known before the traffic starts

    ASSERT_EQ(SwitchKitPathThreadsStart(), GT_OK);
    std::atomic<bool> writing{true};
    std::atomic<uint32_t> torn{0};
    std::atomic<uint64_t> sent{0};

    std::thread vlanWriter([&] {
        std::array<std::array<uint8_t, 16>, 2> codes = {Codes(false), Codes(true)};
        for (uint32_t i = 0; i < REWRITES; i++) {
            bool second = i & 1;
            // Group and members change together through the one entry write.
            coreVlanEntryWrite(10, 0, codes[second].data(), &flags, 0);
            coreSetVlanStpId(10, second ? 2 : 1);
        }
    });
    std::thread fdbWriter([&] {
        for (uint32_t i = 0; i < REWRITES; i++) {
            gtMacEntryT entry{};
            std::copy(STATION_B.begin(), STATION_B.end(), entry.macAddr);
            uint8_t port = (i & 1) ? 3 : 2;
            entry.destination = PortWord(0, port);
            entry.vid = 10;
            entry.dstTc = port;  // kept in word 3: must always agree with word 2
            gfdbAddMacEntry(&entry, 1);
        }
    });
    std::thread reader([&] {
        while (writing.load()) {
            std::array<uint32_t, 8> vlan = SwitchKitTestVlanRead(0, 10);
            // The members of either entry with the group of either.
            std::array<uint32_t, 8> members = vlan;
            members[0] &= ~(0xFFu << 12);
            std::array<uint32_t, 8> first = entries[0], second = entries[1];
            first[0] &= ~(0xFFu << 12);
            second[0] &= ~(0xFFu << 12);
            if (members != first && members != second) {
                torn++;
            }
            std::array<uint32_t, 4> words{};
            uint32_t index = 0;
            if (SwitchKitTestFdbRead(10, STATION_B, &words, &index) &&
                ((words[2] >> 8) & 0x3F) != ((words[3] >> 16) & 7)) {
                torn++;
            }
        }
    });
    std::thread traffic([&] {
        std::vector<uint8_t> flood = EthFrame(BROADCAST, STATION_A, ETHERTYPE_TEST, 10);
        std::vector<uint8_t> known = EthFrame(STATION_B, STATION_A, ETHERTYPE_TEST, 10);
        while (writing.load()) {
            for (const std::vector<uint8_t> *f : {&flood, &known}) {
                if (SwitchKitPortFrameIn(0, 1, f->data(), uint32_t(f->size())) == GT_OK) {
                    sent++;
                } else {
                    std::this_thread::yield();
                }
            }
        }
    });
    vlanWriter.join();
    fdbWriter.join();
    writing.store(false);
    reader.join();
    traffic.join();
    SwitchKitPathThreadsStop();

    EXPECT_EQ(torn.load(), 0u);
    EXPECT_GT(sent.load(), 0u);
    EXPECT_GT(SwitchKitTestFramesCounted(), 0u);
    // Each frame left by the ports of one whole entry, tagged as it said.
    for (const switchKitTestFrameT &f : SwitchKitTestFramesTake()) {
        ASSERT_EQ(f.device, 0);
        bool broadcast = f.data[0] == 0xFF;
        bool tagged = f.data[12] == 0x81;
        if (f.port == 2 || f.port == 3) {
            ASSERT_FALSE(tagged && broadcast) << "port " << int(f.port);
        } else {
            ASSERT_TRUE(broadcast && tagged && (f.port == 4 || f.port == 5)) << "port " << int(f.port);
        }
    }
}

}  // namespace
