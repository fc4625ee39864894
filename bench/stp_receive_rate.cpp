// BPDUs blasted by host h1 into device 0's port 0 of board 255 booted in
// this process (the CPU trap rig of switch_cpu_bench): first trapped to a
// counting entry with spanning tree off, then, every front port up and the
// default instance enabled on all 24, through the spanning tree's own
// receive. The namespaces ("scb...") go at the end, also on a failure.
#include "stp_receive_rate.h"

#include "cpu_trap_rig.h"
#include "cmd_driver.h"
#include "stp.h"

namespace {

constexpr uint32_t FRONT_PORTS = 24;

// The spanning tree's receive, counted.
void stpReceive_f(switchPktT *packet, absPortNumT port)
{
    ++trapped_f;
    stpBpduReceive(packet, port);
}

bool Measure(const TestNetns &unitNs, const TestNetns &h1, stpReceiveRateT *rate)
{
    switchKitAttachmentT *attachment = CpuTrapAttach(unitNs, "stp_convergence_bench");
    if (attachment == nullptr)
        return false;
    for (uint32_t index = 0; index < 2; ++index)
        for (uint32_t k = 0; k < FRONT_PORTS / 2; ++k)
            cpuBenchUnitT::PortUp(index, k);
    switchRxDelivery_g.stp = trap_f;
    rate->off = trapped_f_rate(attachment, h1, &rate->sent);
    rate->offCount = trapped_f;
    const std::string enabled = cmdDriverRun("enable stp=default").text();
    bool done = enabled.find("Operation successful") != std::string::npos;
    if (!done) {
        std::fprintf(stderr, "stp_convergence_bench: ENABLE STP failed: %s\n", enabled.c_str());
    } else {
        switchRxDelivery_g.stp = stpReceive_f;
        rate->enabled = trapped_f_rate(attachment, h1, &rate->sent);
        rate->enabledCount = trapped_f;
    }
    switchRxDelivery_g.stp = stpBpduReceive;
    CpuTrapDetach(attachment);
    return done;
}

}  // namespace

bool StpReceiveRate(stpReceiveRateT *rate)
{
    TestNetns unitNs("scbu");
    TestNetns h1("scbh");
    if (!unitNs.Made() || !h1.Made()) {
        std::fprintf(stderr, "stp_convergence_bench: no namespaces\n");
        return false;
    }
    for (const TestNetns *ns : {&unitNs, &h1})
        ns->Run({"sysctl", "-qw", "net.ipv6.conf.default.disable_ipv6=1"});
    TestVeth wire(unitNs, "sw1", h1, "eth0");
    if (!wire.Made()) {
        std::fprintf(stderr, "stp_convergence_bench: no veth pair\n");
        return false;
    }
    cpuBenchUnitT unit;
    if (!unit.Begin("stp_convergence_bench"))
        return false;
    const bool done = Measure(unitNs, h1, rate);
    unit.End();
    return done;
}
