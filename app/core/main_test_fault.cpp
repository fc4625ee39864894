// The faults a test can have the application raise from inside, read once
// when the image starts:
//   QUILLON_TEST_FAULT=trap[:<seconds>]   Main raises the fatal assertion trap;
//   QUILLON_TEST_FAULT=block[:<seconds>]  Main stops serving for good, so its
//                                         software watchdog expires;
// each the given seconds (default 1) after the main loop starts, unless the
// unit restarted because of an exception: the fault comes once, and the
// boot after it shows the recovery.
//   QUILLON_TEST_WATCHDOG_S=<seconds>     Main's software-watchdog period,
//                                         1 to 300 (default 300).
// A value outside these forms is ignored. Without the variables nothing
// changes.
#include <cstdlib>
#include <cstring>

#include "main.h"
#include "mono.h"
#include "mono_app_steps.h"
#include "os.h"
#include "svr_timer.h"
#include "tms_api.h"

namespace {

constexpr char MAIN_TEST_FAULT_VARIABLE[] = "QUILLON_TEST_FAULT";
constexpr char MAIN_TEST_WATCHDOG_VARIABLE[] = "QUILLON_TEST_WATCHDOG_S";
constexpr uint32_t MAIN_TEST_FAULT_DELAY_S = 1;
constexpr uint32_t MAIN_TEST_FAULT_DELAY_MAX_S = 3600;
constexpr uint32_t MAIN_TEST_WATCHDOG_MAX_S = 300;
constexpr uint64_t MAIN_MS_PER_S = 1000;
constexpr uint32_t MAIN_BLOCK_SLEEP_S = 3600;
constexpr uint32_t MAIN_RESTART_CAUSE_EXCEPTION = 4;

enum class testFaultT { NONE, TRAP, BLOCK };

struct testFaultNameT {
    const char *name;
    testFaultT fault;
};

constexpr testFaultNameT TEST_FAULT_NAMES[] = {{"trap", testFaultT::TRAP},
                                               {"block", testFaultT::BLOCK}};

testFaultT testFault_f = testFaultT::NONE;
uint32_t testFaultDelay_f = MAIN_TEST_FAULT_DELAY_S;

// A whole decimal number from 1 to max, or 0.
uint32_t SecondsParse(const char *text, uint32_t max)
{
    if (text == nullptr || *text < '0' || *text > '9')
        return 0;
    char *end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    return *end == '\0' && value >= 1 && value <= max ? static_cast<uint32_t>(value) : 0;
}

// "<name>" or "<name>:<seconds>"; leaves the fault unset on anything else.
void FaultParse(const char *text)
{
    for (const testFaultNameT &entry : TEST_FAULT_NAMES) {
        const size_t length = std::strlen(entry.name);
        if (std::strncmp(text, entry.name, length) != 0)
            continue;
        uint32_t delay = MAIN_TEST_FAULT_DELAY_S;
        if (text[length] == ':')
            delay = SecondsParse(text + length + 1, MAIN_TEST_FAULT_DELAY_MAX_S);
        else if (text[length] != '\0')
            delay = 0;
        if (delay == 0)
            return;
        testFault_f = entry.fault;
        testFaultDelay_f = delay;
        return;
    }
}

// Runs on Main from its main loop.
void FaultRaise(svrHandleT, uintptr_t)
{
    if (testFault_f == testFaultT::TRAP)
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, "main_test_fault", __LINE__);
    for (;;)
        OsSleepSeconds(MAIN_BLOCK_SLEEP_S);
}

// Runs on Main before its main loop: the fault waits on Main's timer.
void FaultArm()
{
    uint32_t cause = 0;
    if (TmsRestartCauseGet(&cause) != TMS_STATUS_SUCCESS || cause == MAIN_RESTART_CAUSE_EXCEPTION)
        return;
    svrHandleT timer = 0;
    if (TimerCreate(testFaultDelay_f * MAIN_MS_PER_S, FALSE, FaultRaise, 0, &timer) !=
        SVR_STATUS_SUCCESS)
        return;
    if (TimerStart(timer) != SVR_STATUS_SUCCESS)
        TimerDelete(timer);
}

}  // namespace

void MainTestFaultRead()
{
    const char *fault = std::getenv(MAIN_TEST_FAULT_VARIABLE);
    if (fault != nullptr)
        FaultParse(fault);
    if (testFault_f != testFaultT::NONE)
        monoAppMainTestHookSet(FaultArm);
    const uint32_t watchdog =
        SecondsParse(std::getenv(MAIN_TEST_WATCHDOG_VARIABLE), MAIN_TEST_WATCHDOG_MAX_S);
    if (watchdog != 0)
        monoAppMainWatchdogSet(watchdog);
}
