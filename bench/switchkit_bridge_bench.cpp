// 64-byte UDP frames per second from h1 to h2 through the switch-chip model
// (on its threads, veth ports 0.1 and 1.2, so across the fabric) against a
// Linux bridge on the same veths: each host in its own namespace, the
// veths' other ends in a switch-side namespace, either enslaved to a bridge
// there or opened by the model's packet-socket attachments. One and then
// two senders in h1's namespace send a bounded count for a bounded time (the
// bridge forwards in each sender's own context, the model on its threads);
// a UDP socket in h2 counts what arrives. Needs root; not a test.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "switchkit_model.h"
#include "switchkit_peers_kit.h"
#include "test_netns.h"

namespace {

using clockT = std::chrono::steady_clock;

constexpr char H2_ADDRESS[] = "198.18.4.2";
constexpr uint16_t UDP_PORT = 9000;
// 14 Ethernet + 20 IP + 8 UDP + 18 bytes + 4 FCS = 64 bytes on the wire.
constexpr size_t PAYLOAD = 18;
constexpr size_t BATCH = 64;
constexpr uint64_t SEND_LIMIT = 4'000'000;
constexpr auto SEND_TIME = std::chrono::seconds(2);
// The receiver stops this long after the sender when nothing more comes.
constexpr auto DRAIN_TIME = std::chrono::milliseconds(200);
constexpr switchKitPeersPortT H1_PORT = {0, 1};
constexpr switchKitPeersPortT H2_PORT = {1, 2};

// The namespaces and veths, made once for both runs.
struct benchNetT {
    TestNetns switchSide{"bs"};
    TestNetns h1{"b1"};
    TestNetns h2{"b2"};
    std::optional<TestVeth> veth1;
    std::optional<TestVeth> veth2;
    std::string error;
};

std::unique_ptr<benchNetT> net_f;
// Frames/s at h2 by the number of sending threads.
constexpr uint32_t SENDERS_MAX = 2;
std::array<double, SENDERS_MAX + 1> bridgeRate_f{};
std::array<double, SENDERS_MAX + 1> modelRate_f{};

std::string netMake()
{
    const std::string missing = TestNetnsMissing();
    if (!missing.empty())
        return missing;
    net_f = std::make_unique<benchNetT>();
    benchNetT &net = *net_f;
    for (const TestNetns *netns : {&net.switchSide, &net.h1, &net.h2})
        if (const ::testing::AssertionResult made = netns->Made(); !made)
            return made.message();
    net.veth1.emplace(net.h1, "eth0", net.switchSide, "swb1");
    net.veth2.emplace(net.h2, "eth0", net.switchSide, "swb2");
    for (const TestVeth *veth : {&*net.veth1, &*net.veth2})
        if (const ::testing::AssertionResult made = veth->Made(); !made)
            return made.message();
    const std::array<std::pair<const TestNetns *, const char *>, 2> hosts = {
        {{&net.h1, "198.18.4.1/24"}, {&net.h2, "198.18.4.2/24"}}};
    for (const auto &[netns, address] : hosts) {
        ::testing::AssertionResult done =
            netns->Run({"sysctl", "-qw", "net.ipv6.conf.eth0.disable_ipv6=1"});
        if (done)
            done = netns->AddressAdd("eth0", address);
        if (!done)
            return done.message();
    }
    return "";
}

struct blastT {
    uint64_t sent = 0;
    uint64_t received = 0;
    double seconds = 0;
};

// h2's side: counts datagrams until the sender is done and nothing more
// comes for DRAIN_TIME; the time of the last one in *last.
void receive(int fd, const std::atomic<bool> &senderDone, uint64_t *received,
             clockT::time_point *last)
{
    std::array<std::array<uint8_t, 64>, BATCH> buffers{};
    std::array<iovec, BATCH> vectors{};
    std::array<mmsghdr, BATCH> messages{};
    for (size_t i = 0; i < BATCH; i++) {
        vectors[i] = {buffers[i].data(), buffers[i].size()};
        messages[i].msg_hdr.msg_iov = &vectors[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    const auto deadline = clockT::now() + SEND_TIME + std::chrono::seconds(5);
    clockT::time_point quietSince = clockT::now();
    while (clockT::now() < deadline) {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, 20) == 1) {
            const int got = recvmmsg(fd, messages.data(), BATCH, MSG_DONTWAIT, nullptr);
            if (got > 0) {
                *received += static_cast<uint64_t>(got);
                *last = quietSince = clockT::now();
                continue;
            }
        }
        if (!senderDone.load(std::memory_order_acquire))
            quietSince = clockT::now();
        else if (clockT::now() - quietSince >= DRAIN_TIME)
            break;
    }
}

// A sender in h1: 64-byte frames in batches until its count or the time is
// up.
uint64_t send(int fd, uint64_t limit)
{
    std::array<uint8_t, PAYLOAD> payload{};
    std::array<iovec, BATCH> vectors{};
    std::array<mmsghdr, BATCH> messages{};
    for (size_t i = 0; i < BATCH; i++) {
        vectors[i] = {payload.data(), payload.size()};
        messages[i].msg_hdr.msg_iov = &vectors[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    uint64_t sent = 0;
    const auto end = clockT::now() + SEND_TIME;
    while (sent < limit && clockT::now() < end) {
        const int done = sendmmsg(fd, messages.data(), BATCH, 0);
        if (done > 0)
            sent += static_cast<uint64_t>(done);
    }
    return sent;
}

sockaddr_in h2Address()
{
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(UDP_PORT);
    inet_pton(AF_INET, H2_ADDRESS, &at.sin_addr);
    return at;
}

// One bounded blast from h1 to h2 by `senders` threads, each with its own
// socket; false when a socket could not be had or nothing arrived.
bool blast(uint32_t senders, blastT *result)
{
    std::atomic<bool> ready{false};
    std::atomic<bool> failed{false};
    std::atomic<bool> senderDone{false};
    clockT::time_point start;
    clockT::time_point last;
    std::thread receiver([&] {
        TestNetnsEnter enter(net_f->h2);
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const int size = 64 << 20;
        const sockaddr_in at = h2Address();
        if (!enter.Entered() || fd < 0 ||
            setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0 ||
            bind(fd, reinterpret_cast<const sockaddr *>(&at), sizeof at) != 0)
            failed = true;
        ready.store(true, std::memory_order_release);
        if (!failed)
            receive(fd, senderDone, &result->received, &last);
        if (fd >= 0)
            close(fd);
    });
    while (!ready.load(std::memory_order_acquire))
        std::this_thread::yield();
    std::atomic<uint32_t> sending{senders};
    std::atomic<uint64_t> sent{0};
    start = clockT::now();
    std::vector<std::thread> threads;
    for (uint32_t n = 0; n < senders; n++)
        threads.emplace_back([&] {
            TestNetnsEnter enter(net_f->h1);
            const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            const sockaddr_in to = h2Address();
            if (failed || !enter.Entered() || fd < 0 ||
                connect(fd, reinterpret_cast<const sockaddr *>(&to), sizeof to) != 0)
                failed = true;
            else
                sent += send(fd, SEND_LIMIT / senders);
            if (fd >= 0)
                close(fd);
            if (sending.fetch_sub(1) == 1)
                senderDone.store(true, std::memory_order_release);
        });
    for (std::thread &thread : threads)
        thread.join();
    receiver.join();
    result->sent = sent;
    result->seconds = std::chrono::duration<double>(last - start).count();
    return !failed && result->received > 0;
}

// Runs the blast as the benchmark's one iteration (the argument: sending
// threads); the frames/s at h2.
double measure(benchmark::State &state)
{
    blastT result;
    for (auto _ : state) {
        if (!blast(uint32_t(state.range(0)), &result)) {
            state.SkipWithError("no frames reached h2");
            return 0;
        }
        state.SetIterationTime(result.seconds);
    }
    const double rate = double(result.received) / result.seconds;
    state.counters["frames_per_s"] = rate;
    state.counters["sent_per_s"] = double(result.sent) / result.seconds;
    state.counters["lost_pct"] =
        100.0 * double(result.sent - result.received) / double(result.sent);
    return rate;
}

// h1 reaches h2 (ARP resolved, the switch has learnt both stations).
bool reachable()
{
    return bool(net_f->h1.Run({"ping", "-c", "1", "-W", "2", H2_ADDRESS}));
}

void BM_LinuxBridge(benchmark::State &state)
{
    const TestNetns &side = net_f->switchSide;
    ::testing::AssertionResult made = side.Run({"ip", "link", "add", "br0", "type", "bridge"});
    for (const char *end : {"swb1", "swb2"})
        if (made)
            made = side.Run({"ip", "link", "set", end, "master", "br0"});
    if (made)
        made = side.Run({"ip", "link", "set", "br0", "up"});
    if (!made || !reachable())
        state.SkipWithError(made ? "h1 does not reach h2 through the bridge" : made.message());
    else
        bridgeRate_f[state.range(0)] = measure(state);
    side.Run({"ip", "link", "del", "br0"});
}
BENCHMARK(BM_LinuxBridge)->Arg(1)->Arg(SENDERS_MAX)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SwitchKitModel(benchmark::State &state)
{
    std::string reason;
    bool made = SwitchKitModelCreate(255) == GT_OK && SwitchKitPeersPostInitialisation();
    {
        TestNetnsEnter enter(net_f->switchSide);
        made = made && enter.Entered() &&
               SwitchKitModelPortAttach(H1_PORT.device, H1_PORT.port, "if:swb1", &reason) ==
                   GT_OK &&
               SwitchKitModelPortAttach(H2_PORT.device, H2_PORT.port, "if:swb2", &reason) == GT_OK;
    }
    made = made && SwitchKitModelThreadsStart() == GT_OK &&
           SwitchKitPeersLinkBecomes(H1_PORT, 1) && SwitchKitPeersLinkBecomes(H2_PORT, 1);
    if (!made)
        state.SkipWithError(("model not set up: " + reason).c_str());
    else if (!reachable())
        state.SkipWithError("h1 does not reach h2 through the model");
    else
        modelRate_f[state.range(0)] = measure(state);
    SwitchKitModelCreate(255);
}
BENCHMARK(BM_SwitchKitModel)->Arg(1)->Arg(SENDERS_MAX)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const std::string missing = netMake();
    if (!missing.empty()) {
        std::fprintf(stderr, "switchkit_bridge_bench: %s\n", missing.c_str());
        net_f.reset();
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (uint32_t senders = 1; senders <= SENDERS_MAX; senders++)
        if (bridgeRate_f[senders] > 0 && modelRate_f[senders] > 0)
            std::printf("model / Linux bridge, 64-byte frames/s, %u sender(s): %.2f\n", senders,
                        modelRate_f[senders] / bridgeRate_f[senders]);
    net_f.reset();
    return 0;
}
