// A storm on one port costs that port: what one ingress port may send to
// the CPU is held to its rate and counted where the port's counters show
// it, and a device short of room in the queues reads its busy wires in
// turn, so a port whose frames need no room is not kept waiting behind
// one whose frames take it all.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

#include "switchkit_path_board.h"

namespace {

using SwitchKitStorm = SwitchKitBoard;
using clockT = std::chrono::steady_clock;

constexpr uint32_t BURST = SWITCHKIT_CPU_TRAP_RATE * SWITCHKIT_CPU_TRAP_HOLD_MS / 1000;
constexpr uint32_t DROP_EVENTS = static_cast<uint32_t>(switchKitMacCounterT::DropEvents);

uint64_t DropEvents(uint8_t device, uint8_t port)
{
    uint64_t value = 0;
    EXPECT_EQ(SwitchKitPathMacCounterRead(device, port, DROP_EVENTS, false, &value), GT_OK);
    return value;
}

uint64_t CpuRateDropped(uint8_t device)
{
    switchKitPathCountersT counters{};
    EXPECT_EQ(SwitchKitPathCountersGet(device, &counters), GT_OK);
    return counters.cpuRateDropped;
}

TEST_F(SwitchKitStorm, OnePortsTrapsAreHeldToItsRateAndCountedOnThatPort)
{
    const std::vector<uint8_t> broadcast = EthFrame(BROADCAST, STATION_A);
    constexpr uint32_t OVER = 50;
    for (uint32_t i = 0; i < BURST + OVER; i++) {
        In(0, 1, broadcast);
    }
    EXPECT_EQ(SwitchKitTestCpuFramesTake().size(), BURST);
    EXPECT_EQ(CpuRateDropped(0), OVER);
    EXPECT_EQ(DropEvents(0, 1), OVER);
    // Only the CPU's copy is held back: every broadcast was flooded.
    EXPECT_EQ(SwitchKitTestFramesCounted(), uint64_t{BURST + OVER} * (2 * PORTS - 1));

    // Another port's frames reach the CPU meanwhile, and the storm's port
    // gets its rate again as time passes.
    In(0, 2, EthFrame(BROADCAST, STATION_B));
    EXPECT_EQ(SwitchKitTestCpuFramesTake().size(), 1u);
    EXPECT_EQ(DropEvents(0, 2), 0u);
    SwitchKitTestClockAdvance(100);
    for (uint32_t i = 0; i < BURST; i++) {
        In(0, 1, broadcast);
    }
    EXPECT_EQ(SwitchKitTestCpuFramesTake().size(), SWITCHKIT_CPU_TRAP_RATE / 10);
    EXPECT_EQ(CpuRateDropped(0), OVER + BURST - SWITCHKIT_CPU_TRAP_RATE / 10);

    // Without a rate nothing is held back.
    SwitchKitPathCpuTrapRateSet(0);
    for (uint32_t i = 0; i < OVER; i++) {
        In(0, 1, broadcast);
    }
    EXPECT_EQ(SwitchKitTestCpuFramesTake().size(), OVER);
}

// A wire that offers `frames` copies of one frame, readable until it has
// given them all.
struct offerT {
    uint8_t port = 0;
    std::vector<uint8_t> frame;
    std::atomic<uint32_t> left{0};
    int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    ~offerT() { close(fd); }
};

uint32_t offerReceive(void *context, uint32_t budget)
{
    offerT &offer = *static_cast<offerT *>(context);
    uint32_t given = 0;
    for (; given < budget && offer.left.load() != 0; given++) {
        SwitchKitPortFrameIn(0, offer.port, offer.frame.data(), uint32_t(offer.frame.size()));
        offer.left.fetch_sub(1);
    }
    if (offer.left.load() == 0) {
        uint64_t count = 0;
        (void)!read(offer.fd, &count, sizeof count);
    }
    return given;
}

void offerStart(offerT &offer, uint32_t frames)
{
    offer.left.store(frames);
    const uint64_t one = 1;
    (void)!write(offer.fd, &one, sizeof one);
}

void offerAttach(offerT &offer)
{
    switchKitWireT wire{};
    wire.framesReceive = offerReceive;
    wire.framesFd = offer.fd;
    wire.linkFd = -1;
    wire.context = &offer;
    ASSERT_EQ(SwitchKitPortWireSet(0, offer.port, &wire), GT_OK);
}

// Device 1's port 0 takes its time over each frame, so the broadcasts'
// copies across the fabric fill device 1's queue and hold device 0 back.
void slowEgress(void *, const uint8_t *, uint32_t)
{
    const auto end = clockT::now() + std::chrono::microseconds(100);
    while (clockT::now() < end) {
    }
}

// The victim's frames out of port 3 (the storm's broadcasts leave there too).
std::atomic<uint32_t> delivered_f{0};
void countEgress(void *, const uint8_t *frame, uint32_t)
{
    if (std::equal(STATION_B.begin(), STATION_B.end(), frame)) {
        delivered_f.fetch_add(1);
    }
}

TEST_F(SwitchKitStorm, AHeldBackDeviceStillReadsAnotherPortInTurn)
{
    constexpr uint32_t STORM = 5000;
    constexpr uint32_t VICTIM = 64;
    // The victim's unicasts go to station B on port 3 of its own device:
    // they need no room in any queue.
    gtMacEntryT entry{};
    std::copy(STATION_B.begin(), STATION_B.end(), entry.macAddr);
    entry.destination = PortWord(0, 3);
    entry.vid = 1;
    ASSERT_EQ(gfdbAddMacEntry(&entry, 1), GT_OK);
    delivered_f.store(0);
    ASSERT_EQ(SwitchKitPortEgressSet(0, 3, countEgress, nullptr), GT_OK);
    ASSERT_EQ(SwitchKitPortEgressSet(1, 0, slowEgress, nullptr), GT_OK);
    offerT storm;
    storm.port = 1;
    storm.frame = EthFrame(BROADCAST, STATION_A);
    offerT victim;
    victim.port = 2;
    victim.frame = EthFrame(STATION_B, {0x02, 0, 0, 0, 0, 0x0C});
    offerAttach(storm);
    offerAttach(victim);

    offerStart(storm, STORM);
    ASSERT_EQ(SwitchKitPathThreadsStart(), GT_OK);
    // Once device 1's queue is full, the victim's frames arrive.
    const auto limit = clockT::now() + std::chrono::seconds(5);
    while (storm.left.load() > STORM - 2000 && clockT::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    offerStart(victim, VICTIM);
    while (delivered_f.load() < VICTIM && storm.left.load() != 0 && clockT::now() < limit) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const uint32_t stormLeft = storm.left.load();
    const uint32_t victimOut = delivered_f.load();
    SwitchKitPathThreadsStop();
    SwitchKitPortWireSet(0, 1, nullptr);
    SwitchKitPortWireSet(0, 2, nullptr);
    EXPECT_EQ(victimOut, VICTIM) << "the victim's frames went out while the storm still waited";
    EXPECT_GT(stormLeft, 0u) << "the storm never held the device back";
}

}  // namespace
