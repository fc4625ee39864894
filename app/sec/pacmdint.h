// What the PORTAUTH command files share: the parameter ids (the slots of
// paCmdParamsT), the keyword values, the message numbers, the callbacks of
// the parser and the walks over a command's ports.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "paint.h"
#include "utlcmd.h"
#include "utlmsg.h"

// Parameter ids (22, 25 and 29 unused).
enum : uint8_t {
    PA_P_AUTHPERIOD = 0,
    PA_P_PORT = 1,
    PA_P_CONTROL = 2,
    PA_P_HELDPERIOD = 3,
    PA_P_MAXREQ = 4,
    PA_P_MAXSTART = 5,
    PA_P_MODE = 6,
    PA_P_QUIETPERIOD = 7,
    PA_P_REAUTHENABLED = 8,  // REAUTHENTICATE of ACTIVATE shares it
    PA_P_REAUTHMAX = 9,
    PA_P_REAUTHPERIOD = 10,
    PA_P_SERVERTIMEOUT = 11,
    PA_P_STARTPERIOD = 12,
    PA_P_SUPPTIMEOUT = 13,
    PA_P_TYPE = 14,
    PA_P_TXPERIOD = 15,
    PA_P_USERNAME = 16,
    PA_P_METHOD = 17,
    PA_P_ENCRYPTION = 18,
    PA_P_DEBUG = 19,
    PA_P_SUPPLICANTMAC = 20,
    PA_P_TIMER = 21,
    PA_P_COUNTER = 23,
    PA_P_DEFAULT = 24,
    PA_P_MULTIMIB = 26,
    PA_P_PASSWORD = 27,
    PA_P_MULTISUPPLICANT = 28,
    PA_P_PIGGYBACK = 30,
    PA_P_PORTAUTH = 31,
    PA_P_SECUREVLAN = 32,
    PA_P_MIBRESET = 33,
    PA_P_TRAP = 34,
    PA_P_VLANASSIGNMENT = 35,
    PA_P_GUESTVLAN = 36,
    PA_P_IDTOGGLE = 37,
};
static_assert(PA_P_IDTOGGLE < PA_CMD_SLOTS);

inline constexpr uint32_t PA_SELECT_8021X = 0;
inline constexpr uint32_t PA_SELECT_MACBASED = 1;

// Common messages.
inline constexpr uint32_t PA_CMN_INTERNAL = 1;
inline constexpr uint32_t PA_CMN_SUCCESS = 3;
inline constexpr uint32_t PA_CMN_MISSING = 7;
inline constexpr uint32_t PA_CMN_DISABLED = 56;
inline constexpr uint32_t PA_CMN_ENABLED = 57;
inline constexpr uint32_t PA_CMN_NONE_CONFIGURED = 58;
inline constexpr uint32_t PA_CMN_REQUIRED = 59;
inline constexpr uint32_t PA_CMN_NOT_FOUND = 61;
inline constexpr uint32_t PA_CMN_BAD_RANGE = 70;
inline constexpr uint32_t PA_CMN_ALREADY_DISABLED = 85;

// The module's own.
inline constexpr uint32_t PA_MSG_COMBINATION = 256;
inline constexpr uint32_t PA_MSG_SUPP_CONFIGS = 257;
inline constexpr uint32_t PA_MSG_MULTI_ONLY = 258;
inline constexpr uint32_t PA_MSG_AUTHENTICATED = 259;
inline constexpr uint32_t PA_MSG_SUPPLICANT_MODE = 260;
inline constexpr uint32_t PA_MSG_MULTIPLE_VLAN = 261;
inline constexpr uint32_t PA_MSG_STP_PORT = 262;
inline constexpr uint32_t PA_MSG_PASSWORD_SHORT = 263;
inline constexpr uint32_t PA_MSG_PORT_DOWN = 264;
inline constexpr uint32_t PA_MSG_NOT_AUTHENTICATED = 265;
inline constexpr uint32_t PA_MSG_LEARNING = 266;
inline constexpr uint32_t PA_MSG_PIGGYBACK_MULTI = 267;
inline constexpr uint32_t PA_MSG_OTP_CREDENTIALS = 268;
inline constexpr uint32_t PA_MSG_ENCRYPTION_OTP = 269;
inline constexpr uint32_t PA_MSG_CLEAR_TOGETHER = 270;
inline constexpr uint32_t PA_MSG_BLANK_TOGETHER = 271;
inline constexpr uint32_t PA_MSG_NOT_SPECIFIED = 272;
inline constexpr uint32_t PA_MSG_TRUNK_MEMBER = 273;
inline constexpr uint32_t PA_MSG_NO_INSTANCES = 274;
inline constexpr uint32_t PA_MSG_EXISTS = 275;
inline constexpr uint32_t PA_MSG_BOTH_MULTI = 276;
inline constexpr uint32_t PA_MSG_MAC_SINGLE = 277;
inline constexpr uint32_t PA_MSG_SUPPLICANTS_MAX = 278;
inline constexpr uint32_t PA_MSG_NOT_MAC_BASED = 283;
inline constexpr uint32_t PA_MSG_ALREADY_ENABLED = 284;
inline constexpr uint32_t PA_MSG_ALREADY_DISABLED = 285;
inline constexpr uint32_t PA_MSG_NOT_ENABLED = 286;
inline constexpr uint32_t PA_MSG_MAC_BASED_PORT = 287;
inline constexpr uint32_t PA_MSG_GUEST_NONE = 288;
inline constexpr uint32_t PA_MSG_BOTH_VLAN = 289;
inline constexpr uint32_t PA_MSG_SINGLE_ONLY = 290;
inline constexpr uint32_t PA_MSG_VLAN_PORTS_ONLY = 291;
inline constexpr uint32_t PA_MSG_GUEST_INVALID = 293;
inline constexpr uint32_t PA_MSG_CONFIG_CHANGE = 310;
// The log severity of the commands' records.
inline constexpr uint32_t PA_CMD_LOG_SEVERITY = 3;

// The parser's side: the block of the line, the selector's store (the
// block cleared first), every record's store, and PORT's value parser.
paCmdParamsT *paCmdParams(cmdContextT *context);
int32_t paCmdParamsStart(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                         uint32_t size, uint32_t op);
int32_t paCmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                        uint32_t size, uint32_t op);
int32_t paCmdPortParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                       utlCmdItemT *item);

inline bool paCmdGiven(const paCmdParamsT *block, uint32_t id) { return block->slot[id].given != 0; }
inline uint32_t paCmdValue(const paCmdParamsT *block, uint32_t id) { return block->slot[id].value; }

// A module message (256 up) or a common one (below 256) under module 118.
void paCmdMsg(utlPrintHandleT handle, uint32_t severity, uint32_t number, ...);
inline void paCmdError(const cmdContextT *context, uint32_t number, const char *text = nullptr)
{
    paCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, number, text);
}
inline void paCmdSuccess(const cmdContextT *context)
{
    paCmdMsg(context->handle, UTL_MSG_SEVERITY_INFO, PA_CMN_SUCCESS);
}
// Info 286 after a successful command while 802.1X is disabled.
void paCmdDisabledNote(const cmdContextT *context);
// 1 when the line's selector is PORTAUTH=MACBASED: its MAC-based handler
// (pamacint.h) carries it out.
bool paCmdMacBased(const paCmdParamsT *block);
// Error 272 naming PORT when the command gave none.
bool paCmdPortRequired(const cmdContextT *context, const paCmdParamsT *block);

// The handlers (paCmdHandlerT).
uint32_t paCmdEnable(cmdContextT *context, paCmdParamsT *block);
uint32_t paCmdDisable(cmdContextT *context, paCmdParamsT *block);
uint32_t paCmdSetGlobalUser(cmdContextT *context, paCmdParamsT *block);
uint32_t paCmdSetIdToggle(cmdContextT *context, paCmdParamsT *block);
uint32_t paCmdEnableDebug(cmdContextT *context, paCmdParamsT *block);
uint32_t paCmdDisableDebug(cmdContextT *context, paCmdParamsT *block);
uint32_t paCmdActivatePort(cmdContextT *context, paCmdParamsT *block);
uint32_t paCmdResetPort(cmdContextT *context, paCmdParamsT *block);
uint32_t paCmdEnablePort(cmdContextT *context, paCmdParamsT *block);
uint32_t paCmdSetPort(cmdContextT *context, paCmdParamsT *block);
uint32_t paCmdSetPortSupplicant(cmdContextT *context, paCmdParamsT *block);
uint32_t paCmdDisablePort(cmdContextT *context, paCmdParamsT *block);
uint32_t paCmdPurgePort(cmdContextT *context, paCmdParamsT *block);

// Credential rules (a), (c), (d) and, under ENABLE, (b) and (e); false after the message.
bool paCmdCredentialsPairCheck(const cmdContextT *context, const paCmdParamsT *block, bool enable);
// The checks ENABLE and SET PORTAUTH PORT make of the role parameters
// before any port: MAC-based refused, TYPE given, no PIGGYBACK or TYPE=BOTH
// with MODE=MULTI, the credentials given in pairs. Each refusal prints its
// message.
bool paCmdRoleParamsCheck(cmdContextT *context, paCmdParamsT *block, bool enable);
// Rule (b) (length false) or (e) (length true) against a stored method.
bool paCmdCredentialsMethodCheck(const cmdContextT *context, const paCmdParamsT *block, uint32_t storedMethod,
                                 bool length);

// A port command's settings onto a port and the defaults of a role's settings
// (PA_ROLE_AUTHENTICATOR, PA_ROLE_SUPPLICANT or PA_ROLE_BOTH).
void paCmdPortParamsApply(paPortT *port, const paCmdParamsT *block);
void paCmdPortDefaultsSet(paPortT *port, uint32_t which);
// A command's settings onto an attached supplicant, with the port's CONTROL rule.
void paSuppParamsApplyAttached(paAttachedSuppT *attached, const paCmdParamsT *block);

bool paCmdIsSwitchPort(uint32_t ifIndex, absPortNumT *port);
// A named guest VLAN must take the switch port (the VLAN layer's reasons, then 293).
bool paCmdGuestVlanCheck(const cmdContextT *context, const paCmdParamsT *block, absPortNumT port);
// The port's supplicant logs off: userLogoff set for one supplicant PAE run.
void paCmdSupplicantLogoff(paPortT *port);
bool paCmdPortAuthenticated(const paPortT *port);
bool paCmdAttachedAuthenticated(const paAttachedSuppT *attached);
bool paCmdAnyAttachedAuthenticated(const paPortT *port);
bool paCmdPortHasSuppConfig(uint32_t ifIndex);
// Logs message 310 with the interface's name and the text.
void paCmdConfigLog(uint32_t ifIndex, const char *what);

// Each listed interface with its record (nullptr when it has none); false
// when the action stopped the walk.
template <typename actionT>
bool paCmdEachPort(const paCmdParamsT *block, actionT action)
{
    for (uint32_t i = 0; i < PA_CMD_IFINDEX_MAX && block->ifIndexes[i] != 0; ++i) {
        if (!action(block->ifIndexes[i], paPortGet(block->ifIndexes[i])))
            return false;
    }
    return true;
}

// Each attached supplicant of a port; the action may destroy the one it is given.
template <typename actionT>
void paCmdEachAttached(const paPortT *port, actionT action)
{
    paAttachedSuppT *next = paPortAttachedNext(port, nullptr);
    while (next != nullptr) {
        paAttachedSuppT *attached = next;
        next = paPortAttachedNext(port, attached);
        action(attached);
    }
}
// Removes and frees every configured supplicant MAC of the interface.
void paCmdSuppConfigsRemove(uint32_t ifIndex);
