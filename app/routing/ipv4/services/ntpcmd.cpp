// The NTP commands: one parameter table for all of them, ADD, DELETE,
// ENABLE, DISABLE, RESET, PURGE, SET and SHOW NTP, the UTC offset SET NTP
// sets while its line is parsed, and the module's message texts.
#include <cstring>
#include <iterator>

#include "cmd.h"
#include "ip.h"
#include "log.h"
#include "ntpint.h"
#include "shim_rtc.h"
#include "utlmsg.h"
#include "utlval.h"

namespace {

using namespace utlCmdRow;

constexpr uint32_t MSG_TWICE_f = 0;
constexpr uint32_t MSG_SUCCESS_f = 3;
constexpr uint32_t MSG_MISSING_f = 7;
constexpr uint32_t MSG_INTERNAL_f = 9;
constexpr uint32_t MSG_VALUE_NOT_ALLOWED_f = 11;
constexpr uint32_t MSG_NOT_ENABLED_f = 256;
constexpr uint32_t MSG_UNKNOWN_ERROR_f = 263;
constexpr uint32_t MSG_PEER_ONLY_f = 268;
constexpr uint32_t MSG_NO_PARAMETER_f = 269;
constexpr uint32_t MSG_BAD_OFFSET_f = 271;
constexpr const char *TEXTS_f[] = {
    "NTP is not enabled",
    "Unable to open and/or update NVS table",
    "No interface is specified for the router",
    "Specified peer already defined",
    "Specified peer does not exist",
    "NTP module is already disabled",
    "NTP module is already enabled",
    "Unknown internal error",
    "Unable to open a UDP port",
    "Unable to close UDP port",
    "Only one peer is allowed",
    nullptr,
    "PEER parameter must be specified, and nothing else",
    "No other parameter is required",
    "Only one of POLL|UTCOFFSET parameter may be specified",
    "Invalid zone or time for UTC offset",
    "UTCOFFSET cannot be set while a system Timezone is set. CLEAR TIMEZONE first",
};

// The message of each status code; the others print MSG_UNKNOWN_ERROR_f.
struct statusMessageT {
    uint32_t status;
    uint32_t number;
    uint32_t severity;
};
constexpr statusMessageT STATUS_MESSAGES_f[] = {
    {NTP_OK, MSG_SUCCESS_f, UTL_MSG_SEVERITY_INFO},
    {2, 257, UTL_MSG_SEVERITY_ERROR},
    {3, 258, UTL_MSG_SEVERITY_ERROR},
    {4, 259, UTL_MSG_SEVERITY_ERROR},
    {NTP_ERROR_PEER_NOT_FOUND, 260, UTL_MSG_SEVERITY_ERROR},
    {NTP_ERROR_ALREADY_DISABLED, 261, UTL_MSG_SEVERITY_WARNING},
    {NTP_ERROR_ALREADY_ENABLED, 262, UTL_MSG_SEVERITY_WARNING},
    {NTP_ERROR_UDP_OPEN, 264, UTL_MSG_SEVERITY_ERROR},
    {NTP_ERROR_UDP_CLOSE, 265, UTL_MSG_SEVERITY_ERROR},
    {NTP_ERROR_NOT_ENABLED, MSG_NOT_ENABLED_f, UTL_MSG_SEVERITY_INFO},
    {NTP_ERROR_ONE_PEER, 266, UTL_MSG_SEVERITY_ERROR},
};

enum : uint8_t {
    P_NTP = 0,
    P_PEER = 1,
    P_UTCOFFSET = 2,
    P_COUNT = 3,
};
constexpr uint32_t OFFSET_TEXT_MAX_f = 16;
constexpr int32_t SECONDS_PER_HOUR_f = 3600;
constexpr int32_t SECONDS_PER_MINUTE_f = 60;

// What the line gave: the record it runs, the parameters seen, the peer.
struct parseT {
    const utlCmdRecordT *record;
    bool seen[P_COUNT];
    uint32_t peer;
};
parseT parse_f{};

void message_f(const cmdContextT *context, uint32_t severity, uint32_t number, const char *argument = nullptr)
{
    utlMsgPrint(static_cast<utlPrintHandleT>(context->handle), utlMsgCodeMake(severity, NTP_MODULE_ID, number),
                argument);
}

int32_t statusPrint_f(const cmdContextT *context, uint32_t status)
{
    for (const statusMessageT &each : STATUS_MESSAGES_f) {
        if (each.status == status) {
            message_f(context, each.severity, each.number);
            return status == NTP_OK || status == NTP_ERROR_NOT_ENABLED ? 1 : 0;
        }
    }
    message_f(context, UTL_MSG_SEVERITY_ERROR, MSG_UNKNOWN_ERROR_f);
    return 0;
}

// A zone name, or an optional sign and hh:mm:ss, as seconds.
bool offsetRead_f(const char *text, int32_t *offset)
{
    if (text[0] == '\0')
        return false;
    const utlTokenT token{text, static_cast<uint32_t>(std::strlen(text))};
    if (const utlKeywordT *zone = utlCmdKeywordMatch(&token, logZoneTable_g); zone != nullptr) {
        *offset = static_cast<int32_t>(zone->value);
        return true;
    }
    const int32_t sign = text[0] == '-' ? -1 : 1;
    const char *time = text[0] == '-' || text[0] == '+' ? text + 1 : text;
    const utlTokenT timeToken{time, static_cast<uint32_t>(std::strlen(time))};
    utlDateTimeT parsed{};
    if (utlCmdTimeGet(&timeToken, &parsed) == 0)
        return false;
    *offset = sign * (parsed.hour * SECONDS_PER_HOUR_f + parsed.minute * SECONDS_PER_MINUTE_f + parsed.second);
    return true;
}

// Sets the system UTC offset. The markers NONE and DEFAULT leave the clock
// without an offset; the module remembers which one was chosen.
bool offsetSet_f(const cmdContextT *context, const char *text)
{
    int32_t offset = 0;
    if (!offsetRead_f(text, &offset)) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, MSG_BAD_OFFSET_f);
        return false;
    }
    const bool marker = offset == RTC_OFFSET_NONE || offset == RTC_OFFSET_DEFAULT;
    if (rtcUtcOffsetSet(marker ? 0 : offset) != TIME_SUCCESS) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, MSG_BAD_OFFSET_f);
        return false;
    }
    ntp_g.offsetMarker = marker ? offset : 0;
    return true;
}

// A parameter the command does not take is the table's fault.
void internalError_f(const cmdContextT *context, uint32_t id)
{
    utlMsgPrint(static_cast<utlPrintHandleT>(context->handle),
                utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, NTP_MODULE_ID, MSG_INTERNAL_f), id);
}

int32_t begin_f(cmdContextT *context, const utlCmdRecordT *record)
{
    context->module = NTP_MODULE_ID;
    parse_f = parseT{};
    parse_f.record = record;
    return 1;
}

bool takesPeer_f(const utlCmdRecordT *record)
{
    return record == &ntpAddRecord_g || record == &ntpDeleteRecord_g;
}

int32_t store_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size,
                uint32_t)
{
    if (param->id >= P_COUNT) {
        internalError_f(context, param->id);
        return 0;
    }
    if (parse_f.seen[param->id]) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, MSG_TWICE_f, utlCmdKeywordText(param->keyword));
        return 0;
    }
    parse_f.seen[param->id] = true;
    if (param->id == P_NTP)
        return 1;
    const utlCmdRecordT *record = parse_f.record;
    if (takesPeer_f(record)) {
        if (param->id != P_PEER) {
            message_f(context, UTL_MSG_SEVERITY_ERROR, MSG_PEER_ONLY_f);
            return 0;
        }
        if (present != 0 && value != nullptr && size >= sizeof parse_f.peer)
            std::memcpy(&parse_f.peer, value, sizeof parse_f.peer);
        return 1;
    }
    if (record != &ntpSetRecord_g) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, MSG_NO_PARAMETER_f);
        return 0;
    }
    if (param->id != P_UTCOFFSET) {
        internalError_f(context, param->id);
        return 0;
    }
    char text[OFFSET_TEXT_MAX_f + 1] = "";
    if (present != 0 && value != nullptr) {
        const uint32_t length = size < OFFSET_TEXT_MAX_f ? size : OFFSET_TEXT_MAX_f;
        std::memcpy(text, value, length);
        text[length] = '\0';
    }
    return offsetSet_f(context, text) ? 1 : 0;
}

// ADD and DELETE NTP: the peer given, a host's unicast address.
bool peerGiven_f(const cmdContextT *context)
{
    if (!parse_f.seen[P_PEER]) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, MSG_PEER_ONLY_f);
        return false;
    }
    if (ipAddressIsUnicastPeer(parse_f.peer) == 0) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, MSG_VALUE_NOT_ALLOWED_f, "PEER");
        return false;
    }
    return true;
}

int32_t add_f(cmdContextT *context, const utlCmdRecordT *)
{
    return peerGiven_f(context) ? statusPrint_f(context, ntpPeerAdd(parse_f.peer)) : 0;
}

int32_t delete_f(cmdContextT *context, const utlCmdRecordT *)
{
    if (!parse_f.seen[P_PEER]) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, MSG_PEER_ONLY_f);
        return 0;
    }
    return statusPrint_f(context, ntpPeerDelete(parse_f.peer));
}

int32_t enable_f(cmdContextT *context, const utlCmdRecordT *) { return statusPrint_f(context, ntpEnable()); }
int32_t disable_f(cmdContextT *context, const utlCmdRecordT *) { return statusPrint_f(context, ntpDisable()); }
int32_t reset_f(cmdContextT *context, const utlCmdRecordT *) { return statusPrint_f(context, ntpReset()); }
int32_t purge_f(cmdContextT *context, const utlCmdRecordT *) { return statusPrint_f(context, ntpPurge()); }

int32_t set_f(cmdContextT *context, const utlCmdRecordT *)
{
    if (!parse_f.seen[P_UTCOFFSET]) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, MSG_MISSING_f);
        return 0;
    }
    return statusPrint_f(context, ntpReset());
}

int32_t show_f(cmdContextT *context, const utlCmdRecordT *)
{
    ntpShow(context->handle);
    return 1;
}

constexpr utlCmdParamT PARAMS_f[] = {
    {"\003NTP", EXACT, 0, T_FLAG, P_NTP, NO_VALUE, 0, 0, 0, nullptr, nullptr},
    {"\004PEER", EXACT, 0, T_ADDRESS, P_PEER, REQUIRED, 0, 0, 0, "The IP address of the NTP peer", nullptr},
    {"\003UTCOFFSET", EXACT, 0, T_STRING, P_UTCOFFSET, RANGE, 0, 0, OFFSET_TEXT_MAX_f,
     "The UTC offset: a time zone, or +hh:mm:ss or -hh:mm:ss", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

}  // namespace

const utlCmdRecordT ntpAddRecord_g{"ADD NTP", PARAMS_f, begin_f, store_f, add_f, nullptr};
const utlCmdRecordT ntpDeleteRecord_g{"DELETE NTP", PARAMS_f, begin_f, store_f, delete_f, nullptr};
const utlCmdRecordT ntpEnableRecord_g{"ENABLE NTP", PARAMS_f, begin_f, store_f, enable_f, nullptr};
const utlCmdRecordT ntpDisableRecord_g{"DISABLE NTP", PARAMS_f, begin_f, store_f, disable_f, nullptr};
const utlCmdRecordT ntpResetRecord_g{"RESET NTP", PARAMS_f, begin_f, store_f, reset_f, nullptr};
const utlCmdRecordT ntpPurgeRecord_g{"PURGE NTP", PARAMS_f, begin_f, store_f, purge_f, nullptr};
const utlCmdRecordT ntpSetRecord_g{"SET NTP", PARAMS_f, begin_f, store_f, set_f, nullptr};
const utlCmdRecordT ntpShowRecord_g{"SHOW NTP", PARAMS_f, begin_f, store_f, show_f, nullptr};

void ntpMessagesInstall()
{
    utlMsgModuleTableSet(NTP_MODULE_ID, utlMsgTableT(TEXTS_f, std::size(TEXTS_f)));
}
