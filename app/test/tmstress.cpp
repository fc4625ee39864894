// The stress tests' records and what they share: ENABLE, DISABLE and
// RESET, the tick's step and end, the messages.
#include "tmstress.h"

#include <cstdarg>
#include <new>

#include "tmcmd.h"
#include "tmstressint.h"
#include "utlmsg.h"

namespace {

constexpr const char *NAMES[TM_STRESS_COUNT] = {"RAM", "PCI stress", "DMA stress"};
constexpr const tmStressProcT *PROCEDURES[TM_STRESS_COUNT] = {&tmStressRamProc_g, &tmStressPciProc_g,
                                                             &tmStressDmaProc_g};
// One tick of the test manager in hundredths of a second.
constexpr uint32_t TICK = 10;

tmStressTestT *tests_f[TM_STRESS_COUNT] = {};

tmStressTestT *test_f(uint32_t index) { return index < TM_STRESS_COUNT ? tests_f[index] : nullptr; }

void clear_f(tmStressTestT *test, uint32_t index)
{
    *test = tmStressTestT{};
    test->index = index;
}

// The verdict, and the state the test ends in.
void finish_f(tmStressTestT *test, uint32_t state)
{
    PROCEDURES[test->index]->end(test);
    test->state = state;
}

}  // namespace

void tmStressMessage(uint32_t handle, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(handle, utlMsgCodeMake(severity, TM_MODULE_ID, number), arguments);
    va_end(arguments);
}

BOOL tmStressInit()
{
    for (uint32_t index = 0; index < TM_STRESS_COUNT; ++index) {
        tmStressTestT *test = tests_f[index];
        if (test != nullptr && test->state == TM_STRESS_STATE_TESTING)
            finish_f(test, TM_STRESS_STATE_HALTED);
        if (test == nullptr)
            test = new (std::nothrow) tmStressTestT;
        if (test == nullptr)
            return FALSE;
        clear_f(test, index);
        tests_f[index] = test;
    }
    return TRUE;
}

const tmStressTestT *tmStressTestGet(uint32_t index) { return test_f(index); }

const char *tmStressTestName(uint32_t index) { return index < TM_STRESS_COUNT ? NAMES[index] : ""; }

int32_t tmStressTestStart(uint32_t index, uint32_t handle, uint32_t minutes, BOOL sizeGiven, uint32_t sizeKb)
{
    tmStressTestT *test = test_f(index);
    if (test == nullptr)
        return 0;
    if (test->state == TM_STRESS_STATE_TESTING) {
        tmStressMessage(handle, UTL_MSG_SEVERITY_ERROR, TM_STRESS_MSG_ALREADY_RUNNING);
        return 0;
    }
    if (PROCEDURES[index]->begin(test, handle, sizeGiven, sizeKb) != 0)
        return 0;
    test->remaining = minutes == TM_STRESS_CONTINUOUS ? TM_STRESS_CONTINUOUS : minutes * TM_STRESS_MINUTE;
    test->elapsed = 0;
    test->result = TM_STRESS_RESULT_NONE;
    test->handle = handle;
    test->state = TM_STRESS_STATE_TESTING;
    return 1;
}

int32_t tmStressTestStop(uint32_t index, uint32_t handle)
{
    tmStressTestT *test = test_f(index);
    if (test == nullptr)
        return 0;
    if (test->state != TM_STRESS_STATE_TESTING) {
        tmStressMessage(handle, UTL_MSG_SEVERITY_ERROR, TM_STRESS_MSG_NOT_RUNNING, NAMES[index]);
        return 0;
    }
    finish_f(test, TM_STRESS_STATE_HALTED);
    return 1;
}

int32_t tmStressTestReset(uint32_t index, uint32_t handle)
{
    tmStressTestT *test = test_f(index);
    if (test == nullptr)
        return 0;
    if (test->state == TM_STRESS_STATE_TESTING) {
        tmStressMessage(handle, UTL_MSG_SEVERITY_ERROR, TM_STRESS_MSG_STILL_RUNNING);
        return 0;
    }
    clear_f(test, index);
    tmStressMessage(handle, UTL_MSG_SEVERITY_INFO, TM_STRESS_MSG_CLEARED, NAMES[index]);
    return 1;
}

void tmStressTick()
{
    for (uint32_t index = 0; index < TM_STRESS_COUNT; ++index) {
        tmStressTestT *test = tests_f[index];
        if (test == nullptr || test->state != TM_STRESS_STATE_TESTING)
            continue;
        test->elapsed += TICK;
        if (test->remaining != TM_STRESS_CONTINUOUS && test->remaining <= TICK) {
            test->remaining = 0;
            finish_f(test, TM_STRESS_STATE_COMPLETE);
            tmStressMessage(test->handle, UTL_MSG_SEVERITY_INFO, TM_STRESS_MSG_COMPLETED, NAMES[index]);
            continue;
        }
        if (test->remaining != TM_STRESS_CONTINUOUS)
            test->remaining -= TICK;
        PROCEDURES[index]->step(test);
    }
}

uint32_t tmStressRamCorruptionGet()
{
    const tmStressTestT *test = test_f(TM_STRESS_RAM);
    if (test == nullptr)
        return 0;
    return test->errorCount + tmStressMemoryErrorRead();
}

BOOL tmStressPciRateGet(uint32_t *kPerSecond)
{
    constexpr uint64_t MICROSECONDS_PER_MILLISECOND = 1000;
    const tmStressTestT *test = test_f(TM_STRESS_PCI);
    if (test == nullptr || test->pciTimeSpent == 0)
        return FALSE;
    // Transfers a millisecond are thousands a second.
    *kPerSecond = static_cast<uint32_t>(static_cast<uint64_t>(test->pciTransfers) * MICROSECONDS_PER_MILLISECOND /
                                        test->pciTimeSpent);
    return TRUE;
}
