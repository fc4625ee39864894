// The asyn port shim's port records.
#pragma once

#include <array>
#include <cstdint>

#include "shim_asyn.h"
#include "uart_interface.h"
#include "utltimer.h"

// A port's line settings, applied at every attach.
struct asynConfigT {
    uint8_t enableState;  // 0 disabled, 1 enabled, 2 down-disabled
    uint8_t speed;        // speed index
    uint8_t parity;       // 1 none, 2 odd, 3 even, 4 mark, 5 space
    uint8_t dataBits;     // 0..3 for 5..8 bits
    uint8_t stopBits;     // 1 one, 2 two, 3 the third setting, 4 one
    uint8_t autobaud;     // ASYN_AUTOBAUD_ENABLED or ASYN_AUTOBAUD_DISABLED
    uint8_t autobaudActive;  // 1 while the line searches for its speed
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
    asynReceiveFnT receive;
    asynEventFnT event;
};

// The shim's own counters of a port.
struct asynPortCountersT {
    uint32_t inBuffers;        // buffers handed to the owner
    uint32_t outBuffers;       // chains written
    uint32_t receiveDiscards;  // received data that could not be delivered
};

struct asynPortT {
    uint32_t portNumber;
    uint32_t shellServer;  // nonzero while the port's terminal session may receive
    uint32_t sessionWord;  // nonzero while another session holds the port for input
    uint32_t forwarding;   // nonzero while the port forwards to a connected session
    asynConfigT config;
    asynAttachmentT attachment;
    asynPortCountersT counters;
    uint32_t txQueueLimit;  // output limit in buffers, 0 unrestricted
    bool attached;          // the data channel is open
    uartPortHandleT channel;
    // A restart waits for the port's queued output to go out before the
    // line is hung up, which would discard it.
    utlTimerT restartTimer;
    uint32_t restartWaits;  // 100 ms looks taken so far
};

// The port table: a record for every port below the port count.
extern std::array<asynPortT *, ASYN_PORT_TABLE_SIZE> asynPortTable_g;

// The record of a port, nullptr for a port without one.
asynPortT *asynPortGet(uint32_t port);
// Gives the port's attachment its start values: no owner, the port number
// as context, the attention event wanted, character mode.
void asynAttachmentClear(asynPortT *record);
// Prepares the port's restart timer.
void asynRestartTimerInit(asynPortT *record);
// The port whose data channel is `channel`, nullptr when none.
asynPortT *asynPortByChannel(const uartPortHandleT *channel);
// The receive-data notification: reads the port's input into pool buffers
// and hands them to its owner.
void asynReceiveNotified(svrHandleT registration, const uartPortHandleT *channel,
                         const uint8_t *data, uint32_t length, void *argument);
// The break notification of the UART service: the port's owner is told of
// the attention event.
void asynBreakNotified(svrHandleT registration, uint32_t port, void *argument);
// The line notification of the UART service (flag 1 the line went down, 0
// it came up): the port's owner is told of the inactive or signal event.
void asynLineNotified(svrHandleT registration, const uartPortHandleT *channel, uint32_t flag,
                      void *argument);
