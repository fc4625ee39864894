// Fatal and recoverable traps, and the assertion reports that end in a trap.
#include "utl_trap.h"

#include <array>
#include <atomic>

#include "char_session.h"
#include "os.h"
#include "svr_addrspace.h"
#include "svr_status.h"

const char utlTrapSourcePath_g[] = "framework/utilities/utl_trap.cpp";

namespace {

constexpr char unrecognisedTrap_f[] = "(unrecognised trap)";

constexpr std::array<const char *, 13> trapNames_f = {
    nullptr,
    "UTL_TRAP_NO_MEMORY",
    "UTL_TRAP_SW_WATCHDOG_TIMEOUT",
    "UTL_TRAP_ASSERTION_FAILED",
    "UTL_TRAP_BAD_INTERFACE_VERSION",
    "UTL_TRAP_INTERRUPT_QUEUE_OVERFLOW_LIMIT_REACHED",
    "UTL_TRAP_FRAMEWORK_ERROR",
    "UTL_TRAP_OS_ERROR",
    "UTL_TRAP_SERVER_CONNECTION_LOST",
    "UTL_TRAP_API_ERROR",
    "UTL_TRAP_UNREACHABLE_CODE",
    "UTL_TRAP_NO_BUFFERS",
    "UTL_TRAP_SW_MANAGEMENT_ERROR",
};

constexpr std::array<const char *, 3> recoverableTrapNames_f = {
    nullptr,
    "UTL_TRAP_RECOVERABLE_STACKING_ERROR",
    "UTL_TRAP_INTERRUPT_QUEUE_OVERFLOW",
};

constexpr char trapReport_f[] = "\r\n!Trap: %s,\r\n!process partition: %s\r\n!file: %s,\r\n!line: %u\r\n";
constexpr char recoverableReport_f[] =
    "\r\n!Recoverable Trap: %s,\r\n!process partition: %s\r\n!file: %s,\r\n!line: %u\r\n";
constexpr char assertStatusReport_f[] =
    "\r\n!Assertion failed: \"%s\"\r\n!returned: %u = %s\r\n!file %s line %u\r\n";
constexpr char assertFalseReport_f[] = "\r\n!Assertion failed: \"%s\" is false\r\n!file %s line %u\r\n";
constexpr char assertMessageReport_f[] = "\r\n!Assertion failed: %s\r\n!file %s line %u\r\n";

// Written once at start-up, read afterwards.
uint32_t fatalDisplay_f = 0;
std::atomic<void (*)()> fatalHook_f{nullptr};
uint32_t recoverableDisplay_f = 0;

// Fatal traps and assertions of the system image take the boot-loader UART
// over; everything else reports on serial port 0 through the UART service,
// or on the process's own console when the service cannot be reached.
void reportOpen(charSessionT *session, BOOL takeOver)
{
    if (takeOver && SvrAddressSpaceInSystemImage())
        CharSessionOpenReport(session);
    else if (CharSessionOpenUart(0, 1, session) != CHAR_SESSION_STATUS_SUCCESS)
        CharSessionOpenConsole(session);
}

void raise(uint32_t code, uint32_t line)
{
    const osExceptionRecordT record = {1, sizeof(utlTrapSourcePath_g), utlTrapSourcePath_g, line};
    OsExceptionRaise(code, &record);
}

void haltCaller() { OsTaskHalt(OsThreadCurrent()); }

}  // namespace

const char *UtlTrapNameGet(utlTrapCodeT code)
{
    if (code == 0 || code >= trapNames_f.size())
        return unrecognisedTrap_f;
    return trapNames_f[code];
}

const char *UtlTrapRecoverableNameGet(utlTrapCodeT code)
{
    if (code == 0 || code >= recoverableTrapNames_f.size())
        return unrecognisedTrap_f;
    return recoverableTrapNames_f[code];
}

void UtlTrapDisplaySet(uint32_t flag) { fatalDisplay_f = flag; }
void UtlTrapRecoverableDisplaySet(uint32_t flag) { recoverableDisplay_f = flag; }

void UtlTrapFatalHookSet(void (*hook)()) { fatalHook_f = hook; }

void UtlTrap(utlTrapCodeT code)
{
    if (void (*hook)() = fatalHook_f.exchange(nullptr))
        hook();
    if (fatalDisplay_f == 1) {
        charSessionT session{};
        reportOpen(&session, TRUE);
        CharSessionPrintfDirect(&session, trapReport_f, UtlTrapNameGet(code), SvrGetAddressSpaceName(),
                                utlTrapSourcePath_g, static_cast<uint32_t>(__LINE__));
        CharSessionClose(&session);
        haltCaller();
        return;
    }
    raise(OS_EXCEPTION_FATAL | (code & 0xffff), __LINE__);
}

void UtlTrapRecoverable(utlTrapCodeT code)
{
    if (recoverableDisplay_f == 1) {
        charSessionT session{};
        reportOpen(&session, FALSE);
        CharSessionPrintfDirect(&session, recoverableReport_f, UtlTrapRecoverableNameGet(code),
                                SvrGetAddressSpaceName(), utlTrapSourcePath_g,
                                static_cast<uint32_t>(__LINE__));
        CharSessionClose(&session);
        haltCaller();
        return;
    }
    raise(OS_EXCEPTION_RECOVERABLE | (code & 0x7fff), __LINE__);
}

void UtlAssertSvrStatus(const char *expression, uint32_t status, const char *file, uint32_t line)
{
    charSessionT session{};
    reportOpen(&session, TRUE);
    CharSessionPrintfDirect(&session, assertStatusReport_f, expression, status,
                            SvrStatusNameGet(static_cast<int32_t>(status)), file, line);
    CharSessionClose(&session);
    UtlTrap(UTL_TRAP_ASSERTION_FAILED);
}

void UtlAssertOsStatus(const char *expression, int32_t osError, const char *file, uint32_t line)
{
    charSessionT session{};
    reportOpen(&session, TRUE);
    CharSessionPrintfDirect(&session, assertStatusReport_f, expression, static_cast<uint32_t>(osError),
                            SvrOsErrorNameGet(osError), file, line);
    CharSessionClose(&session);
    UtlTrap(UTL_TRAP_ASSERTION_FAILED);
}

void UtlAssertTrue(const char *expression, const char *message, const char *file, uint32_t line)
{
    charSessionT session{};
    reportOpen(&session, TRUE);
    if (message == nullptr || message[0] == '\0')
        CharSessionPrintfDirect(&session, assertFalseReport_f, expression, file, line);
    else
        CharSessionPrintfDirect(&session, assertMessageReport_f, message, file, line);
    CharSessionClose(&session);
    UtlTrap(UTL_TRAP_ASSERTION_FAILED);
}
