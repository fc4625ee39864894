// Internals of the UART service shared by its files. Everything below runs
// on the service's thread only: primitives, device events, timers and
// notifications, so the port records and queues need no lock.
#pragma once

#include <array>
#include <deque>
#include <vector>

#include "svr_api.h"
#include "svr_device.h"
#include "uart_driver.h"
#include "uart_interface.h"
#include "uart_server.h"

extern const svrApiV2T *uartSvrApiPt_g;
// The component's handle, handed over by UartComponentHandleSet before the
// thread runs.
extern svrHandleT uartComponentHandle_g;

// The service thread: "UartService", priority 127, stack 0x1000, software
// watchdog 60 s, an interrupt receive queue of 20 with overflow limit 10.
inline constexpr char UART_THREAD_NAME[] = "UartService";
inline constexpr uint32_t UART_THREAD_PRIORITY = 127;
inline constexpr uint32_t UART_THREAD_STACK = 0x1000;
inline constexpr uint32_t UART_THREAD_WATCHDOG_S = 60;
inline constexpr uint32_t UART_THREAD_QUEUE_LENGTH = 20;
inline constexpr uint32_t UART_THREAD_OVERFLOW_LIMIT = 10;

// The unit-information class of the serial ports and its records.
inline constexpr uint32_t UART_UIS_CLASS = 12;
inline constexpr uint32_t UART_UIS_RECORD_SIZE = 420;
inline constexpr uint32_t UART_UIS_STATE_FOUND = 1;
inline constexpr uint32_t UART_UIS_STATE_CREATED = 2;

inline constexpr uint32_t UART_PORTS_MAX = 2;
inline constexpr uint32_t UART_CONSOLE_PORT = 0;
// A port without channel open has this id in its handle.
inline constexpr uint32_t UART_CHANNEL_ID_NONE = UART_HANDLE_CLOSED;
inline constexpr uint32_t UART_NAME_SIZE = 256;
inline constexpr uint32_t UART_MATCH_SIZE = 32;
inline constexpr uint32_t UART_CHUNK_SIZE = 512;
inline constexpr uint32_t UART_TRANSMIT_LIMIT_UNITS = 5;
inline constexpr uint32_t UART_RECEIVE_LIMIT = 10 * UART_OUTPUT_UNIT_BYTES;
inline constexpr uint32_t UART_NOTIFY_THRESHOLD = 512;
// One device read moves at most this many bytes (after the driver's count word).
inline constexpr uint32_t UART_DEVICE_READ_MAX = 1024;
// The most bytes one read reply carries.
inline constexpr uint32_t UART_READ_REPLY_MAX = 16384;
inline constexpr uint32_t UART_DEVICE_PRIORITY = 127;
inline constexpr uint32_t UART_DEVICE_SLOTS = 8;
inline constexpr uint32_t UART_SIGNAL_POLL_MS = 100;
inline constexpr uint32_t UART_HANG_UP_MS = 1000;
inline constexpr uint32_t UART_BREAK_MS = 100;
inline constexpr uint8_t UART_XON = 0x11;
inline constexpr uint8_t UART_XOFF = 0x13;
inline constexpr uint8_t UART_ESCAPE = 0x7D;
inline constexpr uint8_t UART_ESCAPE_DISCARD = 0x7E;
inline constexpr uint8_t UART_ESCAPE_XOR = 0x20;

// Reply statuses of the service beyond the client's own.
inline constexpr uartStatusT UART_STATUS_MALFORMED = 2;      // a request element missing
inline constexpr uartStatusT UART_STATUS_NOT_ENABLED = 8;    // the transmitter is not enabled
inline constexpr uartStatusT UART_STATUS_QUEUE_FULL = 10;
inline constexpr uartStatusT UART_STATUS_NOT_DATA_MODE = 11; // a mode other than 1

// Port modes (primitive 23).
enum : uint32_t {
    UART_MODE_IDLE = 0,
    UART_MODE_DATA = 1,
    UART_MODE_TRANSMIT_OFF = 2,
    UART_MODE_RECORDED = 3,
};

// One queued chunk of bytes.
struct uartQueueChunkT {
    uint8_t data[UART_CHUNK_SIZE];
    uint32_t writePosition;  // bytes written into the chunk
    uint32_t readPosition;   // the first unread byte
};

struct uartQueueT {
    std::deque<uartQueueChunkT *> chunks;
    uint32_t length;  // bytes queued and not yet read
};

struct uartPortT {
    uint32_t logicalIndex;
    uartPortHandleT handle;  // word[0] the channel id, word[1] 1 at creation, 0 after the last close
    char name[UART_NAME_SIZE];
    svrHandleT deviceHandle;
    const svrDeviceApiT *deviceApi;
    uartQueueT receiveQueue;
    uartQueueT transmitQueue;
    svrHandleT pacingTimer;
    // When the line has carried what the service gave it (transmit) or
    // took from it (receive), in monotonic microseconds; the receive
    // direction's timer takes the next batch from the driver then.
    uint64_t transmitLineFreeUs;
    uint64_t receiveLineFreeUs;
    svrHandleT receivePacingTimer;
    BOOL dataNotified;
    uint32_t portMode;
    BOOL transmitEnabled;
    uint32_t boardFlags;
    uint32_t modemInterrupts;
    svrHandleT signalPollTimer;  // 0: the port has none
    uint32_t receiveFlowMode;
    uint32_t transmitFlowMode;
    uint32_t autobaudState;
    uint32_t dtrMode;
    uint32_t escapeMode;
    uint32_t dtrState;
    uint32_t rtsState;
    BOOL echo;
    uint32_t transmittedBytes;
    uint32_t receivedBytes;
    uint32_t overruns;
    uint32_t framingErrors;
    uint32_t parityErrors;
    std::array<uint8_t, UART_MATCH_SIZE> match;
    uint32_t matchCount;
    uint32_t notifyThreshold;
    uint8_t escapePending;
    uint32_t openCount;
};

// Board flags of a port's record: its modem-control lines are wired.
inline constexpr uint32_t UART_BOARD_FLAG_MODEM_LINES = 0x2;

extern std::array<uartPortT *, UART_PORTS_MAX> uartPorts_g;
extern uint32_t uartPortCount_g;
// The transmit-queue limit in bytes, shared by all ports.
extern uint32_t uartTransmitLimit_g;

// ---------------------------------------------------------------- requests and replies

// The next request element; FALSE when it is missing or of another kind.
BOOL UartRequestValue(svrHandleT request, uint32_t *value);
BOOL UartRequestHandle(svrHandleT request, uartPortHandleT *handle);
// A reply or a notification built element by element: every add after a
// failed one does nothing.
struct uartBuildT {
    svrHandleT message;
    svrStatusT status;
};
uartBuildT UartBuildStart();
void UartBuildValue(uartBuildT *build, uint32_t value);
void UartBuildStructure(uartBuildT *build, const void *data, uint32_t length);
void UartBuildString(uartBuildT *build, const char *text);
void UartBuildHandle(uartBuildT *build, const uartPortHandleT &handle);
// The message when it was built whole, else 0 (and nothing is left).
svrHandleT UartBuildTake(uartBuildT *build);
// Sends the reply when it was built whole and ends the request.
void UartReplySend(svrHandleT transaction, uartBuildT *build);
// Answers a request with the status and the values, and ends it.
void UartReplyValues(svrHandleT transaction, uartStatusT status,
                     const std::vector<uint32_t> &values = {});

// A device-channel or operating-system failure as a reply status: 0 → 0,
// 3 → 5, 13, 14 or 15 → 6, 17 → 2, 28 → 1, anything else → 3.
uartStatusT UartStatusFromOsError(uint32_t error);
// The reply status of a device-channel operation's result.
uartStatusT UartStatusFromDevice(svrStatusT status);

// ---------------------------------------------------------------- ports

// The port by logical index, nullptr when there is none.
uartPortT *UartPortByIndex(uint32_t index);
// The port whose channel id is `id`, nullptr when none has it.
uartPortT *UartPortFindByHandle(uint32_t id);
// Discovery: for class 12 and event 1, creates the ports whose records are
// in state 1 and answers the ready waiters.
void UartPortsDiscovered(uint32_t componentClass, uint32_t event, void *context);
// Keeps a primitive-1 transaction until the ports exist.
void UartReadyWaiterAdd(svrHandleT transaction);

// Device status of the port: reads and writes of a driver status kind.
svrStatusT UartDeviceRead(uartPortT *port, uint32_t kind, uint32_t *value);
svrStatusT UartDeviceWrite(uartPortT *port, uint32_t kind, uint32_t value);

// ---------------------------------------------------------------- queues

// Appends all n bytes or none: 0, 10 past the limit, 3 without memory.
uartStatusT UartQueueAppend(uartQueueT *queue, uint32_t limit, const uint8_t *data, uint32_t n);
// Takes up to `maximum` bytes in order; the count taken.
uint32_t UartQueueTake(uartQueueT *queue, uint8_t *data, uint32_t maximum);
void UartQueueDiscard(uartQueueT *queue);

// ---------------------------------------------------------------- data paths

// 0, 8 (transmit not enabled), 10 (queue full) or 3 (no memory).
uartStatusT UartPortWrite(uartPortT *port, const uint8_t *data, uint32_t n);
void UartPortTransmitEnable(uartPortT *port, BOOL on);
void UartPortTransmitDrain(uartPortT *port);
void UartPacingExpiry(svrHandleT timer, uintptr_t argument);
// Milliseconds of 32 characters of 11 bits at the port's current speed:
// the pacing timer's period when the driver refused a chunk.
uint32_t UartPacingInterval(uartPortT *port);
// The time one character takes on the line at the port's current speed
// and framing, in nanoseconds.
uint32_t UartCharacterNanoseconds(uartPortT *port);
uint64_t UartNowMicroseconds();
// The line, free at *freeUs (or idle before now), carries `bytes` more:
// moves *freeUs on and answers the milliseconds, rounded up, until the line
// is free again.
uint32_t UartLineCarry(uint64_t *freeUs, uint64_t nowUs, uint32_t bytes, uint32_t characterNs);
// Milliseconds, rounded up, until the line is free; 0 when it is.
uint32_t UartLineBusyMilliseconds(uint64_t freeUs, uint64_t nowUs);
// The receive pacing timer's expiry: takes the next batch from the driver.
void UartReceivePacingExpiry(svrHandleT timer, uintptr_t argument);
// Received bytes of a port with an open channel.
void UartPortReceiveData(uartPortT *port, const uint8_t *data, uint32_t n);
// Takes from the driver what it holds, as far as the receive queue has
// room: on the driver's receive event and after each read of the client.
void UartPortReceiveResume(uartPortT *port);
// The driver's events on the port's device channel.
void UartPortDeviceEvent(svrHandleT channel, uint32_t event, uintptr_t port);
// The transmitter of the port has drained: answers the port's drain
// waiters with 0 once its transmit queue is empty as well.
void UartDrainWaitersAnswer(uartPortT *port);
void UartDrainWaiterAdd(uartPortT *port, svrHandleT transaction);

// ---------------------------------------------------------------- notifications

enum : uint32_t {
    UART_NOTIFY_DATA,
    UART_NOTIFY_SIGNAL,
    UART_NOTIFY_BREAK,
    UART_NOTIFY_MODE,
    UART_NOTIFY_KINDS,
};
// The subscription of each kind, for its registration.
BOOL UartDataNotifyAccept(svrHandleT notification, svrHandleT request);
BOOL UartSignalNotifyAccept(svrHandleT notification, svrHandleT request);
BOOL UartBreakNotifyAccept(svrHandleT notification, svrHandleT request);
BOOL UartModeNotifyAccept(svrHandleT notification, svrHandleT request);
void UartNotifyStop(svrHandleT notification);
// Each returns 0 when every subscriber was sent the notification, 31 with
// no subscriber, else the first failure.
svrStatusT UartDataNotify(uartPortT *port);
svrStatusT UartSignalNotify(uartPortT *port, uint32_t value);
svrStatusT UartBreakNotify(uint32_t index);
svrStatusT UartModeNotify(uint32_t index, uint32_t oldMode, uint32_t newMode);
// The data notification unless one is outstanding.
void UartPortDataNotify(uartPortT *port);

// ---------------------------------------------------------------- handlers

void UartReadyWaitHandle(svrHandleT transaction, svrHandleT request);
void UartOpenHandle(svrHandleT transaction, svrHandleT request);
void UartCloseHandle(svrHandleT transaction, svrHandleT request);
void UartWriteHandle(svrHandleT transaction, svrHandleT request);
void UartReadHandle(svrHandleT transaction, svrHandleT request);
void UartDrainWaitHandle(svrHandleT transaction, svrHandleT request);
void UartEchoHandle(svrHandleT transaction, svrHandleT request);
void UartTransmitLengthHandle(svrHandleT transaction, svrHandleT request);
void UartTransmitLimitHandle(svrHandleT transaction, svrHandleT request);
void UartTransmitDiscardHandle(svrHandleT transaction, svrHandleT request);
void UartMatchHandle(svrHandleT transaction, svrHandleT request);
void UartThresholdHandle(svrHandleT transaction, svrHandleT request);
void UartReceiveDiscardHandle(svrHandleT transaction, svrHandleT request);
// Primitives 17 to 51 except 24.
void UartLineRequestHandle(svrHandleT transaction, svrHandleT request);

// The line operations the service also runs for itself: the port mode
// (primitive 23), the line settings (51), resume (18) and the signals
// (47, 48). Each returns the reply status.
uartStatusT UartPortModeSet(uartPortT *port, uint32_t mode);
uartStatusT UartLineApply(uartPortT *port);
uartStatusT UartRemoteResume(uartPortT *port);
uartStatusT UartSignalRead(uartPortT *port, uint32_t which, uint32_t *value);
uartStatusT UartSignalWrite(uartPortT *port, uint32_t which, uint32_t value);

// ---------------------------------------------------------------- console

// Opens the boot-loader console device and waits for its semaphore;
// assertions on failure.
void UartBootloaderAttach();
// Port 0's hand-over: takes the boot-loader semaphore / ends the boot
// loader's polled output and releases the semaphore.
void UartBootloaderHoldTake();
void UartBootloaderHandOver();
// Subscribes to diagnostic events unless "no_diag_console.txt" exists.
void UartDiagConsoleStart();
// Writes a diagnostic text to port 0: at most `size` bytes, up to the first NUL.
void UartDiagTextWrite(const char *text, uint32_t size);
