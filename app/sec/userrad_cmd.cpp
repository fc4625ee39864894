// The RADIUS commands: ADD, DELETE, SET, SHOW, ENABLE, DISABLE and ACTIVATE
// RADIUS, their one parameter block and its two callbacks, and the records
// the verb table selects. Every refusal is a message and changes nothing.
#include <cstring>

#include "cmd.h"
#include "ip.h"
#include "mono.h"
#include "userradint.h"
#include "utlmsg.h"
#include "utlparam.h"

namespace {

using namespace utlCmdRow;

constexpr uint32_t COMMON_MSG_INTERNAL = 1;
constexpr uint32_t COMMON_MSG_SUCCESS = 3;
constexpr uint32_t COMMON_MSG_MISSING = 7;
constexpr uint32_t COMMON_MSG_BAD_ADDRESS = 25;
constexpr uint32_t COMMON_MSG_REQUIRED = 59;
constexpr uint32_t PRINTABLE = 0x80;
constexpr uint32_t HEX_DIGITS = 0x10;
constexpr uint32_t TEXT = UTL_CMD_PARAM_CHAR_CLASSES;
constexpr uint32_t PORT_MAX = 65535;
constexpr uint32_t LOCAL_MAX = 15;
constexpr uint32_t RETRANSMIT_MAX = 5;
constexpr uint32_t TIMEOUT_MAX = 15;
constexpr uint32_t DEADTIME_MAX = 1440;
// The options that show packets need the security officer in secure mode.
constexpr uint32_t DEBUG_OFFICER_OPTIONS = RADIUS_DEBUG_PKT | RADIUS_DEBUG_DECODE | RADIUS_DEBUG_ERROR;
// An RXPKT value fits in a command line.
constexpr uint32_t RXPKT_TEXT_MAX = CMD_LINE_LENGTH_LIMIT;

enum : uint8_t {
    SLOT_SERVER,
    SLOT_SECRET,
    SLOT_PORT,
    SLOT_ACCPORT,
    SLOT_LOCAL,
    SLOT_RETRANSMIT,
    SLOT_TIMEOUT,
    SLOT_DEADTIME,
    SLOT_DEBUG,
    SLOT_RXPKT,
    SLOT_COUNT,
    ID_RADIUS = SLOT_COUNT,
};

struct slotT {
    uint32_t value;
    uint32_t present;
    uint32_t valueGiven;
};
struct paramBlockT {
    slotT slots[SLOT_COUNT];
    char secret[RADIUS_TEXT_MAX + 1];
    uint32_t rxpktLength;
    char rxpkt[RXPKT_TEXT_MAX + 1];
};
static_assert(sizeof(paramBlockT) <= MONO_APP_BUFFER_USER_SIZE, "the block lives in the command's work buffer");

paramBlockT own_f{};

paramBlockT *block_f(cmdContextT *context)
{
    return cmdValuesOf(context, &own_f);
}

const slotT &slot_f(cmdContextT *context, uint32_t id)
{
    return block_f(context)->slots[id];
}

void success_f(const cmdContextT *context)
{
    radiusCmdCommonMsg(context, UTL_MSG_SEVERITY_INFO, COMMON_MSG_SUCCESS);
}

int32_t paramInit_f(cmdContextT *context, const utlCmdRecordT *)
{
    *block_f(context) = paramBlockT{};
    context->module = RADIUS_MODULE_ID;
    return 1;
}

// The text parameters are checked as they are stored: a SECRET of more
// than 63 characters (256) or one the configuration could not write back
// between double quotes; RXPKT kept as typed for the execute routine.
int32_t paramStore_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                     uint32_t size, uint32_t)
{
    if (param->id == ID_RADIUS)
        return 1;
    if (param->id >= SLOT_COUNT)
        return 0;
    paramBlockT *block = block_f(context);
    slotT &slot = block->slots[param->id];
    if (!utlCmdParamOnce(context, param, &slot.present))
        return 0;
    if (present == 0 || value == nullptr)
        return 1;
    if (param->id == SLOT_SECRET) {
        if (size > RADIUS_TEXT_MAX) {
            radiusCmdMsg(context, RADIUS_MSG_SECRET_TOO_LONG);
            return 0;
        }
        if (!utlCmdParamQuotable(context, value, size))
            return 0;
        std::memcpy(block->secret, value, size);
        block->secret[size] = '\0';
    } else if (param->id == SLOT_RXPKT) {
        if (size > RXPKT_TEXT_MAX)  // the descriptor's maximum
            return 0;
        std::memcpy(block->rxpkt, value, size);
        block->rxpkt[size] = '\0';
        block->rxpktLength = size;
    } else if (size >= sizeof(uint32_t)) {
        std::memcpy(&slot.value, value, sizeof slot.value);
        // No request could go to the unspecified address.
        if (param->id == SLOT_SERVER && slot.value == 0) {
            utlCmdParamError(context, COMMON_MSG_BAD_ADDRESS, utlCmdParamName(param), "0.0.0.0", 7u, 15u);
            return 0;
        }
    }
    slot.valueGiven = 1;
    return 1;
}

uint32_t valueOr_f(cmdContextT *context, uint32_t id, uint32_t initial)
{
    const slotT &slot = slot_f(context, id);
    return slot.valueGiven != 0 ? slot.value : initial;
}

int32_t addExecute_f(cmdContextT *context, const utlCmdRecordT *)
{
    paramBlockT *block = block_f(context);
    if (slot_f(context, SLOT_SERVER).valueGiven == 0) {
        radiusCmdMsg(context, RADIUS_MSG_SERVER_REQUIRED);
        return 0;
    }
    if (slot_f(context, SLOT_SECRET).valueGiven == 0 || block->secret[0] == '\0') {
        radiusCmdMsg(context, RADIUS_MSG_SECRET_REQUIRED);
        return 0;
    }
    const uint32_t address = slot_f(context, SLOT_SERVER).value;
    if (radiusServerFind(address) != nullptr) {
        radiusCmdMsg(context, RADIUS_MSG_SERVER_LISTED);
        return 0;
    }
    uint16_t local = RADIUS_LOCAL_INTERFACE_NONE;
    if (slot_f(context, SLOT_LOCAL).valueGiven != 0) {
        const uint32_t number = slot_f(context, SLOT_LOCAL).value;
        if (ipLocalIntExists(number) == 0) {
            radiusCmdMsg(context, RADIUS_MSG_NO_LOCAL_INTERFACE, number);
            return 0;
        }
        local = static_cast<uint16_t>(number);
    }
    const auto authPort = static_cast<uint16_t>(valueOr_f(context, SLOT_PORT, RADIUS_AUTH_PORT_DEFAULT));
    const auto acctPort = static_cast<uint16_t>(valueOr_f(context, SLOT_ACCPORT, RADIUS_ACCT_PORT_DEFAULT));
    if (radiusServerAdd(address, block->secret, authPort, acctPort, local) == nullptr) {
        radiusCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, COMMON_MSG_INTERNAL);
        return 0;
    }
    success_f(context);
    return 1;
}

int32_t deleteExecute_f(cmdContextT *context, const utlCmdRecordT *)
{
    if (slot_f(context, SLOT_SERVER).valueGiven == 0) {
        radiusCmdMsg(context, RADIUS_MSG_SERVER_REQUIRED);
        return 0;
    }
    radiusServerT *server = radiusServerFind(slot_f(context, SLOT_SERVER).value);
    if (server == nullptr) {
        radiusCmdMsg(context, RADIUS_MSG_SERVER_UNKNOWN);
        return 0;
    }
    // Its outstanding requests would be left without a server.
    if (radiusServerBusy(server) != 0) {
        radiusCmdMsg(context, RADIUS_MSG_SERVER_BUSY);
        return 0;
    }
    radiusServerFree(server);
    success_f(context);
    return 1;
}

int32_t setExecute_f(cmdContextT *context, const utlCmdRecordT *)
{
    const bool any = slot_f(context, SLOT_RETRANSMIT).valueGiven != 0 ||
                     slot_f(context, SLOT_TIMEOUT).valueGiven != 0 || slot_f(context, SLOT_DEADTIME).valueGiven != 0;
    if (!any) {
        radiusCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, COMMON_MSG_MISSING);
        return 0;
    }
    const radiusSettingsT &now = radiusSettings_g;
    uint32_t deadTime = now.deadTime;
    uint32_t deadTimeEnabled = now.deadTimeEnabled;
    if (slot_f(context, SLOT_DEADTIME).valueGiven != 0) {
        // 0 switches dead time off; the count the queues keep is then 1.
        const uint32_t minutes = slot_f(context, SLOT_DEADTIME).value;
        deadTime = minutes != 0 ? minutes : 1;
        deadTimeEnabled = minutes != 0 ? 1 : 0;
    }
    radiusSettingsApply(valueOr_f(context, SLOT_RETRANSMIT, now.retransmitCount),
                        valueOr_f(context, SLOT_TIMEOUT, now.timeout), deadTime, deadTimeEnabled);
    success_f(context);
    return 1;
}

int32_t showExecute_f(cmdContextT *context, const utlCmdRecordT *)
{
    if (slot_f(context, SLOT_DEBUG).present != 0)
        radiusDebugOptionsShow(context->handle);
    else
        radiusShow(context);
    return 1;
}

int32_t enableExecute_f(cmdContextT *context, const utlCmdRecordT *)
{
    if (slot_f(context, SLOT_DEBUG).valueGiven == 0) {
        radiusCmdMsg(context, RADIUS_MSG_DEBUG_REQUIRED);
        return 0;
    }
    const uint32_t flags = slot_f(context, SLOT_DEBUG).value & RADIUS_DEBUG_ALL;
    if ((flags & DEBUG_OFFICER_OPTIONS) != 0 && userSecurityOfficerCheck(context) == 0)
        return 0;
    radiusDebugEnable(flags, context->handle);
    success_f(context);
    return 1;
}

int32_t disableExecute_f(cmdContextT *context, const utlCmdRecordT *)
{
    if (slot_f(context, SLOT_DEBUG).valueGiven == 0) {
        radiusCmdMsg(context, RADIUS_MSG_DEBUG_REQUIRED);
        return 0;
    }
    radiusDebugDisable(slot_f(context, SLOT_DEBUG).value);
    success_f(context);
    return 1;
}

uint8_t hexDigit_f(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<uint8_t>(c - 'a' + 10);
    return static_cast<uint8_t>(c - 'A' + 10);
}

int32_t activateExecute_f(cmdContextT *context, const utlCmdRecordT *)
{
    const paramBlockT *block = block_f(context);
    if (block->slots[SLOT_RXPKT].valueGiven == 0) {
        radiusCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, COMMON_MSG_REQUIRED, "RXPKT");
        return 0;
    }
    if (block->rxpktLength % 2 != 0) {
        radiusCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, COMMON_MSG_REQUIRED, "RXPKT of an even length");
        return 0;
    }
    // The parser let only hexadecimal digits through.
    uint8_t packet[RXPKT_TEXT_MAX / 2];
    const uint32_t length = block->rxpktLength / 2;
    for (uint32_t i = 0; i < length; ++i)
        packet[i] = static_cast<uint8_t>(hexDigit_f(block->rxpkt[2 * i]) << 4 | hexDigit_f(block->rxpkt[2 * i + 1]));
    radiusTestReceive(packet, length);
    success_f(context);
    return 1;
}

constexpr utlKeywordT DEBUG_OPTIONS_f[] = {
    {"\003ALL", EXACT, 0, RADIUS_DEBUG_ALL},
    {"\003PKT", EXACT, 0, RADIUS_DEBUG_PKT},
    {"\003DECODE", EXACT, 0, RADIUS_DEBUG_DECODE},
    {"\003ERROR", EXACT, 0, RADIUS_DEBUG_ERROR},
    {"\002AM", EXACT, 0, RADIUS_DEBUG_AM},
    {nullptr, 0, 0, 0},
};

constexpr utlCmdParamT param_f(const char *keyword, uint8_t type, uint8_t id, uint32_t flags, utlCmdParamArgT arg,
                               uint32_t min, uint32_t max, const char *help)
{
    return {keyword, EXACT, 0, type, id, flags, arg, min, max, help, nullptr};
}
constexpr utlCmdParamT number_f(const char *keyword, uint8_t id, uint32_t min, uint32_t max, const char *help)
{
    return param_f(keyword, T_DECIMAL, id, REQUIRED | RANGE, {}, min, max, help);
}

constexpr const char *RADIUS_KW_f = "\003RADIUS";
constexpr utlCmdParamT RADIUS_P = param_f(RADIUS_KW_f, T_FLAG, ID_RADIUS, NO_VALUE, {}, 0, 0, "RADIUS");
constexpr utlCmdParamT SERVER_P =
    param_f("\003SERVER", T_ADDRESS, SLOT_SERVER, REQUIRED, {}, 0, 0, "The IP address of a RADIUS server");
// In full: the command log and the history mask the values of parameters
// whose name contains SECRET.
constexpr utlCmdParamT SECRET_P = param_f("\006SECRET", T_STRING, SLOT_SECRET, REQUIRED | TEXT, PRINTABLE, 0, 0,
                                          "The secret shared with the server, 1 to 63 characters");
constexpr utlCmdParamT PORT_P = number_f("\001PORT", SLOT_PORT, 0, PORT_MAX, "The server's authentication port");
constexpr utlCmdParamT ACCPORT_P = number_f("\001ACCPORT", SLOT_ACCPORT, 0, PORT_MAX, "The server's accounting port");
constexpr utlCmdParamT LOCAL_P =
    number_f("\001LOCAL", SLOT_LOCAL, 1, LOCAL_MAX, "The local interface whose address the requests carry");
constexpr utlCmdParamT RETRANSMIT_P =
    number_f("\001RETRANSMITCOUNT", SLOT_RETRANSMIT, 1, RETRANSMIT_MAX, "Transmissions of a request to one server");
constexpr utlCmdParamT TIMEOUT_P =
    number_f("\001TIMEOUT", SLOT_TIMEOUT, 1, TIMEOUT_MAX, "Seconds to wait for an answer");
constexpr utlCmdParamT DEADTIME_P =
    number_f("\001DEADTIME", SLOT_DEADTIME, 0, DEADTIME_MAX, "Minutes a server that did not answer is skipped");
constexpr utlCmdParamT DEBUG_LIST_P = param_f("\003DEBUG", T_KEYWORD_LIST, SLOT_DEBUG, REQUIRED, DEBUG_OPTIONS_f,
                                              0, 0, "The debug options: ALL, PKT, DECODE, ERROR or AM");
constexpr utlCmdParamT DEBUG_FLAG_P =
    param_f("\003DEBUG", T_FLAG, SLOT_DEBUG, NO_VALUE, {}, 0, 0, "The RADIUS debug options");
constexpr utlCmdParamT RXPKT_P = param_f("\001RXPKT", T_STRING, SLOT_RXPKT, REQUIRED | TEXT | UTL_CMD_PARAM_MAX,
                                         HEX_DIGITS, 0, RXPKT_TEXT_MAX,
                                         "A RADIUS packet in hexadecimal, two digits per byte");
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

constexpr utlCmdParamT ADD_PARAMS_f[] = {RADIUS_P, SERVER_P, SECRET_P, PORT_P, ACCPORT_P, LOCAL_P, END_P};
constexpr utlCmdParamT DELETE_PARAMS_f[] = {RADIUS_P, SERVER_P, END_P};
constexpr utlCmdParamT SET_PARAMS_f[] = {RADIUS_P, RETRANSMIT_P, TIMEOUT_P, DEADTIME_P, END_P};
constexpr utlCmdParamT SHOW_PARAMS_f[] = {RADIUS_P, DEBUG_FLAG_P, END_P};
constexpr utlCmdParamT DEBUG_PARAMS_f[] = {RADIUS_P, DEBUG_LIST_P, END_P};
constexpr utlCmdParamT ACTIVATE_PARAMS_f[] = {RADIUS_P, RXPKT_P, END_P};

constexpr utlCmdRecordT record_f(const char *name, const utlCmdParamT *params, utlCmdExecuteT execute)
{
    return {name, params, paramInit_f, paramStore_f, execute, nullptr};
}

}  // namespace

const utlCmdRecordT radiusActivateRecord_g = record_f("ACTIVATE RADIUS", ACTIVATE_PARAMS_f, activateExecute_f);
const utlCmdRecordT radiusAddRecord_g = record_f("ADD RADIUS", ADD_PARAMS_f, addExecute_f);
const utlCmdRecordT radiusDeleteRecord_g = record_f("DELETE RADIUS", DELETE_PARAMS_f, deleteExecute_f);
const utlCmdRecordT radiusDisableRecord_g = record_f("DISABLE RADIUS", DEBUG_PARAMS_f, disableExecute_f);
const utlCmdRecordT radiusEnableRecord_g = record_f("ENABLE RADIUS", DEBUG_PARAMS_f, enableExecute_f);
const utlCmdRecordT radiusSetRecord_g = record_f("SET RADIUS", SET_PARAMS_f, setExecute_f);
const utlCmdRecordT radiusShowRecord_g = record_f("SHOW RADIUS", SHOW_PARAMS_f, showExecute_f);
