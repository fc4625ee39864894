// The console port: its hand-over from the boot loader's polled output,
// and the diagnostic console: the text of every diagnostic event goes to
// port 0, unless the flash device holds "no_diag_console.txt". The service
// subscribes once the event server's name exists, looking for it once a
// second, so that its own thread never waits for the event server.
#include <cstring>
#include <filesystem>
#include <system_error>

#include "event_interface.h"
#include "os.h"
#include "uart_bootloader.h"
#include "uart_server_int.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "uart_server_setup";

namespace {

constexpr char flashDirectory_f[] = "flash";
constexpr char noDiagConsoleFile_f[] = "no_diag_console.txt";
constexpr char diagConsoleFailed_f[] = "UART: diagnostic console not available\r\n";
constexpr uint64_t retryMs_f = 1000;

svrHandleT retryTimer_f = 0;
svrHandleT registration_f = 0;

osObjectT uartBootloaderDeviceSem_g = 0;
svrHandleT uartBootloaderDeviceHandle_g = 0;
const svrDeviceApiT *uartBootloaderDeviceApiPt_g = nullptr;
constexpr uint32_t bootloaderSemaphoreRetryUs_f = 10000;

BOOL diagConsoleRefused()
{
    const char *board = nullptr;
    if (OsBoardDirectoryGet(&board) != Success)
        return FALSE;
    std::error_code error;
    return std::filesystem::exists(
               std::filesystem::path(board) / flashDirectory_f / noDiagConsoleFile_f, error)
               ? TRUE
               : FALSE;
}

void consoleWrite(const char *text)
{
    UartDiagTextWrite(text, static_cast<uint32_t>(std::strlen(text)));
}

void diagEventWrite(svrHandleT, const eventDataT *event)
{
    UartDiagTextWrite(event->text, EVENT_TEXT_FIELD_SIZE);
}

BOOL eventServerExists()
{
    osObjectT object = 0;
    if (OsResourceRequest(EVENT_INTERFACE_NAME, nullptr, &object) != Success)
        return FALSE;
    OsObjectClose(object);
    return TRUE;
}

// TRUE once the event server exists: subscribed, or told on the console
// that the subscription failed.
BOOL subscribe()
{
    if (!eventServerExists())
        return FALSE;
    if (!EventApiAuxInitialise() || !EventApiNotifyDiagnosticsEnable(diagEventWrite, &registration_f))
        consoleWrite(diagConsoleFailed_f);
    return TRUE;
}

void retry(svrHandleT timer, uintptr_t)
{
    if (subscribe())
        uartSvrApiPt_g->timers.TimerStop(timer);
}

}  // namespace

void UartDiagTextWrite(const char *text, uint32_t size)
{
    uartPortT *port = UartPortByIndex(UART_CONSOLE_PORT);
    if (port != nullptr)
        UartPortWrite(port, reinterpret_cast<const uint8_t *>(text),
                      static_cast<uint32_t>(strnlen(text, size)));
}

// The semaphore is registered by the kernel's character sessions, which
// may start after this service.
void UartBootloaderAttach()
{
    osErrorT error = ResourceNotAvailable;
    while ((error = OsResourceRequest(UART_BOOTLOADER_SEM_NAME, nullptr,
                                      &uartBootloaderDeviceSem_g)) == ResourceNotAvailable)
        OsSleepMicroseconds(bootloaderSemaphoreRetryUs_f);
    UTL_ASSERT_TRUE(error == Success);
    UTL_ASSERT_SVR(SvrDeviceChannelOpen(UART_BOOTLOADER_DEVICE_NAME, UART_DEVICE_PRIORITY, 1, 0,
                                        &uartBootloaderDeviceHandle_g,
                                        &uartBootloaderDeviceApiPt_g));
}

void UartBootloaderHoldTake() { OsSemaphoreWait(uartBootloaderDeviceSem_g); }

// The boot loader's polled output stops; from now on the console is this
// service's port 0.
void UartBootloaderHandOver()
{
    uartBootloaderDeviceApiPt_g->DeviceChannelRegisterWrite(
        uartBootloaderDeviceHandle_g, UART_BOOTLOADER_REG_IN_USE, UART_BOOTLOADER_RELEASED);
    OsSemaphoreRelease(uartBootloaderDeviceSem_g);
}

void UartDiagConsoleStart()
{
    if (diagConsoleRefused() || subscribe())
        return;
    const svrTimerBlockT &timers = uartSvrApiPt_g->timers;
    if (timers.TimerCreate(retryMs_f, TRUE, retry, 0, &retryTimer_f) != SVR_STATUS_SUCCESS ||
        timers.TimerStart(retryTimer_f) != SVR_STATUS_SUCCESS)
        consoleWrite(diagConsoleFailed_f);
}
