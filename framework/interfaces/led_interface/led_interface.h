// Client library of the LED control service: the named interface
// "LedControlService" (interface version 1, a version-1 interface). A
// client takes control of an LED instance (an LED of the unit's instance
// table), sets its state, and gives it back to its normal indication.
#pragma once

#include <cstdint>

#include "svr_api.h"
#include "utl_types.h"

inline constexpr char LED_CONTROL_COMPONENT_NAME[] = "LedControlService";
inline constexpr uint32_t LED_CONTROL_SERVICE_INTERFACE_VERSION = 1;

enum : uint16_t {
    LED_PRIM_OPEN = 0,             // request: value client id, value instance;
                                   // reply: value status, value client id
    LED_PRIM_CLOSE = 1,            // request: value client id, value instance; reply: status
    LED_PRIM_DEFAULT_RESTORE = 2,  // request: value client id, value instance; reply: status
    LED_PRIM_STATE_SET = 3,        // request: value client id, value instance, structure 8 state;
                                   // reply: status
};

// Statuses: zero or positive is success.
inline constexpr int32_t LED_STATUS_SUCCESS = 0;
inline constexpr int32_t LED_STATUS_NULL_POINTER = -65535;     // client: a required pointer
inline constexpr int32_t LED_STATUS_NO_REPLY = -65534;         // client: no exchange or no status
inline constexpr int32_t LED_STATUS_NO_MATCH = -65533;         // no such object
inline constexpr int32_t LED_STATUS_NOT_CONTROLLED = -65532;   // not under the caller's control
inline constexpr int32_t LED_STATUS_INVALID_PARAMETER = -65531;
inline constexpr int32_t LED_STATUS_INVALID_STATE = -65530;

// An LED state {selector, value}: selector 0 lights the element numbered
// value (the others dark), selector 1 the elements whose code is value.
struct ledStateT {
    uint32_t selector;
    uint32_t value;
};
inline constexpr uint32_t LED_STATE_RECORD_SIZE = 8;

// The notification of the end of a client's control (8 bytes): the LED
// instance and a second word, 0.
using ledNotifyFuncT = void (*)(svrHandleT registration, const uint8_t *record);

// Registers "LedControlService", waiting until the service exists; a
// failure is an assertion report. 0.
int32_t LedControlInitialise();

// Takes control of the instance; *clientId 0 asks for a new client id,
// which is stored back. The notification of the end of control is not
// subscribed to by this library: callback must be nullptr.
int32_t LedIfaceOpen(uint32_t *clientId, uint32_t instance, svrHandleT *registration,
                     ledNotifyFuncT callback);
int32_t LedIfaceClose(uint32_t clientId, uint32_t instance);
// Gives the instance back to its normal indication (control is kept).
int32_t LedIfaceDefaultRestore(uint32_t clientId, uint32_t instance);
int32_t LedIfaceStateSet(uint32_t clientId, uint32_t instance, const ledStateT *state);
