// The console line while the start-up messages go out: a console that
// detects its speed from what the operator types cannot show them, so it
// is set to 9600 bit/s 8N1 for the time and then given its settings back.
#include "sho.h"
#include "uart_interface.h"

namespace {

constexpr uint32_t CONSOLE_PORT = 0;
constexpr shoConsoleLineT FIXED_LINE = {UART_PARITY_NONE, UART_DATA_BITS_8, UART_STOP_BITS_1, UART_SPEED_9600};

bool ok_f(uartStatusT status)
{
    return status == UART_STATUS_SUCCESS;
}

bool autobaudGet_f(bool *detecting)
{
    uint32_t state = 0;
    if (!ok_f(UartIfaceAutobaudStateGet(CONSOLE_PORT, &state)))
        return false;
    *detecting = state != UART_AUTOBAUD_IDLE;
    return true;
}

bool formatGet_f(uint32_t *parity, uint32_t *dataBits, uint32_t *stopBits)
{
    return ok_f(UartIfaceParityGet(CONSOLE_PORT, parity)) && ok_f(UartIfaceDataBitsGet(CONSOLE_PORT, dataBits)) &&
           ok_f(UartIfaceStopBitsGet(CONSOLE_PORT, stopBits));
}

bool speedGet_f(uint32_t *speed)
{
    return ok_f(UartIfaceSpeedGet(CONSOLE_PORT, speed));
}

void formatSet_f(uint32_t parity, uint32_t dataBits, uint32_t stopBits)
{
    UartIfaceParitySet(CONSOLE_PORT, parity);
    UartIfaceDataBitsSet(CONSOLE_PORT, dataBits);
    UartIfaceStopBitsSet(CONSOLE_PORT, stopBits);
    UartIfaceLineApply(CONSOLE_PORT);
}

void speedConfigure_f(uint32_t speed)
{
    UartIfaceSpeedConfigure(CONSOLE_PORT, speed);
    UartIfaceLineApply(CONSOLE_PORT);
}

const shoConsoleOpsT unitOps_f = {autobaudGet_f, formatGet_f, speedGet_f, formatSet_f, speedConfigure_f};
const shoConsoleOpsT *ops_f = &unitOps_f;

void lineSet_f(const shoConsoleLineT &line)
{
    ops_f->formatSet(line.parity, line.dataBits, line.stopBits);
    ops_f->speedConfigure(line.speed);
}

}  // namespace

void shoConsoleOpsSet(const shoConsoleOpsT *ops)
{
    ops_f = ops != nullptr ? ops : &unitOps_f;
}

void shoConsolePrepare(shoConsoleSavedT *saved)
{
    *saved = {};
    bool detecting = false;
    if (!ops_f->autobaudGet(&detecting) || !detecting)
        return;
    shoConsoleLineT line{};
    if (!ops_f->formatGet(&line.parity, &line.dataBits, &line.stopBits) || !ops_f->speedGet(&line.speed))
        return;
    *saved = {true, line};
    lineSet_f(FIXED_LINE);
}

void shoConsoleRestore(shoConsoleSavedT *saved)
{
    if (!saved->saved)
        return;
    lineSet_f(saved->line);
    saved->saved = false;
}
