// The asyn port shim's port records and the routines its files share.
#pragma once

#include <array>
#include <cstdint>

#include "shim_asyn.h"
#include "uart_interface.h"
#include "utltimer.h"

// A port's line settings, applied at every attach.
struct asynConfigT {
    uint8_t enableState;     // 0 disabled, 1 enabled, 2 down-disabled
    uint8_t speed;           // configured speed index
    uint8_t parity;          // 1 none, 2 odd, 3 even, 4 mark, 5 space
    uint8_t dataBits;        // 0..3 for 5..8 bits
    uint8_t stopBits;        // 1 one, 2 two, 3 the third setting, 4 one
    uint8_t inFlow;          // ASYN_FLOW_NONE, _CHARACTER or _HARDWARE
    uint8_t outFlow;
    uint8_t autobaud;        // ASYN_AUTOBAUD_ENABLED or ASYN_AUTOBAUD_DISABLED
    uint8_t autobaudActive;  // 1 while the line searches for its speed
    uint8_t dtrMode;         // ASYN_DTR_OFF, _ON, _CONNECT
    uint8_t cdMode;          // ASYN_CD_IGNORE, _CONNECT, _ONLINE
    uint8_t enableMode;      // ASYN_ENABLE_MODE_NONE or _BREAK
    uint32_t enableTimeout;  // the enable timer's timeout, in seconds
};

// The UART service's stop setting of a stop code: codes 1 and 4 are both
// one stop bit.
inline constexpr uint32_t asynStopBitsOf(uint8_t code)
{
    return code == ASYN_STOP_ONE_ALSO ? uint32_t{UART_STOP_BITS_1} : uint32_t{code};
}

// The owner of an attached port.
struct asynAttachmentT {
    uint32_t owner;
    uint32_t context;
    uint8_t event2;
    uint8_t event1;
    uint8_t event4;
    uint8_t mode;
    uint8_t flag;
    asynReceiveFnT receive;
    asynEventFnT event;
};

// The shim's own counters of a port.
struct asynPortCountersT {
    uint32_t inBuffers;        // buffers handed to the owner
    uint32_t outBuffers;       // chains written
    uint32_t fcsErrors;
    uint32_t disconnects;
    uint32_t pppErrors;
    uint32_t slipErrors;
    uint32_t receiveDiscards;  // received data that could not be delivered (ifInDiscards)
    uint32_t droppedBuffers;   // ifOutDiscards
    uint32_t lostInterrupts;
};

// The RS-232 MIB's values of a port.
struct asynRs232PortT {
    uint32_t index;        // the port number
    uint32_t type;         // 2
    uint32_t inSignals;    // 3
    uint32_t outSignals;   // 2
};
struct asynRs232AsyncT {
    uint32_t index;
    uint32_t bits;          // 8
    uint32_t stopBits;      // 1
    uint32_t parity;        // 1
    uint32_t autobaud;      // 1 enabled, 2 disabled
    uint32_t parityErrors;  // the UART service's counters, as last read
    uint32_t framingErrors;
    uint32_t overrunErrors;
};

// One line signal of the RS-232 MIB: its state (1 none, 2 on, 3 off), how
// often it changed, and that count at the last counter reset.
struct asynSignalEntryT {
    uint32_t index;
    uint32_t name;
    uint32_t state;
    uint32_t changes;
    uint32_t changesAtReset;
};
// The input signals in the order the record holds them, and the outputs.
inline constexpr uint32_t ASYN_IN_CTS = 0;
inline constexpr uint32_t ASYN_IN_RNG = 1;
inline constexpr uint32_t ASYN_IN_CD = 2;
inline constexpr uint32_t ASYN_IN_SIGNALS = 3;
inline constexpr uint32_t ASYN_OUT_RTS = 0;
inline constexpr uint32_t ASYN_OUT_DTR = 1;
inline constexpr uint32_t ASYN_OUT_SIGNALS = 2;

// The enable timer's start timeout, in ticks of the 1 s queue.
inline constexpr uint32_t ASYN_ENABLE_TIMEOUT_START = 60;

struct asynPortT {
    uint32_t portNumber;
    uint32_t shellServer;  // nonzero while the port's terminal session may receive
    uint32_t sessionWord;  // nonzero while another session holds the port for input
    asynConfigT config;
    uint32_t txQueueLimit;  // the configured output limit in buffers, 0 unrestricted
    asynAttachmentT attachment;
    // Expiry disables a port in enable mode break that is still enabled.
    utlTimerT enableTimer;
    uint32_t txQueueLength;
    uint32_t rxQueueLength;
    asynRs232PortT rs232Port;
    uint32_t rs232InFlowType;   // 1
    uint32_t rs232OutFlowType;  // 1
    asynRs232AsyncT rs232Async;
    std::array<asynSignalEntryT, ASYN_IN_SIGNALS> inSignals;    // CTS, RNG, CD
    std::array<asynSignalEntryT, ASYN_OUT_SIGNALS> outSignals;  // RTS, DTR
    uint32_t lastChange;     // uptime seconds at the last reconfiguration, 0 early on
    uint32_t inCharacters;   // the UART service's byte counts, as last read
    uint32_t outCharacters;
    asynPortCountersT counters;
    bool attached;  // the data channel is open
    uartPortHandleT channel;
    // A restart waits for the port's queued output to go out before the
    // line is hung up, which would discard it.
    utlTimerT restartTimer;
    uint32_t restartWaits;  // 100 ms looks taken so far
    // While the owner has its input stopped, received bytes stay in the
    // UART service, and behind it in the driver, the chip and the line's
    // peer. The resume reads them from the timer pass of the main loop,
    // outside the owner's call that resumed it.
    bool inputHeld;
    utlTimerT resumeTimer;
};

// The port table: a record for every port below the port count.
extern std::array<asynPortT *, ASYN_PORT_TABLE_SIZE> asynPortTable_g;

// The record of a port, nullptr for a port without one.
asynPortT *asynPortGet(uint32_t port);
// Gives a record its start values (line settings, attachment, enable
// timer, RS-232 values, counters 0).
void asynLineRecordInit(asynPortT *record, uint32_t port);
// Gives the port's attachment its start values: no owner, the port number
// as context, the attention event wanted, character mode.
void asynAttachmentClear(asynPortT *record);
// Prepares the port's restart timer.
void asynRestartTimerInit(asynPortT *record);
// Prepares the timer that reads held input after the owner resumed it.
void asynResumeTimerInit(asynPortT *record);
// Prepares the port's enable timer (1 s queue, start timeout).
void asynEnableTimerInit(asynPortT *record);
// Gives the UART service its largest output limit, which is one for all
// ports: ASYN_OK, or ASYN_UART_FAILED when the service refused it.
uint32_t asynServiceOutputLimitSet();
// The port whose data channel is `channel`, nullptr when none.
asynPortT *asynPortByChannel(const uartPortHandleT *channel);
// Reads the UART service's five counters of the port into the record (in
// and out characters, overrun, parity and framing errors); FALSE when
// the service did not answer (the record then keeps its values).
bool asynUartCountersRefresh(asynPortT *record);
// The receive-data notification: reads the port's input into pool buffers
// and hands them to its owner.
void asynReceiveNotified(svrHandleT registration, const uartPortHandleT *channel,
                         const uint8_t *data, uint32_t length, void *argument);
// Reads what the service holds for the port and hands it to its owner, as
// a notification does; nothing while the owner's input is stopped.
void asynReceiveDrain(asynPortT *record);
// The break notification of the UART service: the port's owner is told of
// the attention event.
void asynBreakNotified(svrHandleT registration, uint32_t port, void *argument);
// The line notification of the UART service (flag 1 the line went down):
// the port's owner is told of the signal event and then of the inactive
// event, each when it asked for it.
void asynLineNotified(svrHandleT registration, const uartPortHandleT *channel, uint32_t flag,
                      void *argument);
// The port-status notification: the port's new enable state.
void asynPortNotified(svrHandleT registration, uint32_t port, uint32_t previous, uint32_t state,
                      void *argument);
// Stores the port's new enable state; a port in enable mode break that went
// disabled has its session's user logged off.
void asynEnableStateNotified(uint32_t port, uint32_t state);

// ---------------------------------------------------------------- the service's line modes
//
// The shim's flow and line modes by what they mean to the UART service,
// whose requests 38..43 are escape mode get (38) and set (43), transmit
// flow set (39) and get (40), receive flow set (41) and get (42). The
// client's routine names follow another numbering; they are called here
// only. In-flow is the flow control of what the port receives, out-flow
// that of what it sends; the line is in framed mode while escape mode is on.

inline uartStatusT asynUartInFlowSet(uint32_t port, uint32_t mode)
{
    return UartIfaceInFlowModeSet(port, mode);  // 41
}
inline uartStatusT asynUartInFlowGet(uint32_t port, uint32_t *mode)
{
    return UartIfaceOutFlowModeGet(port, mode);  // 42
}
inline uartStatusT asynUartOutFlowSet(uint32_t port, uint32_t mode)
{
    return UartIfaceLineModeSet(port, mode);  // 39
}
inline uartStatusT asynUartOutFlowGet(uint32_t port, uint32_t *mode)
{
    return UartIfaceInFlowModeGet(port, mode);  // 40
}
inline uartStatusT asynUartEscapeGet(uint32_t port, uint32_t *mode)
{
    return UartIfaceLineModeGet(port, mode);  // 38
}
inline uartStatusT asynUartEscapeSet(uint32_t port, uint32_t mode)
{
    return UartIfaceOutFlowModeSet(port, mode);  // 43
}
