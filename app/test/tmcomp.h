// The test manager's component tests that use no test row: the LED test
// (every LED device of the unit driven with a test pattern through the LED
// service), the card slot test (the storage service's report on the SD card
// slot) and the PHY register commands SET PHY and SHOW PHY.
#pragma once

#include <cstdint>

#include "utl_types.h"
#include "utlcmd.h"

struct cmdContextT;

// LED test types (the TYPE values of ENABLE TEST LED); NONE while idle.
inline constexpr uint32_t TM_LED_TYPE_ELEMENT1 = 0;  // every device
inline constexpr uint32_t TM_LED_TYPE_ELEMENT2 = 1;  // devices of more than one element
inline constexpr uint32_t TM_LED_TYPE_NONE = 2;

// The LED test's error codes.
inline constexpr uint32_t TM_LED_ERR_LIST = 0xFFFF0001;     // the device list could not be built
inline constexpr uint32_t TM_LED_ERR_TYPE = 0xFFFF0004;     // a type other than ELEMENT1/ELEMENT2
inline constexpr uint32_t TM_LED_ERR_IDLE = 0xFFFF0006;     // no LED test active
inline constexpr uint32_t TM_LED_ERR_SERVICE = 0xFFFF0007;  // an LED service request failed

// The card slot test's DEVICE and TYPE values.
inline constexpr uint32_t TM_CARD_DEVICE_CARD = 3;
inline constexpr uint32_t TM_CARD_TYPE_SLOTTEST = 0;

// Starts an LED test of `type` (switching from an active one of the other
// type without a stop in between). 0, or one of the TM_LED_ERR_* codes.
uint32_t tmLedTestStart(uint32_t type);
// Stops the active LED test and gives every device back its normal
// indication. TM_LED_ERR_IDLE when none is active (DISABLE TEST LED then
// prints "No tests running, no action taken").
uint32_t tmLedTestStop();
// TRUE while an LED test runs, with its type in *type (TM_LED_TYPE_NONE when idle).
BOOL tmLedTestActiveGet(uint32_t *type);

// The command handlers (after the command's board check). Each prints its
// own messages; 1 success, 0 failure.
// ENABLE TEST LED: TYPE is required ("TYPE" with common message 59).
int32_t tmLedEnableCmd(cmdContextT *context, BOOL typeGiven, uint32_t type);
// DISABLE TEST LED.
int32_t tmLedDisableCmd(cmdContextT *context);
// ENABLE TEST DEVICE=... TYPE=...: only DEVICE=CARD TYPE=SLOTTEST runs the
// card slot test and prints its report; other values fail silently.
int32_t tmCardTestCmd(cmdContextT *context, BOOL typeGiven, uint32_t device, uint32_t type);

// The records of the top-level entries SHOW PHY and SET PHY (help texts
// "SHOW PHY" and "SET PHY"): parameters, callbacks and handler.
extern const utlCmdRecordT tmPhyShowRecord_g;
extern const utlCmdRecordT tmPhySetRecord_g;
