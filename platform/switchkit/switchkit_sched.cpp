// Scheduler contexts, the stop flag and the CPU-port mode.
#include "switchkit_sched.h"

#include <array>
#include <atomic>

namespace {

std::array<kitIntSchedT, SWITCHKIT_SCHED_CONTEXTS> contexts_f{{{0, 0, 0}, {SWITCHKIT_SCHED_XBAR, 0, 0}}};
std::atomic<bool> stop_f{false};
std::atomic<uint32_t> cpuPortMode_f{0};

}  // namespace

kitIntSchedT *coreIntSchedGet(uint8_t schedulerId)
{
    return schedulerId < contexts_f.size() ? &contexts_f[schedulerId] : nullptr;
}

bool coreStopFlagGet()
{
    return stop_f.load();
}

void SwitchKitStopFlagSet(bool stop)
{
    stop_f.store(stop);
}

uint32_t coreCpuPortModeGet()
{
    return cpuPortMode_f.load();
}

void SwitchKitCpuPortModeSet(uint32_t mode)
{
    cpuPortMode_f.store(mode);
}
