// The asyn port shim: the application's way to the unit's asynchronous
// serial ports, which belong to the kernel's UART service. One owner at a
// time attaches a port (opens its data channel); the shim hands the owner
// what the port receives, as pool buffers, and writes the owner's output
// buffers to the port. Everything runs on the main loop: the UART service's
// notifications arrive as framework events that the main loop pumps.
//
// So far the shim serves the two ports of the board's DUART: port 0, the
// console, and port 1.
#pragma once

#include <cstdint>

#include "utlpkt.h"

// The ports the shim keeps a record for.
inline constexpr uint32_t ASYN_PORT_COUNT = 2;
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
inline constexpr uint8_t ASYN_SIGNAL_ON = 2;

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

// The ASYN module's initialiser: the port records and the subscription to
// received data. Returns ASYN_OK, or ASYN_UART_FAILED when the UART service
// could not be reached or subscribed to.
uint32_t asynShimInitialise();

// Opens the port's data channel for an owner, applies the port's line
// settings and starts reception. ASYN_OK, or ASYN_ATTACH_REFUSED for a bad
// port, missing parameters or receive routine, a flag outside 0..1, or any
// UART failure.
uint32_t asynLineAttach(uint32_t port, const asynAttachParamsT *params);

// Queues a chain of pool-buffer packets for output and frees it: ASYN_OK;
// ASYN_BAD_CHAIN for a bad port or no chain, ASYN_NOT_ATTACHED, or
// ASYN_NO_ROOM when the service cannot take it or a write failed (the chain
// then stays with the caller).
uint32_t asynLineTransmit(uint32_t port, switchPktT *chain);

// The Asyn module's initialiser: gives every port its terminal session and
// attaches the port for it, its line events going to ttyAsynLineEvent. A
// port's session starts with the port defaults, at the login prompt.
// Returns ASYN_OK, or the first failure.
uint32_t asynPortModuleInitialise();

// Stops reception on the port (flow control): ASYN_OK, ASYN_FLOW_BAD_PORT.
uint32_t asynLineInputStop(uint32_t port);
// Applies the port's receive flow control again, which lets the far end
// send: ASYN_OK, ASYN_FLOW_BAD_PORT.
uint32_t asynLineFlowControlSet(uint32_t port);
// Clears the port's forwarding word and releases the line: it is hung up
// (DTR off, then on again) once the output still queued has gone out.
void asynLineSessionRelease(uint32_t port);
// Stores the flag in the port's forwarding word: ASYN_OK, ASYN_BAD_PORT.
uint32_t asynLineForwardingSet(uint32_t port, uint32_t flag);
// Puts the line's control mode back to character mode.
void asynLineControlReset(uint32_t port);
// Nonzero unless the port's channel reports no output queued (also for a
// bad port or one without a channel).
uint32_t asynLineOutputPending(uint32_t port);
// Whether the port may be attached by that owner (a module id): 1, no
// port refuses yet. asynLineAvailable is the terminal side's name for it.
uint32_t asynLineOwnerCheck(uint32_t port, uint32_t owner);
uint32_t asynLineAvailable(uint32_t port, uint32_t owner);
// The five line-signal states (DTR, RTS, CD, CTS, RNG; 2 on, 3 off):
// ASYN_OK; ASYN_BAD_PORT; ASYN_UART_FAILED. The states are 0 unless ASYN_OK.
uint32_t asynLineSignalsGet(uint32_t port, uint8_t *s1, uint8_t *s2, uint8_t *s3, uint8_t *s4,
                            uint8_t *s5);
// The break notification: the attention event to the port's owner.
void asynLineBreakNotified(uint32_t port);

// ---------------------------------------------------------------- owners and line settings

// Closes the port's data channel and releases the line; the port keeps
// its settings and has no owner afterwards. ASYN_OK, or ASYN_DETACH_REFUSED
// for a bad port, one not attached, or a channel the service would not close.
uint32_t asynLineDetach(uint32_t port);

// The attached port's output limit in buffers, 0 for unrestricted, given
// to the service as well (which takes 0 as its largest limit). ASYN_OK;
// ASYN_BAD_PORT; ASYN_NOT_ATTACHED, nothing changed; ASYN_UART_FAILED
// when the service refused it (the limit is kept all the same).
uint32_t asynLineTxQueueLimitSet(uint32_t port, uint32_t limit);

// The port's autobaud setting (ASYN_AUTOBAUD_ENABLED or _DISABLED) as
// stored; ASYN_OK or ASYN_BAD_PORT (the output is then left alone).
uint32_t asynLineAutobaudGet(uint32_t port, uint8_t *setting);
// Stores the autobaud setting; a value other than the two is ignored.
// ASYN_OK or ASYN_BAD_PORT.
uint32_t asynLineAutobaudSet(uint32_t port, uint8_t setting);

// Sends parity, data bits and stop setting to the line, in that order,
// then commits them. It stops at the first code outside its range, and
// commits only when all three were in range; the stored settings that an
// attach applies are not changed.
void asynLineFormatSet(uint32_t port, uint8_t parity, uint8_t dataBits, uint8_t stop);

// Configures the line's speed index: 0 starts autobaud (the configured
// speed keeps its index), any other index up to ASYN_SPEED_SETTABLE_MAX
// becomes the configured speed; then commits. ASYN_OK; ASYN_BAD_PORT;
// ASYN_SPEED_REFUSED for an index above the maximum or a speed the
// service refused (nothing stored).
uint32_t asynLineSpeedConfigure(uint32_t port, uint32_t speed);
