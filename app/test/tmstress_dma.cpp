// The DMA stress test: stress traffic through the CPU DMA between the
// first two ports of switch instance 0, the ports taken down and up at
// every step, and the CPU queue counters compared with their values at the
// start.
#include "swi.h"
#include "swiportlink.h"
#include "switest.h"
#include "tmstressint.h"

namespace {

constexpr uint32_t FRAMES = 512;
constexpr uint32_t PORTS = 2;
constexpr uint32_t REASON = 0;
constexpr uint32_t NO_HANDLE = 0;

// The first two ports of instance 0 (SWITCH_PORT_NONE where there is none).
void ports_f(absPortNumT *ports)
{
    absPortNumT cursor = SWITCH_PORT_START;
    for (uint32_t index = 0; index < PORTS; ++index) {
        ports[index] = SWITCH_PORT_NONE;
        absPortNumT port = 0;
        if (switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port) != 0)
            ports[index] = port;
    }
}

void portsDown_f(const absPortNumT *ports)
{
    for (uint32_t index = 0; index < PORTS; ++index) {
        if (ports[index] != SWITCH_PORT_NONE)
            switchPortOperDisable(ports[index], REASON);
    }
}

void portsUp_f(const absPortNumT *ports)
{
    for (uint32_t index = 0; index < PORTS; ++index) {
        if (ports[index] != SWITCH_PORT_NONE)
            switchPortOperEnable(ports[index], NO_HANDLE);
    }
}

uint32_t begin_f(tmStressTestT *test, uint32_t, BOOL, uint32_t)
{
    for (uint32_t queue = 0; queue < TM_STRESS_DMA_QUEUES; ++queue)
        test->rxLost[queue] = test->rxGained[queue] = test->txLost[queue] = test->txGained[queue] = 0;
    switchCpuQueueCountersGet(test->rxBaseline, test->txBaseline);
    switchDmaStressRun(FRAMES);
    return 0;
}

void step_f(tmStressTestT *)
{
    absPortNumT ports[PORTS];
    ports_f(ports);
    portsDown_f(ports);
    portsUp_f(ports);
    switchDmaStressRun(FRAMES);
}

// A counter's move from its baseline as a loss or a gain; TRUE when it moved.
bool compare_f(uint32_t now, uint32_t baseline, uint32_t *lost, uint32_t *gained)
{
    *lost = now < baseline ? baseline - now : 0;
    *gained = now > baseline ? now - baseline : 0;
    return now != baseline;
}

void end_f(tmStressTestT *test)
{
    absPortNumT ports[PORTS];
    ports_f(ports);
    portsDown_f(ports);
    uint32_t rx[TM_STRESS_DMA_QUEUES];
    uint32_t tx[TM_STRESS_DMA_QUEUES];
    switchCpuQueueCountersGet(rx, tx);
    bool moved = false;
    for (uint32_t queue = 0; queue < TM_STRESS_DMA_QUEUES; ++queue) {
        moved |= compare_f(rx[queue], test->rxBaseline[queue], &test->rxLost[queue], &test->rxGained[queue]);
        moved |= compare_f(tx[queue], test->txBaseline[queue], &test->txLost[queue], &test->txGained[queue]);
    }
    test->result = moved ? TM_STRESS_RESULT_BAD : TM_STRESS_RESULT_GOOD;
    portsUp_f(ports);
}

}  // namespace

const tmStressProcT tmStressDmaProc_g = {begin_f, step_f, end_f};
