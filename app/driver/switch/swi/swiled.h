// The switch ports' LEDs as the unit information names them, and their
// forcing by the LED auxiliary service: at module start each port learns
// its LED entries, then one status request to the service brings the
// states to force, which driver slot 57 applies.
#pragma once

#include <cstdint>

#include "led_interface_auxiliary.h"
#include "swi.h"
#include "uis_interface.h"

// The unit-information items read, by kind: a packet processor's device
// table with its port components, a port component with its LEDs, an LED.
inline constexpr uint32_t SWITCH_LED_ITEM_DEVICE = 20;
inline constexpr uint32_t SWITCH_LED_ITEM_PORT = 22;
inline constexpr uint32_t SWITCH_LED_ITEM_LED = 14;
// Device table (4504 bytes): the port component count at byte 88, then
// 68-byte entries from byte 92 whose first word is the component's key.
inline constexpr uint32_t SWITCH_LED_DEVICE_SIZE = 4504;
inline constexpr uint32_t SWITCH_LED_DEVICE_COUNT = 88;
inline constexpr uint32_t SWITCH_LED_DEVICE_FIRST = 92;
// Port component (904 bytes): its kind at byte 80 (1 a switch port; a
// listing naming any other kind of port is not followed), the LED count at
// byte 92, then 68-byte entries from byte 96 whose first word is the LED
// component's key; only the first SWITCH_PORT_LEDS are read.
inline constexpr uint32_t SWITCH_LED_PORT_SIZE = 904;
inline constexpr uint32_t SWITCH_LED_PORT_KIND = 80;
inline constexpr uint32_t SWITCH_LED_PORT_KIND_SWITCH = 1;
inline constexpr uint32_t SWITCH_LED_PORT_COUNT = 92;
inline constexpr uint32_t SWITCH_LED_PORT_FIRST = 96;
inline constexpr uint32_t SWITCH_LED_ENTRY_STRIDE = 68;
// LED component (244 bytes): its identifier at byte 20, kind byte at 80,
// word at 84.
inline constexpr uint32_t SWITCH_LED_LED_SIZE = 244;
inline constexpr uint32_t SWITCH_LED_LED_ID = 20;
inline constexpr uint32_t SWITCH_LED_LED_KIND = 80;
inline constexpr uint32_t SWITCH_LED_LED_WORD = 84;

// The services the LED reading calls (the unit information's and the LED
// auxiliary service's client operations).
struct switchLedServicesT {
    uisStatusT (*infoRead)(uint32_t kind, uint32_t *iterator, void *buffer, uint32_t size);
    uisStatusT (*infoGet)(uint32_t kind, uint32_t key, void *buffer, uint32_t size);
    int32_t (*statusRequest)(void *context, uint32_t drawer, ledAuxStatusFuncT callback);
};
// Puts other services in (a test's doubles); nullptr puts the real ones back.
void switchLedServicesSet(const switchLedServicesT *services);

// Fills the ports' LED entries from the unit information and, when any
// was filled, asks the LED auxiliary service once for the switch ports'
// LED states (switchLedStatusReply answers). Called once by
// switchInitialise, before the instances exist.
void switchLedInfoRead();
// The LED auxiliary service's status reply: the indicators of the port
// LED entry with the reply's identifier are forced off (state 0), on (1)
// or handed back to the chip (2) through slot 57, each only when its pair
// does not read so already. Nothing for an identifier no port holds, a
// port without an instance, or a null slot 57.
void switchLedStatusReply(void *context, const ledDisplayModeT &reply);
