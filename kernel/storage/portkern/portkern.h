// The storage porting layer: the one table of host callbacks through which
// the FAT layer and the storage drivers reach the console, the clock, the
// heap, the date, the software watchdog, the board registers and the SPI
// bus, and the small helpers the drivers share. The file server supplies
// the callbacks; every wrapper behaves sensibly when its callback is
// missing (the behaviour is given with each operation).
//
// Only the file-system service thread uses this layer, so it keeps no
// locks: the table is installed once at start-up and then only read.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "utl_types.h"

// ---------------------------------------------------------------- the port table

// Size the port table's first word must claim at least: 21 words.
inline constexpr uint32_t FS_PORT_TABLE_BYTES = 84;
// Longest console input line a caller receives, without the terminator.
inline constexpr uint32_t PORT_LINE_MAX = 79;

// The host's callbacks, in table order (word 1 to word 20); any may be null.
// Formats follow the system's print engine: "%u" one value, "%s" a string,
// "%c" a character, "%X" the value and then its number of hex digits.
struct fsPortTableT {
    uint32_t size;  // word 0: bytes the table claims, at least FS_PORT_TABLE_BYTES
    // 1: reads one console line of at most PORT_LINE_MAX characters into
    // buffer (size bytes, always terminated).
    void (*kitGets)(char *buffer, uint32_t size);
    // 2: writes the FAT layer's own prompts.
    void (*kitPuts)(const char *text);
    // 3: writes a string to the console.
    void (*consolePuts)(const char *text);
    // 4: a clock of 1024 ticks a second ("milliseconds").
    uint32_t (*elapsedMs)();
    // 5, 6: heap.
    void *(*memoryAlloc)(uint32_t size);
    void (*memoryFree)(void *memory);
    // 7: the date and time now; TRUE on success.
    BOOL (*dateTimeGet)(uint16_t *year, uint16_t *month, uint16_t *day, uint16_t *hour,
                        uint16_t *minute, uint16_t *second);
    // 8: kicks the calling thread's software watchdog.
    void (*watchdogKick)();
    // 9: formatted print to the console; returns the characters printed.
    int32_t (*print)(const char *format, va_list args);
    // 10: an assertion failed (expression, message (empty here), file, line).
    void (*assertFailed)(const char *expression, const char *message, const char *file,
                         uint32_t line);
    // 11: waits at least the given number of microseconds.
    void (*delayUs)(uint32_t microseconds);
    // 12: a key pressed on the console, or 0.
    int32_t (*keyPoll)();
    // 13, 14: board registers by logical index; TRUE on success.
    BOOL (*registerRead)(uint32_t index, uint32_t *value);
    BOOL (*registerWrite)(uint32_t index, uint32_t value);
    // 15-19: the SPI bus of a controller; TRUE on success.
    BOOL (*spiClockSet)(uint32_t controller, uint32_t kHz);
    BOOL (*spiSelect)(uint32_t controller, uint32_t chipSelect);
    BOOL (*spiDeselect)(uint32_t controller, uint32_t chipSelect);
    BOOL (*spiReceive)(uint32_t controller, uint8_t *buffer, uint32_t count);
    BOOL (*spiSend)(uint32_t controller, const uint8_t *buffer, uint32_t count);
    // 20: bounded formatted print into buffer (size bytes, always
    // terminated); returns the characters written.
    uint32_t (*printToBuffer)(char *buffer, uint32_t size, const char *format, va_list args);
};

// Empties the port table: every operation then behaves as without its
// callback. Assertions are switched off.
void portTableClear();
// Copies table into the port table; FALSE (table left empty) when table is
// null or claims fewer than FS_PORT_TABLE_BYTES.
BOOL portTableInstall(const fsPortTableT *table);
// Whether a wrapper that finds its callback missing reports it through the
// assertion hook first.
void portAssertionsEnabledSet(BOOL enabled);
BOOL portAssertionsEnabledGet();

// ---------------------------------------------------------------- callback wrappers

// The FAT layer's interactive input: one line into buffer (size bytes);
// an empty line without a callback.
void portKitGets(char *buffer, uint32_t size);
// The FAT layer's own prompts; silent without a callback.
void portKitPuts(const char *text);
// Console output of a string; silent without a callback.
void portConsolePuts(const char *text);
// The clock in ticks of 1/1024 s; 0 without a callback.
uint32_t portElapsedMs();
// Heap memory; null without a callback.
void *portMemoryAlloc(uint32_t size);
// Frees memory from portMemoryAlloc; nothing without a callback.
void portMemoryFree(void *memory);

// A FAT date word (years since 1980 << 9 | month << 5 | day) and time word
// (hour << 11 | minute << 5 | second / 2).
struct portDateTimeT {
    uint16_t date;
    uint16_t time;
};
// Fills *dateTime from the date callback; TRUE when it gave one. Both words
// are 0 when the callback is missing or fails.
BOOL portDateTimeGet(portDateTimeT *dateTime);

// Kicks the calling thread's software watchdog; nothing without a callback.
void portWatchdogKick();
// Formatted console print; nothing printed and 0 without a callback.
int32_t portPrint(const char *format, ...);
// Reports a failed assertion; without a callback the calling thread halts.
void portAssertFailed(const char *expression, const char *message, const char *file,
                      uint32_t line);
// Waits microseconds; no delay without a callback.
void portDelayUs(uint32_t microseconds);
// A key pressed on the console, or 0 (always 0 without a callback).
int32_t portKeyPoll();
// Board registers by logical index; FALSE without a callback.
BOOL portRegisterRead(uint32_t index, uint32_t *value);
BOOL portRegisterWrite(uint32_t index, uint32_t value);
// The SPI bus; FALSE without a callback.
BOOL portSpiClockSet(uint32_t controller, uint32_t kHz);
BOOL portSpiSelect(uint32_t controller, uint32_t chipSelect);
BOOL portSpiDeselect(uint32_t controller, uint32_t chipSelect);
BOOL portSpiReceive(uint32_t controller, uint8_t *buffer, uint32_t count);
BOOL portSpiSend(uint32_t controller, const uint8_t *buffer, uint32_t count);
// Bounded formatted print into buffer; 0 (buffer untouched) without a callback.
uint32_t portPrintToBuffer(char *buffer, uint32_t size, const char *format, ...);

// Calls the assertion hook with the expression's text when assertions are
// enabled and condition is false; used by the drivers' internal checks,
// which otherwise carry on.
#define PORT_ASSERT(condition)                                                    \
    do {                                                                          \
        if (!(condition) && portAssertionsEnabledGet())                           \
            portAssertFailed(#condition, "", __FILE__, __LINE__);                 \
    } while (0)

// ---------------------------------------------------------------- the FAT layer's kernel services

// Only one thread enters the FAT layer, so its task id is constant and its
// mutexes are empty.
uint32_t portTaskId();                   // 1
uint32_t portMutexAlloc();               // handle 1 (0 would mean failure)
void portMutexClaim(uint32_t handle);    // nothing
void portMutexRelease(uint32_t handle);  // nothing

// ---------------------------------------------------------------- helpers for the drivers

// The number of hex digits "%X" needs for value (1 to 8).
uint32_t portHexDigits(uint32_t value);
// Appends source to the string in destination while its length is below
// limit (destination holds limit + 1 bytes), always terminating it; TRUE
// when source did not fit whole.
BOOL portAppendBounded(char *destination, const char *source, uint32_t limit);
// Byte comparison as memcmp: <0, 0 or >0.
int32_t portMemCompare(const void *first, const void *second, uint32_t count);
// String comparison ignoring the case of ASCII letters: <0, 0 or >0.
int32_t portStrCaseCompare(const char *first, const char *second);
// The upper-case of an ASCII letter; any other character unchanged.
int32_t portToUpper(int32_t character);
