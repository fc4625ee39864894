// Client library of the environment monitor: the named interface
// "EnvironmentMonitoring" (interface version 1, a version-1 interface). The
// service watches the unit's voltages, temperatures and fans and the modules
// of the two power-supply bays; a client lists its monitors, reads a
// monitor's state and reading, and subscribes to its notifications. This
// library fixes the primitives and their records for both sides.
//
// A request whose exchange fails, or whose reply lacks an element, answers
// FALSE and leaves the caller's outputs untouched.
#pragma once

#include <array>
#include <cstdint>

#include "svr_api.h"
#include "utl_types.h"

inline constexpr char ENVMON_INTERFACE_NAME[] = "EnvironmentMonitoring";
inline constexpr uint32_t ENVMON_INTERFACE_VERSION = 1;

enum : uint16_t {
    ENVMON_PRIM_MONITOR_LIST_GET = 0,     // reply: one monitor record per monitor
    ENVMON_PRIM_MONITOR_READING_GET = 1,  // request: value id, boolean reading asked for;
                                          // reply: boolean ok [, boolean state [, reading]]
    ENVMON_PRIM_MONITOR_LIMITS_SET = 2,   // request: value id, value lower, value upper;
                                          // reply: boolean ok, value, value, value lower,
                                          // value upper
    ENVMON_PRIM_MONITOR_STATUS_GET = 3,   // request: value id;
                                          // reply: boolean ok [, boolean state, string text]
    ENVMON_PRIM_MONITOR_LIMITS_TEXT_SET = 4,  // request: value id, string lower, string upper;
                                              // reply: boolean ok, four strings
    ENVMON_PRIM_STATUS_NOTIFY = 5,        // notification: event record
    ENVMON_PRIM_ADDED_NOTIFY = 6,         // notification: monitor record
    ENVMON_PRIM_REMOVED_NOTIFY = 7,       // notification: value monitor id
    ENVMON_PRIM_READ_STATE_NOTIFY = 8,    // notification: 4-byte structure {u32}
};

// The service holds at most this many monitors; a list reply fills at most
// this many records.
inline constexpr uint32_t ENVMON_MONITORS_MAX = 40;

// Monitor kinds (the record's kind word).
inline constexpr uint32_t ENVMON_KIND_VOLTAGE = 1;
inline constexpr uint32_t ENVMON_KIND_TEMPERATURE = 2;
inline constexpr uint32_t ENVMON_KIND_FAN = 3;
inline constexpr uint32_t ENVMON_KIND_BAY1 = 4;  // every monitor of a bay 1 module
inline constexpr uint32_t ENVMON_KIND_BAY2 = 5;  // every monitor of a bay 2 module

// Monitor classes: 0..2 the voltage, temperature and fan state of a bay
// module; 3..5 the sensors that are read and carry limits.
inline constexpr uint32_t ENVMON_CLASS_VOLTAGE = 3;
inline constexpr uint32_t ENVMON_CLASS_TEMPERATURE = 4;
inline constexpr uint32_t ENVMON_CLASS_FAN = 5;
inline constexpr uint32_t ENVMON_CLASS_SENSOR_FIRST = ENVMON_CLASS_VOLTAGE;
inline constexpr uint32_t ENVMON_CLASS_SENSOR_LAST = ENVMON_CLASS_FAN;

// Text sizes with the NUL.
inline constexpr uint32_t ENVMON_NAME_SIZE = 32;
inline constexpr uint32_t ENVMON_VALUE_TEXT_SIZE = 11;
inline constexpr uint32_t ENVMON_READING_TEXT_SIZE = 12;

// ---------------------------------------------------------------- records

// A monitor (112 bytes on the wire). Limits and the nominal value are in
// units of 10 to the minus decimals; the texts are those values written
// with exactly `decimals` places.
struct envmonMonitorT {
    uint32_t id = 0;                                  // unique among existing monitors
    std::array<char, ENVMON_NAME_SIZE> name{};        // at most 30 characters
    uint32_t kind = 0;                                // ENVMON_KIND_*
    uint32_t owner = 0;                               // module or bay number, 0 the unit
    uint32_t number = 0;                              // within its group, from 1
    uint32_t monitorClass = 0;                        // 0..5
    uint32_t decimals = 0;                            // 0..6
    int32_t upper = 0;
    int32_t lower = 0;
    int32_t nominal = 0;
    uint32_t module = 0;                              // the group's device kind
    std::array<char, ENVMON_VALUE_TEXT_SIZE> upperText{};
    std::array<char, ENVMON_VALUE_TEXT_SIZE> nominalText{};
    std::array<char, ENVMON_VALUE_TEXT_SIZE> lowerText{};
};

// A reading (12 bytes): valid 1 when the sensor was read and parsed, else
// all 0; value in units of 10 to the minus decimals.
struct envmonReadingT {
    uint32_t valid = 0;
    uint32_t decimals = 0;
    int32_t value = 0;
};

// A status event (32 bytes): flag 1 raised (a reading outside its limits or
// a bay module's fault), 0 cleared.
struct envmonEventT {
    uint32_t id = 0;
    uint32_t flag = 0;
    envmonReadingT reading;
    std::array<char, ENVMON_READING_TEXT_SIZE> text{};  // the sensor's text, at most 10
};

inline constexpr uint32_t ENVMON_MONITOR_RECORD_SIZE = 112;
inline constexpr uint32_t ENVMON_READING_RECORD_SIZE = 12;
inline constexpr uint32_t ENVMON_EVENT_RECORD_SIZE = 32;
inline constexpr uint32_t ENVMON_READ_STATE_RECORD_SIZE = 4;

// Big-endian images. Decoding ends every text with a NUL within its field,
// whatever the image held.
void EnvmonMonitorEncode(const envmonMonitorT *monitor,
                         uint8_t (&image)[ENVMON_MONITOR_RECORD_SIZE]);
void EnvmonMonitorDecode(const uint8_t (&image)[ENVMON_MONITOR_RECORD_SIZE],
                         envmonMonitorT *monitor);
void EnvmonReadingEncode(const envmonReadingT *reading,
                         uint8_t (&image)[ENVMON_READING_RECORD_SIZE]);
void EnvmonReadingDecode(const uint8_t (&image)[ENVMON_READING_RECORD_SIZE],
                         envmonReadingT *reading);
void EnvmonEventEncode(const envmonEventT *event, uint8_t (&image)[ENVMON_EVENT_RECORD_SIZE]);
void EnvmonEventDecode(const uint8_t (&image)[ENVMON_EVENT_RECORD_SIZE], envmonEventT *event);

// ---------------------------------------------------------------- operations

// Registers "EnvironmentMonitoring", waiting until the service exists; a
// failure is an assertion report. TRUE when registered. Until then the
// requests answer FALSE.
BOOL EnvmonInterfaceInitialise();

// The service's monitors into records, at most ENVMON_MONITORS_MAX, and
// their number into *count. FALSE (outputs untouched) when the exchange
// fails. A reply with more records than that is cut there and reported as
// a recoverable trap (bad received data).
BOOL EnvmonIfaceMonitorListGet(uint8_t *count,
                               std::array<envmonMonitorT, ENVMON_MONITORS_MAX> *records);
// A monitor's state (TRUE within its limits, or a bay monitor's state word
// 1 good) and, when reading is not NULL, its reading. FALSE for an unknown
// monitor or a failed read.
BOOL EnvmonIfaceMonitorReadingGet(uint32_t id, envmonReadingT *reading, BOOL *state);
// A monitor's reading as text (empty for a bay monitor) and its state.
BOOL EnvmonIfaceMonitorStatusGet(uint32_t id, std::array<char, ENVMON_VALUE_TEXT_SIZE> *text,
                                 BOOL *state);
// Asks for the record's lower and upper limit words on its monitor (a
// sensor of class 3 to 5). On TRUE, the sensor driver's two reference
// values go to *first and *second (when given, 0 when the driver has none)
// and the limits that hold afterwards into the record. FALSE when the
// service refused the limits (the outputs are filled as on TRUE, with the
// limits unchanged) or the exchange failed (nothing is written).
BOOL EnvmonIfaceMonitorLimitsSet(envmonMonitorT *record, int32_t *first, int32_t *second);
// As EnvmonIfaceMonitorLimitsSet with the record's lower and upper limit
// texts. On TRUE the reference values as text go to *first and *second
// (when given) and the limit texts that hold afterwards, as the service
// writes them, into the record's texts; filled in the same way on a refusal.
BOOL EnvmonIfaceMonitorLimitsTextSet(envmonMonitorT *record,
                                     std::array<char, ENVMON_VALUE_TEXT_SIZE> *first,
                                     std::array<char, ENVMON_VALUE_TEXT_SIZE> *second);

// Subscribers' functions, called on the registering thread from its event
// loop with the subscription key first; records are valid during the call.
using envmonStatusFuncT = void (*)(svrHandleT subscriptionKey, const envmonEventT *event);
using envmonAddedFuncT = void (*)(svrHandleT subscriptionKey, const envmonMonitorT *monitor);
using envmonRemovedFuncT = void (*)(svrHandleT subscriptionKey, uint32_t id);
// value 0: a monitor's reads began to fail; 1: they succeed again.
using envmonReadStateFuncT = void (*)(svrHandleT subscriptionKey, uint32_t value);

// Subscribes to status events, added monitors and removed monitors, in that
// order; FALSE at the first subscription that fails (the later ones are not
// made), TRUE when all three were made.
BOOL EnvmonIfaceNotificationsRegister(envmonStatusFuncT statusFunction, svrHandleT *statusKey,
                                      envmonAddedFuncT addedFunction, svrHandleT *addedKey,
                                      envmonRemovedFuncT removedFunction,
                                      svrHandleT *removedKey);
// Subscribes to the read-state notifications: TRUE when made.
BOOL EnvmonIfaceAlarmRegister(envmonReadStateFuncT function, svrHandleT *key);
// End subscriptions; the framework's status of the last stop.
svrStatusT EnvmonIfaceNotificationsCancel(svrHandleT statusKey, svrHandleT addedKey,
                                          svrHandleT removedKey);
svrStatusT EnvmonIfaceAlarmCancel(svrHandleT key);
