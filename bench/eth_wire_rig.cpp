// The Ethernet benchmarks' namespaces and packet-socket senders and counters.
#include "eth_wire_rig.h"

#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <thread>

namespace {

constexpr size_t BATCH = 64;
constexpr int SOCKET_BUFFER = 64 << 20;

}  // namespace

bool ethWireRigT::Make(std::string *reason)
{
    *reason = TestNetnsMissing();
    if (!reason->empty())
        return false;
    host_ = std::make_unique<TestNetns>("bhm");
    model_ = std::make_unique<TestNetns>("bms");
    if (!host_->Made() || !model_->Made()) {
        *reason = "the namespaces could not be made";
        return false;
    }
    veth_ = std::make_unique<TestVeth>(*host_, "e0", *model_, "tsec1");
    if (!veth_->Made()) {
        *reason = veth_->Made().message();
        return false;
    }
    // Nothing of the hosts' own (IPv6 solicitations) on the wire.
    host_->Run({"sysctl", "-qw", "net.ipv6.conf.e0.disable_ipv6=1"});
    model_->Run({"sysctl", "-qw", "net.ipv6.conf.tsec1.disable_ipv6=1"});
    return true;
}

int EthWireSocket(const TestNetns &netns, const char *interface)
{
    TestNetnsEnter enter(netns);
    if (!enter.Entered())
        return -1;
    const int fd = socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, htons(ETH_WIRE_TYPE));
    if (fd < 0)
        return -1;
    sockaddr_ll at{};
    at.sll_family = AF_PACKET;
    at.sll_protocol = htons(ETH_WIRE_TYPE);
    at.sll_ifindex = static_cast<int>(if_nametoindex(interface));
    const int one = 1;
    if (at.sll_ifindex == 0 || bind(fd, reinterpret_cast<const sockaddr *>(&at), sizeof at) != 0 ||
        setsockopt(fd, SOL_PACKET, PACKET_IGNORE_OUTGOING, &one, sizeof one) != 0 ||
        setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &SOCKET_BUFFER, sizeof SOCKET_BUFFER) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

uint64_t EthWireSend(int fd, uint64_t limit)
{
    std::array<uint8_t, ETH_WIRE_FRAME> frame{};
    std::memset(frame.data(), 0xFF, 6);
    const uint8_t source[6] = {0x02, 0x00, 0x00, 0x55, 0x55, 0x55};
    std::memcpy(frame.data() + 6, source, 6);
    frame[12] = ETH_WIRE_TYPE >> 8;
    frame[13] = ETH_WIRE_TYPE & 0xFF;
    std::array<iovec, BATCH> vectors{};
    std::array<mmsghdr, BATCH> messages{};
    for (size_t i = 0; i < BATCH; i++) {
        vectors[i] = {frame.data(), frame.size()};
        messages[i].msg_hdr.msg_iov = &vectors[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    uint64_t sent = 0;
    const auto end = ethWireClockT::now() + ETH_WIRE_TIME;
    while (sent < limit && ethWireClockT::now() < end) {
        const auto batch = static_cast<unsigned>(std::min<uint64_t>(BATCH, limit - sent));
        const int done = sendmmsg(fd, messages.data(), batch, 0);
        if (done > 0)
            sent += static_cast<uint64_t>(done);
    }
    return sent;
}

void EthWireReport(benchmark::State &state, const ethWireRunT &run)
{
    const double seconds = run.seconds > 0 ? run.seconds : 1e-9;
    state.counters["frames_per_s"] = double(run.received) / seconds;
    state.counters["sent_per_s"] = double(run.sent) / seconds;
    state.counters["lost_pct"] = run.sent == 0 ? 0 : 100.0 * double(run.sent - run.received) / double(run.sent);
}

void EthWireSocketBench(benchmark::State &state, bool towardModel)
{
    ethWireRigT rig;
    std::string reason;
    if (!rig.Make(&reason)) {
        state.SkipWithError(reason.c_str());
        return;
    }
    const int sender = towardModel ? EthWireSocket(rig.Host(), "e0") : EthWireSocket(rig.Model(), "tsec1");
    const int counter = towardModel ? EthWireSocket(rig.Model(), "tsec1") : EthWireSocket(rig.Host(), "e0");
    ethWireRunT run;
    if (sender < 0 || counter < 0)
        state.SkipWithError("no packet sockets");
    else
        for (auto _ : state) {
            std::atomic<bool> senderDone{false};
            const auto start = ethWireClockT::now();
            auto last = start;
            std::thread count([&] { run.received = BatchCount(counter, senderDone, ETH_WIRE_SECONDS, &last); });
            run.sent = EthWireSend(sender, ETH_WIRE_LIMIT);
            senderDone.store(true, std::memory_order_release);
            count.join();
            run.seconds = std::chrono::duration<double>(last - start).count();
            state.SetIterationTime(run.seconds);
        }
    EthWireReport(state, run);
    for (const int fd : {sender, counter})
        if (fd >= 0)
            close(fd);
}
