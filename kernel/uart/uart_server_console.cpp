// The diagnostic console: the text of every diagnostic event goes to the
// console port, unless the flash device holds "no_diag_console.txt". The
// service subscribes once the event server's name exists, looking for it
// once a second, so that its own thread never waits for the event server.
#include <cstring>
#include <filesystem>
#include <system_error>

#include "event_interface.h"
#include "uart_server_int.h"

namespace {

constexpr char flashDirectory_f[] = "flash";
constexpr char noDiagConsoleFile_f[] = "no_diag_console.txt";
constexpr char diagConsoleFailed_f[] = "UART: diagnostic console not available\r\n";
constexpr uint64_t retryMs_f = 1000;

svrHandleT retryTimer_f = 0;
svrHandleT registration_f = 0;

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
    UartOutputQueue(&uartPorts_g[UART_CONSOLE_PORT], reinterpret_cast<const uint8_t *>(text),
                    static_cast<uint32_t>(std::strlen(text)));
}

void diagEventWrite(svrHandleT, const eventDataT *event) { consoleWrite(event->text); }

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

void UartDiagConsoleStart()
{
    if (diagConsoleRefused() || subscribe())
        return;
    const svrTimerBlockT &timers = uartSvrApiPt_g->timers;
    if (timers.TimerCreate(retryMs_f, TRUE, retry, 0, &retryTimer_f) != SVR_STATUS_SUCCESS ||
        timers.TimerStart(retryTimer_f) != SVR_STATUS_SUCCESS)
        consoleWrite(diagConsoleFailed_f);
}
