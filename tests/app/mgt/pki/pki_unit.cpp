// The PKI component harness: the engine and the PKI module started once,
// the application's work rows as the main loop, and a clock of the test's.
#include "pki_unit.h"

#include "enco.h"
#include "encoint.h"
#include "mono.h"
#include "mono_app_main.h"
#include "pki.h"
#include "pki_loop.h"
#include "pki_test_ca.h"
#include "shim_file.h"
#include "sys.h"
#include "utlprint.h"
#include "utltimer.h"

namespace {

utlDateTimeT clock_f{};

// One second of the clock: the date, then the ticks the timer interrupt
// would give.
void secondTick_f(uint32_t second)
{
    const uint32_t epoch = utlDateTimeToEpoch(&clock_f) + 1;
    utlDateTimeFromEpoch(epoch, &clock_f);
    rtcFixtureSet(&clock_f, 0);
    for (uint32_t tenth = 0; tenth < 10; ++tenth) {
        uint32_t flags = SYS_TIMER_FLAG_100MS;
        if (tenth == 9) {
            flags |= SYS_TIMER_FLAG_1S;
            if (second % 10 == 9)
                flags |= SYS_TIMER_FLAG_10S;
        }
        sysTimerFlagsSet(flags);
        pkiUnitTest::Run();
    }
}

}  // namespace

void pkiUnitTest::SetUpTestSuite()
{
    fileUnitTest::SetUpTestSuite();
    static bool started = false;
    if (started)
        return;
    ASSERT_EQ(monoAppMainTaskSet(), TRUE);
    const utlDateTimeT start = Start();
    clock_f = start;
    rtcFixtureSet(&clock_f, 0);
    encoModuleInit();
    // The first service runs the engine's thread up to its first yield.
    encoWorkWord_g = encoWorkWord_g | ENCO_WORK_THREAD;
    Run();
    pkiInit();
    Run();
    started = true;
}

void pkiUnitTest::SetUp()
{
    fileUnitTest::SetUp();
    clock_f = Start();
    rtcFixtureSet(&clock_f, 0);
    pkiCmdActionPurge(CONSOLE);
    Run();
    cmdDriverDiscard();
}

void pkiUnitTest::TearDown()
{
    pkiCmdActionPurge(CONSOLE);
    Run();
    EXPECT_EQ(pkimWork_g, 0u);
    for (const std::string &name : flashFiles_)
        fileDeleteMatching(name.c_str());
    flashFiles_.clear();
    cmdDriverDiscard();
}

utlDateTimeT pkiUnitTest::Start()
{
    utlDateTimeT start{};
    start.year = 27;
    start.month = 1;
    start.day = 4;
    start.hour = 12;
    start.kind = UTL_DATE_TIME_KIND_DATE_TIME;
    return start;
}

uint32_t pkiUnitTest::Run(uint32_t passes) { return pkiLoopRun(passes); }

void pkiUnitTest::Advance(uint32_t seconds)
{
    for (uint32_t second = 0; second < seconds; ++second)
        secondTick_f(second);
}

void pkiUnitTest::ClockSet(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute,
                           uint32_t second)
{
    clock_f = {};
    clock_f.year = static_cast<uint8_t>(year % 100);
    clock_f.month = static_cast<uint8_t>(month);
    clock_f.day = static_cast<uint8_t>(day);
    clock_f.hour = static_cast<uint8_t>(hour);
    clock_f.minute = static_cast<uint8_t>(minute);
    clock_f.second = static_cast<uint8_t>(second);
    clock_f.kind = UTL_DATE_TIME_KIND_DATE_TIME;
    rtcFixtureSet(&clock_f, 0);
}

utlDateTimeT pkiUnitTest::ClockGet() { return clock_f; }

std::string pkiUnitTest::Command(const std::string &line, uint32_t handle)
{
    cmdDriverLineT how;
    how.handle = static_cast<uint16_t>(handle);
    std::string out = cmdDriverRun(line, how).text(handle);
    Run();
    return out + cmdDriverCollect().text(handle);
}

std::string pkiUnitTest::Output(uint32_t handle)
{
    Run();
    return cmdDriverCollect().text(handle);
}

void pkiUnitTest::FlashPut(const std::string &name, const std::string &bytes)
{
    const std::string full = "flash:" + name;
    Make(full, bytes);
    flashFiles_.push_back(full);
}

void pkiUnitTest::FlashPutCa(const std::string &name, const std::string &caFile)
{
    const std::vector<uint8_t> bytes = pki_test_ca::read(caFile);
    ASSERT_FALSE(bytes.empty()) << caFile;
    FlashPut(name, std::string(bytes.begin(), bytes.end()));
}
