// Character sessions: writing and flushing, and the boot-loader UART.
#include <cstring>

#include "char_session_int.h"
#include "os.h"
#include "os_console.h"
#include "svr_addrspace.h"
#include "svr_config.h"
#include "uart_bootloader.h"
#include "utl_trap.h"

namespace {

constexpr char CHAR_SESSION_SOURCE[] = "char_session";
// The option of every write to the boot-loader device: output, with the
// copy bit of the buffer type beside it.
constexpr uint32_t CHAR_SESSION_BOOTLOADER_OPTION = 0x81;

// A report about the semaphore itself must not wait for it again.
thread_local BOOL semaphoreFailing_t = FALSE;

// Within a unit the kernel publishes both resources, so the wait ends; a
// process outside a unit asks once.
osErrorT Procure(const char *name, const char *password, osObjectT *object)
{
    const BOOL inUnit = OsUnitIdGet()[0] != '\0';
    for (;;) {
        const osErrorT error = OsResourceRequest(name, password, object);
        if (error != ResourceNotAvailable || !inUnit)
            return error;
        OsSleepMicroseconds(10 * 1000);
    }
}

BOOL SemaphoreTake()
{
    if (semaphoreFailing_t)
        return FALSE;
    const osErrorT error = OsSemaphoreWait(charSessionState_g.bootloaderSemaphore);
    if (error == Success)
        return TRUE;
    semaphoreFailing_t = TRUE;
    UtlAssertOsStatus("OsSemaphoreWait( charSessionUartBootloaderDeviceSem_f )", error,
                      CHAR_SESSION_SOURCE, __LINE__);
    semaphoreFailing_t = FALSE;
    return FALSE;
}

void SemaphoreGive()
{
    const osErrorT error = OsSemaphoreRelease(charSessionState_g.bootloaderSemaphore);
    if (error == Success)
        return;
    semaphoreFailing_t = TRUE;
    UtlAssertOsStatus("OsSemaphoreRelease( charSessionUartBootloaderDeviceSem_f )", error,
                      CHAR_SESSION_SOURCE, __LINE__);
    semaphoreFailing_t = FALSE;
}

// The text to the device (or the console) as it stands, in one buffer.
BOOL DirectWrite(const char *text, uint32_t length)
{
    charSessionStateT &state = charSessionState_g;
    if (state.bootloaderDevice == 0)
        return OsConsoleWrite(text, length) == Success;
    osBufferT buffer{OS_BUFFER_COPY, const_cast<char *>(text), length, 0};
    return OsIoDeviceBufferWrite(state.bootloaderDevice, 0, CHAR_SESSION_BOOTLOADER_OPTION,
                                 &buffer) == Success;
}

// TRUE while the device is in use, so the console is still the boot
// loader's; FALSE with *failed when the query failed.
BOOL BootloaderInUse(BOOL *failed)
{
    charSessionStateT &state = charSessionState_g;
    *failed = FALSE;
    if (state.bootloaderDevice == 0)
        return TRUE;
    uint32_t inUse = UART_BOOTLOADER_RELEASED;
    if (OsIoDeviceRegisterRead(state.bootloaderDevice, UART_BOOTLOADER_REG_IN_USE, &inUse) !=
        Success) {
        *failed = TRUE;
        return FALSE;
    }
    return inUse == UART_BOOTLOADER_IN_USE;
}

uint32_t UartWrite(const uartPortHandleT &handle, const char *text, uint32_t length)
{
    if (static_cast<int32_t>(handle.word[0]) == CHAR_SESSION_CONSOLE_PORT)
        return OsConsoleWrite(text, length) == Success ? length : 0;
    return UartIfaceDataWrite(&handle, text, length) == UART_STATUS_SUCCESS ? length : 0;
}

// The start-up session: on the boot-loader device while it is in use, else
// through the port-0 session the AddressSpace shares.
uint32_t StartupWrite(const char *text, uint32_t length)
{
    charSessionStateT &state = charSessionState_g;
    if (!SvrAddressSpaceInSystemImage())
        return CHAR_SESSION_STATUS_NOT_SYSTEM_IMAGE;
    if (!state.sharedOpen) {
        if (!CharSessionBootloaderProcure())
            return 0;
        const BOOL locked = state.bootloaderSemaphore != 0 && SemaphoreTake();
        if (state.bootloaderSemaphore != 0 && !locked)
            return 0;
        BOOL failed = FALSE;
        const BOOL direct = BootloaderInUse(&failed);
        if (!direct && !failed)
            state.sharedOpen = UartIfacePortOpen(0, 1, &state.shared) == UART_STATUS_SUCCESS;
        // A thread that cannot reach the UART service (no framework context,
        // no UART client in its AddressSpace) still has the boot-loader UART.
        BOOL written = FALSE;
        if (direct || (!failed && !state.sharedOpen))
            written = DirectWrite(text, length);
        if (locked)
            SemaphoreGive();
        if (!state.sharedOpen)
            return written ? length : 0;
    }
    return UartWrite(state.shared, text, length);
}

// A report is written even when the boot-loader UART's holder does not
// give it back: that thread may wait for a thread the report's cause has
// halted. The report then waits this long for it, in these steps.
constexpr uint32_t CHAR_SESSION_REPORT_WAIT_STEPS = 100;
constexpr uint32_t CHAR_SESSION_REPORT_WAIT_STEP_US = 10 * 1000;

uint32_t ReportWrite(const char *text, uint32_t length)
{
    charSessionStateT &state = charSessionState_g;
    if (state.bootloaderSemaphore == 0)
        return DirectWrite(text, length) ? length : 0;
    BOOL taken = FALSE;
    for (uint32_t step = 0; step < CHAR_SESSION_REPORT_WAIT_STEPS && !taken; ++step) {
        taken = OsSemaphoreTryWait(state.bootloaderSemaphore) == Success;
        if (!taken)
            OsSleepMicroseconds(CHAR_SESSION_REPORT_WAIT_STEP_US);
    }
    const BOOL written = DirectWrite(text, length);
    if (taken)
        SemaphoreGive();
    return written ? length : 0;
}

}  // namespace

BOOL CharSessionBootloaderProcure()
{
    charSessionStateT &state = charSessionState_g;
    if (!state.initialised)
        return FALSE;
    if (state.console || state.bootloaderDevice != 0)
        return TRUE;
    if (state.bootloaderSemaphore == 0 &&
        Procure(UART_BOOTLOADER_SEM_NAME, nullptr, &state.bootloaderSemaphore) != Success) {
        state.bootloaderSemaphore = 0;
        return FALSE;
    }
    if (Procure(UART_BOOTLOADER_DEVICE_NAME, SvrResourcePasswordGet(), &state.bootloaderDevice) !=
        Success) {
        state.bootloaderDevice = 0;
        return FALSE;
    }
    return TRUE;
}

uint32_t CharSessionWrite(charSessionT *session, BOOL flush, const char *text)
{
    const uint32_t length = static_cast<uint32_t>(std::strlen(text));
    uint32_t written = 0;
    switch (session->type) {
    case CHAR_SESSION_TYPE_UART:
        if (session->port == CHAR_SESSION_NO_PORT)
            return 0;
        written = UartWrite(CharSessionHandleOf(session), text, length);
        break;
    case CHAR_SESSION_TYPE_STARTUP:
        written = StartupWrite(text, length);
        if (!SvrAddressSpaceInSystemImage())
            return written;
        break;
    case CHAR_SESSION_TYPE_REPORT:
        written = ReportWrite(text, length);
        break;
    default:
        UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_WRONG_THREAD);
        return 0;
    }
    if (flush && written == length)
        CharSessionFlush(session);
    return written;
}

uint32_t CharSessionFlush(charSessionT *session)
{
    charSessionStateT &state = charSessionState_g;
    switch (session->type) {
    case CHAR_SESSION_TYPE_UART: {
        if (session->port == CHAR_SESSION_CONSOLE_PORT)
            return CHAR_SESSION_STATUS_SUCCESS;
        const uartPortHandleT handle = CharSessionHandleOf(session);
        return CharSessionStatusTranslate(UartIfaceOutputDrainWait(&handle));
    }
    case CHAR_SESSION_TYPE_STARTUP:
        if (!state.sharedOpen)
            return CHAR_SESSION_STATUS_SUCCESS;
        return CharSessionStatusTranslate(UartIfaceOutputDrainWait(&state.shared));
    case CHAR_SESSION_TYPE_REPORT:
        return CHAR_SESSION_STATUS_SUCCESS;
    default:
        UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_WRONG_THREAD);
        return CHAR_SESSION_STATUS_FAILURE;
    }
}
