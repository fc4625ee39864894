// Client library of the UART service: the named interface "UartService"
// (interface version 2). It defines the interface's primitives and message
// contents for both sides; the UART service reads requests and writes
// replies with the same element order.
//
// Every operation is one blocking two-way transaction on the calling thread
// and returns a UART status. A framework failure never traps: it comes back
// as UART_STATUS_RESOURCE_EXHAUSTED, UART_STATUS_CHANNEL_LOST or
// UART_STATUS_FAILURE, and outputs that were not read keep what the caller
// put in them. A server status above UART_STATUS_MAXIMUM reads as
// UART_STATUS_MAXIMUM; every enumerated reply value is capped at the largest
// value its table knows.
#pragma once

#include "svr_api.h"
#include "utl_types.h"

inline constexpr char UART_INTERFACE_NAME[] = "UartService";
inline constexpr uint32_t UART_INTERFACE_VERSION = 2;

enum : uint16_t {
    UART_PRIM_SERVICE_WAIT = 1,
    UART_PRIM_PORT_OPEN = 2,
    UART_PRIM_PORT_CLOSE = 3,
    UART_PRIM_DATA_WRITE = 4,
    UART_PRIM_DATA_READ = 5,
    UART_PRIM_OUTPUT_DRAIN_WAIT = 6,
    UART_PRIM_ECHO_SET = 7,
    UART_PRIM_OUTPUT_QUEUE_GET = 8,
    UART_PRIM_OUTPUT_LIMIT_SET = 9,
    UART_PRIM_OUTPUT_FLUSH = 10,
    UART_PRIM_RX_NOTIFY = 11,
    UART_PRIM_MATCH_STRING_SET = 12,
    UART_PRIM_RX_THRESHOLD_SET = 13,
    UART_PRIM_INPUT_FLUSH = 14,
    UART_PRIM_HANDLE_NOTIFY = 15,
    UART_PRIM_STATUS_NOTIFY = 16,
    UART_PRIM_INPUT_STOP = 17,
    UART_PRIM_INPUT_RESUME = 18,
    UART_PRIM_LINE_HANG_UP = 19,
    UART_PRIM_NAME_GET = 20,
    UART_PRIM_NAME_SET = 21,
    UART_PRIM_PORT_STATUS_GET = 22,
    UART_PRIM_PORT_STATUS_SET = 23,
    UART_PRIM_PORT_NOTIFY = 24,
    UART_PRIM_COUNTERS_GET = 25,
    UART_PRIM_COUNTERS_CLEAR = 26,
    UART_PRIM_SPEED_GET = 27,
    UART_PRIM_AUTOBAUD_STATE_GET = 28,
    UART_PRIM_SPEED_CONFIGURE = 29,
    UART_PRIM_SPEED_SET = 30,
    UART_PRIM_BREAK_SEND = 31,
    UART_PRIM_RTS_MODE_GET = 32,
    UART_PRIM_RTS_MODE_SET = 33,
    UART_PRIM_DATA_BITS_GET = 34,
    UART_PRIM_DATA_BITS_SET = 35,
    UART_PRIM_DTR_MODE_GET = 36,
    UART_PRIM_DTR_MODE_SET = 37,
    UART_PRIM_LINE_MODE_GET = 38,
    UART_PRIM_LINE_MODE_SET = 39,
    UART_PRIM_IN_FLOW_MODE_GET = 40,
    UART_PRIM_IN_FLOW_MODE_SET = 41,
    UART_PRIM_OUT_FLOW_MODE_GET = 42,
    UART_PRIM_OUT_FLOW_MODE_SET = 43,
    UART_PRIM_FLOW_STATE_GET = 44,
    UART_PRIM_PARITY_GET = 45,
    UART_PRIM_PARITY_SET = 46,
    UART_PRIM_SIGNAL_GET = 47,
    UART_PRIM_SIGNAL_SET = 48,
    UART_PRIM_STOP_BITS_GET = 49,
    UART_PRIM_STOP_BITS_SET = 50,
    UART_PRIM_LINE_APPLY = 51,
    UART_PRIM_DSR_MODE_SET = 52,
};

// UART status: 0 success. 1, 2 and 3 are also produced by the client for
// its own framework failures.
using uartStatusT = uint32_t;
enum : uartStatusT {
    UART_STATUS_SUCCESS = 0,
    UART_STATUS_RESOURCE_EXHAUSTED = 1,  // the framework ran out of resources
    UART_STATUS_CHANNEL_LOST = 2,        // the communication channel was lost
    UART_STATUS_FAILURE = 3,             // any other framework or driver failure
    UART_STATUS_NO_PORT = 5,             // no such port, or no open port under the handle
    UART_STATUS_OUT_OF_RANGE = 6,        // a parameter value out of range
    UART_STATUS_HANDLE_CLOSED = 7,       // the handle's first word is UART_HANDLE_CLOSED
    UART_STATUS_NO_FLOW_LINES = 9,       // the port lacks hardware flow-control lines
    UART_STATUS_NOT_OPEN = 11,           // the port is not open for data
    UART_STATUS_MAXIMUM = 11,
};

// A port opened for data: two words the service hands out and the client
// passes back unchanged. The first word names the open port to the service
// (0 stands for the first port; UART_HANDLE_CLOSED for a closed handle).
struct uartPortHandleT {
    uint32_t word[2];
};
inline constexpr uint32_t UART_PORT_HANDLE_SIZE = 8;  // its structure element
inline constexpr uint32_t UART_HANDLE_CLOSED = 0xFFFFFFFF;

// Line-setting codes.
enum : uint32_t {
    UART_SPEED_AUTOBAUD = 0,
    UART_SPEED_75 = 1,
    UART_SPEED_110 = 2,
    UART_SPEED_134_5 = 3,
    UART_SPEED_150 = 4,
    UART_SPEED_300 = 5,
    UART_SPEED_600 = 6,
    UART_SPEED_1200 = 7,
    UART_SPEED_1800 = 8,
    UART_SPEED_2000 = 9,
    UART_SPEED_2400 = 10,
    UART_SPEED_4800 = 11,
    UART_SPEED_9600 = 12,
    UART_SPEED_14400 = 13,
    UART_SPEED_19200 = 14,
    UART_SPEED_28800 = 15,
    UART_SPEED_38400 = 16,
    UART_SPEED_57600 = 17,
    UART_SPEED_115200 = 18,
    UART_SPEED_512000 = 19,
    UART_SPEED_COUNT = 20,  // the first index out of range; a reply cap
};
enum : uint32_t { UART_DATA_BITS_5 = 0, UART_DATA_BITS_6 = 1, UART_DATA_BITS_7 = 2, UART_DATA_BITS_8 = 3 };
enum : uint32_t {
    UART_PARITY_NONE = 1,
    UART_PARITY_ODD = 2,
    UART_PARITY_EVEN = 3,
    UART_PARITY_MARK = 4,
    UART_PARITY_SPACE = 5,
};
enum : uint32_t { UART_STOP_BITS_1 = 1, UART_STOP_BITS_2 = 2, UART_STOP_BITS_3 = 3 };
enum : uint32_t { UART_FLOW_NONE = 0, UART_FLOW_XON_XOFF = 1, UART_FLOW_HARDWARE = 2 };
enum : uint32_t { UART_SIGNAL_ON = 2, UART_SIGNAL_OFF = 3 };
enum : uint32_t { UART_DTR_MODE_OFF = 0, UART_DTR_MODE_ON = 1, UART_DTR_MODE_CONNECT = 2 };
enum : uint32_t {
    UART_RTS_MODE_IGNORE = 0,
    UART_RTS_MODE_CONNECT = 1,
    UART_RTS_MODE_ONLINE = 2,
    UART_RTS_MODE_UNCHANGED = 3,
};
// DSR not watched, or watched as the line's state (its drop holds the
// port's output and is told to the signal-change subscribers).
enum : uint32_t { UART_DSR_MODE_IGNORE = 0, UART_DSR_MODE_LINE = 1 };
enum : uint32_t { UART_SIGNAL_DTR = 0, UART_SIGNAL_RTS = 1, UART_SIGNAL_CD = 2, UART_SIGNAL_CTS = 3, UART_SIGNAL_RNG = 4 };
enum : uint32_t { UART_AUTOBAUD_IDLE = 0, UART_AUTOBAUD_SEARCHING = 1, UART_AUTOBAUD_FOUND = 2 };
enum : uint32_t { UART_LINE_MODE_CHARACTER = 0, UART_LINE_MODE_FRAMED = 1 };
enum : uint32_t {
    UART_PORT_STATUS_STOPPED_DTR_OFF = 0,
    UART_PORT_STATUS_RUNNING = 1,
    UART_PORT_STATUS_STOPPED = 2,
    UART_PORT_STATUS_RECORDED = 3,
};

// Caps of enumerated reply values.
inline constexpr uint32_t UART_CAP_PORT_STATUS = 3;
inline constexpr uint32_t UART_CAP_SPEED = UART_SPEED_COUNT;
inline constexpr uint32_t UART_CAP_AUTOBAUD_STATE = 2;
inline constexpr uint32_t UART_CAP_RTS_MODE = 3;
inline constexpr uint32_t UART_CAP_DATA_BITS = 4;
inline constexpr uint32_t UART_CAP_DTR_MODE = 3;
inline constexpr uint32_t UART_CAP_LINE_MODE = 1;
inline constexpr uint32_t UART_CAP_FLOW_MODE = 3;
inline constexpr uint32_t UART_CAP_FLOW_STATE = 1;
inline constexpr uint32_t UART_CAP_PARITY = 6;
inline constexpr uint32_t UART_CAP_STOP_BITS = 4;

// Limits the service applies.
inline constexpr uint32_t UART_OUTPUT_UNIT_BYTES = 1664;   // one unit of the output limit
inline constexpr uint32_t UART_OUTPUT_LIMIT_UNITS_MAX = 16;
inline constexpr uint32_t UART_MATCH_STRING_MAX = 31;
inline constexpr uint32_t UART_RX_THRESHOLD_MAX = 512;

// ---------------------------------------------------------------- notifications

// Each registration subscribes the calling thread until it is cancelled;
// the thread needs an interrupt receive queue (a framework thread, or a
// non-framework thread that polls its events). Every notification the
// service sends on it calls the callback once, on that thread from its event
// loop, after which the library ends the notification's transaction. Values
// the notification did not hold read as 0, data as nullptr.

// Received input on a port (primitive 11). data is valid during the call
// only (nullptr when length is 0; the service sends length 0).
using uartRxNotifyCallbackT = void (*)(svrHandleT registration, const uartPortHandleT *handle,
                                       const uint8_t *data, uint32_t length, void *argument);
// Output of a port stopped by flow control (flag 1) or free to run (0) (primitive 15).
using uartHandleNotifyCallbackT = void (*)(svrHandleT registration, const uartPortHandleT *handle,
                                           uint32_t flag, void *argument);
// The driver's line event on a port (primitive 16).
using uartStatusNotifyCallbackT = void (*)(svrHandleT registration, uint32_t port, void *argument);
// A port's status changed from first to second (primitive 24).
using uartPortNotifyCallbackT = void (*)(svrHandleT registration, uint32_t port, uint32_t first,
                                         uint32_t second, void *argument);

// Each returns TRUE when the registration's transaction was started
// (*registration then names it), FALSE when nothing was registered.
BOOL UartIfaceRxNotifyRegister(uartRxNotifyCallbackT callback, svrHandleT *registration,
                               void *argument);
BOOL UartIfaceHandleNotifyRegister(uartHandleNotifyCallbackT callback, svrHandleT *registration,
                                   void *argument);
BOOL UartIfaceStatusNotifyRegister(uartStatusNotifyCallbackT callback, svrHandleT *registration,
                                   void *argument);
BOOL UartIfacePortNotifyRegister(uartPortNotifyCallbackT callback, svrHandleT *registration,
                                 void *argument);
// Each cancels a registration that has not been answered yet: TRUE when the
// framework accepted the cancel.
BOOL UartIfaceRxNotifyCancel(svrHandleT registration);
BOOL UartIfaceHandleNotifyCancel(svrHandleT registration);
BOOL UartIfaceStatusNotifyCancel(svrHandleT registration);
BOOL UartIfacePortNotifyCancel(svrHandleT registration);

// ---------------------------------------------------------------- operations

// Registers the client interface, waiting until the service exists. Called
// once per AddressSpace before any other operation; a later call returns
// success at once. 0, 1 when the framework ran out of resources, 3 otherwise.
uartStatusT UartApiAuxInitialise();

// Answered once the service's ports exist (primitive 1).
uartStatusT UartIfaceServiceWait();

// Opens the port for data; every opener gets the same handle (primitive 2).
// mode is carried to the service, which does not use it.
uartStatusT UartIfacePortOpen(uint32_t port, uint32_t mode, uartPortHandleT *handle);
// Counts one opener off; the port closes with the last (primitive 3).
uartStatusT UartIfacePortClose(const uartPortHandleT *handle);
// Queues length bytes for output (primitive 4); UART_STATUS_CHANNEL_LOST
// when the service cannot take them (its output queue limit).
uartStatusT UartIfaceDataWrite(const uartPortHandleT *handle, const void *data, uint32_t length);
// Reads at most maximum queued input bytes into data; *length receives the
// number stored and *more 1 while input stays queued (primitive 5). A reply
// with more bytes than maximum keeps the first maximum, discards the rest
// and returns UART_STATUS_FAILURE with *length = maximum.
uartStatusT UartIfaceDataRead(const uartPortHandleT *handle, uint32_t maximum, void *data,
                              uint32_t *length, uint32_t *more);
// Returns when the port's output queue is empty (primitive 6).
uartStatusT UartIfaceOutputDrainWait(const uartPortHandleT *handle);
// While on, every block read from the port is written back to it (primitive 7).
uartStatusT UartIfaceEchoSet(const uartPortHandleT *handle, BOOL on);
// The number of buffers queued for output (primitive 8).
uartStatusT UartIfaceOutputQueueGet(const uartPortHandleT *handle, uint32_t *count);
// The output queue limit, shared by all ports, in units of
// UART_OUTPUT_UNIT_BYTES, 0 to UART_OUTPUT_LIMIT_UNITS_MAX (primitive 9).
uartStatusT UartIfaceOutputLimitSet(const uartPortHandleT *handle, uint32_t units);
// Discards the queued output (primitive 10).
uartStatusT UartIfaceOutputFlush(const uartPortHandleT *handle);
// The port's match string, at most UART_MATCH_STRING_MAX bytes; length 0
// removes it (primitive 12).
uartStatusT UartIfaceMatchStringSet(const uartPortHandleT *handle, const void *bytes,
                                    uint32_t length);
// The number of queued input buffers at which the byte-by-byte input path
// notifies, at most UART_RX_THRESHOLD_MAX (primitive 13).
uartStatusT UartIfaceRxThresholdSet(const uartPortHandleT *handle, uint32_t buffers);
// Discards the queued input (primitive 14).
uartStatusT UartIfaceInputFlush(const uartPortHandleT *handle);

// Line control by port number.
uartStatusT UartIfaceInputStop(uint32_t port);    // XOFF or RTS off (17)
uartStatusT UartIfaceInputResume(uint32_t port);  // XON or RTS on (18)
uartStatusT UartIfaceLineHangUp(uint32_t port);   // DTR off, on again after a second (19)
// The port's name into name, whose room in bytes is *length on entry; on
// return *length holds the bytes stored with the NUL (0: no name)
// (primitive 20). A name longer than the room is cut to fit, still ended by
// a NUL, and returns UART_STATUS_FAILURE.
uartStatusT UartIfaceNameGet(uint32_t port, char *name, uint32_t *length);
// Sets the port's name; length counts its NUL, 0 sends no name (primitive 21).
uartStatusT UartIfaceNameSet(uint32_t port, const char *name, uint32_t length);
uartStatusT UartIfacePortStatusGet(uint32_t port, uint32_t *status);  // 22
uartStatusT UartIfacePortStatusSet(uint32_t port, uint32_t status);   // 23
// The five counters of the port (primitive 25).
uartStatusT UartIfaceCountersGet(uint32_t port, uint32_t *bytesReceived, uint32_t *bytesSent,
                                 uint32_t *overrunErrors, uint32_t *parityErrors,
                                 uint32_t *framingErrors);
// Sets the five counters to 0; byte is carried, not used (primitive 26).
uartStatusT UartIfaceCountersClear(uint32_t port, uint8_t byte);
uartStatusT UartIfaceSpeedGet(uint32_t port, uint32_t *speed);           // 27
uartStatusT UartIfaceAutobaudStateGet(uint32_t port, uint32_t *state);   // 28
uartStatusT UartIfaceSpeedConfigure(uint32_t port, uint32_t speed);      // 29
uartStatusT UartIfaceSpeedSet(uint32_t port, uint32_t speed);            // 30
uartStatusT UartIfaceBreakSend(uint32_t port);                           // 31
uartStatusT UartIfaceRtsModeGet(uint32_t port, uint32_t *mode);          // 32
uartStatusT UartIfaceRtsModeSet(uint32_t port, uint32_t mode);           // 33
uartStatusT UartIfaceDataBitsGet(uint32_t port, uint32_t *code);         // 34
uartStatusT UartIfaceDataBitsSet(uint32_t port, uint32_t code);          // 35
uartStatusT UartIfaceDtrModeGet(uint32_t port, uint32_t *mode);          // 36
uartStatusT UartIfaceDtrModeSet(uint32_t port, uint32_t mode);           // 37
uartStatusT UartIfaceLineModeGet(uint32_t port, uint32_t *mode);         // 38
uartStatusT UartIfaceLineModeSet(uint32_t port, uint32_t mode);          // 39
uartStatusT UartIfaceInFlowModeGet(uint32_t port, uint32_t *mode);       // 40
uartStatusT UartIfaceInFlowModeSet(uint32_t port, uint32_t mode);        // 41
uartStatusT UartIfaceOutFlowModeGet(uint32_t port, uint32_t *mode);      // 42
uartStatusT UartIfaceOutFlowModeSet(uint32_t port, uint32_t mode);       // 43
// Whether input and output are stopped by flow control (1) (primitive 44).
uartStatusT UartIfaceFlowStateGet(uint32_t port, uint32_t *input, uint32_t *output);
uartStatusT UartIfaceParityGet(uint32_t port, uint32_t *code);           // 45
uartStatusT UartIfaceParitySet(uint32_t port, uint32_t code);            // 46
// The state of one line, by UART_SIGNAL_ index (primitive 47).
uartStatusT UartIfaceSignalGet(uint32_t port, uint32_t index, uint32_t *state);
// Sets DTR (which 0) or RTS (which 1) and records it (primitive 48).
uartStatusT UartIfaceSignalSet(uint32_t port, uint32_t which, uint32_t state);
uartStatusT UartIfaceStopBitsGet(uint32_t port, uint32_t *code);         // 49
uartStatusT UartIfaceStopBitsSet(uint32_t port, uint32_t code);          // 50
// Whether DSR is the line's state (UART_DSR_MODE_LINE, a port's mode at
// start) or not watched (UART_DSR_MODE_IGNORE), as for a line whose own DTR
// a loopback plug brings back on DSR (primitive 52).
uartStatusT UartIfaceDsrModeSet(uint32_t port, uint32_t mode);
// Re-initialises the line with its stored settings and restores DTR and
// RTS (primitive 51).
uartStatusT UartIfaceLineApply(uint32_t port);

// ---------------------------------------------------------------- shared with the service

// The handle's 8-byte structure element, big-endian word by word; the
// service uses the same pair.
void UartPortHandleEncode(const uartPortHandleT *handle, uint8_t image[UART_PORT_HANDLE_SIZE]);
void UartPortHandleDecode(const uint8_t image[UART_PORT_HANDLE_SIZE], uartPortHandleT *handle);
