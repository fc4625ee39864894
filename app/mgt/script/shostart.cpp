// The start-up messages: the start-up log message with the running release
// and the clock, and the console's completion lines, which follow the
// kernel image's own start-up lines so that the login prompt comes last.
#include <iterator>

#include "log.h"
#include "os.h"
#include "scrint.h"
#include "sho.h"
#include "svr_context.h"
#include "sys.h"
#include "sysmod.h"
#include "tty.h"

namespace {

constexpr char LOG_SOURCE[] = "shostart.c";
constexpr uint32_t LOG_TYPE_REST = 1;
constexpr uint32_t LOG_SUBTYPE_NORM = 1;
constexpr uint32_t LOG_SUBTYPE_CRASH = 3;
constexpr uint32_t LOG_SEVERITY = 7;
constexpr uint32_t RELEASE_NUMBER_DIGITS = 2;

constexpr char TEXT_STARTUP[] = "Switch startup, ver %u.%u.%u-%s%d, %D, Clock Log: %T on %D";
constexpr char TEXT_STARTUP_UNKNOWN[] = "Switch startup, ver ?.?.?-??, Clock Log: %T on %D";
constexpr char TEXT_HOST_ID[] = " System host ID %u set, host.board.port numbering enabled\r\n";
constexpr char TEXT_COMPLETE[] = " Switch startup complete\r\n";

// The letters of the release types 0 and 1; other types have none.
constexpr const char *RELEASE_TYPE_LETTERS[] = {"A", "B"};

// The kernel image prints its start-up lines within one of its watch
// periods of the unit's start-up; a kernel that does not is not waited for
// longer than this.
constexpr uint32_t KERNEL_LINES_WAIT_US = 2000 * 1000;
constexpr uint32_t KERNEL_LINES_LOOK_US = 2000;

void kernelLinesWait_f()
{
    for (uint32_t waited = 0; !SvrPeersStartupReported() && waited < KERNEL_LINES_WAIT_US;
         waited += KERNEL_LINES_LOOK_US)
        OsSleepMicroseconds(KERNEL_LINES_LOOK_US);
}

const char *releaseLetter_f(uint32_t type)
{
    return type < std::size(RELEASE_TYPE_LETTERS) ? RELEASE_TYPE_LETTERS[type] : "";
}

}  // namespace

void shoStartupLogGenerate(const shoReleaseT *release, bool crashed)
{
    utlDateTimeT now{};
    rtcTimeGet(&now);
    const uint32_t subtype = crashed ? LOG_SUBTYPE_CRASH : LOG_SUBTYPE_NORM;
    if (release == nullptr) {
        logMessageGenerate(LOG_SOURCE, __LINE__, SHO_MODULE_SYSTEM, LOG_TYPE_REST, subtype, LOG_SEVERITY, nullptr, 0,
                           0, TEXT_STARTUP_UNKNOWN, &now, &now);
        return;
    }
    logMessageGenerate(LOG_SOURCE, __LINE__, SHO_MODULE_SYSTEM, LOG_TYPE_REST, subtype, LOG_SEVERITY, nullptr, 0, 0,
                       TEXT_STARTUP, release->major, static_cast<uint32_t>(release->minor),
                       static_cast<uint32_t>(release->patch), releaseLetter_f(release->type), release->number,
                       RELEASE_NUMBER_DIGITS, &release->built, &now, &now);
}

void shoStartupComplete()
{
    kernelLinesWait_f();
    shoConsoleSavedT console{};
    shoConsolePrepare(&console);
    const uint32_t hostId = sysHostIdGet();
    if (hostId != 0)
        utlPrint(UTL_PRINT_HANDLE_CONSOLE, TEXT_HOST_ID, hostId);
    utlPrint(UTL_PRINT_HANDLE_CONSOLE, TEXT_COMPLETE);
    utlPrintFlush();
    shoConsoleRestore(&console);
    // The console is ready for commands from here on. Its session's own
    // start-up output must not show the prompt a second time.
    ttyPromptTimerStop(TTY_FIRST);
    ttyPromptPrint(TTY_FIRST);
}
