// Client library of the LED control service's second interface,
// "LedControlServiceAuxiliary" (interface version 1, a version-1
// interface): exclusive control of every LED for one client (the
// override), LED definitions loaded, enabled, disabled and withdrawn at run
// time (add, mark, unmark, remove), and the display-mode notifications for
// the LEDs that another part of the application draws (one receiver per
// drawer). Statuses as in led_interface.h.
#pragma once

#include <cstdint>

#include "led_interface.h"

inline constexpr char LED_AUXILIARY_COMPONENT_NAME[] = "LedControlServiceAuxiliary";
inline constexpr uint32_t LED_CONTROL_SERVICE_AUXILIARY_INTERFACE_VERSION = 1;

enum : uint16_t {
    LED_AUX_PRIM_OVERRIDE_TAKE = 0,     // nothing -> value override id
    LED_AUX_PRIM_OVERRIDE_RELEASE = 1,  // value override id
    LED_AUX_PRIM_INSTANCE_ADD = 2,      // value instance
    LED_AUX_PRIM_INSTANCE_MARK = 3,     // value instance
    LED_AUX_PRIM_INSTANCE_UNMARK = 4,   // value instance
    LED_AUX_PRIM_INSTANCE_REMOVE = 5,   // value instance
    LED_AUX_PRIM_MODE_NOTIFY = 6,       // registration: value drawer; one structure 16 each
    LED_AUX_PRIM_MODES_RESEND = 7,      // value drawer: the drawer's receiver gets the
                                        // record of every LED it draws that is not released
    LED_AUX_PRIM_TEST_SESSION_OPEN = 8,    // nothing -> value session
    LED_AUX_PRIM_TEST_SESSION_CLOSE = 9,   // value session
    LED_AUX_PRIM_TEST_OPEN = 10,           // value session, value instance, value 0, value 0
    LED_AUX_PRIM_TEST_PATTERN_START = 11,  // value session, value instance, value, value
    LED_AUX_PRIM_TEST_STOP = 12,           // value session, value instance
    LED_AUX_PRIM_TEST_RESTORE = 13,        // value session, value instance, value 0
};

// Who draws an LED other than the service: the receivers' registration
// values.
inline constexpr uint32_t LED_DRAWER_SWITCH_PORTS = 0;
inline constexpr uint32_t LED_DRAWER_CPU_PORTS = 1;

// The display-mode record (16 bytes, big-endian): the LED's id, its
// element count (byte 4), the states of elements 0 and 1 (0 dark, 1 lit,
// 2 released: the drawer shows its own indication).
struct ledDisplayModeT {
    uint32_t component;
    uint8_t elements;
    uint32_t modes[2];
};
inline constexpr uint32_t LED_DISPLAY_MODE_RECORD_SIZE = 16;
void LedDisplayModeEncode(const ledDisplayModeT &mode, uint8_t *image);
void LedDisplayModeDecode(const uint8_t *image, ledDisplayModeT *mode);

// The callback gets the registration and the 16-byte record as received.
using ledAuxNotifyFuncT = void (*)(svrHandleT registration, const uint8_t *record);

// Registers "LedControlServiceAuxiliary", waiting until the service exists;
// a failure is an assertion report. 0.
int32_t LedAuxInitialise();

// Takes the override and stores its id; -65530 while it is held. The
// override ends with its release or when the holder's thread goes away.
int32_t LedAuxOverrideTake(uint32_t *overrideId);
// Releases the override: the holder's id only (-65531 for another, and
// for 0 without an exchange); -65532 when none is held.
int32_t LedAuxOverrideRelease(uint32_t overrideId);
// Define an LED from its unit-information record, enable it, disable it
// (its LEDs go), withdraw its definition (disabled ones only, -65532
// otherwise).
int32_t LedAuxInstanceAdd(uint32_t instance);
int32_t LedAuxInstanceMark(uint32_t instance);
int32_t LedAuxInstanceUnmark(uint32_t instance);
int32_t LedAuxInstanceRemove(uint32_t instance);
// Receives the display-mode records of the LEDs that `drawer` draws; 0, or
// -65529 when the registration cannot start or the drawer has a receiver.
int32_t LedAuxModeNotifyRegister(svrHandleT *registration, uint32_t drawer,
                                 ledAuxNotifyFuncT callback);
// The status request of a drawer (one per drawer and process): registers
// for the drawer's display-mode records, then asks the service for the
// record of every LED of the drawer it holds forced on or off, so that the
// requester starts from the states already in force; later changes follow.
// Each record reaches `callback` with `context` on the calling thread. 0
// when the request went out; -65529 when the registration cannot start,
// the drawer has a receiver or this process asked for it already; -65535
// for a null callback; the service's status when it cannot resend (the
// registration is cancelled then).
using ledAuxStatusFuncT = void (*)(void *context, const ledDisplayModeT &reply);
int32_t LedAuxStatusRequest(void *context, uint32_t drawer, ledAuxStatusFuncT callback);
// Ends the status request of a drawer: 0, or -65529 when there is none or
// the framework refuses.
int32_t LedAuxStatusCancel(uint32_t drawer);
// Cancels a registration: 0, or -65529 when the framework refuses.
int32_t LedAuxNotifyCancel(svrHandleT registration);

// The LED test. One session at a time: -65530 while another is open. A
// device the session opened leaves its normal indication (which goes on
// unseen) and is dark until a pattern starts; the pattern {selector, value}
// (as ledStateT) names the elements that then flash, half a second lit and
// half a second dark. Stop darkens the device, restore gives it its normal
// indication back; closing the session, or its client going away, restores
// every device it still holds. -65531 for another session's handle, -65532
// without a session, -65533 for an LED that does not exist or the session
// did not open, -65532 for one that is under test already.
int32_t LedAuxSessionOpen(uint32_t *session);
int32_t LedAuxSessionClose(uint32_t session);
int32_t LedTestOpen(uint32_t session, uint32_t instance, uint32_t first, uint32_t second);
int32_t LedTestPatternStart(uint32_t session, uint32_t instance, const ledStateT *pattern);
int32_t LedTestStop(uint32_t session, uint32_t instance);
int32_t LedTestRestore(uint32_t session, uint32_t instance, uint32_t mode);
