// The application's view of the environment monitor: the monitored
// variables with their descriptions, thresholds and current values, the
// alarms with their raised state, the presence of the two power-supply bay
// devices, and the alarm indications on the unit's alarm LED and the bay
// LEDs. Every change the monitoring service reports becomes a log message,
// an environment trap and, for alarms, an LED indication.
//
// Everything runs on the main loop (initialisation during start-up, the
// notifications through the framework poll); nothing is locked.
#pragma once

#include <cstdint>

#include "envmon_interface.h"

// Monitor types.
inline constexpr uint32_t ENVMON_TYPE_VOLTAGE = 1;
inline constexpr uint32_t ENVMON_TYPE_TEMPERATURE = 2;
inline constexpr uint32_t ENVMON_TYPE_FAN = 3;
inline constexpr uint32_t ENVMON_TYPE_BAY1 = 4;
inline constexpr uint32_t ENVMON_TYPE_BAY2 = 5;

// Alarm types.
inline constexpr uint32_t ENVMON_ALARM_TEMPERATURE = 2;
inline constexpr uint32_t ENVMON_ALARM_FAN = 3;  // heat-sink fan
inline constexpr uint32_t ENVMON_ALARM_BAY1 = 4;
inline constexpr uint32_t ENVMON_ALARM_BAY2 = 5;

// Voltage thresholds and values are kept with this many decimals.
inline constexpr uint32_t ENVMON_VOLTAGE_DECIMALS = 3;

inline constexpr uint32_t ENVMON_TEXT_SIZE = ENVMON_READING_TEXT_SIZE;

// One monitored variable.
struct envmonRecordT {
    uint32_t handle;                  // the service's monitor id
    char description[ENVMON_NAME_SIZE];
    uint32_t type;                    // ENVMON_TYPE_*
    uint32_t mode;                    // the device kind of the monitor's group
    uint32_t unitIndex;               // from 0
    uint32_t monitorId;               // its number within its unit and kind
    uint32_t valueKind;               // its class: 3..5 numeric, 0..2 a bay device's state
    uint32_t resolution;              // fraction digits of the numbers below, 0..6
    int32_t upperThreshold;           // in units of the resolution
    int32_t lowerThreshold;
    int32_t currentValue;             // the last one read
    char upperText[ENVMON_TEXT_SIZE];   // thresholds as text (voltages with 3 decimals)
    char lowerText[ENVMON_TEXT_SIZE];
    char currentText[ENVMON_TEXT_SIZE];
    char defaultUpperText[ENVMON_TEXT_SIZE];  // the thresholds the service started with
    char defaultLowerText[ENVMON_TEXT_SIZE];
    uint32_t thresholdsChanged;       // 1 when the thresholds differ from the defaults
    uint32_t failed;                  // 1 while the service reports the monitor failed
};

// One alarm.
struct envmonAlarmT {
    uint32_t type;       // ENVMON_ALARM_*
    uint32_t monitorId;  // the monitor's handle
    uint32_t raised;
};

// The LEDs the indications drive: the operations switch an LED on (the
// fault shown) or back to its normal indication; each answers a negative
// status on failure. The default drives the LED control service.
struct envmonLedOpsT {
    int32_t (*LedOn)(uint32_t led);
    int32_t (*LedOff)(uint32_t led);
};
inline constexpr uint32_t ENVMON_LED_ALARM = 0;
inline constexpr uint32_t ENVMON_LED_BAY1 = 1;
inline constexpr uint32_t ENVMON_LED_BAY2 = 2;
inline constexpr uint32_t ENVMON_LEDS = 3;

// ---------------------------------------------------------------- start-up

// First step (the System module's initialiser): builds the monitor list
// from the service's monitors, sets the bay-present flags and subscribes to
// the monitor notifications. 0, or 1 when the service could not be reached
// or subscribed to (the list then holds what was read).
uint32_t envmonClientInit();
// Second step: builds the alarm list from the monitors that carry alarms
// (temperature, fan, bay devices) with their current state, shows the
// raised ones and subscribes to the service's read-state notifications.
// 0, or 1 when the subscription failed.
uint32_t envmonAlarmInit();

// ---------------------------------------------------------------- notifications

// The service's notifications, as the client library delivers them.
void envmonMonitorStatusHandle(svrHandleT subscriptionKey, const envmonEventT *event);
void envmonMonitorAddedHandle(svrHandleT subscriptionKey, const envmonMonitorT *monitor);
void envmonMonitorDeletedHandle(svrHandleT subscriptionKey, uint32_t handle);
// value 0: the service's reads began to fail (ENVMONFAIL raised); 1: they
// succeed again (cleared).
void envmonReadStateHandle(svrHandleT subscriptionKey, uint32_t value);

// New thresholds as the service holds them after a change: stores and logs
// them. 0, or 1 for an unknown handle.
uint32_t envmonThresholdsChanged(uint32_t handle, const char *upperText, const char *lowerText);

// ---------------------------------------------------------------- alarm indications

// Raise (nonzero) or clear (0) an alarm name on the alarm LED. Raising an
// alarm not yet raised takes the LED (the first user lights it); clearing
// a raised one releases it (the last user turns it off). BURNINFAIL has no
// word: every raise takes and every clear releases. 0, or 1 when the LED
// failed (nothing changed).
uint32_t envmonEnvFailSet(uint32_t raised);     // "ENVMONFAIL"
uint32_t envmonBurnInFailSet(uint32_t raised);  // "BURNINFAIL"
uint32_t envmonTempAlarmSet(uint32_t raised);   // "TEMPALARM"
uint32_t envmonFanAlarmSet(uint32_t raised);    // "HSINKFANFAIL"

// ---------------------------------------------------------------- lookups

// The monitor of that handle, or nullptr.
const envmonRecordT *envmonRecordFind(uint32_t handle);
// Calls function for every monitor in list order.
void envmonRecordsWalk(void (*function)(envmonRecordT *record));

// The most fraction digits a value carries.
inline constexpr uint32_t ENVMON_DECIMALS_MAX = 6;
// A value carrying `decimals` places as the record shows it: voltages with
// 3 decimals, others with the record's resolution. Empty for decimals above
// ENVMON_DECIMALS_MAX.
void envmonValueText(const envmonRecordT *record, int32_t value, uint32_t decimals,
                     char (&text)[ENVMON_TEXT_SIZE]);
// The alarm of that type and monitor, or nullptr.
const envmonAlarmT *envmonAlarmFind(uint32_t type, uint32_t monitorId);
uint32_t envmonMonitorCountGet();
// 1 while a device is in the bay (1 or 2).
uint32_t envmonBayPresentGet(uint32_t bay);
// The users of an LED (ENVMON_LED_*): it is lit while this is not 0.
uint32_t envmonLedUsersGet(uint32_t led);

// Replaces the LED operations (nullptr restores the LED control service's);
// for hosts and tests without the service.
void envmonLedOpsSet(const envmonLedOpsT *ops);
// Empties the lists and clears every flag, word and use count (the LEDs
// are not touched); creates the lists on first use.
void envmonStateReset();
