// The chip layer's CPU receive path driven by a bench in this process
// (as root): board 255 started over the switch-chip model in step mode,
// device 0's port 0 attached to veth end sw1 whose peer is host h1's eth0,
// the bench's thread as the main loop (the attachment, the model, the
// interrupts of both devices and the idle entry in turn, never sleeping),
// and h1's blast of BPDUs (at most TRAP_LIMIT in TRAP_SECONDS) counted by
// the spanning-tree entry the bench gives. Included by one file of a bench.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "forward_raw.h"
#include "pssVekAppIntWa.h"
#include "swmx_boot_unit.h"
#include "swmxmain.h"
#include "switchkit_attach.h"
#include "switchkit_seam.h"
#include "switchkit_test.h"
#include "test_netns.h"
#include "vlan.h"

namespace {

using cpuClockT = std::chrono::steady_clock;

constexpr uint64_t TRAP_LIMIT = 200'000;
constexpr double TRAP_SECONDS = 2.0;
constexpr auto RUN_LIMIT = std::chrono::seconds(20);
constexpr auto QUIET = std::chrono::milliseconds(200);
constexpr uint16_t ETH_P_EVERY = 0x0003;

// The frames reaching the spanning-tree entry, counted by the entry the
// bench puts in switchRxDelivery_g.stp.
uint64_t trapped_f = 0;

// The entry that counts and frees each frame (the receive path alone).
void trap_f(switchPktT *packet, absPortNumT)
{
    ++trapped_f;
    monoAppBufferChainFree(packet);
}

void wireFrame_f(void *, const uint8_t *frame, uint32_t length) { SwitchKitPortFrameIn(0, 0, frame, length); }
void wireLink_f(void *, bool up) { SwitchKitPortLinkSet(0, 0, up); }
void egress_f(void *context, const uint8_t *frame, uint32_t length)
{
    SwitchKitAttachSend(static_cast<switchKitAttachmentT *>(context), frame, length);
}

// The component tests' booted unit, driven by the benchmark.
class cpuBenchUnitT : public swmxBootTest {
public:
    void TestBody() override {}
    bool Begin(const char *bench)
    {
        SetUpTestSuite();
        SetUp();
        const std::string started = Start();
        if (::testing::Test::HasFailure()) {
            std::fprintf(stderr, "%s: the unit did not start: %s\n", bench, started.c_str());
            return false;
        }
        // The VLANs after the switch layer, as at boot: VLAN 1 in the
        // default spanning-tree instance, so that transmit may send.
        vlanInit();
        return true;
    }
    void End() { TearDown(); }
    using switchUnitTest::Frame;
    using switchUnitTest::PortUp;
};

// The unit's device 0 port 0 attached to sw1 in the unit's namespace, the
// model's per-port CPU trap limit lifted (on the virtual clock of step mode
// it would never refill); nullptr when the attachment failed.
switchKitAttachmentT *CpuTrapAttach(const TestNetns &unitNs, const char *bench)
{
    switchKitAttachmentT *attachment = nullptr;
    {
        TestNetnsEnter inside(unitNs);
        std::string reason;
        if (!inside.Entered() ||
            SwitchKitAttachOpen("if:sw1", {wireFrame_f, wireLink_f, nullptr}, &attachment, &reason) != GT_OK) {
            std::fprintf(stderr, "%s: no attachment: %s\n", bench, reason.c_str());
            return nullptr;
        }
    }
    SwitchKitPortEgressSet(0, 0, egress_f, attachment);
    SwitchKitPathCpuTrapRateSet(0);
    return attachment;
}

void CpuTrapDetach(switchKitAttachmentT *attachment)
{
    SwitchKitPortEgressSet(0, 0, nullptr, nullptr);
    SwitchKitAttachClose(attachment);
}

// One pass of the main loop.
void step_f(switchKitAttachmentT *attachment)
{
    uint32_t frames = 0;
    SwitchKitAttachReceive(attachment, &frames);
    SwitchKitTestStep();
    // Both devices' interrupts, as the unit's interrupt dispatch serves
    // them: a device left out never has its transmit ends handled.
    monoAppIntLock();
    for (uintptr_t device = 0; device < 2; ++device)
        pssVekAppPpIntService(device);
    monoAppIntUnlock();
    for (int pass = 0; pass < 10 && switchWork_g != 0; ++pass)
        switchIdleEntry();
}

forwardFrameT bpdu_f()
{
    forwardFrameT frame{};
    const uint8_t head[] = {1, 0x80, 0xC2, 0, 0, 0, 2, 0, 0, 0, 0, 0x51, 0, 0x26, 0x42, 0x42, 3};
    std::memcpy(frame.data(), head, sizeof head);
    return frame;
}

double rate_f(uint64_t frames, cpuClockT::time_point start, cpuClockT::time_point last)
{
    const double seconds = std::chrono::duration<double>(last - start).count();
    return seconds > 0 ? double(frames) / seconds : 0;
}

// The same blast trapped to the spanning-tree entry through the model, over
// the blast's whole time (a path that stops delivering keeps its count).
double trapped_f_rate(switchKitAttachmentT *attachment, const TestNetns &h1, uint64_t *sent)
{
    trapped_f = 0;
    std::atomic<bool> done{false};
    cpuClockT::time_point sendEnd;
    std::thread sender([&] {
        TestNetnsEnter inside(h1);
        const int fd = ForwardPacketSocket("eth0", ETH_P_EVERY);
        if (fd >= 0) {
            *sent = ForwardRawSend(fd, bpdu_f(), 0, TRAP_LIMIT, TRAP_SECONDS);
            close(fd);
        }
        sendEnd = cpuClockT::now();
        done = true;
    });
    const auto start = cpuClockT::now();
    auto last = start;
    auto quietSince = start;
    while (cpuClockT::now() - start < RUN_LIMIT) {
        const uint64_t before = trapped_f;
        step_f(attachment);
        const auto now = cpuClockT::now();
        if (trapped_f != before)
            last = quietSince = now;
        else if (!done)
            quietSince = now;
        else if (now - quietSince > QUIET)
            break;
    }
    sender.join();
    return rate_f(trapped_f, start, std::max(last, sendEnd));
}

}  // namespace
