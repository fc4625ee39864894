// Client library of the I2C driver: the named interface "I2cService"
// (interface version 2, a version-2 interface). The kernel's I2C driver
// owns every I2C bus of the board; application threads reach its devices
// through this library, naming a device by its instance index. A transfer
// writes 0 or more bytes to the device, then reads 0 or more from it, as
// one operation on the bus. Framework failures come back as statuses 1, 2
// and 3 (no trap); a busy bus is asked again every 10 ms for at most a
// second.
#pragma once

#include "svr_api.h"
#include "utl_types.h"

inline constexpr char I2C_INTERFACE_NAME[] = "I2cService";
inline constexpr uint32_t I2C_INTERFACE_VERSION = 2;

using i2cStatusT = uint32_t;

enum : i2cStatusT {
    I2C_STATUS_SUCCESS = 0,
    I2C_STATUS_RESOURCE_EXHAUSTED = 1,  // the framework ran out of resources
    I2C_STATUS_CHANNEL_LOST = 2,        // the connection to the driver was lost
    I2C_STATUS_FAILURE = 3,             // any other failure of the framework
    I2C_STATUS_BUS_BUSY = 4,            // the bus is busy; statuses above read as 4
};

// Primitives of "I2cService" that this library sends.
inline constexpr uint16_t I2C_PRIM_TRANSFER = 3;        // blocking transfer
inline constexpr uint16_t I2C_PRIM_TRANSFER_START = 4;  // transfer answered when done
inline constexpr uint16_t I2C_PRIM_TRACE_DUMP = 5;      // output handle -> status
inline constexpr uint16_t I2C_PRIM_TRACE_ENABLE = 6;    // 1 on, 0 off -> status

// The most bytes the driver writes or reads in one transfer; the reply
// handler of a non-blocking transfer keeps at most this many.
inline constexpr uint32_t I2C_TRANSFER_MAX = 256;

// The result of a non-blocking transfer, on the thread that started it:
// the status, the bytes read (NULL when none) and their number, and the
// caller's user data. The bytes are valid during the call only.
using i2cTransferCallbackT = void (*)(i2cStatusT status, const uint8_t *data, uint32_t count,
                                      void *userData);

// Registers "I2cService", waiting until the driver exists: I2C_STATUS_SUCCESS
// (also when already registered), I2C_STATUS_RESOURCE_EXHAUSTED, or
// I2C_STATUS_FAILURE for any other refusal of the framework.
i2cStatusT I2cApiAuxInitialise();

// One blocking transfer on the device `index`: writes writeLength bytes,
// then reads at most readLength bytes into readData and stores the number
// read to *readCount (bytes only when it is not 0; 0 when the reply has no
// count). The driver's status
// (above 4 read as 4), or 1, 2, 3 for a framework failure. A reply that
// carries more than readLength bytes has the rest discarded and reported
// as a recoverable framework-data trap; *readCount is then readLength.
i2cStatusT I2cIfaceTransferOnce(uint32_t index, const uint8_t *writeData, uint32_t writeLength,
                                uint32_t readLength, uint8_t *readData, uint32_t *readCount);
// As I2cIfaceTransferOnce, asked again every 10 ms while the bus is busy,
// for at most a second (then I2C_STATUS_BUS_BUSY). writeData may be NULL
// when writeLength is 0, readData and readCount when readLength is 0.
i2cStatusT I2cIfaceTransfer(uint32_t index, const uint8_t *writeData, uint32_t writeLength,
                            uint32_t readLength, uint8_t *readData, uint32_t *readCount);
// Starts the same transfer and returns once it is sent: 0, or 1, 2, 3 for a
// framework failure (the request is then dropped). The result reaches
// callback on this thread's event loop; a reply that cannot be read in
// full gives the status and count read so far and no bytes.
i2cStatusT I2cIfaceTransferStartOnce(uint32_t index, const uint8_t *writeData,
                                     uint32_t writeLength, uint32_t readLength,
                                     i2cTransferCallbackT callback, void *userData);
// The same start under the name callers use: a busy bus reaches the
// callback, never the start, so there is nothing to ask again.
inline i2cStatusT I2cIfaceTransferStart(uint32_t index, const uint8_t *writeData,
                                        uint32_t writeLength, uint32_t readLength,
                                        i2cTransferCallbackT callback, void *userData)
{
    return I2cIfaceTransferStartOnce(index, writeData, writeLength, readLength, callback,
                                     userData);
}
// Switches the driver's trace of I2C operations on (1) or off (0).
i2cStatusT I2cIfaceTraceEnable(uint32_t on);
// Has the driver print its trace for the output handle.
i2cStatusT I2cIfaceTraceDump(uint32_t outputHandle);

// A bus route as the unit information service's I2C device records carry
// it: entries of I2C_ROUTE_ENTRY_SIZE bytes (word 0 the switch identifier,
// word 1 the On value, word 2 the Off value, word 5 the register's logical
// index, a name from byte 28), ended by an entry whose first word is 0.
inline constexpr uint32_t I2C_ROUTE_ENTRY_SIZE = 80;
// Copies the entries of the first route list, then those of the second,
// into output, then the end entry; limit is the number of entries output
// holds, the end entry included. FALSE when limit entries were filled
// before the end: the last one is then the end entry.
BOOL I2cDevicePathMerge(const uint8_t *first, const uint8_t *second, uint8_t *output,
                        uint32_t limit);

// The test facility's "I2C" module: runs the named test (without regard to
// case; NULL texts read as empty) with its arguments. The output goes to
// handle 16 when context[0] is not 0, else to the handle in context[1].
// 0 after a recognised test; -3 with the list of tests otherwise.
int32_t I2cTestRun(const uint32_t *context, const char *testName, const char *arg1, const char *arg2,
                   const char *arg3);
