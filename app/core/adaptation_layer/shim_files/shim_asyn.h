// The asyn port shim: the application's way to the unit's asynchronous
// serial ports, which belong to the kernel's UART service. One owner at a
// time attaches a port (opens its data channel); the shim hands the owner
// what the port receives, as pool buffers, and writes the owner's output
// buffers to the port. Everything runs on the main loop: the UART service's
// notifications arrive as framework events that the main loop pumps.
//
// The board information counts the unit's ports (port 0 is the console);
// the shim keeps a record for each, at most ASYN_PORT_TABLE_SIZE.
#pragma once

#include <cstdint>

#include "utlpkt.h"

inline constexpr uint32_t ASYN_PORT_TABLE_SIZE = 128;

// Results.
inline constexpr uint32_t ASYN_OK = 1;
inline constexpr uint32_t ASYN_UART_FAILED = 0;
inline constexpr uint32_t ASYN_BAD_CHAIN = 34;        // transmit: bad port or no chain
inline constexpr uint32_t ASYN_NO_ROOM = 1002;        // transmit: no room, or a write failed
inline constexpr uint32_t ASYN_NOT_ATTACHED = 1003;
inline constexpr uint32_t ASYN_ATTACH_REFUSED = 1005;
inline constexpr uint32_t ASYN_FLOW_BAD_PORT = 1006;   // stop or resume input: bad port
inline constexpr uint32_t ASYN_DETACH_REFUSED = 1007;
inline constexpr uint32_t ASYN_BAD_PORT = 1008;
inline constexpr uint32_t ASYN_SPEED_REFUSED = 1010;   // index out of range, or the service refused

// Line settings: the speed indexes a caller may configure (0 autobaud to
// 19, 512000), the autobaud setting, and the format codes (parity 1 none
// to 5 space, data bits 0..3 for 5..8 bits, stop 1 one, 2 two, 3 the
// third setting, 4 one again).
inline constexpr uint32_t ASYN_SPEED_SETTABLE_MAX = 19;
inline constexpr uint8_t ASYN_AUTOBAUD_ENABLED = 1;
inline constexpr uint8_t ASYN_AUTOBAUD_DISABLED = 2;
inline constexpr uint8_t ASYN_PARITY_MIN = 1;
inline constexpr uint8_t ASYN_PARITY_MAX = 5;
inline constexpr uint8_t ASYN_DATA_BITS_MAX = 3;
inline constexpr uint8_t ASYN_STOP_MIN = 1;
inline constexpr uint8_t ASYN_STOP_ONE_ALSO = 4;

// Line events an owner's event routine is told of.
inline constexpr uint32_t ASYN_EVENT_ATTENTION = 1;  // a break on the line
inline constexpr uint32_t ASYN_EVENT_SIGNALS = 2;    // the line signals changed
inline constexpr uint32_t ASYN_EVENT_INACTIVE = 4;   // the line went inactive

// The line-signal states asynLineSignalsGet gives: DTR, RTS, CD, CTS, RNG.
inline constexpr uint32_t ASYN_SIGNAL_COUNT = 5;
inline constexpr uint8_t ASYN_SIGNAL_NONE = 1;
inline constexpr uint8_t ASYN_SIGNAL_ON = 2;
inline constexpr uint8_t ASYN_SIGNAL_OFF = 3;
// asynLineSignalsSet: leave the signal as it is.
inline constexpr uint8_t ASYN_SIGNAL_LEAVE = 1;

// Enable states and enable modes.
inline constexpr uint8_t ASYN_DISABLED = 0;
inline constexpr uint8_t ASYN_ENABLED = 1;
inline constexpr uint8_t ASYN_DOWN_DISABLED = 2;
inline constexpr uint8_t ASYN_ENABLE_MODE_NONE = 0;
inline constexpr uint8_t ASYN_ENABLE_MODE_BREAK = 1;

// Flow modes (in and out), DTR modes and CD modes; the value "same"
// leaves a mode unchanged in asynLineDtrCdModesSet.
inline constexpr uint8_t ASYN_FLOW_NONE = 0;
inline constexpr uint8_t ASYN_FLOW_CHARACTER = 1;
inline constexpr uint8_t ASYN_FLOW_HARDWARE = 2;
inline constexpr uint8_t ASYN_DTR_OFF = 0;
inline constexpr uint8_t ASYN_DTR_ON = 1;
inline constexpr uint8_t ASYN_DTR_CONNECT = 2;
inline constexpr uint8_t ASYN_CD_IGNORE = 0;
inline constexpr uint8_t ASYN_CD_CONNECT = 1;
inline constexpr uint8_t ASYN_CD_ONLINE = 2;
inline constexpr uint8_t ASYN_MODE_SAME = 3;
// DSR modes: not watched, or watched as the line's state (the mode of
// every line until an owner changes it).
inline constexpr uint8_t ASYN_DSR_IGNORE = 0;
inline constexpr uint8_t ASYN_DSR_LINE = 1;

// asynLineModeGet: a character (terminal) line, or one in framed mode.
inline constexpr uint8_t ASYN_LINE_MODE_TERMINAL = 1;
inline constexpr uint8_t ASYN_LINE_MODE_FRAMED = 7;

// asynLineCountersReset selections.
inline constexpr uint8_t ASYN_COUNTERS_INTERFACE = 1;
inline constexpr uint8_t ASYN_COUNTERS_RS232 = 2;
inline constexpr uint8_t ASYN_COUNTERS_DIAGNOSTIC = 4;
inline constexpr uint8_t ASYN_COUNTERS_ALL = 7;

// Speed-index names as the displays and the configuration show them,
// indexes 0 (Auto) to 20 (Timer).
inline constexpr uint32_t ASYN_SPEED_NAME_COUNT = 21;
extern const char *const asynSpeedNames_g[ASYN_SPEED_NAME_COUNT];

// The owner's routines: the receive routine takes ownership of one pool
// buffer (an asynRxBufferT); the event routine is told of line events.
using asynReceiveFnT = void (*)(uint32_t context, switchPktT *buffer);
using asynEventFnT = void (*)(uint32_t context, uint32_t event);

// What an owner gives asynLineAttach; the shim copies what it keeps.
struct asynAttachParamsT {
    uint32_t owner;          // the owning module id
    uint32_t context;        // handed back with every call (the TTY of a terminal session)
    uint8_t event2;          // 0 or 1: events wanted
    uint8_t reserved;
    uint8_t event1;
    uint8_t event4;
    uint8_t mode;            // 0 or 1: character modes
    uint8_t flag;
    asynReceiveFnT receive;  // required
    asynEventFnT event;
};

// A received buffer: a pool-buffer packet with the bytes 324 bytes into the
// buffer, the owner's context, the time it was read (microseconds) and its
// kind (7, characters).
inline constexpr uint32_t ASYN_RX_DATA_OFFSET = 324;
inline constexpr uint32_t ASYN_RX_DATA_MAX = 1744;
inline constexpr uint16_t ASYN_RX_KIND_CHARACTERS = 7;
struct asynRxBufferT {
    switchPktT packet;
    uint32_t ownerContext;
    uint32_t receiveTime;
    uint16_t kind;
};

// The number of asyn ports the unit has (the board information's count,
// at most ASYN_PORT_TABLE_SIZE).
uint32_t asynPortCountGet();

// The ASYN module's initialiser: the port records, the subscriptions to
// the UART service's notifications and the service's output limit at its
// largest. Returns ASYN_OK, or ASYN_UART_FAILED when the UART service could
// not be reached, subscribed to or given its limit.
uint32_t asynShimInitialise();

// ---------------------------------------------------------------- owners

// Opens the port's data channel for an owner (an attached port keeps its
// channel and changes owner), applies the port's line settings and starts
// reception. ASYN_OK, or ASYN_ATTACH_REFUSED for a bad port, missing
// parameters or receive routine, a flag or mode outside 0..1, or any UART
// failure; a refused port is left unattached.
uint32_t asynLineAttach(uint32_t port, const asynAttachParamsT *params);
// Closes the port's data channel and releases the line; the port keeps
// its settings and has no owner afterwards. ASYN_OK, or ASYN_DETACH_REFUSED
// for a bad port, one not attached, or a channel the service would not close.
uint32_t asynLineDetach(uint32_t port);
// Whether the port may be attached by that owner (a module id): 1.
uint32_t asynLineOwnerCheck(uint32_t port, uint32_t owner);

// ---------------------------------------------------------------- data

// Queues a chain of pool-buffer packets for output and frees it: ASYN_OK;
// ASYN_BAD_CHAIN for a bad port or no chain, ASYN_NOT_ATTACHED, or
// ASYN_NO_ROOM when the chain would pass the port's output limit or the
// service's (nothing is then written) or a write failed; the chain then
// stays with the caller. With no output queued, a chain past the port's
// own limit goes out all the same.
uint32_t asynLineTransmit(uint32_t port, switchPktT *chain);
// 1 when the service holds no output for the port's channel, or the port
// is bad or not attached; 0 otherwise.
uint32_t asynLineTxEmpty(uint32_t port);
// The bytes of output the service holds for the port's channel; 0 when it
// holds none, the port is bad or not attached, or the service cannot tell.
uint32_t asynLineTxQueued(uint32_t port);
// The attached port's output limit in buffers, 0 for unrestricted, which
// asynLineTransmit keeps to. ASYN_OK; ASYN_BAD_PORT; ASYN_NOT_ATTACHED,
// nothing changed.
uint32_t asynLineTxQueueLimitSet(uint32_t port, uint32_t limit);
// Discards the channel's queued input and starts reception afresh (while
// attached).
void asynLineReceiveRestart(uint32_t port);
// Discards the channel's queued output (while attached).
void asynLineChannelControl(uint32_t port);

// ---------------------------------------------------------------- input holders

// The session word: nonzero while a session other than the port's
// terminal shell (a connected session) holds the port for input.
// ASYN_OK or ASYN_BAD_PORT.
uint32_t asynLineSessionSet(uint32_t port, uint32_t word);
// Clears the session word and releases the line: it is hung up once the
// output still queued has gone out.
void asynLineSessionRelease(uint32_t port);
// The shell-server flag: while set, the port's terminal session receives
// what the port receives. ASYN_OK or ASYN_BAD_PORT.
uint32_t asynLineSessionClear(uint32_t port);
uint32_t asynLineSessionEnable(uint32_t port);

// ---------------------------------------------------------------- line settings

// Configures the line's speed index: 0 starts autobaud (the configured
// speed keeps its index), any other index up to ASYN_SPEED_SETTABLE_MAX
// becomes the configured speed; then commits. ASYN_OK; ASYN_BAD_PORT;
// ASYN_SPEED_REFUSED for an index above the maximum or a speed the
// service refused (nothing stored).
uint32_t asynLineSpeedConfigure(uint32_t port, uint32_t speed);
// Offers the speed to the line as its current speed, the configuration
// untouched; the UART service takes it as a check that the line offers the
// speed and leaves the line as it is. ASYN_OK, or ASYN_SPEED_REFUSED for an
// index above the maximum or a speed the line does not offer.
uint32_t asynLineSpeedSet(uint32_t port, uint32_t speed);
// The current speed index: 0 while autobaud searches, else the line's
// (at most 20). ASYN_OK, ASYN_BAD_PORT or ASYN_UART_FAILED.
uint32_t asynLineSpeedGet(uint32_t port, uint8_t *speed);
// Sends parity, data bits and stop setting to the line, in that order,
// then commits them. It stops at the first code outside its range, and
// commits only when all three were in range; the stored settings that an
// attach applies are not changed.
void asynLineFormatSet(uint32_t port, uint8_t parity, uint8_t dataBits, uint8_t stop);
// The line's parity (0..6), data-bits (0..4) and stop (0..4) codes:
// ASYN_OK, ASYN_BAD_PORT, or ASYN_UART_FAILED when a read failed.
uint32_t asynLineFormatGet(uint32_t port, uint8_t *parity, uint8_t *dataBits, uint8_t *stop);
// In-flow (0..2) and out-flow (0..2, or 4, 8, 16 for 0, 1, 2) modes; other
// values are ignored.
void asynLineFlowModesSet(uint32_t port, uint8_t inFlow, uint8_t outFlow);
uint32_t asynLineFlowModesGet(uint32_t port, uint8_t *inFlow, uint8_t *outFlow);
// DTR and CD modes (0..2; ASYN_MODE_SAME leaves one unchanged); a mode the
// service accepted is stored; a value above 3 makes the call do nothing.
void asynLineDtrCdModesSet(uint32_t port, uint8_t dtrMode, uint8_t cdMode);
uint32_t asynLineDtrCdModesGet(uint32_t port, uint8_t *dtrMode, uint8_t *cdMode);
// Whether the line's DSR is its state (ASYN_DSR_LINE: a drop holds the
// output and tells the owner the line went down) or not watched
// (ASYN_DSR_IGNORE), for an owner that drives DTR itself on a line whose
// DSR follows it. The mode is not stored: an owner that changes it puts
// it back before it detaches. ASYN_OK; ASYN_BAD_PORT for a bad port or
// mode; ASYN_UART_FAILED.
uint32_t asynLineDsrModeSet(uint32_t port, uint8_t mode);
// DTR and RTS: ASYN_SIGNAL_LEAVE, ASYN_SIGNAL_ON or ASYN_SIGNAL_OFF; both
// must lie in 1..3 or nothing happens. Each change is counted.
void asynLineSignalsSet(uint32_t port, uint8_t dtr, uint8_t rts);
// The five line-signal states (DTR, RTS, CD, CTS, RNG; 2 on, 3 off):
// ASYN_OK; ASYN_BAD_PORT; ASYN_UART_FAILED. The states are 0 unless ASYN_OK.
uint32_t asynLineSignalsGet(uint32_t port, uint8_t *dtr, uint8_t *rts, uint8_t *cd, uint8_t *cts,
                            uint8_t *rng);
// The port's autobaud setting (ASYN_AUTOBAUD_ENABLED or _DISABLED) as
// stored; ASYN_OK or ASYN_BAD_PORT (the output is then left alone).
uint32_t asynLineAutobaudGet(uint32_t port, uint8_t *setting);
// Stores the autobaud setting; a value other than the two is ignored.
// ASYN_OK or ASYN_BAD_PORT.
uint32_t asynLineAutobaudSet(uint32_t port, uint8_t setting);
// The port's name to the service, cut to 15 characters (nullptr: empty).
void asynLineNameSet(uint32_t port, const char *name);
// ASYN_LINE_MODE_FRAMED when the line is in framed mode, else
// ASYN_LINE_MODE_TERMINAL; asynLineModeClear puts it back to character mode.
uint32_t asynLineModeGet(uint32_t port, uint8_t *mode);
void asynLineModeClear(uint32_t port);
// Sends a break on the line.
void asynLineBreakSend(uint32_t port);
// Resumes (Set) or stops (Clear) the port's input by flow control:
// ASYN_OK or ASYN_FLOW_BAD_PORT.
uint32_t asynLineFlowControlSet(uint32_t port);
uint32_t asynLineFlowControlClear(uint32_t port);

// ---------------------------------------------------------------- enable state

// The line's enable state (ASYN_DISABLED, ASYN_ENABLED, ASYN_DOWN_DISABLED;
// 3 is passed on); stored whatever the service answered; above 3 ignored.
void asynLineEnableStateSet(uint32_t port, uint8_t state);
uint32_t asynLineEnableStateGet(uint32_t port, uint8_t *state);
// The enable mode (none or break); none also stops the enable timer.
void asynLineEnableModeSet(uint32_t port, uint8_t mode);
uint32_t asynLineEnableModeGet(uint32_t port, uint8_t *mode);
// The enable timer's timeout (at least 1; 0 is ignored), restarting the
// timer when it runs; the ticks it has left (0 when stopped); stopping it.
void asynLineEnableTimeoutSet(uint32_t port, uint32_t timeout);
uint32_t asynLineEnableTimeLeftGet(uint32_t port, uint32_t *left);
void asynLineEnableTimerStop(uint32_t port);

// ---------------------------------------------------------------- counters and displays

// Clears the service's counters (the selection byte is passed on), reloads
// them and zeroes the shim's own counters of the port.
uint32_t asynLineCountersReset(uint32_t port, uint8_t selection);
// The uptime in seconds at the port's last reconfiguration (0 within the
// first 5 seconds of the run); asynLineLastChangeStamp records it now.
uint32_t asynLineLastChangeGet(uint32_t port, uint32_t *seconds);
void asynLineLastChangeStamp(uint32_t port);

// The "ASYN information" display of port p, followed by the display of
// its terminal session; see the function for the force flag. 1 when
// something was shown, 0 otherwise.
uint32_t asynShowInformation(uint32_t handle, uint32_t port, uint32_t force);
// The three counter displays; 1 (nothing printed for a port without a
// record).
uint32_t asynShowDiagnosticCounters(uint32_t handle, uint32_t port);
uint32_t asynShowInterfaceCounters(uint32_t handle, uint32_t port);
uint32_t asynShowRs232Counters(uint32_t handle, uint32_t port);
