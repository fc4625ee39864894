// The device threads' adaptive poll: after its last work a device's thread
// keeps looking at its wires and its input queue, so a frame that comes
// meanwhile (the next of a flow, the answer to one just sent, the CPU's
// reply) is taken without a sleep and a wake; once the poll is over the
// thread sleeps in epoll and an idle device costs no CPU.
#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <pthread.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

#include "switchkit_path_board.h"
#include "switchkit_pathint.h"

namespace {

using SwitchKitPoll = SwitchKitBoard;
using clockT = std::chrono::steady_clock;

constexpr auto WAIT_LIMIT = std::chrono::seconds(10);
// Long enough that no delay of a loaded machine ends the poll between two
// frames of the test.
constexpr uint32_t LONG_POLL_US = 60 * 1000 * 1000;

bool WaitFor(const std::function<bool()> &done)
{
    const auto end = clockT::now() + WAIT_LIMIT;
    while (!done()) {
        if (clockT::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A wire that offers one frame each time it is made readable.
struct wireT {
    std::vector<uint8_t> frame;
    std::atomic<uint32_t> left{0};
    int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    ~wireT() { close(fd); }
};

uint32_t wireReceive(void *context, uint32_t budget)
{
    wireT &wire = *static_cast<wireT *>(context);
    uint64_t count = 0;
    (void)!read(wire.fd, &count, sizeof count);
    uint32_t given = 0;
    for (; given < budget && wire.left.load() != 0; given++) {
        SwitchKitPortFrameIn(0, 1, wire.frame.data(), uint32_t(wire.frame.size()));
        wire.left.fetch_sub(1);
    }
    return given;
}

void wireOffer(wireT &wire)
{
    wire.left.fetch_add(1);
    const uint64_t one = 1;
    (void)!write(wire.fd, &one, sizeof one);
}

uint64_t Sleeps()
{
    return skDevice(0)->sleeps.load();
}

// The CPU time device 0's thread has used.
std::chrono::nanoseconds ThreadCpu()
{
    clockid_t clock{};
    timespec used{};
    if (pthread_getcpuclockid(skDevice(0)->thread.native_handle(), &clock) != 0 ||
        clock_gettime(clock, &used) != 0) {
        ADD_FAILURE() << "no CPU clock for the device's thread";
        return {};
    }
    return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

TEST_F(SwitchKitPoll, FramesDuringThePollAreTakenAwakeAndAfterItTheThreadSleeps)
{
    const uint64_t flooded = 2 * PORTS - 1;  // an unknown unicast from port 1 of device 0
    wireT wire;
    wire.frame = EthFrame(STATION_B, STATION_A);
    switchKitWireT attached{};
    attached.framesReceive = wireReceive;
    attached.framesFd = wire.fd;
    attached.linkFd = -1;
    attached.context = &wire;
    ASSERT_EQ(SwitchKitPortWireSet(0, 1, &attached), GT_OK);

    // Without a poll the thread sleeps as soon as it has nothing to do.
    SwitchKitPathPollSet(0);
    ASSERT_EQ(SwitchKitPathThreadsStart(), GT_OK);
    ASSERT_TRUE(WaitFor([] { return Sleeps() > 0; }));

    // The first frame wakes it; with the poll on, the frames that follow it
    // (from the wire, from the CPU) find it awake.
    SwitchKitPathPollSet(LONG_POLL_US);
    wireOffer(wire);
    ASSERT_TRUE(WaitFor([&] { return SwitchKitTestFramesCounted() == flooded; }));
    const uint64_t awake = Sleeps();
    wireOffer(wire);
    ASSERT_TRUE(WaitFor([&] { return SwitchKitTestFramesCounted() == 2 * flooded; }));
    const std::vector<uint8_t> reply = EthFrame(STATION_A, STATION_B);
    const switchKitTxTargetT target{false, 2, 0, 0, 1, 0};
    ASSERT_EQ(SwitchKitPathCpuTransmit(0, reply.data(), uint32_t(reply.size()), target), GT_OK);
    ASSERT_TRUE(WaitFor([&] { return SwitchKitTestFramesCounted() == 2 * flooded + 1; }));
    EXPECT_EQ(Sleeps(), awake) << "the thread slept between frames of its poll";

    // The default poll ends by itself and the idle thread sleeps: it uses
    // next to no CPU over the following stretch.
    SwitchKitPathPollSet(SWITCHKIT_POLL_US);
    ASSERT_TRUE(WaitFor([&] { return Sleeps() > awake; }));
    const auto before = ThreadCpu();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto used = ThreadCpu() - before;
    EXPECT_LT(used, std::chrono::milliseconds(15)) << "busy while idle";

    // A frame still wakes it.
    wireOffer(wire);
    EXPECT_TRUE(WaitFor([&] { return SwitchKitTestFramesCounted() == 3 * flooded + 1; }));
    SwitchKitPathThreadsStop();
    SwitchKitPortWireSet(0, 1, nullptr);
}

}  // namespace
