// The environment monitors as the System commands see them: a snapshot of
// the client's list, the texts of voltages and the overall status.
#include "env_monitoring_app.h"
#include "shell_cmd_system_env.h"
#include "utl_number.h"

namespace {

constexpr uint32_t VALUE_DECIMALS = 5;
constexpr uint32_t SHOWN_DECIMALS = 3;

sysEnvListT *collecting_f = nullptr;

void collect_f(envmonRecordT *record)
{
    if (collecting_f->count < SYS_ENV_LIST_MAX)
        collecting_f->records[collecting_f->count++] = record;
}

}  // namespace

const utlKeywordT sysEnvTypeKeywords_g[] = {
    {"\004VOLTAGE", 1, 0, ENVMON_TYPE_VOLTAGE},
    {"\004TEMPERATURE", 1, 0, ENVMON_TYPE_TEMPERATURE},
    {"\003FAN", 1, 0, ENVMON_TYPE_FAN},
    {"\003PSB", 1, 0, ENVMON_TYPE_BAY1},
    {nullptr, 0, 0, 0},
};

void sysEnvListGet(sysEnvListT *list)
{
    list->count = 0;
    collecting_f = list;
    envmonRecordsWalk(collect_f);
    collecting_f = nullptr;
}

bool sysEnvValueParse(const char *text, int64_t *value)
{
    int32_t fixed = 0;
    if (text == nullptr || text[0] == '\0' ||
        UtlStringToFixedPoint(text, VALUE_DECIMALS, &fixed) == FALSE)
        return false;
    *value = fixed;
    return true;
}

bool sysEnvVoltageText(const char *text, char *buffer, size_t size)
{
    if (size == 0)
        return false;
    buffer[0] = '\0';
    int64_t value = 0;
    if (!sysEnvValueParse(text, &value))
        return false;
    return UtlFixedPointToString(buffer, static_cast<uint32_t>(size - 1),
                                 static_cast<int32_t>(value), VALUE_DECIMALS,
                                 SHOWN_DECIMALS) != FALSE;
}

sysEnvStatusT sysEnvOverallStatusGet()
{
    sysEnvListT list;
    sysEnvListGet(&list);
    bool failed = false;
    for (uint32_t i = 0; i < list.count; ++i) {
        std::array<char, ENVMON_VALUE_TEXT_SIZE> text{};
        BOOL state = FALSE;
        if (EnvmonIfaceMonitorStatusGet(list.records[i]->handle, &text, &state) == FALSE) {
            failed = true;
            continue;
        }
        if (state == FALSE)
            return sysEnvStatusT::ALARM;
    }
    return failed ? sysEnvStatusT::ERROR : sysEnvStatusT::NORMAL;
}

const char *sysEnvStatusText(sysEnvStatusT status)
{
    switch (status) {
    case sysEnvStatusT::ALARM:
        return "ALARM";
    case sysEnvStatusT::ERROR:
        return "ERROR";
    case sysEnvStatusT::NORMAL:
        break;
    }
    return "Normal";
}
