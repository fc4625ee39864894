// The burn-in's results text: printed at every start-up of a run and at its
// end, and written to "autoburn.txt" when the run is over.
#include <array>
#include <cstdarg>

#include "shell_cmd_system.h"
#include "shim_file.h"
#include "tmautoint.h"
#include "utldate.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr char STEM_f[] = "tmauto";
constexpr uint32_t TEXT_SIZE_f = 2068;
constexpr uint32_t SERIAL_SIZE_f = 32;

struct textT {
    std::array<char, TEXT_SIZE_f> buffer{};
    uint32_t length = 0;
};

void add_f(textT &text, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    text.length += utlSnprintV(text.buffer.data() + text.length, TEXT_SIZE_f - text.length, format, arguments);
    va_end(arguments);
}

// The time line of a field: the star pattern for a time the clock cannot show.
void timeLine_f(textT &text, const char *format, uint32_t dots, uint32_t seconds)
{
    utlDateTimeT record{};
    const bool shown = utlDateTimeFromEpoch(seconds, &record) != 0;
    add_f(text, format, '.', dots, shown ? &record : nullptr, shown ? &record : nullptr);
}

void counts_f(textT &text, uint32_t passed, uint32_t failed, uint32_t crashes)
{
    add_f(text, "  Number Completed %r %u\r\n", '.', 15, passed + failed);
    add_f(text, "  Number Passed %r %u\r\n", '.', 18, passed);
    add_f(text, "  Number Failed %r %u\r\n", '.', 18, failed);
    add_f(text, "  Number of Crashes %r %u\r\n", '.', 14, crashes);
}

void build_f(textT &text)
{
    const tmBurnInProgressT &p = tmAutoProgress_g;
    add_f(text, "\r\nAutomated Factory Test Results\r\n");
    add_f(text, "%r\r\n\r\n", '-', 60);
    add_f(text, "Overall Result %r ", '.', 19);
    add_f(text, p.overallState == TM_AUTO_STATE_TESTING ? "Testing In Progress\r\n"
                : p.overallState == TM_AUTO_STATE_PASS  ? "PASS\r\n"
                                                        : "FAIL\r\n");
    char serial[SERIAL_SIZE_f] = {};
    sysSerialNumberGet(serial, sizeof serial);
    add_f(text, "Unit Serial Number %r %s\r\n", '.', 15, serial);
    timeLine_f(text, "\r\nInitiation Time %r %T %D\r\n", 18, p.initiationTime);
    timeLine_f(text, "Start Time %r %T %D\r\n", 23, p.startTime);
    if (p.overallState != TM_AUTO_STATE_TESTING)
        timeLine_f(text, "Finish Time %r %T %D\r\n", 22, p.finishTime);
    add_f(text, "Target Duration %r %u minutes\r\n", '.', 18, p.targetDuration / 60);
    add_f(text, "Elapsed Duration %r %u minutes\r\n", '.', 17, p.elapsedDuration / 60);
    add_f(text, "\r\nSwitch Built in Self Test (BIST)\r\n");
    counts_f(text, p.bistPassed, p.bistFailed, p.bistCrashes);
    add_f(text, "\r\nInterface Tests\r\n");
    counts_f(text, p.ifTestsPassed, p.ifTestsFailed, p.ifTestCrashes);
    add_f(text, "\r\nRestart Reboot Cycles\r\n");
    add_f(text, "  Number Completed %r %u\r\n", '.', 15, p.cyclesCompleted);
    add_f(text, "\r\nOther Crashes %r %u\r\n", '.', 20, p.otherCrashes);
}

void write_f(const textT &text)
{
    fileDescT *file = nullptr;
    if (fileOpen(TM_AUTO_RESULTS_FILE, FILE_OPEN_TEXT | FILE_OPEN_WRITE, &file, 0) != FILE_OK) {
        utlPrint(UTL_PRINT_HANDLE_CONSOLE, "\r\n%s:%u: ERROR opening autoburn results file %s.", STEM_f, __LINE__,
                 TM_AUTO_RESULTS_FILE);
        return;
    }
    const int32_t written = fileWrite(text.buffer.data(), text.length, file);
    if (fileClose(file) != FILE_OK || written != FILE_OK)
        utlPrint(UTL_PRINT_HANDLE_CONSOLE, "\r\n%s:%u: ERROR writing autoburn results to file %s.", STEM_f,
                 __LINE__, TM_AUTO_RESULTS_FILE);
}

}  // namespace

void tmAutoResultsText(BOOL toFile)
{
    textT text;
    build_f(text);
    if (toFile)
        write_f(text);
    else
        utlPrint(UTL_PRINT_HANDLE_CONSOLE, "%s", text.buffer.data());
}
