// Internals of the UART service shared by its files. Everything below is
// used on the service's thread only, except where a comment says otherwise.
#pragma once

#include <array>
#include <deque>
#include <vector>

#include "svr_api.h"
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

// The ports until the board description names them: 0 the console, 1 a
// pseudo-terminal.
inline constexpr uint32_t UART_PORT_COUNT = 2;
inline constexpr uint32_t UART_CONSOLE_PORT = 0;

inline constexpr uint32_t UART_INPUT_BLOCK_SIZE = 256;   // one host read
inline constexpr uint32_t UART_INPUT_BLOCKS_MAX = 512;   // the input queue
inline constexpr uint32_t UART_READ_MAX = 4096;          // bytes one read answers at most
inline constexpr uint32_t UART_WRITE_MAX = 65536;        // bytes one write may carry
inline constexpr uint32_t UART_NAME_SIZE = 64;           // a port name and its NUL
inline constexpr uint32_t UART_HANG_UP_MS = 1000;
inline constexpr uint32_t UART_BREAK_MS = 100;
inline constexpr uint8_t UART_XON = 0x11;
inline constexpr uint8_t UART_XOFF = 0x13;
inline constexpr uint8_t UART_FRAME_ESCAPE = 0x7D;
inline constexpr uint8_t UART_FRAME_FLAG = 0x7E;
inline constexpr uint8_t UART_FRAME_XOR = 0x20;

enum : uint32_t {
    UART_COUNTER_RECEIVED,
    UART_COUNTER_SENT,
    UART_COUNTER_OVERRUN,
    UART_COUNTER_PARITY,
    UART_COUNTER_FRAMING,
    UART_COUNTER_COUNT,
};

// A port's line settings, as the codes of the interface.
struct uartLineT {
    uint32_t speed;
    uint32_t dataBits;
    uint32_t parity;
    uint32_t stopBits;
    uint32_t inFlow;
    uint32_t outFlow;
    uint32_t dtrMode;
    uint32_t rtsMode;
    uint32_t lineMode;
    uint32_t dtr;  // the recorded output line states, UART_SIGNAL_ON or _OFF
    uint32_t rts;
};

using uartBlocksT = std::deque<std::vector<uint8_t>>;

struct uartPortT {
    uint32_t number;
    BOOL exists;         // the host side was made
    BOOL inputEnded;     // the host input reached its end
    uint32_t openCount;  // openers for data; 0: closed
    BOOL echo;
    std::array<uint8_t, UART_MATCH_STRING_MAX> match;
    uint32_t matchLength;
    uint32_t matchProgress;  // bytes of a longer match string received in a row
    uint32_t rxThreshold;
    BOOL rxNotifyOutstanding;  // notified and not read since
    BOOL escapePending;        // framed mode: the byte before was the escape
    uartBlocksT input;
    uartBlocksT output;
    uint32_t outputOffset;  // bytes of the first output block already written
    BOOL inputStopped;      // the peer was asked to stop (primitive 17)
    BOOL outputStopped;     // the peer asked this side to stop (XOFF)
    uint32_t portStatus;
    uint32_t autobaud;
    uartLineT line;
    uint32_t counters[UART_COUNTER_COUNT];
    char name[UART_NAME_SIZE];
    std::vector<svrHandleT> drainWaiters;  // primitive-6 transactions
    svrHandleT hangUpTimer;
    svrHandleT breakTimer;
};

extern uartPortT uartPorts_g[UART_PORT_COUNT];
// The output queue limit in bytes, shared by all ports.
extern uint32_t uartOutputLimit_g;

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
void UartBuildHandle(uartBuildT *build, const uartPortT *port);
// The message when it was built whole, else 0 (and nothing is left).
svrHandleT UartBuildTake(uartBuildT *build);
// Sends the reply when it was built whole and ends the request; a request
// left without reply is answered empty by the stop, so that its client does
// not wait for ever.
void UartReplySend(svrHandleT transaction, uartBuildT *build);
// Answers a request with the status and the values, and ends it.
void UartReplyValues(svrHandleT transaction, uartStatusT status,
                     const std::vector<uint32_t> &values = {});

// The port by number, nullptr when there is none.
uartPortT *UartPortByNumber(uint32_t port);
// The port by handle: 7 for a closed handle, 5 for no such port.
uartStatusT UartPortByHandle(const uartPortHandleT *handle, uartPortT **port);
// The handle the service gives the openers of a port.
uartPortHandleT UartPortHandleOf(const uartPortT *port);

// ---------------------------------------------------------------- handlers

// Primitives 1 to 14 except the subscriptions.
void UartServiceWaitHandle(svrHandleT transaction, svrHandleT request);
void UartPortOpenHandle(svrHandleT transaction, svrHandleT request);
void UartPortCloseHandle(svrHandleT transaction, svrHandleT request);
void UartDataWriteHandle(svrHandleT transaction, svrHandleT request);
void UartDataReadHandle(svrHandleT transaction, svrHandleT request);
void UartOutputDrainWaitHandle(svrHandleT transaction, svrHandleT request);
void UartEchoSetHandle(svrHandleT transaction, svrHandleT request);
void UartOutputQueueGetHandle(svrHandleT transaction, svrHandleT request);
void UartOutputLimitSetHandle(svrHandleT transaction, svrHandleT request);
void UartOutputFlushHandle(svrHandleT transaction, svrHandleT request);
void UartMatchStringSetHandle(svrHandleT transaction, svrHandleT request);
void UartRxThresholdSetHandle(svrHandleT transaction, svrHandleT request);
void UartInputFlushHandle(svrHandleT transaction, svrHandleT request);
// Primitives 17 to 51.
void UartLineRequestHandle(svrHandleT transaction, svrHandleT request);
// The subscriptions (primitives 11, 15, 16 and 24) and their end.
BOOL UartRxNotifyAccept(svrHandleT notification, svrHandleT request);
BOOL UartHandleNotifyAccept(svrHandleT notification, svrHandleT request);
BOOL UartStatusNotifyAccept(svrHandleT notification, svrHandleT request);
BOOL UartPortNotifyAccept(svrHandleT notification, svrHandleT request);
void UartNotifyStop(svrHandleT notification);

// ---------------------------------------------------------------- the data path

// Makes the ports' host sides and starts watching them. FALSE when the
// watch cannot run; a port whose host side cannot be made is reported on
// the console and left out.
BOOL UartPortsCreate();
// Queues bytes for output on the port and writes what the host takes.
// FALSE when the output limit refuses them.
BOOL UartOutputQueue(uartPortT *port, const uint8_t *data, uint32_t length);
// Writes queued output while the port may send; answers the drain waiters
// once the queue is empty.
void UartOutputPump(uartPortT *port);
// Discards the queued output / input.
void UartOutputDiscard(uartPortT *port);
void UartInputDiscard(uartPortT *port);
// Tells the host watch what the port waits for now.
void UartWatchUpdate(uartPortT *port);
// Output may be sent: the port status allows it and no XOFF holds it.
BOOL UartOutputAllowed(const uartPortT *port);
// Holds (TRUE) or releases the port's output for flow control and tells the
// primitive-15 subscribers of a change.
void UartOutputHoldSet(uartPortT *port, BOOL stopped);

// ---------------------------------------------------------------- notifications

void UartRxNotify(uartPortT *port);                  // primitive 11, at most one per read
void UartFlowNotify(uartPortT *port, uint32_t flag);  // primitive 15
void UartPortStatusNotify(uint32_t port, uint32_t first, uint32_t second);  // primitive 24

// ---------------------------------------------------------------- the diagnostic console

// Subscribes to diagnostic events unless the flash device holds
// "no_diag_console.txt"; retries once a second until the event server exists.
void UartDiagConsoleStart();

// ---------------------------------------------------------------- the boot-loader console

// The service's ports exist: the device's in-use flag reads 0, so start-up
// sessions go to serial port 0 through the service.
void UartBootloaderServiceMode();

// ---------------------------------------------------------------- the host side

// What the host watch reports and waits for, per port.
enum : uint32_t {
    UART_HOST_INPUT = 1,
    UART_HOST_OUTPUT = 2,
};

// Makes the host side of a port: the console for port 0, a pseudo-terminal
// published in the board directory for the others. FALSE with the reason
// in `reason` when it cannot be made.
BOOL UartHostPortOpen(uint32_t port, char *reason, uint32_t size);
// One read of at most size bytes, made only after the watch reported input:
// the count read, 0 at the end of the input, -1 when nothing could be read.
int32_t UartHostRead(uint32_t port, uint8_t *buffer, uint32_t size);
// Writes without waiting (the console waits): the count taken, 0 when the
// host takes nothing now, -1 on failure.
int32_t UartHostWrite(uint32_t port, const uint8_t *data, uint32_t length);
// The console port writes in full at once: its output never waits for the watch.
BOOL UartHostOutputImmediate(uint32_t port);
// Applies the settings the host line carries; the others stay recorded
// only. FALSE when the host refused them.
BOOL UartHostLineApply(uint32_t port, const uartLineT *line);
// Starts or ends a break on the host line (nothing where it has none).
BOOL UartHostBreakSet(uint32_t port, BOOL on);

// The host descriptor on which the port's event is waited for, -1 for none.
int UartHostWatchFd(uint32_t port, uint32_t event);

// The watch: a host thread that waits for the events asked of each port
// and, for each one seen, marks it ready and releases readySemaphore; it
// then stops waiting for that event until it is asked for again.
BOOL UartHostWatchStart(osObjectT readySemaphore);
// The events to wait for on the port from now; an event that is ready and
// not yet taken is not waited for again.
void UartHostWatchSet(uint32_t port, uint32_t events);
// The events seen since the last call (any thread).
uint32_t UartHostReadyTake(uint32_t port);
