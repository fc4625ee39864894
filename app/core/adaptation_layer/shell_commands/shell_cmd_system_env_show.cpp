// SHOW SYSTEM ENVIRONMENT: every monitor (or those of one type) with its
// reading, limits and status, grouped by type under the group's headings.
#include <cstdio>
#include <cstring>

#include "cmd.h"
#include "shell_cmd_system.h"
#include "shell_cmd_system_env.h"
#include "shell_cmd_system_int.h"
#include "shell_cmd_system_show.h"
#include "utlprint.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr int DESCRIPTION_WIDTH = 31;
constexpr int ACTUAL_WIDTH = 7;
constexpr int LIMIT_WIDTH = 13;
// The filter that shows every type (PSB shows the bay devices of both bays).
constexpr uint32_t SHOW_ALL = 0;

const utlCmdParamT params_f[] = {
    {"\003ENVIRONMENT", EXACT, 0, SYS_TYPE_KEYWORD, SYS_PARAM_ENVIRONMENT, 0,
     sysEnvTypeKeywords_g, 0, 0, "Display the environment monitoring status", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

struct groupHeadingT {
    const char *title;
    const char *units;
};

// The two heading lines of each group, by monitor type.
const groupHeadingT headings_f[] = {
    {nullptr, nullptr},
    {"ID    Voltage                        Actual      Low Limit   High Limit  Status\r\n",
     "      Monitors                       (volts)     (volts)     (volts)           \r\n"},
    {"ID    Temperature                    Actual      Low Limit   High Limit  Status\r\n",
     "      Monitors                       (celsius)   (celsius)   (celsius)         \r\n"},
    {"ID    Fan Speed                      Actual      Low Limit   High Limit  Status\r\n",
     "      Monitors                       (r.p.m)     (r.p.m)     (r.p.m.)          \r\n"},
    {"ID    Power Supply Bay                                                   Status\r\n",
     "      Device Monitors                                                          \r\n"},
};

// Bay devices of both bays form one group.
uint32_t groupOf_f(uint32_t type)
{
    return type == ENVMON_TYPE_BAY2 ? ENVMON_TYPE_BAY1 : type;
}

bool hasValue_f(const envmonRecordT *record)
{
    return record->valueKind >= ENVMON_CLASS_SENSOR_FIRST &&
           record->valueKind <= ENVMON_CLASS_SENSOR_LAST;
}

void rightAligned_f(uint32_t handle, const char *text, int width)
{
    char field[ENVMON_TEXT_SIZE + LIMIT_WIDTH];
    std::snprintf(field, sizeof field, "%*s", width, text);
    utlPrintString(handle, field);
}

void rowShow_f(uint32_t handle, envmonRecordT *record, uint32_t ordinal)
{
    utlPrint(handle, "%U.  %s%r", ordinal, 3, record->description, ' ',
             DESCRIPTION_WIDTH - static_cast<int>(strnlen(record->description, DESCRIPTION_WIDTH)));
    std::array<char, ENVMON_VALUE_TEXT_SIZE> reading{};
    BOOL state = FALSE;
    const bool read = EnvmonIfaceMonitorStatusGet(record->handle, &reading, &state) != FALSE;
    if (read)
        std::snprintf(record->currentText, sizeof record->currentText, "%s", reading.data());

    if (!read) {
        utlPrintString(handle, "  Error");
    } else if (hasValue_f(record)) {
        char shown[ENVMON_TEXT_SIZE];
        if (record->type != ENVMON_TYPE_VOLTAGE ||
            !sysEnvVoltageText(record->currentText, shown, sizeof shown))
            std::snprintf(shown, sizeof shown, "%s", record->currentText);
        rightAligned_f(handle, shown, ACTUAL_WIDTH);
    } else {
        utlPrint(handle, "%r", ' ', ACTUAL_WIDTH);
    }
    if (hasValue_f(record)) {
        rightAligned_f(handle, record->type == ENVMON_TYPE_TEMPERATURE ? "-" : record->lowerText,
                       LIMIT_WIDTH);
        rightAligned_f(handle, record->type == ENVMON_TYPE_FAN ? "-" : record->upperText,
                       LIMIT_WIDTH);
    } else {
        utlPrint(handle, "%r", ' ', 2 * LIMIT_WIDTH);
    }
    if (!read)
        utlPrint(handle, "%rError\r\n", ' ', 4);
    else if (state == FALSE)
        utlPrint(handle, "%rAlarm\r\n", ' ', 4);
    else
        utlPrint(handle, "%rOk\r\n", ' ', 7);
}

void envStatusDisplay_f(uint32_t handle, uint32_t filter)
{
    utlPrintString(handle, "Environment Monitoring Status\r\n\r\n");
    sysEnvListT list;
    sysEnvListGet(&list);
    uint32_t group = 0;
    uint32_t ordinal = 0;
    for (uint32_t i = 0; i < list.count; ++i) {
        envmonRecordT *record = list.records[i];
        const uint32_t recordGroup = groupOf_f(record->type);
        if (filter != SHOW_ALL && recordGroup != filter)
            continue;
        if (recordGroup != group) {
            if (group != 0)
                utlPrint(handle, "%r\r\n\r\n", '-', SYS_RULE_WIDTH);
            if (recordGroup < std::size(headings_f)) {
                utlPrintString(handle, headings_f[recordGroup].title);
                utlPrintString(handle, headings_f[recordGroup].units);
            }
            utlPrint(handle, "%r\r\n", '-', SYS_RULE_WIDTH);
            group = recordGroup;
            ordinal = 0;
        }
        rowShow_f(handle, record, ++ordinal);
    }
    utlPrint(handle, "%r\r\n\r\n", '-', SYS_RULE_WIDTH);
}

int32_t sysEnvStatusShowCmd(cmdContextT *context, const utlCmdRecordT *)
{
    envStatusDisplay_f(context->handle, sysCmdParamsGet(context)->envType);
    return 1;
}

}  // namespace

void sysEnvStatusShow(cmdContextT *context)
{
    envStatusDisplay_f(context->handle, SHOW_ALL);
}

const utlCmdRecordT sysEnvStatusShowRecord_g{
    "SHOW SYSTEM ENVIRONMENT", params_f, sysCmdParamsInit, sysCmdParamStore,
    sysEnvStatusShowCmd, nullptr};
