// The chip layer's CPU packet path against a real host (as root): board 255
// started in this process over the switch-chip model in step mode, device
// 0's port 0 attached to veth end sw1 whose peer is host h1's eth0, the
// bench's thread as the main loop (the attachment, the model, the
// interrupts of both devices and the idle entry in turn, never sleeping).
//  - trapped: h1 blasts BPDUs (at most 200,000 in 2 s) and the spanning-tree
//    entry counts those that reach it (the model's per-port CPU trap limit
//    lifted), against a plain AF_PACKET reader on sw1 counting the same
//    blast;
//  - transmit: 100,000 frames sent by the switch layer to port 0, and
//    flooded untagged to all 24 ports (every port up, only port 0 wired),
//    counted as they reach h1, against an AF_PACKET writer on sw1 sending
//    as many frames;
//  - learning: 10,000 broadcasts from h1, each from a new source address,
//    learnt through the CPU's address-update path (controlled learning, a
//    learn limit on port 0) against the model learning them itself; the
//    addresses found in the forwarding database afterwards per second of
//    the run;
//  - the display: SHOW SWITCH FDB through the command processor over what
//    the learning runs left in the forwarding database (about 16K
//    addresses), its time and lines.
// Frames per second from the first send to the last frame counted; one
// run, reported, never checked. The namespaces go at the end, also on a
// failure.
//
//   switch_cpu_bench
//
// The display's instruction count: run it under
//   valgrind --tool=callgrind --toggle-collect='swmxShowFdbSWTable*' switch_cpu_bench
// (the blasts' rates mean nothing in that run).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "batch_count.h"
#include "cmd_driver.h"
#include "cpu_trap_rig.h"
#include "switchkit_fdb.h"

namespace {

constexpr uint64_t TX_FRAMES = 100'000;
constexpr uint32_t TX_BATCH = 32;
constexpr uint16_t FRAME_TYPE = 0x88B5;
constexpr uint32_t FRONT_PORTS = 24;
constexpr uint32_t LEARN_SOURCES = 10'000;

// h1's blast of BPDUs counted by a plain packet socket on sw1.
double trapReference_f(const TestNetns &unit, const TestNetns &h1)
{
    std::atomic<bool> done{false};
    uint64_t counted = 0;
    cpuClockT::time_point last;
    std::atomic<bool> ready{false};
    std::thread reader([&] {
        TestNetnsEnter inside(unit);
        const int fd = inside.Entered() ? ForwardPacketSocket("sw1", ETH_P_EVERY) : -1;
        ready = true;
        if (fd >= 0) {
            counted = BatchCount(fd, done, TRAP_SECONDS, &last);
            close(fd);
        }
    });
    while (!ready)
        std::this_thread::yield();
    const auto start = cpuClockT::now();
    {
        TestNetnsEnter inside(h1);
        const int fd = ForwardPacketSocket("eth0", ETH_P_EVERY);
        if (fd >= 0) {
            ForwardRawSend(fd, bpdu_f(), 0, TRAP_LIMIT, TRAP_SECONDS);
            close(fd);
        }
    }
    done = true;
    reader.join();
    return rate_f(counted, start, last);
}

// A counter of frames of FRAME_TYPE reaching h1, on a thread of its own.
struct arrivalsT {
    std::atomic<bool> done{false};
    std::atomic<bool> ready{false};
    uint64_t counted = 0;
    cpuClockT::time_point last;
    std::thread thread;

    explicit arrivalsT(const TestNetns &h1)
        : thread([this, &h1] {
              TestNetnsEnter inside(h1);
              const int fd = inside.Entered() ? ForwardPacketSocket("eth0", FRAME_TYPE) : -1;
              ready = true;
              if (fd >= 0) {
                  counted = BatchCount(fd, done, 30, &last);
                  close(fd);
              }
          })
    {
        while (!ready)
            std::this_thread::yield();
    }
    uint64_t End()
    {
        done = true;
        thread.join();
        return counted;
    }
};

double transmitReference_f(const TestNetns &unit, const TestNetns &h1)
{
    arrivalsT arrivals(h1);
    forwardFrameT frame{};
    const uint8_t head[] = {0x02, 0, 0, 0, 0, 0x51, 0x02, 0x11, 0x22, 0x33, 0x44, 0x55, 0x88, 0xB5};
    std::memcpy(frame.data(), head, sizeof head);
    const auto start = cpuClockT::now();
    {
        TestNetnsEnter inside(unit);
        const int fd = ForwardPacketSocket("sw1", ETH_P_EVERY);
        if (fd >= 0) {
            ForwardRawSend(fd, frame, 0, TX_FRAMES, 20);
            close(fd);
        }
    }
    const uint64_t counted = arrivals.End();
    return rate_f(counted, start, arrivals.last);
}

// TX_FRAMES frames from the switch layer to port 0 alone, or flooded to all
// front ports, in batches the main loop drains; frames/s reaching h1.
double transmit_f(cpuBenchUnitT &unit, switchKitAttachmentT *attachment, const TestNetns &h1, bool flood,
                  uint64_t *arrived)
{
    switchInstanceT *instance = switchInstTable_g[0];
    switchPortMapT all{};
    for (uint32_t display = 1; display <= FRONT_PORTS; ++display)
        switchPortMapAddPort(&all, switchPortGetAbsPortNum(display));
    arrivalsT arrivals(h1);
    const auto start = cpuClockT::now();
    uint64_t sent = 0;
    while (sent < TX_FRAMES && cpuClockT::now() - start < RUN_LIMIT) {
        for (uint32_t i = 0; i < TX_BATCH && sent < TX_FRAMES; ++i, ++sent) {
            switchPktT *packet = unit.Frame({0x02, 0, 0, 0, 0, 0x51, 0x02, 0x11, 0x22, 0x33, 0x44, 0x55, 0x81,
                                             0x00, 0x00, 0x01, 0x88, 0xB5});
            if (flood)
                switchTxPkt(packet, &switchPortMapEmpty_g, &all);
            else
                switchTxPktToPort(packet, instance->absPort[0], 1);
        }
        step_f(attachment);
    }
    for (int pass = 0; pass < 1000; ++pass)
        step_f(attachment);
    *arrived = arrivals.End();
    return rate_f(*arrived, start, arrivals.last);
}

// LEARN_SOURCES broadcasts from new sources (from sourceBase on), the main
// loop run until quiet; the addresses found in VLAN 1 afterwards per second
// from the first send to the loop's last pass with work, their count in
// *learnt.
double learn_f(switchKitAttachmentT *attachment, const TestNetns &h1, uint32_t sourceBase, uint64_t *learnt)
{
    std::atomic<bool> done{false};
    forwardFrameT frame{};
    std::memset(frame.data(), 0xff, 6);
    frame[12] = FRAME_TYPE >> 8;
    frame[13] = FRAME_TYPE & 0xff;
    std::thread sender([&] {
        TestNetnsEnter inside(h1);
        const int fd = ForwardPacketSocket("eth0", ETH_P_EVERY);
        if (fd >= 0) {
            ForwardRawSend(fd, frame, sourceBase, LEARN_SOURCES, TRAP_SECONDS);
            close(fd);
        }
        done = true;
    });
    const auto start = cpuClockT::now();
    auto last = start;
    auto quietSince = start;
    while (cpuClockT::now() - start < RUN_LIMIT) {
        const uint32_t work = switchWork_g;
        step_f(attachment);
        const auto now = cpuClockT::now();
        if (work != 0 || switchWork_g != 0 || !done)
            last = quietSince = now;
        else if (now - quietSince > QUIET)
            break;
    }
    sender.join();
    *learnt = 0;
    for (uint32_t n = 0; n < LEARN_SOURCES; ++n) {
        const uint32_t number = sourceBase + n;
        const uint8_t mac[6] = {0x02, 0x5b, uint8_t(number >> 24), uint8_t(number >> 16), uint8_t(number >> 8),
                                uint8_t(number)};
        gfdbMacDbRecordT record{};
        *learnt += gfdbMacDbLookup(1, mac, &record) == GT_OK ? 1 : 0;
    }
    return rate_f(*learnt, start, last);
}

double ratio_f(double ours, double theirs) { return theirs > 0 ? ours / theirs : 0; }

}  // namespace

int main()
{
    const std::string missing = TestNetnsMissing();
    if (!missing.empty()) {
        std::fprintf(stderr, "switch_cpu_bench: %s\n", missing.c_str());
        return 1;
    }
    TestNetns unitNs("cpub");
    TestNetns h1("cpubh1");
    if (!unitNs.Made() || !h1.Made()) {
        std::fprintf(stderr, "switch_cpu_bench: no namespaces\n");
        return 1;
    }
    for (const TestNetns *ns : {&unitNs, &h1})
        ns->Run({"sysctl", "-qw", "net.ipv6.conf.default.disable_ipv6=1"});
    TestVeth wire(unitNs, "sw1", h1, "eth0");
    if (!wire.Made()) {
        std::fprintf(stderr, "switch_cpu_bench: no veth pair\n");
        return 1;
    }
    const double trapLinux = trapReference_f(unitNs, h1);
    const double transmitLinux = transmitReference_f(unitNs, h1);

    cpuBenchUnitT unit;
    if (!unit.Begin("switch_cpu_bench"))
        return 1;
    switchRxDelivery_g.stp = trap_f;
    switchKitAttachmentT *attachment = CpuTrapAttach(unitNs, "switch_cpu_bench");
    if (attachment == nullptr) {
        unit.End();
        return 1;
    }
    uint64_t sent = 0;
    const double trapped = trapped_f_rate(attachment, h1, &sent);
    const uint64_t trappedCount = trapped_f;
    // Every port up, so that a flood leaves by all 24 (only port 0 has a wire).
    for (uint32_t index = 0; index < 2; ++index)
        for (uint32_t k = 0; k < FRONT_PORTS / 2; ++k)
            cpuBenchUnitT::PortUp(index, k);
    uint64_t toPort = 0;
    uint64_t flooded = 0;
    const double transmitOne = transmit_f(unit, attachment, h1, false, &toPort);
    const double transmitAll = transmit_f(unit, attachment, h1, true, &flooded);
    uint64_t modelLearnt = 0;
    const double modelLearning = learn_f(attachment, h1, 0x10000, &modelLearnt);
    uint64_t cpuLearnt = 0;
    switchPortT *port = switchInstTable_g[0]->dev->ports[0];
    const bool controlled = gfdbSetControlledLearning(1) == GT_OK;
    port->learnLimit = LEARN_SOURCES * 2;
    port->relearn = 0;
    const double cpuLearning = controlled ? learn_f(attachment, h1, 0x20000, &cpuLearnt) : 0;
    gfdbSetControlledLearning(0);
    const auto shown = cpuClockT::now();
    const std::string display = cmdDriverRun("show switch fdb").text();
    const double displaySeconds = std::chrono::duration<double>(cpuClockT::now() - shown).count();
    size_t displayLines = 0;
    for (const char c : display)
        displayLines += c == '\n';
    CpuTrapDetach(attachment);
    unit.End();

    std::printf("switch_cpu_bench (frames/s)\n");
    std::printf("  %-52s %12s %12s %8s\n", "figure", "CPU path", "AF_PACKET", "ratio");
    std::printf("  %-52s %12.0f %12.0f %8.2f\n", "BPDUs trapped to the spanning-tree entry", trapped, trapLinux,
                ratio_f(trapped, trapLinux));
    std::printf("  %-52s %12llu of %llu sent\n", "  BPDUs trapped", static_cast<unsigned long long>(trappedCount),
                static_cast<unsigned long long>(sent));
    std::printf("  %-52s %12.0f %12.0f %8.2f\n", "CPU transmit to port 0, reaching h1", transmitOne, transmitLinux,
                ratio_f(transmitOne, transmitLinux));
    std::printf("  %-52s %12.0f %12.0f %8.2f\n", "CPU flood to 24 ports, floods reaching h1", transmitAll,
                transmitLinux, ratio_f(transmitAll, transmitLinux));
    std::printf("  %-52s %12llu / %llu of %llu\n", "  frames reaching h1, to port 0 / flooded",
                static_cast<unsigned long long>(toPort), static_cast<unsigned long long>(flooded),
                static_cast<unsigned long long>(TX_FRAMES));
    std::printf("  %-52s %12.0f %12.0f %8.2f\n", "new sources learnt/s: address updates / model's own",
                cpuLearning, modelLearning, ratio_f(cpuLearning, modelLearning));
    std::printf("  %-52s %12llu / %llu of %u\n", "  addresses learnt, address updates / model's own",
                static_cast<unsigned long long>(cpuLearnt), static_cast<unsigned long long>(modelLearnt),
                LEARN_SOURCES);
    std::printf("  %-52s %12.3f s, %zu lines\n", "SHOW SWITCH FDB over the learnt addresses", displaySeconds,
                displayLines);
    // The test unit's exit handler ends the process without flushing.
    std::fflush(stdout);
    return 0;
}
