// The callback wrappers: each calls its host callback, or does what the
// system expects when the host gave none.
#include "portkern_int.h"

// The installed callback named member, after reporting its absence.
#define PORT_CALLBACK(member) portCallback_f(portState().table.member, #member)

template <typename CallbackT>
static CallbackT portCallback_f(CallbackT callback, const char *name)
{
    if (callback == nullptr)
        portMissingCallback(name);
    return callback;
}

void portKitGets(char *buffer, uint32_t size)
{
    if (buffer == nullptr || size == 0)
        return;
    buffer[0] = '\0';
    if (auto callback = PORT_CALLBACK(kitGets))
        callback(buffer, size);
    buffer[size - 1] = '\0';
}

void portKitPuts(const char *text)
{
    if (auto callback = PORT_CALLBACK(kitPuts))
        callback(text);
}

void portConsolePuts(const char *text)
{
    if (auto callback = PORT_CALLBACK(consolePuts))
        callback(text);
}

uint32_t portElapsedMs()
{
    auto callback = PORT_CALLBACK(elapsedMs);
    return callback != nullptr ? callback() : 0;
}

void *portMemoryAlloc(uint32_t size)
{
    auto callback = PORT_CALLBACK(memoryAlloc);
    return callback != nullptr ? callback(size) : nullptr;
}

void portMemoryFree(void *memory)
{
    if (auto callback = PORT_CALLBACK(memoryFree))
        callback(memory);
}

// Years a FAT date word counts from.
inline constexpr uint16_t PORT_FAT_EPOCH_YEAR = 1980;

BOOL portDateTimeGet(portDateTimeT *dateTime)
{
    if (dateTime == nullptr)
        return FALSE;
    *dateTime = {0, 0};
    auto callback = PORT_CALLBACK(dateTimeGet);
    uint16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (callback == nullptr || !callback(&year, &month, &day, &hour, &minute, &second))
        return FALSE;
    dateTime->date = static_cast<uint16_t>(((year - PORT_FAT_EPOCH_YEAR) << 9) | (month << 5) | day);
    dateTime->time = static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
    return TRUE;
}

void portWatchdogKick()
{
    if (auto callback = PORT_CALLBACK(watchdogKick))
        callback();
}

int32_t portPrint(const char *format, ...)
{
    auto callback = PORT_CALLBACK(print);
    if (callback == nullptr || format == nullptr)
        return 0;
    va_list args;
    va_start(args, format);
    const int32_t printed = callback(format, args);
    va_end(args);
    return printed;
}

void portDelayUs(uint32_t microseconds)
{
    if (auto callback = PORT_CALLBACK(delayUs))
        callback(microseconds);
}

int32_t portKeyPoll()
{
    auto callback = PORT_CALLBACK(keyPoll);
    return callback != nullptr ? callback() : 0;
}

BOOL portRegisterRead(uint32_t index, uint32_t *value)
{
    auto callback = PORT_CALLBACK(registerRead);
    return callback != nullptr && callback(index, value) ? TRUE : FALSE;
}

BOOL portRegisterWrite(uint32_t index, uint32_t value)
{
    auto callback = PORT_CALLBACK(registerWrite);
    return callback != nullptr && callback(index, value) ? TRUE : FALSE;
}

BOOL portSpiClockSet(uint32_t controller, uint32_t kHz)
{
    auto callback = PORT_CALLBACK(spiClockSet);
    return callback != nullptr && callback(controller, kHz) ? TRUE : FALSE;
}

BOOL portSpiSelect(uint32_t controller, uint32_t chipSelect)
{
    auto callback = PORT_CALLBACK(spiSelect);
    return callback != nullptr && callback(controller, chipSelect) ? TRUE : FALSE;
}

BOOL portSpiDeselect(uint32_t controller, uint32_t chipSelect)
{
    auto callback = PORT_CALLBACK(spiDeselect);
    return callback != nullptr && callback(controller, chipSelect) ? TRUE : FALSE;
}

BOOL portSpiReceive(uint32_t controller, uint8_t *buffer, uint32_t count)
{
    auto callback = PORT_CALLBACK(spiReceive);
    return callback != nullptr && callback(controller, buffer, count) ? TRUE : FALSE;
}

BOOL portSpiSend(uint32_t controller, const uint8_t *buffer, uint32_t count)
{
    auto callback = PORT_CALLBACK(spiSend);
    return callback != nullptr && callback(controller, buffer, count) ? TRUE : FALSE;
}

uint32_t portPrintToBuffer(char *buffer, uint32_t size, const char *format, ...)
{
    auto callback = PORT_CALLBACK(printToBuffer);
    if (callback == nullptr || buffer == nullptr || size == 0 || format == nullptr)
        return 0;
    va_list args;
    va_start(args, format);
    const uint32_t written = callback(buffer, size, format, args);
    va_end(args);
    return written;
}
