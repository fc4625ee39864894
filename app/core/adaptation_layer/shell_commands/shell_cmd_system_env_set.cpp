// SET SYSTEM ENVIRONMENT: new upper and lower thresholds for one monitor,
// named by its type and its number among the monitors of that type. The
// environment monitor decides what it accepts; voltages are asked for in
// steps of 0.001 V, a lower threshold rounded down and an upper one up.
#include <cstdio>
#include <cstring>

#include "cmd.h"
#include "log.h"
#include "sys.h"
#include "shell_cmd_system.h"
#include "shell_cmd_system_env.h"
#include "shell_cmd_system_int.h"
#include "utl_number.h"
#include "utlmsg.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint32_t TEXT_LIMITS = UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX;
constexpr uint32_t ID_MAX = 20;
constexpr uint32_t THRESHOLD_MAX = 9;
constexpr uint32_t SHOWN_WIDTH = 20;
// Voltages are set in steps of 0.001 V: 100 units of 0.00001.
constexpr int64_t VOLTAGE_STEP = 100;
constexpr uint32_t UNIT_DECIMALS = 5;

const utlCmdParamT params_f[] = {
    {"\003ENVIRONMENT", EXACT, 0, SYS_TYPE_KEYWORD, SYS_PARAM_ENVIRONMENT,
     UTL_CMD_PARAM_VALUE_REQUIRED, sysEnvTypeKeywords_g, 0, 0, "The type of the monitored variable",
     nullptr},
    {"\002ID", EXACT, 0, SYS_TYPE_DECIMAL, SYS_PARAM_ID,
     UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX | UTL_CMD_PARAM_VALUE_REQUIRED, 0, 1, ID_MAX,
     "The number of the monitored variable", nullptr},
    {"\002UPPERTHRESHOLD", EXACT, 0, SYS_TYPE_STRING, SYS_PARAM_UPPERTHRESHOLD, TEXT_LIMITS, 0, 1,
     THRESHOLD_MAX, "The upper threshold of the monitored variable", nullptr},
    {"\002LOWERTHRESHOLD", EXACT, 0, SYS_TYPE_STRING, SYS_PARAM_LOWERTHRESHOLD, TEXT_LIMITS, 0, 1,
     THRESHOLD_MAX, "The lower threshold of the monitored variable", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

// The threshold log messages: module 34, type SYSINFO, subtype THRESH.
constexpr char LOG_SOURCE[] = "shell_cmd_system_env_set";
constexpr uint32_t LOG_TYPE_SYSINFO = 51;
constexpr uint32_t LOG_SUBTYPE_THRESHOLD = 15;
constexpr uint32_t LOG_SEVERITY_NORMAL = 3;

using valueTextT = std::array<char, ENVMON_VALUE_TEXT_SIZE>;

// Copies a text, cut to the field.
void textPut_f(valueTextT *to, const char *from)
{
    to->fill(0);
    std::memcpy(to->data(), from, strnlen(from, to->size() - 1));
}

// The monitor: the id-th of the run of records of the type that starts at
// the first record of that type.
envmonRecordT *targetFind_f(uint32_t type, uint32_t id)
{
    sysEnvListT list;
    sysEnvListGet(&list);
    uint32_t i = 0;
    while (i < list.count && list.records[i]->type != type)
        ++i;
    for (uint32_t ordinal = 1; i < list.count && list.records[i]->type == type; ++i, ++ordinal) {
        if (ordinal == id)
            return list.records[i];
    }
    return nullptr;
}

// Rounds a voltage given in 0.00001 units to the step: down or up.
int64_t voltageRound_f(int64_t value, bool up)
{
    int64_t steps = value / VOLTAGE_STEP;
    const int64_t rest = value % VOLTAGE_STEP;
    if (up && rest > 0)
        ++steps;
    else if (!up && rest < 0)
        --steps;
    return steps * VOLTAGE_STEP;
}

// A threshold as the request carries it: a voltage rounded to the step and
// written with 3 fraction digits, any other as given. False after a message.
bool requestText_f(uint32_t handle, const char *keyword,
                   const sysCmdTextT<SYS_THRESHOLD_TEXT_SIZE> &given, uint32_t type, bool up,
                   valueTextT *out)
{
    int64_t value = 0;
    if (!sysEnvValueParse(given.text, &value)) {
        sysMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, SYS_MSG_NOT_RECOGNISED, keyword, given.text,
                    given.length, SHOWN_WIDTH);
        return false;
    }
    if (type != ENVMON_TYPE_VOLTAGE) {
        textPut_f(out, given.text);
        return true;
    }
    out->fill(0);
    return UtlFixedPointToString(out->data(), static_cast<uint32_t>(out->size() - 1),
                                 static_cast<int32_t>(voltageRound_f(value, up)), UNIT_DECIMALS,
                                 ENVMON_VOLTAGE_DECIMALS) != FALSE;
}

// A limit or threshold text as shown: voltages with 3 fraction digits.
void shownText_f(uint32_t type, const char *text, char (&shown)[ENVMON_TEXT_SIZE])
{
    if (type != ENVMON_TYPE_VOLTAGE || !sysEnvVoltageText(text, shown, sizeof shown))
        std::snprintf(shown, sizeof shown, "%s", text);
}

// The record takes the thresholds the monitor reports as set (voltages
// with 3 fraction digits) and counts as changed from its defaults.
void thresholdsTake_f(envmonRecordT *record, const envmonMonitorT &set)
{
    shownText_f(record->type, set.upperText.data(), record->upperText);
    shownText_f(record->type, set.lowerText.data(), record->lowerText);
    int32_t value = 0;
    if (record->resolution <= UNIT_DECIMALS &&
        UtlStringToFixedPoint(record->upperText, record->resolution, &value))
        record->upperThreshold = value;
    if (record->resolution <= UNIT_DECIMALS &&
        UtlStringToFixedPoint(record->lowerText, record->resolution, &value))
        record->lowerThreshold = value;
    record->thresholdsChanged = 1;
}

int32_t sysEnvThresholdSet(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t handle = context->handle;
    const sysCmdParamsT *state = sysCmdParamsGet(context);
    const bool upperGiven = state->seen[SYS_PARAM_UPPERTHRESHOLD] != 0;
    const bool lowerGiven = state->seen[SYS_PARAM_LOWERTHRESHOLD] != 0;
    if (state->seen[SYS_PARAM_ID] == 0 || (!upperGiven && !lowerGiven)) {
        sysMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, SYS_MSG_PARAMETERS_MISSING);
        return 0;
    }
    const uint32_t type = state->envType;
    if (type == ENVMON_TYPE_FAN && upperGiven) {
        sysMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, SYS_MSG_ENV_LIMIT_NOT_SETTABLE, "Upper",
                    "fan speed");
        return 0;
    }
    if (type == ENVMON_TYPE_TEMPERATURE && lowerGiven) {
        sysMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, SYS_MSG_ENV_LIMIT_NOT_SETTABLE, "Lower",
                    "temperature");
        return 0;
    }
    envmonRecordT *record = targetFind_f(type, state->monitorId);
    if (record == nullptr) {
        sysMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, SYS_MSG_ENV_BAD_ID);
        return 0;
    }
    // A power supply bay reports a state, not a value: it has no thresholds.
    if (type == ENVMON_TYPE_BAY1) {
        sysMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, SYS_MSG_ENV_LIMIT_NOT_SETTABLE,
                    upperGiven ? "Upper" : "Lower", "PSB");
        return 0;
    }

    envmonMonitorT request{};
    request.id = record->handle;
    textPut_f(&request.upperText, record->upperText);
    textPut_f(&request.lowerText, record->lowerText);
    if (upperGiven && !requestText_f(handle, "UPPERTHRESHOLD", state->upperThreshold, type, true,
                                     &request.upperText))
        return 0;
    if (lowerGiven && !requestText_f(handle, "LOWERTHRESHOLD", state->lowerThreshold, type, false,
                                     &request.lowerText))
        return 0;
    // A fan has no upper threshold (its upper text is 0): only its lower one counts.
    int64_t upper = 0;
    int64_t lower = 0;
    if (type != ENVMON_TYPE_FAN && sysEnvValueParse(request.upperText.data(), &upper) &&
        sysEnvValueParse(request.lowerText.data(), &lower) && upper <= lower) {
        sysMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, SYS_MSG_ENV_UPPER_NOT_ABOVE);
        return 0;
    }

    valueTextT minimum{};
    valueTextT maximum{};
    if (EnvmonIfaceMonitorLimitsTextSet(&request, &minimum, &maximum) == FALSE) {
        char low[ENVMON_TEXT_SIZE];
        char high[ENVMON_TEXT_SIZE];
        shownText_f(type, minimum.data(), low);
        shownText_f(type, maximum.data(), high);
        sysMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, SYS_MSG_ENV_OUT_OF_RANGE, low, high);
        return 0;
    }
    thresholdsTake_f(record, request);

    if (upperGiven) {
        sysMsgPrint(handle, UTL_MSG_SEVERITY_INFO, SYS_MSG_ENV_THRESHOLD_SET, "upper",
                    record->upperText);
        logMessageGenerate(LOG_SOURCE, __LINE__, SYS_MODULE_ID, LOG_TYPE_SYSINFO,
                           LOG_SUBTYPE_THRESHOLD, LOG_SEVERITY_NORMAL, nullptr, 0, 0,
                           "System environment monitor upper threshold set: Desc=%s, Upper=%s",
                           record->description, record->upperText);
    }
    if (lowerGiven) {
        sysMsgPrint(handle, UTL_MSG_SEVERITY_INFO, SYS_MSG_ENV_THRESHOLD_SET, "lower",
                    record->lowerText);
        logMessageGenerate(LOG_SOURCE, __LINE__, SYS_MODULE_ID, LOG_TYPE_SYSINFO,
                           LOG_SUBTYPE_THRESHOLD, LOG_SEVERITY_NORMAL, nullptr, 0, 0,
                           "System environment monitor lower threshold set: Desc=%s, Lower=%s",
                           record->description, record->lowerText);
    }
    sysMsgPrint(handle, UTL_MSG_SEVERITY_INFO, SYS_MSG_OPERATION_SUCCESSFUL);
    return 1;
}

}  // namespace

const utlCmdRecordT sysEnvThresholdSetRecord_g{
    "SET SYSTEM ENVIRONMENT", params_f, sysCmdParamsInit, sysCmdParamStore,
    sysEnvThresholdSet, nullptr};
