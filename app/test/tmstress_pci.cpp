// The PCI stress test: bursts of accesses over the packet processor's PCI
// interface through the chip layer, each read back and compared; the time
// they take gives the rate.
#include "switest.h"
#include "sys.h"
#include "tmstressint.h"

namespace {

constexpr uint32_t ACCESSES = 1000;
// The transfers one burst counts.
constexpr uint32_t TRANSFERS_PER_BURST = 24000;

uint32_t begin_f(tmStressTestT *test, uint32_t, BOOL, uint32_t)
{
    test->errorCount = 0;
    test->pattern = 0;
    test->pciTransfers = 0;
    test->pciTimeSpent = 0;
    for (uint32_t &word : test->pciWords)
        word = 0;
    switchPciStressStart(test->pciWords, TM_STRESS_PCI_WORDS);
    return 0;
}

void step_f(tmStressTestT *test)
{
    const uint32_t started = sysMicrosecondsGet();
    switchPciStressStep(test->pattern, ACCESSES, TM_STRESS_PCI_WORDS, &test->errorCount);
    const uint32_t took = sysMicrosecondsGet() - started;
    // A burst always takes some time, however fine the clock.
    test->pciTimeSpent += took != 0 ? took : 1;
    test->pciTransfers += TRANSFERS_PER_BURST;
    test->pattern += TM_STRESS_PATTERN_STEP;
}

void end_f(tmStressTestT *test)
{
    switchPciStressStop(test->pciWords, TM_STRESS_PCI_WORDS);
    test->result = test->errorCount == 0 ? TM_STRESS_RESULT_GOOD : TM_STRESS_RESULT_BAD;
}

}  // namespace

const tmStressProcT tmStressPciProc_g = {begin_f, step_f, end_f};
