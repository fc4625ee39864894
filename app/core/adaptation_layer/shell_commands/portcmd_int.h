// The Asyn module's port configuration records, the parameter block of its
// commands and its numbered messages.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "portcmd.h"

inline constexpr uint32_t ASYN_RECORD_TABLE_SIZE = 256;
inline constexpr uint32_t ASYN_TEXT_SIZE = 16;  // NAME, PROMPT, SERVICE: 15 characters
inline constexpr uint32_t ASYN_IDLE_TIMEOUT_OFF = 0xFFFFFFFF;

// Owner modules of a port's terminal session.
inline constexpr uint32_t ASYN_OWNER_STREAM = 21;
inline constexpr uint32_t ASYN_OWNER_PERM = 24;
inline constexpr uint32_t ASYN_OWNER_TERMINAL_SERVER = 25;
inline constexpr uint32_t ASYN_OWNER_LPD = 26;
inline constexpr uint32_t ASYN_OWNER_CALL_CONTROL = 46;

// Attention modes and prompt modes.
inline constexpr uint16_t ASYN_ATTENTION_NONE = 0;
inline constexpr uint16_t ASYN_ATTENTION_BREAK = 1;
inline constexpr uint16_t ASYN_ATTENTION_CHARACTER = 2;
inline constexpr uint8_t ASYN_PROMPT_DEFAULT = 0;
inline constexpr uint8_t ASYN_PROMPT_OFF = 1;
inline constexpr uint8_t ASYN_PROMPT_TEXT = 2;

// The combined flow code: 0..2 both directions alike; above 2 the in-flow
// mode in bits 0-1 and the out-flow mode as 4, 8 or 16 in bits 2-4.
inline constexpr uint8_t ASYN_FLOW_IN_MASK = 0x03;
inline constexpr uint8_t ASYN_FLOW_PLAIN_MAX = 2;
inline constexpr uint8_t ASYN_FLOW_OUT_SHIFT = 3;

constexpr uint8_t asynFlowIn(uint8_t flow)
{
    return flow <= ASYN_FLOW_PLAIN_MAX ? flow : flow & ASYN_FLOW_IN_MASK;
}
constexpr uint8_t asynFlowOut(uint8_t flow)
{
    return flow <= ASYN_FLOW_PLAIN_MAX ? flow : (flow >> ASYN_FLOW_OUT_SHIFT) & ASYN_FLOW_IN_MASK;
}
// The combined code of the two directions; equal ones give the plain code.
constexpr uint8_t asynFlowCombine(uint8_t in, uint8_t out)
{
    return in == out ? in : static_cast<uint8_t>(in | (4u << out));
}

// The names of a line's format and modem-control settings by their values,
// as the configuration and the GUI page write them.
inline constexpr std::array<const char *, 4> ASYN_DATA_BITS_NAMES = {"5", "6", "7", "8"};
inline constexpr std::array<const char *, 5> ASYN_STOP_NAMES = {"?", "1", "2", "*", "*"};
inline constexpr std::array<const char *, 6> ASYN_PARITY_NAMES = {"?",   "none", "odd",
                                                                  "even", "mark", "space"};
inline constexpr std::array<const char *, 4> ASYN_DTR_NAMES = {"off", "on", "connect", "same"};
inline constexpr std::array<const char *, 4> ASYN_CD_NAMES = {"ignore", "connect", "online",
                                                              "same"};
// The name of a value, "?" past the table.
constexpr const char *asynNameOf(std::span<const char *const> names, uint32_t index)
{
    return index < names.size() ? names[index] : "?";
}

// One port's configuration.
struct asynPortRecordT {
    uint8_t enabled;              // 1 enabled, 0 disabled
    uint8_t speed;                // speed index, 0 AUTO
    uint8_t dataBits;             // 0..3 for 5..8 bits
    uint8_t stopBits;             // 1 or 2
    char name[ASYN_TEXT_SIZE];    // "Asyn %u"
    uint8_t parity;               // 1 none .. 5 space
    uint8_t flow;                 // combined flow code
    uint8_t dtrControl;           // 0 off, 1 on, 2 connect
    uint8_t cdControl;            // 0 ignore, 1 connect, 2 online
    uint8_t echo;
    uint8_t promptMode;           // ASYN_PROMPT_*
    uint16_t attentionMode;       // ASYN_ATTENTION_*
    uint8_t attentionChar;        // 1..27 for ^A..^[
    char prompt[ASYN_TEXT_SIZE];
    char service[ASYN_TEXT_SIZE];
    uint32_t txQueueLimit;        // buffers, 0 unrestricted
    uint32_t attachMode;          // given to the shim's attach
    uint16_t manager;             // 1 on the semi-permanent manager port
    uint8_t terminalType;         // 0 dumb, 1 VT100
    uint8_t history;              // 0..99
    uint8_t page;                 // 0..99
    uint8_t secure;
    uint32_t ipAddress;
    uint32_t mtu;                 // 40..1500
    uint8_t defaultService;
    uint32_t owner;               // ASYN_OWNER_*
    uint32_t ipxNetwork;
    uint32_t enableMode;          // 1 break, 0 none
    uint32_t enableTimeout;       // 1..65535
    uint32_t idleTimeout;         // seconds; ASYN_IDLE_TIMEOUT_OFF and 0 mean off
    uint32_t shellServer;         // 1 on, 0 off

    friend bool operator==(const asynPortRecordT &, const asynPortRecordT &) = default;
};

// Clears the record table and gives every port below the port count a
// record with its defaults; no manager port.
void asynPortRecordsCreate();
// The record of a port below the port count, nullptr otherwise.
asynPortRecordT *asynPortRecordGet(uint32_t port);
void asynManagerPortSet(uint16_t port);

// The default flow code of this unit, which both the records and the
// configuration writer use.
uint8_t asynPortDefaultFlow();
// Fills the record with the port's defaults.
void asynPortDefaultsSet(asynPortRecordT *record, uint32_t port);
// The port's default name ("Asyn n").
void asynPortDefaultNameMake(char (&name)[ASYN_TEXT_SIZE], uint32_t port);
// Logs the session of the manager port in as the user "manager", without a
// login.
void asynManagerLogin(uint32_t tty);
// Applies a record to the port's line and terminal session: newSession
// creates the session and attaches the port, startUp marks the unit's
// start-up, startPromptTimer delays the first prompt.
void asynPortApply(asynPortRecordT *record, uint32_t port, bool newSession, bool startUp,
                   bool startPromptTimer);
// asynPortApply with its outcome: ASYN_OK; ASYN_BAD_PORT without a record;
// ASYN_ATTACH_REFUSED when the new session could not be made or the port
// not attached for it; ASYN_NOT_ATTACHED when the port has no session to
// apply to.
uint32_t asynPortApplyResult(asynPortRecordT *record, uint32_t port, bool newSession, bool startUp,
                             bool startPromptTimer);
// The input mode of a port's session while LOGIN is off (no input handler,
// no login).
inline constexpr uint32_t ASYN_INPUT_MODE_LOGIN_OFF = 4;

// The module's numbered messages, printed as "Error" unless stated.
enum : uint32_t {
    ASYN_MSG_ONLY_ASYN = 256,
    ASYN_MSG_RESET_USAGE = 257,
    ASYN_MSG_SHOW_USAGE = 258,
    ASYN_MSG_PRIVILEGE = 259,
    ASYN_MSG_OWN_ASYN = 260,
    ASYN_MSG_NOT_OWN_ASYN = 261,
    ASYN_MSG_UNUSED = 262,
    ASYN_MSG_ASSIGNED_DEVICE = 263,
    ASYN_MSG_ALREADY = 265,
    ASYN_MSG_INVALID_ASYN = 266,
    ASYN_MSG_VIRTUAL_ASYN = 267,
    ASYN_MSG_HOST_ASYN = 268,
    ASYN_MSG_ASSIGNED = 269,
    ASYN_MSG_TOO_LONG = 271,
    ASYN_MSG_ATTENTION_AUTO = 276,
    ASYN_MSG_UPDATED = 281,          // Info
    ASYN_MSG_NONE_FITTED = 282,
    ASYN_MSG_USER_MODE = 283,
    ASYN_MSG_MANAGER_USAGE = 284,
    ASYN_MSG_NO_MANAGER = 285,       // Info
    ASYN_MSG_MANAGER_IS = 286,       // Info
    ASYN_MSG_NOT_ASYN_TERMINAL = 287,
    ASYN_MSG_HISTORY_ALL = 289,
    ASYN_MSG_PAGE_RANGE = 291,
    ASYN_MSG_SPEED_UNAVAILABLE = 292,
    ASYN_MSG_PURGE_USAGE = 293,
    ASYN_MSG_LOGIN_OWN = 294,
    ASYN_MSG_TACACS = 296,
};
// Prints one of the module's messages (256..296) or a common one (below
// 256) on the handle with the severity.
void asynCmdMsg(uint32_t handle, uint32_t severity, uint32_t number, ...);
