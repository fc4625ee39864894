// Character sessions: initialisation, opening and closing.
#include <cstring>

#include "char_session_int.h"
#include "os.h"
#include "svr_addrspace.h"
#include "uart_bootloader.h"

charSessionStateT charSessionState_g{};

namespace {

constexpr char CHAR_SESSION_SYSTEM_NAME[] = "system";
constexpr uint32_t CHAR_SESSION_REPORT_PORT = 0;
constexpr uint32_t CHAR_SESSION_REPORT_MODE = 1;

// In the kernel image: the semaphore that serialises every write to the
// boot-loader UART, from any AddressSpace.
BOOL BootloaderSemaphorePublish()
{
    osObjectT semaphore = 0;
    if (OsSemaphoreCreateBinary(&semaphore) != Success)
        return FALSE;
    if (OsResourceRegisterLinkable(UART_BOOTLOADER_SEM_NAME, semaphore, nullptr) != Success) {
        OsObjectClose(semaphore);
        return FALSE;
    }
    OsObjectClose(semaphore);
    return TRUE;
}

// Within a unit the UART service publishes its thread once the kernel has
// created it, so the wait ends. Only the system image may have the thread (a
// report halts it); other AddressSpaces wait for the service's interface. A
// process outside a unit that runs no UART service writes to its console
// instead.
BOOL UartThreadProcure()
{
    charSessionStateT &state = charSessionState_g;
    const BOOL inUnit = OsUnitIdGet()[0] != '\0';
    const BOOL systemImage = SvrAddressSpaceInSystemImage();
    const char *name = systemImage ? CHAR_SESSION_UART_THREAD_NAME : UART_INTERFACE_NAME;
    for (;;) {
        osObjectT object = 0;
        const osErrorT error = OsResourceRequest(name, nullptr, &object);
        if (error == Success) {
            if (systemImage)
                state.uartThread = object;
            else
                OsObjectClose(object);
            return TRUE;
        }
        if (error != ResourceNotAvailable)
            return FALSE;
        if (!inUnit) {
            state.console = TRUE;
            return TRUE;
        }
        OsSleepMicroseconds(10 * 1000);
    }
}

BOOL IsCallingTask(osObjectT task)
{
    uint32_t wanted = 0;
    uint32_t current = 0;
    return OsThreadIdGet(task, &wanted) == Success &&
           OsThreadIdGet(OsThreadCurrent(), &current) == Success && wanted == current;
}

}  // namespace

uint32_t CharSessionStatusTranslate(uartStatusT status)
{
    switch (status) {
    case UART_STATUS_SUCCESS:
    case UART_STATUS_RESOURCE_EXHAUSTED:
    case UART_STATUS_CHANNEL_LOST:
        return status;
    case UART_STATUS_NO_PORT:
        return CHAR_SESSION_STATUS_NO_PORT;
    case UART_STATUS_HANDLE_CLOSED:
        return CHAR_SESSION_STATUS_HANDLE_CLOSED;
    case UART_STATUS_NOT_OPEN:
        return CHAR_SESSION_STATUS_NOT_OPEN;
    case 10:
        return CHAR_SESSION_STATUS_UART_10;
    default:
        return CHAR_SESSION_STATUS_FAILURE;
    }
}

uartPortHandleT CharSessionHandleOf(const charSessionT *session)
{
    return {{static_cast<uint32_t>(session->port), session->type}};
}

BOOL CharSessionInitialise()
{
    charSessionStateT &state = charSessionState_g;
    if (state.initialised)
        return TRUE;
    state.console = FALSE;
    state.bootloaderSemaphore = 0;
    state.bootloaderDevice = 0;
    state.sharedOpen = FALSE;
    state.shared = {};
    state.uartThread = 0;
    if (std::strcmp(SvrGetAddressSpaceName(), CHAR_SESSION_SYSTEM_NAME) == 0 &&
        !BootloaderSemaphorePublish())
        return FALSE;
    if (!UartThreadProcure())
        return FALSE;
    std::memset(state.printfBuffer, 0, sizeof state.printfBuffer);
    state.initialised = TRUE;
    return TRUE;
}

uint32_t CharSessionOpenStartup(charSessionT *session)
{
    CharSessionBootloaderProcure();
    *session = {0, CHAR_SESSION_TYPE_STARTUP};
    return CHAR_SESSION_STATUS_SUCCESS;
}

uint32_t CharSessionOpenUart(uint32_t port, uint32_t mode, charSessionT *session)
{
    if (charSessionState_g.console) {
        // The console is the process's only port.
        if (port != 0) {
            *session = {CHAR_SESSION_NO_PORT, CHAR_SESSION_TYPE_CLOSED};
            return CHAR_SESSION_STATUS_NO_PORT;
        }
        return CharSessionOpenConsole(session);
    }
    uartPortHandleT handle{};
    const uint32_t status = CharSessionStatusTranslate(UartIfacePortOpen(port, mode, &handle));
    if (status != CHAR_SESSION_STATUS_SUCCESS) {
        *session = {CHAR_SESSION_NO_PORT, CHAR_SESSION_TYPE_CLOSED};
        return status;
    }
    *session = {static_cast<int32_t>(handle.word[0]), CHAR_SESSION_TYPE_UART};
    return CHAR_SESSION_STATUS_SUCCESS;
}

uint32_t CharSessionOpenConsole(charSessionT *session)
{
    *session = {CHAR_SESSION_CONSOLE_PORT, CHAR_SESSION_TYPE_UART};
    return CHAR_SESSION_STATUS_SUCCESS;
}

uint32_t CharSessionOpenReport(charSessionT *session)
{
    charSessionStateT &state = charSessionState_g;
    if (!SvrAddressSpaceInSystemImage())
        return CHAR_SESSION_STATUS_NOT_SYSTEM_IMAGE;
    CharSessionBootloaderProcure();
    // The report must not interleave with the UART service's output: its
    // thread stays halted, the unit restarts after the report.
    if (state.uartThread != 0 && !IsCallingTask(state.uartThread))
        OsTaskHalt(state.uartThread);
    if (state.bootloaderDevice != 0)
        OsIoDeviceRegisterWrite(state.bootloaderDevice, UART_BOOTLOADER_REG_CONTROL, 0);
    *session = {0, CHAR_SESSION_TYPE_REPORT};
    return CHAR_SESSION_STATUS_SUCCESS;
}

uint32_t CharSessionClose(charSessionT *session)
{
    const uint32_t type = session->type;
    if (type == CHAR_SESSION_TYPE_UART) {
        uint32_t status = CHAR_SESSION_STATUS_SUCCESS;
        if (session->port != CHAR_SESSION_CONSOLE_PORT) {
            const uartPortHandleT handle = CharSessionHandleOf(session);
            status = CharSessionStatusTranslate(UartIfacePortClose(&handle));
        }
        *session = {CHAR_SESSION_NO_PORT, CHAR_SESSION_TYPE_CLOSED};
        return status;
    }
    if (type == CHAR_SESSION_TYPE_STARTUP || type == CHAR_SESSION_TYPE_REPORT)
        *session = {CHAR_SESSION_NO_PORT, CHAR_SESSION_TYPE_CLOSED};
    return CHAR_SESSION_STATUS_FAILURE;
}
