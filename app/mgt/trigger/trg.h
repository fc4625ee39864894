// The trigger module (module 53, "Triggers"): numbered triggers that run up
// to five scripts when a time of day, a period, a restart, an interface
// change, a resource threshold or another module's event occurs. This header
// is the module's public face: the trigger record, the table operations, the
// checks the commands share, the event entry points other modules call, and
// the value converters and bit-name lists of the command line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "utldate.h"
#include "utlprint.h"

struct cmdContextT;
struct utlCmdRecordT;
struct utlCmdParamT;
struct utlCmdItemT;

inline constexpr uint32_t TRG_MODULE_ID = 53;
// Triggers are numbered 1..250.
inline constexpr uint32_t TRG_TRIGGER_MAX = 250;
inline constexpr uint32_t TRG_SCRIPT_MAX = 5;
inline constexpr size_t TRG_SCRIPT_NAME_SIZE = 30;
inline constexpr size_t TRG_NAME_SIZE = 44;
inline constexpr size_t TRG_CIRCUIT_SIZE = 16;
inline constexpr size_t TRG_USER_SIZE = 64;

inline constexpr uint32_t TRG_SECONDS_PER_DAY = 86400;
// `after` and `before` not set.
inline constexpr uint32_t TRG_TIME_NOT_SET = 0xFFFFFFFF;
// `repeat` of a trigger that repeats for ever.
inline constexpr uint32_t TRG_REPEAT_FOREVER = 0xFFFFFFFF;
// `lastSample` when no measurement could be taken: the next check only seeds it.
inline constexpr uint32_t TRG_NO_SAMPLE = 0xFFFFFFFF;
// `dlci` of an interface trigger without one.
inline constexpr uint32_t TRG_DLCI_NONE = 0xFFFFFFFF;

// Trigger types.
inline constexpr uint32_t TRG_TYPE_INVALID = 0;
inline constexpr uint32_t TRG_TYPE_TIME = 1;
inline constexpr uint32_t TRG_TYPE_REBOOT = 2;
inline constexpr uint32_t TRG_TYPE_PERIODIC = 3;
inline constexpr uint32_t TRG_TYPE_INTERFACE = 4;
inline constexpr uint32_t TRG_TYPE_BUFFER = 5;
inline constexpr uint32_t TRG_TYPE_IP_FILTER = 6;
inline constexpr uint32_t TRG_TYPE_USER = 7;
inline constexpr uint32_t TRG_TYPE_CPU = 8;
inline constexpr uint32_t TRG_TYPE_MEMORY = 9;
inline constexpr uint32_t TRG_TYPE_FIREWALL = 10;
inline constexpr uint32_t TRG_TYPE_VRRP = 11;
inline constexpr uint32_t TRG_TYPE_MODULE = 12;
inline constexpr uint32_t TRG_TYPE_COUNT = 13;
// The type names by type ("IP\tFilter" holds a TAB).
extern const char *const trgTypeNames_g[TRG_TYPE_COUNT];

// `days`: a low byte that is not 0 is a set of weekdays (bit 0 Sunday ..
// bit 6 Saturday); a low byte of 0 is one date (month bits 24-31, day of
// month bits 16-23, year modulo 100 bits 8-15).
inline constexpr uint32_t TRG_DAYS_ALL = 0x7F;
inline constexpr uint32_t TRG_DAYS_WEEKDAY_MASK = 0xFF;
// The `days` word of a date.
constexpr uint32_t trgDaysOfDate(uint32_t day, uint32_t month, uint32_t year)
{
    return (month & 0xFF) << 24 | (day & 0xFF) << 16 | (year % 100) << 8;
}

// `rebootTypes` bits.
inline constexpr uint32_t TRG_REBOOT_RESTART = 1;
inline constexpr uint32_t TRG_REBOOT_CRASH = 2;
inline constexpr uint32_t TRG_REBOOT_ALL = 3;
// Interface `events` bits.
inline constexpr uint32_t TRG_EVENT_UP = 1;
inline constexpr uint32_t TRG_EVENT_DOWN = 2;
inline constexpr uint32_t TRG_EVENT_FAIL = 4;
inline constexpr uint32_t TRG_EVENT_ANY = 7;
// Resource `direction`.
inline constexpr uint32_t TRG_DIRECTION_UP = 1;
inline constexpr uint32_t TRG_DIRECTION_DOWN = 2;
inline constexpr uint32_t TRG_DIRECTION_BOTH = 3;

// Type parameters; every type but Time starts with its window.
struct trgTimeParamsT {
    uint32_t time;  // seconds after midnight
    uint32_t days;
};
struct trgRebootParamsT {
    uint32_t after;
    uint32_t before;
    uint32_t rebootTypes;
    uint32_t days;
};
struct trgPeriodicParamsT {
    uint32_t after;
    uint32_t before;
    uint32_t interval;  // minutes
    uint32_t days;
    uint32_t phase;     // minute of the day of creation, modulo interval
};
struct trgInterfaceParamsT {
    uint32_t after;
    uint32_t before;
    uint32_t days;
    uint32_t ifId;
    uint32_t events;
    uint32_t cp;
    uint32_t dlci;
    char circuit[TRG_CIRCUIT_SIZE];
};
struct trgFilterParamsT {
    uint32_t after;
    uint32_t before;
    uint32_t days;
    uint32_t ifId;
    uint32_t reserved[4];
    uint32_t filter;
};
struct trgUserParamsT {
    uint32_t after;
    uint32_t before;
    uint32_t days;
    char user[TRG_USER_SIZE];
};
struct trgResourceParamsT {
    uint32_t after;
    uint32_t before;
    uint32_t days;
    uint32_t threshold;   // percent
    uint32_t lastSample;  // percent, or TRG_NO_SAMPLE
    uint32_t direction;
};
struct trgModuleParamsT {
    uint32_t after;
    uint32_t before;
    uint32_t days;
    uint32_t moduleId;
    uint32_t event;
};
// The window every type but Time starts with.
struct trgWindowT {
    uint32_t after;
    uint32_t before;
};
union trgParamsT {
    trgWindowT window;
    trgTimeParamsT time;
    trgRebootParamsT reboot;
    trgPeriodicParamsT periodic;
    trgInterfaceParamsT interface;
    trgFilterParamsT filter;
    trgUserParamsT user;
    trgResourceParamsT resource;
    trgModuleParamsT module;
};

// One trigger.
struct trgTriggerT {
    uint32_t enabled;      // 1 enabled; cleared when repeatLeft runs out
    uint32_t type;         // TRG_TYPE_*
    uint32_t repeat;       // TRG_REPEAT_FOREVER or automatic activations allowed
    uint32_t repeatLeft;   // automatic activations left (repeat not FOREVER)
    uint32_t test;         // non-zero: automatic activations log instead of running
    uint32_t activations;  // automatic activations since creation
    char scripts[TRG_SCRIPT_MAX][TRG_SCRIPT_NAME_SIZE];
    uint32_t scriptCount;
    utlDateTimeT modified;        // creation or last change
    utlDateTimeT lastActivation;  // kind 0 until the first automatic activation
    char name[TRG_NAME_SIZE];
    trgParamsT params;
};

// The `days` word of a record; Time triggers and the others keep it in different words.
uint32_t trgDaysGet(const trgTriggerT *trigger);
// The record's window, or nullptr for a Time trigger, which has none.
const trgWindowT *trgWindowGet(const trgTriggerT *trigger);
// Sets `repeat` and restarts the count of activations left.
void trgRepeatSet(trgTriggerT *trigger, uint32_t repeat);

// A script argument list: a count and that many texts.
inline constexpr uint32_t TRG_ARGS_MAX = 3;
struct trgArgsT {
    uint32_t count;
    const char *values[TRG_ARGS_MAX];
};

// ---- module ----

// The module's initialiser (module table slot 0): defaults, message table,
// and the reboot check pending for the first poll.
void trgInit();
// PURGE TRIGGER: stops polling, removes every trigger, restores the
// defaults and prints message 286 to the context's output. Returns 1.
uint32_t trgConfigErase(cmdContextT *context);
// The module switch: enabling rebuilds the poll structures and starts
// the poll timer, disabling stops the timer. Tables and records stay.
void trgModuleEnable();
void trgModuleDisable();
uint32_t trgModuleEnabledGet();
// The number of the last activated trigger (0 when none).
uint32_t trgLastActivatedGet();

// The module's counters.
struct trgCountersT {
    uint32_t polls;
    uint32_t idleLoops;
    uint32_t timeChecks;       // minute walks
    uint32_t queueRebuilds;
    uint32_t activations;      // every activation of an existing trigger
    uint32_t timeToday;        // automatic activations today, by type
    uint32_t periodicToday;
    uint32_t interfaceToday;   // cleared only at start-up and purge
    uint32_t resourceToday;
    uint32_t moduleToday;
};
const trgCountersT *trgCountersGet();

// The command queue: texts of up to 163 characters, each with a value,
// taken out oldest first.
inline constexpr size_t TRG_COMMAND_TEXT_SIZE = 164;
inline constexpr uint32_t TRG_COMMAND_QUEUE_MAX = 32;
// 1, or 0 when the queue is full or the text too long.
uint32_t trgCommandQueueAppend(const char *text, uint32_t value);
// Copies out and removes the oldest record: 1, or 0 when the queue is empty.
uint32_t trgCommandQueueTake(char (&text)[TRG_COMMAND_TEXT_SIZE], uint32_t *value);
uint32_t trgCommandQueueLength();

// ---- table ----

// The record of trigger n, or nullptr (a number outside 1..250 is logged).
trgTriggerT *trgTriggerGet(uint32_t n);
// 1 when trigger n exists, else 0; no log.
uint32_t trgTriggerExists(uint32_t n);
// 1 when trigger n is a module trigger of that module and event, else 0.
uint32_t trgModuleTriggerMatch(uint32_t n, uint32_t moduleId, uint32_t event);
// Adds trigger n as a copy of `templ` and rebuilds the poll structures.
// 1, or 0 (logged) when n is out of range or taken, or templ has more than
// five scripts; the table is then unchanged.
uint32_t trgTriggerAdd(uint32_t n, const trgTriggerT *templ);
// Removes trigger n (a module trigger is reported to its module first) and
// rebuilds the poll structures; 1, or 0 (logged).
uint32_t trgTriggerDelete(uint32_t n);
// Removes every trigger and empties the time queue.
void trgTriggersPurge();
// The record's activations, 0 when trigger n does not exist.
uint32_t trgActivationCountGet(uint32_t n);

// The poll structures. Every change of a record in place is followed by
// all three, in this order.
void trgTimeQueueBuild(uint32_t newDay);
void trgPeriodicListBuild();
void trgResourceListBuild();
// The change of day: the time queue rebuilt from midnight, the lists
// rebuilt and the day's counters cleared.
void trgNewDay();

// ---- checks ----

// Reads the local clock into any of the outputs that are not nullptr;
// 1, or 0 (logged) when the clock gives no valid time.
uint32_t trgGetCurrentTime(utlDateTimeT *dateTime, uint32_t *secondsOfDay, uint32_t *secondsSince1989);
// 1 when `days` admits today: weekday 0 (Sunday)..6 is in the set, or the
// date is today's. A weekday above 6 is logged and gives 0.
uint32_t trgDayCheck(uint32_t weekday, uint32_t days);
// 1 when `now` (seconds after midnight) falls in the window; both ends are
// included and a window whose after is later than its before spans midnight.
uint32_t trgCheckTimeWindow(uint32_t now, uint32_t after, uint32_t before);

// ---- activation and events ----

// Runs trigger n's scripts: automatic 1 for the poller and the events, 0 for
// a command. Logs the activation; an automatic one in test mode only logs
// the scripts, and only an automatic one counts, records its time and uses
// up the repeat count. 1, or 0 (logged) when n does not exist.
uint32_t trgActivate(uint32_t n, uint32_t automatic, const trgArgsT *args);
// An interface went UP, DOWN or FAIL: its enabled interface triggers run
// with the interface name and the event name as their arguments.
void trgInterfaceEventRaise(uint32_t ifId, uint32_t event);
// The same for a PPP interface's control protocol, a Frame Relay
// interface's DLCI and an X.25 interface's circuit (name compared without
// regard to case): the trigger's sub-address must equal the one given, and
// the scripts get the interface, the sub-address and "up", "down" or
// "failed" (PPP only) as arguments.
void trgPppEventRaise(uint32_t ifId, uint32_t cp, uint32_t event);
void trgDlciEventRaise(uint32_t ifId, uint32_t dlci, uint32_t event);
void trgCircuitEventRaise(uint32_t ifId, const char *circuitName, uint32_t event);
// A module's event for trigger n: the trigger runs when it is an enabled
// module trigger of that module and event whose days and window admit now.
// `args` may be nullptr. Returns 0.
uint32_t trgModuleEventRaise(uint32_t n, uint32_t moduleId, uint32_t event, const trgArgsT *args);
// The module events raised since the last take, in order (the latest 1000).
struct trgModuleEventT {
    uint32_t trigger;
    uint32_t module;
    uint32_t event;
    uint32_t argument;  // the argument count, 0 when none
};
std::vector<trgModuleEventT> trgModuleEventsTake();

// The clock module's callbacks: the date has changed; the clock was set.
void trgDayChange();
void trgTimeChange(uint32_t reason);

// What the module needs of the unit; tests put their own in place.
struct trgOpsT {
    // The local date and time: 1, or 0 when the clock gives none.
    uint32_t (*clockRead)(utlDateTimeT *now);
    // The last restart cause (1, 3 restart; 2, 4 crash): 1, or 0 when unreadable.
    uint32_t (*restartCauseGet)(uint32_t *cause);
    // The CPU load over the last 10 seconds in percent: 1, or 0.
    uint32_t (*cpuLoadGet)(uint32_t *percent);
    // The buffer pool's free and total buffers: 1, or 0.
    uint32_t (*buffersGet)(uint32_t *freeCount, uint32_t *total);
    bool (*fileExists)(const char *name);
    // Starts a script with its output to `handle`; the script runs later.
    void (*scriptActivate)(utlPrintHandleT handle, const char *name, const trgArgsT *args);
    // Tells a module that its trigger n (with its event) was removed.
    void (*moduleTriggerRemoved)(uint32_t moduleId, uint32_t event, uint32_t n);
};
// Makes `ops` the table in use; nullptr restores the unit's own.
void trgOpsSet(const trgOpsT *ops);


// ---- command-line values ----

// Bit-name tables: ended by an entry whose name is nullptr.
inline constexpr uint32_t TRG_BIT_INPUT_ONLY = 1;   // accepted, never printed
inline constexpr uint32_t TRG_BIT_COMBINATION = 4;  // printed only for the whole set
struct trgBitNameT {
    const char *name;
    uint32_t value;
    uint32_t flags;
};
extern const trgBitNameT trgDayNames_g[];
extern const trgBitNameT trgRebootTypeNames_g[];

// The longest name a list may hold, and the longest reboot-type value.
inline constexpr size_t TRG_LIST_NAME_MAX = 103;
inline constexpr size_t TRG_REBOOT_VALUE_MAX = 199;

// The first entry named `name` (whole name, case ignored), or nullptr.
const trgBitNameT *trgBitNameFind(const char *name, const trgBitNameT *table);
// A comma-separated list of names as a bit set; an empty text is the empty
// set and a final comma is accepted. 0 for an unknown, empty or too long name.
uint32_t trgBitListParse(uint32_t *mask, const trgBitNameT *table, const char *text, size_t length);
// Writes the names of the bits of `mask` into out (size bytes with the NUL),
// as the displays want them: width 0 or the column per name, fill 0 or the
// character for absent names and padding, separator 0 or the character
// between names, combinations 1 to write a combination name equal to the
// whole set. 1, or 0 when out or table is missing or out is too small.
uint32_t trgBitNamesFormat(char *out, size_t size, uint32_t mask, const trgBitNameT *table, uint32_t width,
                           char fill, char separator, uint32_t combinations);

// The converters the parser calls (custom parsers) for AFTER, BEFORE and
// TIME; DAYS; DATE; REBOOT. Each hands the value to the record's store
// callback and returns its result, or prints an error and returns 0.
int32_t trgTimeConvert(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                       utlCmdItemT *item);
int32_t trgDaysConvert(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                       utlCmdItemT *item);
int32_t trgDateConvert(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                       utlCmdItemT *item);
int32_t trgRebootTypesConvert(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                              utlCmdItemT *item);
