// Internals of the UART client shared by its files: the interface state and
// one request's course from its first element to its closed reply.
#pragma once

#include "uart_interface.h"

// Interface state, written once by UartApiAuxInitialise.
extern svrHandleT uartIfaceHandle_g;
extern const svrClientApiV2T *uartIfaceApiPt_g;

// One request in progress. Every step after a failed one does nothing, so
// an operation reads as its element list: start, add the request's
// elements, run, take the reply's elements, finish.
struct uartCallT {
    svrHandleT message;  // the request, then the reply; 0 when there is none
    uartStatusT status;  // the first failure, else the reply's status
    BOOL failed;         // a framework step failed: nothing more is sent or read
    BOOL reading;        // the reply's elements so far were all removed
};

// Creates the request message.
void UartCallStart(uartCallT *call);
void UartAddValue(uartCallT *call, valueT value);
void UartAddBoolean(uartCallT *call, BOOL value);
void UartAddByte(uartCallT *call, uint8_t value);
void UartAddHandle(uartCallT *call, const uartPortHandleT *handle);
void UartAddString(uartCallT *call, const char *text);  // with its NUL
// A value length and, when it is not 0, a structure of that many bytes.
void UartAddCountedBytes(uartCallT *call, const void *data, uint32_t length);
// Runs the two-way transaction and removes the reply's status (capped).
void UartCallRun(uartCallT *call, uint16_t primitive);
// Removes the next reply value and stores it, capped, to *value (when given).
void UartTakeValue(uartCallT *call, uint32_t cap, uint32_t *value);
void UartTakeHandle(uartCallT *call, uartPortHandleT *handle);
// Closes the message and gives the operation's status.
uartStatusT UartCallFinish(uartCallT *call);

// Operations by port number: no reply value, one setting, one value out.
uartStatusT UartPortCommand(uint16_t primitive, uint32_t port);
uartStatusT UartPortValueSet(uint16_t primitive, uint32_t port, uint32_t value);
uartStatusT UartPortValueGet(uint16_t primitive, uint32_t port, uint32_t cap, uint32_t *value);
// Operations by handle with no reply value.
uartStatusT UartHandleCommand(uint16_t primitive, const uartPortHandleT *handle);
uartStatusT UartHandleValueSet(uint16_t primitive, const uartPortHandleT *handle, uint32_t value);

// No cap on a reply value.
inline constexpr uint32_t UART_CAP_NONE = 0xFFFFFFFF;
