// The telnet commands: their parameter record, SET TELNET, SHOW TELNET,
// ENABLE and DISABLE TELNET (SERVER, DEBUG), the display, the module's
// configuration lines, its GUI page, debug show and message texts.
#include <array>
#include <cstring>

#include "cmd.h"
#include "gui.h"
#include "guiobject.h"
#include "shell_cmd_debug.h"
#include "tcp.h"
#include "telint.h"
#include "utlcmdquote.h"
#include "utllayout.h"
#include "utlstr.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

using namespace utlCmdRow;

constexpr uint32_t MSG_TWICE_f = 0;
constexpr uint32_t MSG_SUCCESS_f = 3;
constexpr uint32_t MSG_MISSING_f = 7;
constexpr uint32_t MSG_PORT_IN_USE_f = 260;
constexpr uint32_t MSG_BELOW_CURRENT_f = 261;
constexpr uint32_t MSG_REV_CANNOT_START_f = 262;
constexpr uint32_t MSG_ALREADY_ENABLED_f = 110;
constexpr uint32_t MSG_ALREADY_DISABLED_f = 111;
constexpr char FEATURE_f[] = "Com Port Control";
constexpr const char *TEXTS_f[] = {
    "Attempting Telnet connection to %s, Please wait ...",
    "The TELNET termtype is set to : %s",
    "Outbound Telnet connections not permitted",
    "There are no free sessions available",
    "Parameter LISTENPORT, Port is already in use",
    "Cannot set MAXSESSIONS below the number of current sessions",
    "Reverse telnet cannot start: %s",
};

// Parameter slots.
enum : uint8_t {
    P_TERMTYPE = 0,
    P_INSERTNULL = 1,
    P_SERVER = 2,
    P_TELNET = 3,
    P_LISTENPORT = 4,
    P_RTELNET = 7,
    P_DEBUG = 8,
    P_MAXSESSIONS = 9,
    P_IDLETIMEOUT = 10,
    P_AUTHENTICATION = 11,
    P_COUNT = 12,
};

struct slotT {
    uint32_t value;
    uint32_t present;
    uint32_t given;
};
struct paramsT {
    std::array<slotT, P_COUNT> slots;
    char termType[TELNET_TERMTYPE_MAX + 1];
};
paramsT params_f{};

constexpr int32_t RULE_f = 42;
constexpr uint32_t DEBUG_ALL_f = TELNET_DEBUG_ERRORCODE | TELNET_DEBUG_CONFIG | TELNET_DEBUG_OPTIONS |
                                 TELNET_DEBUG_DATA | TELNET_DEBUG_TRACE;

struct debugNameT {
    const char *name;
    uint32_t bit;
};
constexpr debugNameT DEBUG_NAMES_f[] = {
    {"ERRORCODE", TELNET_DEBUG_ERRORCODE}, {"CONFIG", TELNET_DEBUG_CONFIG}, {"OPTIONS", TELNET_DEBUG_OPTIONS},
    {"DATA", TELNET_DEBUG_DATA},           {"TRACE", TELNET_DEBUG_TRACE},   {"PANIC", TELNET_DEBUG_PANIC},
};

void message_f(const cmdContextT *context, uint32_t severity, uint32_t number, const char *argument = nullptr)
{
    utlMsgPrint(static_cast<utlPrintHandleT>(context->handle),
                utlMsgCodeMake(severity, TELNET_MODULE_ID, number), argument);
}

int32_t begin_f(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = TELNET_MODULE_ID;
    params_f = paramsT{};
    params_f.slots[P_MAXSESSIONS].value = TELNET_SESSION_MAX;
    return 1;
}

int32_t item_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size,
               uint32_t)
{
    slotT &slot = params_f.slots[param->id];
    if (slot.present != 0) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, MSG_TWICE_f, param->keyword + 1);
        return 0;
    }
    if (param->id == P_TERMTYPE) {
        if (present != 0 && value != nullptr) {
            const uint32_t length = size < TELNET_TERMTYPE_MAX ? size : TELNET_TERMTYPE_MAX;
            std::memcpy(params_f.termType, value, length);
            params_f.termType[length] = '\0';
        }
        slot.given = 1;
    } else if (present != 0 && value != nullptr && size >= sizeof(uint32_t)) {
        std::memcpy(&slot.value, value, sizeof slot.value);
        slot.given = 1;
    }
    if (param->id == P_LISTENPORT && slot.given != 0 && slot.value != telnetConfig_g.listenPort &&
        TCP_FindListener(slot.value) != nullptr) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, MSG_PORT_IN_USE_f);
        return 0;
    }
    slot.present = 1;
    return 1;
}

bool given_f(uint8_t slot)
{
    return params_f.slots[slot].present != 0;
}

int32_t set_f(cmdContextT *context, const utlCmdRecordT *)
{
    if (!given_f(P_TERMTYPE) && !given_f(P_INSERTNULL) && !given_f(P_LISTENPORT) && !given_f(P_IDLETIMEOUT) &&
        !given_f(P_MAXSESSIONS)) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, MSG_MISSING_f);
        return 0;
    }
    // Every check comes before any change: a refused command changes nothing.
    if (given_f(P_MAXSESSIONS) && telnetSessionCount() > params_f.slots[P_MAXSESSIONS].value) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, MSG_BELOW_CURRENT_f);
        return 0;
    }
    if (given_f(P_TERMTYPE)) {
        const char *text = params_f.termType[0] != '\0' ? params_f.termType : "UNKNOWN";
        std::strncpy(telnetConfig_g.terminalType, text, TELNET_TERMTYPE_MAX);
        telnetConfig_g.terminalType[TELNET_TERMTYPE_MAX] = '\0';
    }
    if (given_f(P_INSERTNULL))
        telnetConfig_g.insertNull = params_f.slots[P_INSERTNULL].value != 0 ? 1 : 0;
    if (given_f(P_LISTENPORT)) {
        telnetListenClose(TELNET_LISTEN_HELD_CONFIG);
        telnetConfig_g.listenPort = params_f.slots[P_LISTENPORT].value;
        // A disabled server keeps its listens closed.
        if (telnetConfig_g.serverEnabled != 0)
            telnetListenOpen(TELNET_LISTEN_HELD_CONFIG);
    }
    if (given_f(P_IDLETIMEOUT))
        telnetIdleTimeoutSet(params_f.slots[P_IDLETIMEOUT].value);
    if (given_f(P_MAXSESSIONS))
        telnetConfig_g.maxSessions = params_f.slots[P_MAXSESSIONS].value;
    if (context->cmdFromScript == 0)
        telnetShow(context->handle);
    return 1;
}

int32_t show_f(cmdContextT *context, const utlCmdRecordT *)
{
    telnetShow(context->handle);
    return 1;
}

void debugSet_f(bool on, uint32_t bits, uint32_t tty)
{
    if (on)
        telnetConfig_g.debugFlags |= bits;
    else
        telnetConfig_g.debugFlags &= ~bits;
    telnetConfig_g.debugTty = tty;
}

int32_t enable_f(cmdContextT *context, const utlCmdRecordT *)
{
    if (!given_f(P_SERVER) && !given_f(P_DEBUG) && !given_f(P_RTELNET)) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, MSG_MISSING_f);
        return 0;
    }
    if (given_f(P_SERVER)) {
        telnetServerEnable();
        message_f(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS_f);
    }
    if (given_f(P_DEBUG)) {
        // The RTELNET keyword only names the module here.
        debugSet_f(true, params_f.slots[P_DEBUG].value, context->handle);
        message_f(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS_f);
    } else if (given_f(P_RTELNET)) {
        const uint32_t code = telnetRtelnetEnable(context->handle);
        if (code == TELNET_REV_RUNNING) {
            message_f(context, UTL_MSG_SEVERITY_INFO, MSG_ALREADY_ENABLED_f, FEATURE_f);
            return 0;
        }
        if (code != 0) {
            message_f(context, UTL_MSG_SEVERITY_ERROR, MSG_REV_CANNOT_START_f, telnetRevCodeText(code));
            return 0;
        }
        message_f(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS_f);
    }
    return 1;
}

int32_t disable_f(cmdContextT *context, const utlCmdRecordT *)
{
    if (!given_f(P_SERVER) && !given_f(P_DEBUG) && !given_f(P_RTELNET)) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, MSG_MISSING_f);
        return 0;
    }
    if (given_f(P_SERVER))
        telnetServerDisable();
    if (given_f(P_DEBUG)) {
        debugSet_f(false, params_f.slots[P_DEBUG].value, UTL_PRINT_HANDLE_CONSOLE);
    } else if (given_f(P_RTELNET) && telnetRtelnetDisable() == TELNET_REV_STOPPED) {
        message_f(context, UTL_MSG_SEVERITY_INFO, MSG_ALREADY_DISABLED_f, FEATURE_f);
        return 0;
    }
    message_f(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS_f);
    return 1;
}

int32_t setRtelnet_f(cmdContextT *context, const utlCmdRecordT *)
{
    if (!given_f(P_AUTHENTICATION)) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, MSG_MISSING_f);
        return 0;
    }
    telnetConfig_g.rtelnetAuthentication = params_f.slots[P_AUTHENTICATION].value != 0 ? 1 : 0;
    message_f(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS_f);
    return 1;
}

constexpr utlKeywordT ON_OFF_f[] = {
    {"\002ON", EXACT, 0, 1},  {"\001YES", EXACT, 0, 1}, {"\001TRUE", EXACT, 0, 1},
    {"\002OFF", EXACT, 0, 0}, {"\001NO", EXACT, 0, 0},  {"\001FALSE", EXACT, 0, 0},
    {nullptr, 0, 0, 0},
};
constexpr utlKeywordT DEBUG_VALUES_f[] = {
    {"\001ALL", EXACT, 0, DEBUG_ALL_f},
    {"\001ERRORCODE", EXACT, 0, TELNET_DEBUG_ERRORCODE},
    {"\001CONFIG", EXACT, 0, TELNET_DEBUG_CONFIG},
    {"\001OPTIONS", EXACT, 0, TELNET_DEBUG_OPTIONS},
    {"\001DATA", EXACT, 0, TELNET_DEBUG_DATA},
    {"\001TRACE", EXACT, 0, TELNET_DEBUG_TRACE},
    {"\001PANIC", EXACT, 0, TELNET_DEBUG_PANIC},
    {nullptr, 0, 0, 0},
};

constexpr utlCmdParamT TELNET_P{"\003TELNET", EXACT, 0, T_FLAG, P_TELNET, NO_VALUE, 0, 0, 0, nullptr,
                                nullptr};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

constexpr utlCmdParamT SET_PARAMS_f[] = {
    TELNET_P,
    {"\001TERMTYPE", EXACT, 0, T_STRING, P_TERMTYPE, UTL_CMD_PARAM_MAX, 0, 0, TELNET_TERMTYPE_MAX,
     "The terminal type reported to a telnet server", nullptr},
    {"\002INSERTNULL", EXACT, 0, T_KEYWORD, P_INSERTNULL, REQUIRED, ON_OFF_f, 0, 0,
     "Send a NUL after every CR on outgoing sessions", nullptr},
    {"\001LISTENPORT", EXACT, 0, T_DECIMAL, P_LISTENPORT, RANGE | REQUIRED, 0, 1, 65535,
     "The TCP port the telnet server listens on", nullptr},
    {"\001MAXSESSIONS", EXACT, 0, T_DECIMAL, P_MAXSESSIONS, RANGE | REQUIRED, 0, 0, TELNET_SESSION_MAX,
     "The most incoming telnet sessions", nullptr},
    {"\002IDLETIMEOUT", EXACT, 0, T_DECIMAL, P_IDLETIMEOUT, REQUIRED, 0, 0, 0,
     "Seconds an incoming session may stay idle, 0 for none", nullptr},
    END_P,
};
constexpr utlCmdParamT SHOW_PARAMS_f[] = {TELNET_P, END_P};
constexpr utlCmdParamT RTELNET_P{"\003RTELNET", EXACT, 0, T_FLAG, P_RTELNET, NO_VALUE, 0, 0, 0, nullptr,
                                 nullptr};
constexpr utlCmdParamT SET_RTELNET_PARAMS_f[] = {
    RTELNET_P,
    {"\001AUTHENTICATION", EXACT, 0, T_KEYWORD, P_AUTHENTICATION, REQUIRED, ON_OFF_f, 0, 0,
     "Whether a reverse-telnet user logs in before reaching the port", nullptr},
    END_P,
};
constexpr utlCmdParamT SWITCH_PARAMS_f[] = {
    TELNET_P,
    RTELNET_P,
    {"\001SERVER", EXACT, 0, T_FLAG, P_SERVER, NO_VALUE, 0, 0, 0, "The telnet server", nullptr},
    {"\001DEBUG", EXACT, 0, T_KEYWORD, P_DEBUG, REQUIRED, DEBUG_VALUES_f, 0, 0,
     "Telnet debugging options", nullptr},
    END_P,
};

}  // namespace

const utlCmdRecordT telnetSetRecord_g{"SET TELNET", SET_PARAMS_f, begin_f, item_f, set_f, nullptr};
const utlCmdRecordT telnetShowRecord_g{"SHOW TELNET", SHOW_PARAMS_f, begin_f, item_f, show_f, nullptr};
const utlCmdRecordT telnetEnableRecord_g{"ENABLE TELNET", SWITCH_PARAMS_f, begin_f, item_f, enable_f, nullptr};
const utlCmdRecordT telnetDisableRecord_g{"DISABLE TELNET", SWITCH_PARAMS_f, begin_f, item_f, disable_f, nullptr};
const utlCmdRecordT telnetSetRtelnetRecord_g{"SET RTELNET", SET_RTELNET_PARAMS_f, begin_f, item_f, setRtelnet_f,
                                             nullptr};

void telnetShow(uint32_t handle)
{
    const auto out = static_cast<utlPrintHandleT>(handle);
    const telnetConfigT &c = telnetConfig_g;
    utlPrint(out, "\r\nTELNET Module Configuration\r\n%r\r\n", '-', RULE_f);
    utlPrint(out, "Telnet Server %r %s\r\n", '.', 18, c.serverEnabled != 0 ? "Enabled" : "Disabled");
    utlPrint(out, "Telnet Server Listen Port %r %u\r\n", '.', 6, c.listenPort);
    utlPrint(out, "Telnet Terminal Type %r %s\r\n", '.', 11, c.terminalType);
    utlPrint(out, "Telnet Insert Null's %r %s\r\n", '.', 11, c.insertNull != 0 ? "On" : "Off");
    utlPrint(out, "Telnet Com Port Control %r %s\r\n", '.', 8, c.rtelnetEnabled != 0 ? "Enabled" : "Disabled");
    utlPrint(out, "Telnet Current Sessions %r %u\r\n", '.', 8, telnetSessionCount());
    utlPrint(out, "Telnet Session Limit %r %u\r\n", '.', 11, c.maxSessions);
    if (c.idleTimeout == 0)
        utlPrint(out, "Telnet Idle Timeout %r Off\r\n", '.', 12);
    else
        utlPrint(out, "Telnet Idle Timeout %r %u\r\n", '.', 12, c.idleTimeout);
    const telnetCountersT &refused = telnetCounters_g;
    utlPrint(out, "Telnet Refused Locked Out %r %u\r\n", '.', 6, refused.refusedLockedOut);
    utlPrint(out, "Telnet Refused Session Limit %r %u\r\n", '.', 3, refused.refusedFull);
    utlPrint(out, "Telnet Refused Per Address %r %u\r\n", '.', 5, refused.refusedPerPeer);
    utlPrint(out, "Telnet Refused Reserved Slot %r %u\r\n", '.', 3, refused.refusedReserved);
    utlPrint(out, "%r\r\n", '-', RULE_f);
}

void telnetConfigWrite(uint16_t handle, uint8_t)
{
    const auto out = static_cast<utlPrintHandleT>(handle);
    const telnetConfigT &c = telnetConfig_g;
    printConfigHeaderModule(out, TELNET_MODULE_ID);
    const bool term = utlStrCaseCmp(c.terminalType, "UNKNOWN") != 0;
    if (term || c.insertNull != 0) {
        utlPrint(out, "set telnet");
        if (term) {
            const char *quote = utlCmdQuote(c.terminalType);
            utlPrint(out, " term=%s%s%s", quote, c.terminalType, utlCmdQuoteClose(c.terminalType));
        }
        if (c.insertNull != 0)
            utlPrint(out, " insertnull=on");
        utlPrint(out, "\r\n");
    }
    if (c.serverEnabled == 0)
        utlPrint(out, "disable telnet server\r\n");
    if (c.listenPort != TELNET_PORT_DEFAULT)
        utlPrint(out, "set telnet listenport=%u\r\n", c.listenPort);
    if (c.maxSessions != TELNET_SESSION_MAX || c.idleTimeout != 0) {
        utlPrint(out, "set telnet");
        if (c.maxSessions != TELNET_SESSION_MAX)
            utlPrint(out, " maxsessions=%u", c.maxSessions);
        if (c.idleTimeout != 0)
            utlPrint(out, " idletimeout=%u", c.idleTimeout);
        utlPrint(out, "\r\n");
    }
    if (c.rtelnetEnabled != 0)
        utlPrint(out, "enable rtelnet\r\n");
    if (c.rtelnetAuthentication == 0)
        utlPrint(out, "set rtelnet authentication=off\r\n");
}

uint32_t telnetGuiPage(uint8_t page)
{
    if (page != 1)
        return 0;
    guiStartObject(TELNET_MODULE_ID, 1);
    guiAddField(1, 4, 6, &telnetConfig_g.serverEnabled, 0);
    guiEndObject();
    return 1;
}

uint32_t telnetDebugShow(uint32_t)
{
    if (telnetConfig_g.debugFlags == 0)
        return 0;
    shellDebugShowStart("Selected Debug Options for Module", "Enabled");
    for (const debugNameT &entry : DEBUG_NAMES_f)
        shellDebugShowItem(entry.name, "ON", (telnetConfig_g.debugFlags & entry.bit) != 0 ? 1 : 0);
    return 1;
}

void telnetMessagesInstall()
{
    utlMsgModuleTableSet(TELNET_MODULE_ID, utlMsgTableT(TEXTS_f, std::size(TEXTS_f)));
}
