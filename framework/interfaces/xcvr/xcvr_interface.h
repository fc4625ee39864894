// Client library of the pluggable transceiver management service: the
// named interface "XcvrService" (interface version 1, reached through the
// version-2 client API object). The service keeps, per carrier id, the
// carrier (the cage) and, while a module is plugged, the module with its
// identification data; a client reads and sets their link, speed and
// transmitter state. This library fixes the primitives for both sides.
//
// Every operation is one blocking exchange. It returns the service's
// status (above XCVR_STATUS_MAXIMUM read as XCVR_STATUS_MAXIMUM), or for a
// framework failure XCVR_STATUS_RESOURCE_EXHAUSTED, XCVR_STATUS_CHANNEL_LOST
// or XCVR_STATUS_FAILURE without a trap. An output is written only when its
// element was removed from the reply, capped at the largest code known.
#pragma once

#include <cstdint>

#include "svr_api.h"
#include "utl_types.h"

inline constexpr char XCVR_INTERFACE_NAME[] = "XcvrService";
inline constexpr uint32_t XCVR_INTERFACE_VERSION = 1;

enum : uint16_t {
    XCVR_PRIM_DEVICE_VALID_GET = 0,         // value id, value channel -> boolean
    XCVR_PRIM_TX_RX_ENABLED_GET = 1,        // value id -> boolean
    XCVR_PRIM_TX_FAULT_GET = 2,             // value id, value channel -> boolean
    XCVR_PRIM_SERIAL_INFO_GET = 3,          // value id, value length -> value length [, structure]
    XCVR_PRIM_SERIAL_ID_BYTE_GET = 4,       // value id -> value
    XCVR_PRIM_ID_LIST_GET = 5,              // value (not used) -> value length [, LED table]
    XCVR_PRIM_MEDIA_IS_COPPER = 6,          // value id -> boolean
    XCVR_PRIM_MULTISPEED = 7,               // value id -> boolean
    XCVR_PRIM_LINK_STATE_GET = 8,           // value id, value channel -> boolean, 3 values
    XCVR_PRIM_LINK_UP_GET = 9,              // value id, value channel -> boolean
    XCVR_PRIM_SPEED_DUPLEX_GET = 10,        // value id, value channel -> 2 values
    XCVR_PRIM_POLARITY_GET = 11,            // value id, value channel -> value
    XCVR_PRIM_TX_RX_ENABLED_SET = 12,       // value id, boolean
    XCVR_PRIM_SPEED_DUPLEX_SET = 13,        // value id, value speed, value duplex, boolean
    XCVR_PRIM_VALUE_SET = 14,               // value id, value
    XCVR_PRIM_REGISTERS_DISPLAY = 15,       // value id, value
    XCVR_PRIM_NOTIFY_16 = 16,               // notification: one value each
    XCVR_PRIM_NOTIFY_17 = 17,
    XCVR_PRIM_REQUEST_19 = 19,              // value (19 to 22: not supported)
    XCVR_PRIM_REQUEST_20 = 20,
    XCVR_PRIM_REQUEST_21 = 21,
    XCVR_PRIM_REQUEST_22 = 22,
    XCVR_PRIM_REQUEST_23 = 23,              // structure key (8), value length, string
    XCVR_PRIM_REQUEST_24 = 24,              //   -> structure key (23, 24: not supported)
};

using xcvrStatusT = uint32_t;
// The service answers 1 when it ran out of memory and 2 when it could not
// read the request's elements.
enum : xcvrStatusT {
    XCVR_STATUS_SUCCESS = 0,
    XCVR_STATUS_RESOURCE_EXHAUSTED = 1,  // the framework ran out of resources
    XCVR_STATUS_CHANNEL_LOST = 2,        // the communication channel was lost
    XCVR_STATUS_FAILURE = 3,             // a framework, device, register or lock failure
    XCVR_STATUS_NOT_FIT = 4,             // not multi-speed, no transceiver carrier, no fault line
    XCVR_STATUS_NOT_AVAILABLE = 5,       // unknown or inactive carrier, no valid module
    XCVR_STATUS_INVALID = 6,             // wrong size or mode, missing record
    XCVR_STATUS_CARRIER_ID_TOO_LARGE = 7,  // a carrier id of 128 or more
    XCVR_STATUS_ALREADY_SET = 8,         // the state was set already
    XCVR_STATUS_NOT_SUPPORTED = 9,
    XCVR_STATUS_MAXIMUM = 9,
};

// The largest speed, duplex and polarity codes; a reply value above is
// stored as the cap.
inline constexpr uint32_t XCVR_SPEED_MAX = 4;
inline constexpr uint32_t XCVR_DUPLEX_MAX = 2;
inline constexpr uint32_t XCVR_POLARITY_MAX = 3;

// Serial ID data lengths by module kind (0 and 1).
inline constexpr uint32_t XCVR_SERIAL_ID_SIZE_KIND0 = 128;
inline constexpr uint32_t XCVR_SERIAL_ID_SIZE_KIND1 = 133;

// Registers "XcvrService", waiting until the service exists: 0, 1 when the
// framework ran out of resources, 3 for any other failure.
xcvrStatusT XcvrApiInitialise();

xcvrStatusT XcvrApiDeviceValidGet(uint32_t id, uint32_t channel, BOOL *valid);
xcvrStatusT XcvrApiTxRxEnabledGet(uint32_t id, BOOL *enabled);
xcvrStatusT XcvrApiTxFaultGet(uint32_t id, uint32_t channel, BOOL *fault);
// The module's serial ID data into buffer (room for lengthWanted bytes) and
// its length into *length; a reply length of 0 removes no data and stores
// 0. Data beyond lengthWanted is discarded and reported as a recoverable
// trap (bad received data).
xcvrStatusT XcvrApiGetModuleSerialInfo(uint32_t id, uint32_t lengthWanted, uint8_t *buffer,
                                       uint32_t *length);
xcvrStatusT XcvrApiSerialIdByteGet(uint32_t id, uint32_t *value);
// The service's LED-state table (4 bytes per carrier id: flags, speed,
// duplex, 0), at most maxBytes bytes of it, into buffer (room for maxBytes
// bytes), each 4 bytes turned into a word of the host's order; *length the
// bytes stored. Excess as above.
xcvrStatusT XcvrApiIdListGet(uint32_t maxBytes, uint32_t *buffer, uint32_t *length);
xcvrStatusT XcvrApiMediaIsCopper(uint32_t id, BOOL *copper);
xcvrStatusT XcvrApiModuleSupportsMultispeed(uint32_t id, BOOL *multispeed);
xcvrStatusT XcvrApiLinkStateGet(uint32_t id, uint32_t channel, BOOL *linkUp, uint32_t *speed,
                                uint32_t *duplex, uint32_t *polarity);
xcvrStatusT XcvrApiLinkUpGet(uint32_t id, uint32_t channel, BOOL *linkUp);
xcvrStatusT XcvrApiOperatingSpeedDuplexGet(uint32_t id, uint32_t channel, uint32_t *speed,
                                           uint32_t *duplex);
xcvrStatusT XcvrApiOperatingPolarityGet(uint32_t id, uint32_t channel, uint32_t *polarity);
xcvrStatusT XcvrApiSetTxRxEnabledState(uint32_t id, BOOL enabled);
xcvrStatusT XcvrApiSetSpeedDuplex(uint32_t id, uint32_t speed, uint32_t duplex,
                                  BOOL autoNegotiate);
xcvrStatusT XcvrApiValueSet(uint32_t id, uint32_t value);
// Has the service print the module's registers on the character session
// `value`.
xcvrStatusT XcvrApiRegistersDisplay(uint32_t id, uint32_t value);
// Not supported by the service: each answers 9.
xcvrStatusT XcvrApiRequest19(uint32_t value);
xcvrStatusT XcvrApiRequest20(uint32_t value);
xcvrStatusT XcvrApiRequest21(uint32_t value);
xcvrStatusT XcvrApiRequest22(uint32_t value);

// Notifications of primitives 16 and 17, called on the registering thread
// from its event loop with the registration and the notification's value.
using xcvrNotifyCallbackT = void (*)(svrHandleT registration, uint32_t value, void *argument);
// Subscribes: 1 when the subscription was started, else 0.
uint32_t XcvrApiNotifyRegister16(xcvrNotifyCallbackT callback, svrHandleT *registration,
                                 void *argument);
uint32_t XcvrApiNotifyRegister17(xcvrNotifyCallbackT callback, svrHandleT *registration,
                                 void *argument);
// Ends a subscription: the framework's status.
svrStatusT XcvrApiNotifyCancel16(svrHandleT registration);
svrStatusT XcvrApiNotifyCancel17(svrHandleT registration);
