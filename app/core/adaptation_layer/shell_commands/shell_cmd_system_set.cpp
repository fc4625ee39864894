// SET SYSTEM with the general settings: contact, location and name go to
// the system group block; then the first of territory, clock, host id and
// distinguished name that the line holds is applied.
#include <cstring>
#include <strings.h>

#include "cmd.h"
#include "mib_ii.h"
#include "shell_cmd_system.h"
#include "shell_cmd_system_int.h"
#include "shell_cmd_system_settings.h"
#include "shim_rtc.h"
#include "sysmod.h"
#include "utlasn1.h"
#include "utlmsg.h"
#include "utlparam.h"
#include "utlval.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint32_t TEXT_LIMITS = UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX;
constexpr uint32_t NAME_MAX = 245;
constexpr uint32_t TEXT_MAX = 255;
constexpr uint32_t HOST_ID_MAX = 32;
constexpr uint32_t SHOWN_WIDTH = 20;

const utlCmdParamT params_f[] = {
    {"\003CONTACT", EXACT, 0, SYS_TYPE_STRING, SYS_PARAM_CONTACT, TEXT_LIMITS, 0, 1, TEXT_MAX,
     "The contact person for this system", nullptr},
    {"\003LOCATION", EXACT, 0, SYS_TYPE_STRING, SYS_PARAM_LOCATION, TEXT_LIMITS, 0, 1, TEXT_MAX,
     "The physical location of this system", nullptr},
    {"\003NAME", EXACT, 0, SYS_TYPE_STRING, SYS_PARAM_NAME, TEXT_LIMITS, 0, 1, NAME_MAX,
     "The name of this system", nullptr},
    {"\003TERRITORY", EXACT, 0, SYS_TYPE_KEYWORD, SYS_PARAM_TERRITORY, UTL_CMD_PARAM_VALUE_REQUIRED,
     sysTerritoryKeywords_g, 0, 0, "The territory this system operates in", nullptr},
    {"\004HOSTID", EXACT, 0, SYS_TYPE_DECIMAL, SYS_PARAM_HOSTID,
     UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX | UTL_CMD_PARAM_VALUE_REQUIRED, 0, 0, HOST_ID_MAX,
     "The stack host id of this unit", nullptr},
    {"\002SERIALNUMBER", EXACT, 0, SYS_TYPE_STRING, SYS_PARAM_SERIALNUMBER, TEXT_LIMITS, 0, 1,
     SYS_SERIAL_TEXT_SIZE - 1, "The serial number of the unit the host id is for", nullptr},
    {"\003DISTINGUISHEDNAME", EXACT, 0, SYS_TYPE_STRING, SYS_PARAM_DISTINGUISHEDNAME, TEXT_LIMITS,
     0, 1, TEXT_MAX, "The X.500 distinguished name of this system, or NONE", nullptr},
    {"\002DATE", EXACT, 0, SYS_TYPE_STRING, SYS_PARAM_DATE, TEXT_LIMITS, 0, 8, 11,
     "The system date", nullptr},
    {"\002TIME", EXACT, 0, SYS_TYPE_STRING, SYS_PARAM_TIME, TEXT_LIMITS, 0, 2, 8, "The system time",
     nullptr},
    {"\003UTCOFFSET", EXACT, 0, SYS_TYPE_STRING, SYS_PARAM_UTCOFFSET, TEXT_LIMITS, 0, 2, 9,
     "The offset of local time from UTC", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

int32_t territoryApply_f(cmdContextT *context, const sysCmdParamsT *state)
{
    sysTerritorySet(state->territory);
    sysMsgPrint(context->handle, UTL_MSG_SEVERITY_INFO, SYS_MSG_TERRITORY_DEFAULTS);
    return 1;
}

// DATE and TIME set the clock, UTCOFFSET its offset; then the time is shown.
int32_t clockApply_f(cmdContextT *context, const sysCmdParamsT *state)
{
    const uint32_t handle = context->handle;
    const bool dateGiven = state->seen[SYS_PARAM_DATE] != 0;
    const bool timeGiven = state->seen[SYS_PARAM_TIME] != 0;
    utlDateTimeT record{};
    if (dateGiven) {
        const utlTokenT token{state->date.text, state->date.length};
        utlDateTimeT date{};
        if (utlCmdDateGet(&token, &date) == 0 || utlDateTimeInRange(&date) == 0) {
            sysMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, RTC_MSG_INVALID_DATE);
            return 0;
        }
        record.day = date.day;
        record.month = date.month;
        record.year = date.year;
        record.weekday = date.weekday;
    }
    if (timeGiven) {
        const utlTokenT token{state->time.text, state->time.length};
        utlDateTimeT time{};
        if (utlCmdTimeGet(&token, &time) == 0) {
            sysMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, RTC_MSG_INVALID_TIME);
            return 0;
        }
        record.hour = time.hour;
        record.minute = time.minute;
        record.second = time.second;
        record.hundredths = time.hundredths;
    }
    if (dateGiven || timeGiven) {
        record.kind = UTL_DATE_TIME_KIND_DATE_TIME;
        const timeStatusT status =
            rtcDateTimeSet(&record, timeGiven ? TRUE : FALSE, dateGiven ? TRUE : FALSE);
        if (status == TIME_INVALID_DATE || status == TIME_INVALID_TIME) {
            sysMsgPrint(handle, UTL_MSG_SEVERITY_ERROR,
                        status == TIME_INVALID_DATE ? RTC_MSG_INVALID_DATE : RTC_MSG_INVALID_TIME);
            return 0;
        }
    }
    if (state->seen[SYS_PARAM_UTCOFFSET] != 0 &&
        rtcUtcOffsetParse(handle, state->utcOffset.text) == FALSE)
        return 0;
    rtcTimeShow(handle);
    return 1;
}

// The serial number must be this unit's, whole: one configuration file may
// hold the host ids of several units.
int32_t hostIdApply_f(cmdContextT *context, const sysCmdParamsT *state)
{
    const uint32_t handle = context->handle;
    if (stkApiIsEnabled()) {
        sysMsgPrint(handle, UTL_MSG_SEVERITY_INFO, SYS_MSG_NEEDS_STACKING_DISABLED,
                    "SET SYSTEM HOSTID");
        return 0;
    }
    if (state->seen[SYS_PARAM_SERIALNUMBER] != 0) {
        char serial[SYS_SERIAL_TEXT_SIZE];
        sysSerialNumberGet(serial, sizeof serial);
        if (std::strcmp(serial, state->serialText.text) != 0) {
            sysMsgPrint(handle, UTL_MSG_SEVERITY_INFO, SYS_MSG_NOT_THIS_HOST);
            return 0;
        }
    }
    sysHostIdSet(state->hostId);
    return 1;
}

int32_t distNameApply_f(cmdContextT *context, const sysCmdParamsT *state)
{
    const sysCmdTextT<SYS_PARAM_TEXT_SIZE> &value = state->distinguishedName;
    if (value.length == 4 && strncasecmp(value.text, "none", 4) == 0) {
        sysDistNameReplace(nullptr);
        return 1;
    }
    utlAsn1DnAttrT *list = utlAsn1DnParse(value.text, value.length);
    if (list == nullptr) {
        sysMsgPrint(context->handle, UTL_MSG_SEVERITY_ERROR, SYS_MSG_NOT_RECOGNISED,
                    "DISTINGUISHEDNAME", value.text, value.length, SHOWN_WIDTH);
        return 0;
    }
    sysDistNameReplace(list);
    return 1;
}

// A text setting is written to the configuration between double quotes, so
// it must be one the parser reads back: not empty (the parser's range
// message) and without a double quote (the parser's message for one inside
// a quoted value). Checked before anything is changed.
bool textReadsBack_f(cmdContextT *context, const char *keyword, const sysCmdTextT<SYS_PARAM_TEXT_SIZE> &value)
{
    if (value.length == 0) {
        sysMsgPrint(context->handle, UTL_MSG_SEVERITY_ERROR, SYS_MSG_STRING_TOO_SHORT, keyword, 1u);
        return false;
    }
    return utlCmdParamQuotable(context, value.text, value.length);
}

int32_t sysSetSystem(cmdContextT *context, const utlCmdRecordT *)
{
    const sysCmdParamsT *state = sysCmdParamsGet(context);
    const auto seen = [state](sysCmdParamT index) { return state->seen[index] != 0; };
    if (!seen(SYS_PARAM_CONTACT) && !seen(SYS_PARAM_LOCATION) && !seen(SYS_PARAM_NAME) &&
        !seen(SYS_PARAM_TERRITORY) && !seen(SYS_PARAM_DATE) && !seen(SYS_PARAM_TIME) &&
        !seen(SYS_PARAM_UTCOFFSET) && !seen(SYS_PARAM_HOSTID) &&
        !seen(SYS_PARAM_DISTINGUISHEDNAME)) {
        sysMsgPrint(context->handle, UTL_MSG_SEVERITY_ERROR, SYS_MSG_PARAMETERS_MISSING);
        return 0;
    }
    if ((seen(SYS_PARAM_CONTACT) && !textReadsBack_f(context, "CONTACT", state->contact)) ||
        (seen(SYS_PARAM_LOCATION) && !textReadsBack_f(context, "LOCATION", state->location)) ||
        (seen(SYS_PARAM_NAME) && !textReadsBack_f(context, "NAME", state->name)))
        return 0;
    if (seen(SYS_PARAM_CONTACT))
        sysGroupTextSet(&sysGroup_g.sysContact, state->contact.text, state->contact.length);
    if (seen(SYS_PARAM_LOCATION))
        sysGroupTextSet(&sysGroup_g.sysLocation, state->location.text, state->location.length);
    if (seen(SYS_PARAM_NAME))
        sysGroupTextSet(&sysGroup_g.sysName, state->name.text, state->name.length);

    if (seen(SYS_PARAM_TERRITORY))
        return territoryApply_f(context, state);
    if (seen(SYS_PARAM_DATE) || seen(SYS_PARAM_TIME) || seen(SYS_PARAM_UTCOFFSET))
        return clockApply_f(context, state);
    if (seen(SYS_PARAM_HOSTID)) {
        if (hostIdApply_f(context, state) == 0)
            return 0;
    } else if (seen(SYS_PARAM_DISTINGUISHEDNAME)) {
        if (distNameApply_f(context, state) == 0)
            return 0;
    }
    sysMsgPrint(context->handle, UTL_MSG_SEVERITY_INFO, SYS_MSG_OPERATION_SUCCESSFUL);
    return 1;
}

}  // namespace

const utlCmdRecordT sysSetSystemRecord_g{
    "SET SYSTEM", params_f, sysCmdParamsInit, sysCmdParamStore, sysSetSystem, nullptr};
