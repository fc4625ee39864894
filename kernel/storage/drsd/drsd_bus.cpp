// The slot's lines and the SPI bus, through the porting layer's callbacks.
#include "drsd_int.h"
#include "portkern.h"

// A line's level, with whether it could be read.
static BOOL drsdLineRead_f(uint32_t index, uint32_t *value)
{
    *value = 0;
    return portRegisterRead(index, value);
}

BOOL drsdCardPresent()
{
    uint32_t value = 0;
    return drsdLineRead_f(drsdState().config.presentIndex, &value) && value != 0 ? TRUE : FALSE;
}

BOOL drsdCardChanged()
{
    uint32_t value = 0;
    return !drsdLineRead_f(drsdState().config.changedIndex, &value) || value != 0 ? TRUE : FALSE;
}

BOOL drsdSwitchWriteProtected()
{
    uint32_t value = 0;
    return !drsdLineRead_f(drsdState().config.writeProtectIndex, &value) || value != 0 ? TRUE
                                                                                        : FALSE;
}

void drsdChangedReset()
{
    const uint32_t index = drsdState().config.changedResetIndex;
    portRegisterWrite(index, 0xFFFFFFFF);
    portRegisterWrite(index, 0);
}

// Counts a failed bus operation.
static BOOL drsdBusResult_f(BOOL done)
{
    if (!done)
        ++drsdState().counters.spiFailures;
    return done;
}

BOOL drsdClockSet(uint32_t kHz)
{
    return drsdBusResult_f(portSpiClockSet(drsdState().config.spiController, kHz));
}

BOOL drsdSelect()
{
    const sdConfig &config = drsdState().config;
    return drsdBusResult_f(portSpiSelect(config.spiController, config.chipSelect));
}

BOOL drsdDeselect()
{
    const sdConfig &config = drsdState().config;
    return drsdBusResult_f(portSpiDeselect(config.spiController, config.chipSelect));
}

BOOL drsdSend(const uint8_t *bytes, uint32_t count)
{
    return drsdBusResult_f(portSpiSend(drsdState().config.spiController, bytes, count));
}

BOOL drsdReceive(uint8_t *bytes, uint32_t count)
{
    return drsdBusResult_f(portSpiReceive(drsdState().config.spiController, bytes, count));
}

void drsdDummyBytes(uint32_t count)
{
    for (uint32_t index = 0; index < count; ++index) {
        uint8_t dummy = 0;
        drsdReceive(&dummy, 1);
    }
}
