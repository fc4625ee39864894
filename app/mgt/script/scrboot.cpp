// The boot configuration run: at start-up the configuration the software
// manager names runs synchronously, line by line, through the command
// processor; only errors and warnings reach the console (the echo of
// output handle 14). A configuration's ACTIVATE SCRIPT runs another file
// the same way, nested.
#include <cstring>

#include "log.h"
#include "shim_asyn.h"
#include "scrint.h"
#include "sho.h"
#include "sys.h"
#include "tty.h"
#include "uart_interface.h"
#include "utlstr.h"

namespace {

constexpr char WAIT_KEYWORD[] = "WAIT";
constexpr size_t WAIT_KEYWORD_LENGTH = sizeof WAIT_KEYWORD - 1;
constexpr uint32_t SYNCHRONOUS = 1;

// The outermost run prints through the echo of handle 14 (the start-up
// configuration), and the console holds output its line could not take yet.
bool echoRun_f = false;
bool consoleBehind_f = false;

// The console's serial port, and how much of the run's output its line may
// still have to send (about 1.7 s at 9600 bit/s) before the console counts
// as behind: the UART service takes far more than that, and a run whose
// errors waited for a slow line would hold the start-up messages back.
constexpr uint32_t CONSOLE_PORT = 0;
constexpr uint32_t CONSOLE_BEHIND_BYTES = UART_OUTPUT_UNIT_BYTES;

// What the run printed goes to the console at once: the main loop, whose
// service would write it, does not run yet. Once the console holds output
// it could not write, or its line is more than CONSOLE_BEHIND_BYTES behind
// what the run printed, it has fallen behind for the rest of the run: the
// echo of the run's errors and warnings is held and only counted, so the
// console's queue cannot overflow and lose the start-up messages, and no
// line waits on the console any more. The line is asked only after a
// line that printed.
void consoleShow_f()
{
    utlPrintFlush();
    if (consoleBehind_f)
        return;
    const bool printed = ttyOutputQueueEmpty(TTY_FIRST) == 0;
    ttyOutputDrain(TTY_FIRST);
    if (echoRun_f && (ttyOutputQueueEmpty(TTY_FIRST) == 0 ||
                      (printed && asynLineTxQueued(CONSOLE_PORT) > CONSOLE_BEHIND_BYTES))) {
        consoleBehind_f = true;
        utlPrintEchoHold();
    }
}

// The end of the outermost run: the console shows again, with a count of
// the errors and warnings it was not shown.
void consoleCatchUp_f()
{
    const utlPrintEchoHeldT held = utlPrintEchoRelease();
    echoRun_f = false;
    consoleBehind_f = false;
    if (held.errors != 0)
        utlPrint(UTL_PRINT_HANDLE_CONSOLE, SCR_PRINT_ERRORS_HELD, held.errors);
    if (held.warnings != 0)
        utlPrint(UTL_PRINT_HANDLE_CONSOLE, SCR_PRINT_WARNINGS_HELD, held.warnings);
    utlPrintFlush();
    ttyOutputDrain(TTY_FIRST);
}

void failureLog_f(const char *format, const char *name)
{
    logMessageGenerate(SCR_LOG_SOURCE, __LINE__, SCR_MODULE_SCRIPT, SCR_LOG_TYPE_REST, SCR_LOG_SUBTYPE_FAIL,
                       SCR_LOG_SEVERITY, SCR_LOG_REFERENCE, 0, 0, format, name);
}

// A run that cannot start: logged, and told on the console at once.
void failureReport_f(const char *logFormat, const char *printFormat, const char *name)
{
    failureLog_f(logFormat, name);
    utlPrint(UTL_PRINT_HANDLE_CONSOLE, printFormat, name);
    consoleShow_f();
}

bool isWait_f(const std::string &line)
{
    return line.size() >= WAIT_KEYWORD_LENGTH &&
           utlStrNCaseCmp(line.c_str(), WAIT_KEYWORD, WAIT_KEYWORD_LENGTH) == 0;
}

// One configuration line: comments and empty lines are skipped, a wait
// blocks, anything else runs at once as a non-interactive command.
void lineRun_f(utlPrintHandleT handle, const std::string &line)
{
    if (line.empty() || line[0] == '#' || line[0] == '!')
        return;
    if (isWait_f(line)) {
        const uint32_t seconds = scrWaitSecondsGet(line.data(), line.size());
        if (seconds != 0)
            scrBootOpsGet()->wait(seconds);
        return;
    }
    scrCommandExecute(handle, line.c_str(), SYNCHRONOUS);
    consoleShow_f();
}

// The name rule and the load; TRUE when the script is ready to run.
bool scriptReady_f(char *name, size_t size, scrScriptT *script)
{
    if (scrScriptNameCheck(name, size) == 0) {
        failureReport_f(SCR_LOG_INVALID_NAME, SCR_PRINT_INVALID_NAME, name);
        return false;
    }
    switch (scrScriptLoad(name, script)) {
    case scrLoadT::Loaded:
        return true;
    case scrLoadT::TooLarge:
        failureReport_f(SCR_LOG_TOO_LARGE, SCR_PRINT_TOO_LARGE, name);
        return false;
    case scrLoadT::NotOpened:
        break;
    }
    failureReport_f(SCR_LOG_NOT_FOUND, SCR_PRINT_NOT_FOUND, name);
    return false;
}

}  // namespace

uint32_t scrBootConfigRun(utlPrintHandleT handle, char *name, size_t size)
{
    if (name == nullptr || size == 0)
        return 0;
    // A name that fills its buffer is cut so that it can be reported.
    if (strnlen(name, size) == size)
        name[size - 1] = '\0';
    // The run's own messages go out at a speed the operator can read.
    shoConsoleSavedT console{};
    shoConsolePrepare(&console);
    const bool outermost = scrBootConfigActive_g == 0;
    scrBootConfigActive_g = 1;
    if (outermost) {
        echoRun_f = handle == UTL_PRINT_HANDLE_ECHO;
        // The run's log records are written to NVS in batches, and take
        // a clock never set without asking the time service each.
        logStoreWriteBehindBegin();
        rtcNotSetKeepBegin();
    }
    scrScriptT script;
    const bool ready = scriptReady_f(name, size, &script);
    if (ready) {
        utlPrint(UTL_PRINT_HANDLE_CONSOLE, SCR_PRINT_EXECUTING, name);
        consoleShow_f();
        // The console detects its speed again before the first command.
        shoConsoleRestore(&console);
        for (const std::string &line : script.lines)
            lineRun_f(handle, line);
    }
    shoConsoleRestore(&console);
    // A nested run leaves the flag and the console to the run that set it.
    if (outermost) {
        rtcNotSetKeepEnd();
        logStoreWriteBehindEnd();
        consoleCatchUp_f();
        scrBootConfigActive_g = 0;
    }
    return ready ? 1 : 0;
}

void scrBootConfigSelect(char *name, size_t size)
{
    if (name == nullptr || size == 0 || strnlen(name, size) == size || name[0] == '\0')
        return;
    if (utlStringCaseCompare(name, SCR_TEXT_NONE) == 0)
        return;
    // The rule first, so that a configuration named without its type is found.
    scrScriptNameCheck(name, size);
    // A configuration that is named but missing leaves the console quiet;
    // only the log tells of it.
    if (!scrBootOpsGet()->exists(name)) {
        failureLog_f(SCR_LOG_NOT_FOUND, name);
        return;
    }
    scrBootConfigRun(UTL_PRINT_HANDLE_ECHO, name, size);
}
