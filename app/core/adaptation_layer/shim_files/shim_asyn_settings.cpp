// Line settings a port's owner changes while it holds the port: the
// autobaud setting, the character format and the configured speed, each
// forwarded to the UART service and committed there.
#include "shim_asyn_int.h"

namespace {

bool parityValid_f(uint8_t parity) { return parity >= ASYN_PARITY_MIN && parity <= ASYN_PARITY_MAX; }
bool dataBitsValid_f(uint8_t dataBits) { return dataBits <= ASYN_DATA_BITS_MAX; }
bool stopValid_f(uint8_t stop) { return stop >= ASYN_STOP_MIN && stop <= ASYN_STOP_ONE_ALSO; }

}  // namespace

uint32_t asynLineAutobaudGet(uint32_t port, uint8_t *setting)
{
    const asynPortT *record = asynPortGet(port);
    if (record == nullptr)
        return ASYN_BAD_PORT;
    if (setting != nullptr)
        *setting = record->config.autobaud;
    return ASYN_OK;
}

uint32_t asynLineAutobaudSet(uint32_t port, uint8_t setting)
{
    asynPortT *record = asynPortGet(port);
    if (record == nullptr)
        return ASYN_BAD_PORT;
    if (setting == ASYN_AUTOBAUD_ENABLED || setting == ASYN_AUTOBAUD_DISABLED)
        record->config.autobaud = setting;
    return ASYN_OK;
}

void asynLineFormatSet(uint32_t port, uint8_t parity, uint8_t dataBits, uint8_t stop)
{
    if (asynPortGet(port) == nullptr || !parityValid_f(parity))
        return;
    UartIfaceParitySet(port, parity);
    if (!dataBitsValid_f(dataBits))
        return;
    UartIfaceDataBitsSet(port, dataBits);
    if (!stopValid_f(stop))
        return;
    UartIfaceStopBitsSet(port, asynStopBitsOf(stop));
    UartIfaceLineApply(port);
}

uint32_t asynLineSpeedConfigure(uint32_t port, uint32_t speed)
{
    asynPortT *record = asynPortGet(port);
    if (record == nullptr)
        return ASYN_BAD_PORT;
    if (speed > ASYN_SPEED_SETTABLE_MAX ||
        UartIfaceSpeedConfigure(port, speed) != UART_STATUS_SUCCESS)
        return ASYN_SPEED_REFUSED;
    if (speed == UART_SPEED_AUTOBAUD) {
        record->config.autobaud = ASYN_AUTOBAUD_ENABLED;
        record->config.autobaudActive = 1;
    } else {
        record->config.speed = static_cast<uint8_t>(speed);
        record->config.autobaudActive = 0;
    }
    UartIfaceLineApply(port);
    return ASYN_OK;
}
