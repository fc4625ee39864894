// SHOW DEBUG [FULL | ACTIVE[=module]] and DISABLE DEBUG ACTIVE[=module]: the
// active debug of one module or of all, through the debug registry, and
// the support display.
#include <cstring>

#include "cmd.h"
#include "log.h"
#include "shell_cmd_debug.h"
#include "shell_cmd_debug_int.h"
#include "sys.h"
#include "tty.h"
#include "utlmsg.h"
#include "utlparam.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint8_t TYPE_KEYWORD = 9;
constexpr uint8_t TYPE_UNUSED = 20;

// Common messages, and the module a parameter given twice is reported under.
constexpr uint32_t MSG_SUCCESS = 3;
constexpr uint32_t MSG_TOO_MANY = 8;
constexpr uint32_t MSG_REQUIRED = 59;
constexpr uint32_t TWICE_MODULE = 39;

// The log of DISABLE DEBUG.
constexpr char LOG_SOURCE[] = "shell_cmd_debug";
constexpr uint32_t LOG_TYPE_DEBUG = 80;
constexpr uint32_t LOG_SUBTYPE_ALL = 1;
constexpr uint32_t LOG_SUBTYPE_MODULE = 2;
constexpr uint32_t LOG_SEVERITY = 3;

// The modules ACTIVE= names, by keyword (the first match wins).
const utlKeywordT activeModules_f[] = {
    {"\002NONE", EXACT, 0, 0}, {"\002NC", EXACT, 0, 1}, {"\003NODECODE", EXACT, 0, 1},
    {"\002FR", EXACT, 0, 2}, {"\002FRAMERELAY", EXACT, 0, 2}, {"\003PPP", EXACT, 0, 3},
    {"\003APPLE", EXACT, 0, 4}, {"\002IPG", EXACT, 0, 5}, {"\003IPX", EXACT, 0, 6},
    {"\003SYN", EXACT, 0, 7}, {"\003DNT", EXACT, 0, 8}, {"\003DECNET", EXACT, 0, 8},
    {"\004DEV1", EXACT, 0, 9}, {"\004DEV2", EXACT, 0, 10}, {"\004DEV3", EXACT, 0, 11},
    {"\004DEV4", EXACT, 0, 12}, {"\004X25C", EXACT, 0, 13}, {"\004Q931", EXACT, 0, 14},
    {"\003LLE", EXACT, 0, 15}, {"\003DLL", EXACT, 0, 16}, {"\004LAPB", EXACT, 0, 17},
    {"\004TEST", EXACT, 0, 18}, {"\004LAPD", EXACT, 0, 19}, {"\003STT", EXACT, 0, 20},
    {"\003STRM", EXACT, 0, 21}, {"\003STREAM", EXACT, 0, 21}, {"\003TCP", EXACT, 0, 22},
    {"\003ETH", EXACT, 0, 23}, {"\003PERM", EXACT, 0, 24}, {"\002TS", EXACT, 0, 25},
    {"\002TSERVER", EXACT, 0, 25}, {"\003LPD", EXACT, 0, 26}, {"\003BRG", EXACT, 0, 27},
    {"\003COMP", EXACT, 0, 28}, {"\002TR", EXACT, 0, 29}, {"\004X25T", EXACT, 0, 30},
    {"\002FLASH", EXACT, 0, 31}, {"\003SCR", EXACT, 0, 54}, {"\003TLNT", EXACT, 0, 33},
    {"\003TELNET", EXACT, 0, 33}, {"\003SYS", EXACT, 0, 34}, {"\003SYSTEM", EXACT, 0, 34},
    {"\002CH", EXACT, 0, 35}, {"\003TTY", EXACT, 0, 36}, {"\003ICC", EXACT, 0, 37},
    {"\006ISDNCC", EXACT, 0, 37}, {"\002MIOX", EXACT, 0, 38}, {"\004BOOTP", EXACT, 0, 39},
    {"\003NTP", EXACT, 0, 40}, {"\003BRI", EXACT, 0, 41}, {"\003PRI", EXACT, 0, 42},
    {"\003ASYN", EXACT, 0, 43}, {"\003ENC", EXACT, 0, 44}, {"\003ENCRYPT", EXACT, 0, 44},
    {"\004USER", EXACT, 0, 45}, {"\003ACC", EXACT, 0, 46}, {"\004ASYN", EXACT, 0, 47},
    {"\004LOAD", EXACT, 0, 48}, {"\004INST", EXACT, 0, 49}, {"\004INSTALL", EXACT, 0, 49},
    {"\004OSPF", EXACT, 0, 50}, {"\003RAD", EXACT, 0, 51}, {"\003RADIUS", EXACT, 0, 51},
    {"\003GRE", EXACT, 0, 52}, {"\003TRG", EXACT, 0, 53}, {"\003TRIGGER", EXACT, 0, 53},
    {"\003TRG", EXACT, 0, 53}, {"\003LOG", EXACT, 0, 57}, {"\004PING", EXACT, 0, 58},
    {"\002SNMP", EXACT, 0, 59}, {"\003SCC", EXACT, 0, 60}, {"\003PBX", EXACT, 0, 61},
    {"\002SA", EXACT, 0, 62}, {"\003SYNCC", EXACT, 0, 63}, {"\003NAT", EXACT, 0, 64},
    {"\003CTI", EXACT, 0, 65}, {"\004IPV6", EXACT, 0, 66}, {"\004L2TP", EXACT, 0, 67},
    {"\003ATM", EXACT, 0, 68}, {"\005HOSTMIB", EXACT, 0, 69}, {"\004DHCP", EXACT, 0, 70},
    {"\003INTERFACE", EXACT, 0, 71}, {"\003DMP", EXACT, 0, 72}, {"\003ENCO", EXACT, 0, 73},
    {"\004STAR", EXACT, 0, 74}, {"\003SSH", EXACT, 0, 75}, {"\004RSVP", EXACT, 0, 76},
    {"\004FIREWALL", EXACT, 0, 77}, {"\004MAIL", EXACT, 0, 78}, {"\004TPAD", EXACT, 0, 79},
    {"\003ENZ", EXACT, 0, 80}, {"\003IPSEC", EXACT, 0, 81}, {"\003ISAKMP", EXACT, 0, 82},
    {"\004FINGER", EXACT, 0, 83}, {"\004HTTP", EXACT, 0, 84}, {"\002RCAPI", EXACT, 0, 85},
    {"\002RMON", EXACT, 0, 86}, {"\003SWITCH", EXACT, 0, 87}, {"\004VRRP", EXACT, 0, 88},
    {"\004VLAN", EXACT, 0, 89}, {"\003PCI", EXACT, 0, 90}, {"\004GARP", EXACT, 0, 91},
    {"\003STP", EXACT, 0, 92}, {"\003GUI", EXACT, 0, 93}, {"\004CLNS", EXACT, 0, 94},
    {"\003PKI", EXACT, 0, 95}, {"\004LDAP", EXACT, 0, 96}, {"\003PIM", EXACT, 0, 97},
    {"\003DVMRP", EXACT, 0, 98}, {"\003QOS", EXACT, 0, 99}, {"\005CLASSIFIER", EXACT, 0, 100},
    {"\004SYSR", EXACT, 0, 101}, {"\003SWK", EXACT, 0, 102}, {"\003BGP", EXACT, 0, 103},
    {"\002CFLASH", EXACT, 0, 106}, {"\003ALARM", EXACT, 0, 107},
    {"\005LOADBALANCER", EXACT, 0, 104}, {"\002LB", EXACT, 0, 104}, {"\004PIM6", EXACT, 0, 105},
    {"\003SSL", EXACT, 0, 108}, {"\003DS3", EXACT, 0, 109}, {"\004VOIP", EXACT, 0, 110},
    {"\004TACPLUS", EXACT, 0, 111}, {"\004SKEY", EXACT, 0, 112}, {"\004UPNP", EXACT, 0, 113},
    {"\003SW56", EXACT, 0, 114}, {"\003SWCX", EXACT, 0, 115}, {"\003SWMX", EXACT, 0, 116},
    {"\005DHCP6", EXACT, 0, 117}, {"\005PORTAUTH", EXACT, 0, 118}, {"\003M8272", EXACT, 0, 119},
    {"\003STACK", EXACT, 0, 120}, {"\004ADSL", EXACT, 0, 121}, {"\004LACP", EXACT, 0, 122},
    {"\004SQOS", EXACT, 0, 123}, {"\003MSTP", EXACT, 0, 124}, {"\003SWNP", EXACT, 0, 127},
    {"\003EZDRV", EXACT, 0, 128}, {"\003I2C", EXACT, 0, 134}, {"\003POE", EXACT, 0, 129},
    {"\003SLM", EXACT, 0, 133}, {"\003SHDSL", EXACT, 0, 135}, {"\004LLDP", EXACT, 0, 132},
    {"\003ALL", EXACT, 0, 65535}, {"\005WANLB", EXACT, 0, 130}, {"\003M85XX", EXACT, 0, 131},
    {"\005DHCPSNOOPING", EXACT, 0, 137}, {"\004PVSTPM", EXACT, 0, 140}, {"\004ZOLT", EXACT, 0, 136},
    {nullptr, 0, 0, 0},
};

enum : uint8_t { ID_DEBUG, ID_FULL, ID_ACTIVE, ID_COUNT };

const utlCmdParamT showParams_f[] = {
    {"\003DEBUG", EXACT, 0, TYPE_UNUSED, ID_DEBUG, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0, nullptr,
     nullptr},
    {"\003FULL", EXACT, 0, TYPE_UNUSED, ID_FULL, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "Add the interface, IP, switch and file system displays", nullptr},
    {"\004ACTIVE", EXACT, 0, TYPE_KEYWORD, ID_ACTIVE, 0, activeModules_f, 0, 0,
     "The debug active in every module, or in the module named", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

const utlCmdParamT disableParams_f[] = {
    {"\003DEBUG", EXACT, 0, TYPE_UNUSED, ID_DEBUG, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0, nullptr,
     nullptr},
    {"\004ACTIVE", EXACT, 0, TYPE_KEYWORD, ID_ACTIVE, 0, activeModules_f, 0, 0,
     "The debug active in every module, or in the module named", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

// The commands' parameter block: what was seen and the module selector.
struct debugStateT {
    uint8_t seen[ID_COUNT];
    uint32_t module;
};

debugStateT state_f;

debugStateT *stateGet_f(cmdContextT *context)
{
    return cmdValuesOf(context, &state_f);
}

int32_t begin_f(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = SYS_MODULE_ID;
    debugStateT *state = stateGet_f(context);
    std::memset(state, 0, sizeof(debugStateT));
    state->module = SHELL_DEBUG_ALL_MODULES;
    return 1;
}

int32_t store_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                uint32_t size, uint32_t)
{
    debugStateT *state = stateGet_f(context);
    if (param->id >= ID_COUNT)
        return 0;
    cmdContextT twice = *context;
    twice.module = TWICE_MODULE;
    if (!utlCmdParamOnce(&twice, param, &state->seen[param->id]))
        return 0;
    // ACTIVE alone arrives without a value: every module.
    if (param->id == ID_ACTIVE && present != 0 && value != nullptr && size == sizeof(uint32_t))
        std::memcpy(&state->module, value, sizeof(uint32_t));
    return 1;
}

void sysMsg_f(uint32_t handle, uint32_t severity, uint32_t number, const char *first,
              const char *second)
{
    utlMsgPrint(handle, utlMsgCodeMake(severity, SYS_MODULE_ID, number), first, second);
}

// System 346 when the registry cannot do it for the selected module.
bool moduleUsable_f(const cmdContextT *context, uint32_t module, const char *action)
{
    if (shellDebugModuleHasShow(module))
        return true;
    sysMsg_f(context->handle, UTL_MSG_SEVERITY_INFO, SHELL_DEBUG_MSG_NOT_USABLE,
             shellDebugModuleName(module), action);
    return false;
}

int32_t showExecute_f(cmdContextT *context, const utlCmdRecordT *)
{
    const debugStateT *state = stateGet_f(context);
    const bool full = state->seen[ID_FULL] != 0;
    const bool active = state->seen[ID_ACTIVE] != 0;
    if (full && active) {
        sysMsg_f(context->handle, UTL_MSG_SEVERITY_ERROR, MSG_TOO_MANY, nullptr, nullptr);
        return 0;
    }
    // An earlier quit of a long display must not cut this one short.
    ttyOutputAbortedClear(context->handle);
    if (!active) {
        shellDebugSupportShow(context, full);
        return 1;
    }
    if (!moduleUsable_f(context, state->module, "displayed"))
        return 0;
    shellDebugShow(context->handle, state->module);
    shellDebugYield();
    return 1;
}

int32_t disableExecute_f(cmdContextT *context, const utlCmdRecordT *)
{
    const debugStateT *state = stateGet_f(context);
    // ACTIVE must be typed: a bare DISABLE DEBUG does not switch off every module.
    if (state->seen[ID_ACTIVE] == 0) {
        sysMsg_f(context->handle, UTL_MSG_SEVERITY_ERROR, MSG_REQUIRED, "ACTIVE", nullptr);
        return 0;
    }
    const uint32_t module = state->module;
    if (!moduleUsable_f(context, module, "disabled"))
        return 0;
    shellDebugDisable(context->handle, module);
    if (module == SHELL_DEBUG_ALL_MODULES) {
        logMessageGenerate(LOG_SOURCE, __LINE__, SYS_MODULE_ID, LOG_TYPE_DEBUG, LOG_SUBTYPE_ALL,
                           LOG_SEVERITY, "", context->handle, 0,
                           "All enabled debug has been disabled.");
    } else {
        logMessageGenerate(LOG_SOURCE, __LINE__, SYS_MODULE_ID, LOG_TYPE_DEBUG, LOG_SUBTYPE_MODULE,
                           LOG_SEVERITY, "", context->handle, 0,
                           "All enabled %s debug has been disabled.", shellDebugModuleName(module));
    }
    sysMsg_f(context->handle, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS, nullptr, nullptr);
    return 1;
}

}  // namespace

const utlCmdRecordT shellDebugShowRecord_g{"SHOW DEBUG", showParams_f, begin_f, store_f,
                                           showExecute_f, nullptr};
const utlCmdRecordT shellDebugDisableRecord_g{"DISABLE DEBUG", disableParams_f, begin_f, store_f,
                                              disableExecute_f, nullptr};
