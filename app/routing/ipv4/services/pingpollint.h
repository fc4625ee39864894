// Inside ping polling: the poll records, their settings, the operations the
// commands, the samples, the show, the configuration and the GUI share.
#pragma once

#include <cstdint>

#include "ping.h"
#include "pingpoll.h"
#include "utltimer.h"

struct cmdContextT;

// pingPollStateT
using pingPollStateT = uint32_t;
constexpr pingPollStateT PING_POLL_DISABLED = 0;
constexpr pingPollStateT PING_POLL_UP = 1;
constexpr pingPollStateT PING_POLL_DOWN = 2;

constexpr uint32_t PING_POLL_MAGIC = 0x12345678;
constexpr uint32_t PING_POLL_TICK_QUEUE = 1;  // interval timers count seconds

// Built-in settings and the commands' limits.
constexpr uint32_t PING_POLL_NORMAL_DEFAULT = 30;
constexpr uint32_t PING_POLL_CRITICAL_DEFAULT = 1;
constexpr uint32_t PING_POLL_SAMPLE_DEFAULT = 5;
constexpr uint32_t PING_POLL_FAIL_DEFAULT = 5;
constexpr uint32_t PING_POLL_UP_DEFAULT = 30;
constexpr uint32_t PING_POLL_TIMEOUT_DEFAULT = 1;
constexpr uint32_t PING_POLL_LENGTH_DEFAULT = 32;
constexpr uint32_t PING_POLL_INTERVAL_MAX = 65535;
constexpr uint32_t PING_POLL_COUNT_MAX = 100;  // SAMPLESIZE, FAILCOUNT, UPCOUNT
constexpr uint32_t PING_POLL_TIMEOUT_MAX = 30;
constexpr uint32_t PING_POLL_LENGTH_MIN = 4;
constexpr uint32_t PING_POLL_LENGTH_MAX = 1500;
constexpr uint32_t PING_POLL_DESCRIPTION_MAX = 32;
constexpr uint32_t PING_POLL_WINDOW_BYTES = 13;  // 104 sample positions

// The settings, copied as one block between the commands and the polls.
struct pingPollSettingsT {
    uint32_t normalInterval;    // seconds
    uint32_t criticalInterval;  // seconds
    uint32_t sampleSize;
    uint32_t failCount;
    uint32_t upCount;
    uint32_t timeout;           // seconds
    uint32_t family;            // PING_ADDR_IP or PING_ADDR_IPV6
    pingAddrT destination;
    uint32_t interface;         // interface id given with a link-local IPv6 address, 0 none
    uint32_t sourceGiven;
    pingAddrT source;
    char description[PING_POLL_DESCRIPTION_MAX + 4];
    uint32_t length;
};
static_assert(sizeof(pingPollSettingsT) == 33 * 4);

struct pingPollT {
    uint32_t magic;
    uint32_t poll;
    pingPollStateT state;
    uint32_t debug;
    uint32_t debugHandle;
    pingPollSettingsT settings;
    uint8_t window[PING_POLL_WINDOW_BYTES];  // bit per position: 1 reply, 0 none
    uint32_t windowIndex;
    utlTimerT intervalTimer;
    uint32_t downTrigger;
    uint32_t upTrigger;
    uint32_t upStateEntered;
    uint32_t downStateEntered;
    uint32_t pingsSent;
    uint32_t pingsFailedUpstate;
    uint32_t pingsFailedDownstate;
    uint32_t upCountCurrent;
    uint32_t failCountCurrent;
    uint8_t sampleSequence;
};

// Indexed by poll number; entry 0 stays empty.
extern pingPollT *pingPollTable_g[PING_POLL_MAX + 1];

// The poll, or nullptr (also for a number outside 1..250).
pingPollT *pingPollGet(uint32_t poll);
// A new disabled poll with the settings: 1, or 0 when it exists (or the number is invalid).
uint32_t pingPollCreate(uint32_t poll, const pingPollSettingsT *settings);
// The poll's settings, or with poll -1 the built-in ones: 1, or 0 when absent.
uint32_t pingPollSettingsGet(int32_t poll, pingPollSettingsT *settings);
// Replaces the settings; an enabled poll starts again from a clean window.
void pingPollSettingsSet(uint32_t poll, const pingPollSettingsT *settings);
void pingPollDelete(uint32_t poll);
// With debug: debug lines to handle. Without: state up, clean window, timer started.
void pingPollEnable(uint32_t poll, uint32_t debug, uint32_t handle);
// With debug: debug lines off. Without: state disabled, timer stopped.
void pingPollDisable(uint32_t poll, uint32_t debug);
// Clean window and counters; an enabled poll restarts at the critical interval.
void pingPollReset(uint32_t poll);

// Restarts the interval timer with the interval in seconds.
void pingPollIntervalRestart(pingPollT *record, uint32_t seconds);
// The interval timer's callback (argument: the poll number) and the
// probe completion callback of a sample (argument: the pingProbeT).
void pingPollTimerExpired(uintptr_t poll);
void pingPollSampleDone(uintptr_t probe);
// The end of the sample of an owner handle: a reply or none. A sample of a
// poll that is gone or disabled is discarded.
void pingPollSampleResult(uint32_t owner, bool reply);
// The next sample's owner handle, the sequence advanced.
uint32_t pingPollOwnerNext(pingPollT *record);
// Poll number and sequence of a sample owner handle.
constexpr uint32_t pingPollOwnerPoll(uint32_t owner) { return ((owner - PING_OWNER_POLL_BASE) >> 8) & 0xff; }
constexpr uint32_t pingPollOwnerSequence(uint32_t owner) { return owner & 0xff; }

// "Up", "Critical Up", "Down", "Critical Down" or "-".
const char *pingPollStateText(const pingPollT *record);
// The destination as "%I", or "%I6" with "%interface" for a link-local address.
void pingPollAddressPrint(uint32_t handle, const pingPollSettingsT *settings);
// The same into a buffer of at least PING_POLL_ADDRESS_TEXT bytes.
constexpr uint32_t PING_POLL_ADDRESS_TEXT = 80;
void pingPollAddressText(char *buffer, const pingPollSettingsT *settings);
// The source as the show and configuration print it ("%I" or "%I6").
void pingPollSourceText(char *buffer, const pingPollSettingsT *settings);
// The IPv6 layer's row of an interface id.
uint32_t pingPollIpv6IfIndex(uint32_t ifId);
// True for an IPv6 link-local address.
bool pingPollIsLinkLocal(const pingPollSettingsT *settings);

// An IPADDRESS or SIPADDRESS value: an IPv4 address, an IPv6 address, or
// a link-local IPv6 address followed by "%" and its interface.
struct pingPollAddrValueT {
    uint32_t family;  // PING_ADDR_IP or PING_ADDR_IPV6
    pingAddrT address;
    uint32_t interface;  // interface id, 0 when none was named
};
// 1 and the value when the text is one, else 0.
uint32_t pingPollAddrParse(const char *text, uint32_t length, pingPollAddrValueT *value);

// The address check of ADD and SET PING POLL: 0 accepted, 1 accepted
// without a route (IPv6), 2 refused (the message printed to handle).
constexpr uint32_t PING_POLL_ADDR_OK = 0;
constexpr uint32_t PING_POLL_ADDR_NO_ROUTE = 1;
constexpr uint32_t PING_POLL_ADDR_REFUSED = 2;
uint32_t pingPollAddrResolve(uint32_t handle, const pingPollSettingsT *settings, uint32_t sourceFamily);

// Numbered messages of the poll commands (module Ping's message table).
constexpr uint32_t PING_MSG_BAD_IP_SOURCE = 268;          // "Invalid IP source address %I"
constexpr uint32_t PING_MSG_INCOMPATIBLE_TYPES = 273;     // "Incompatible source and destination types"
constexpr uint32_t PING_MSG_BAD_IPV6_SOURCE = 276;        // "Invalid IPv6 source address"
constexpr uint32_t PING_MSG_NO_IPV6_INTERFACES = 278;     // "No IPV6 interfaces found"
constexpr uint32_t PING_MSG_NO_SOURCE_INTERFACE = 279;    // "No interface for source IP address"
constexpr uint32_t PING_MSG_SAMPLE_BELOW_FAIL = 280;      // "SAMPLESIZE must be greater than or equal to FAILCOUNT"
// Prints a numbered message of module Ping (common ones below 256) to handle.
void pingPollMsg(uint32_t handle, uint32_t severity, uint32_t number, ...);

// SHOW PING POLL: the summary or the detail frame.
void pingPollShow(uint32_t handle, uint32_t poll, uint32_t full, uint32_t counters, uint32_t stateFilter);
constexpr uint32_t PING_POLL_FILTER_NONE = 0;
constexpr uint32_t PING_POLL_FILTER_UP = 1;
constexpr uint32_t PING_POLL_FILTER_DOWN = 2;
constexpr uint32_t PING_POLL_FILTER_CRITICAL = 3;

// Trigger events and their registration with the trigger module.
constexpr uint32_t PING_POLL_EVENT_DOWN = 0;
constexpr uint32_t PING_POLL_EVENT_UP = 1;
void pingPollTriggerRegister();
// Raises the poll's trigger for the event (the poll number as the argument).
void pingPollTriggerRaise(const pingPollT *record, uint32_t trigger, uint32_t event);
