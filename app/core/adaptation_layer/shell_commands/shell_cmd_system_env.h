// What the System commands need of the environment-monitor client: the
// monitor records in list order, voltage texts with 3 fraction digits and
// the unit's overall environment status.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "env_monitoring_app.h"
#include "utlcmd.h"

// The monitor types as ENVIRONMENT takes them: VOLTAGE, TEMPERATURE, FAN
// and PSB (the bay devices of both bays).
extern const utlKeywordT sysEnvTypeKeywords_g[];

// The monitor records in the client's order (by type, then id).
inline constexpr uint32_t SYS_ENV_LIST_MAX = 64;
struct sysEnvListT {
    std::array<envmonRecordT *, SYS_ENV_LIST_MAX> records;
    uint32_t count;
};
void sysEnvListGet(sysEnvListT *list);

// A decimal text (up to 5 fraction digits) rewritten with 3 fraction
// digits, rounded half up; false (output empty) for a text that is no number.
bool sysEnvVoltageText(const char *text, char *buffer, size_t size);
// A decimal text as a value in units of 0.00001; false for a text that is
// no number (or has nothing in it).
bool sysEnvValueParse(const char *text, int64_t *value);

// The unit's environment status: the monitors are read in list order.
enum class sysEnvStatusT : uint8_t {
    NORMAL,  // every read succeeded within its limits (or there is no monitor)
    ALARM,   // a monitor is outside its limits
    ERROR,   // no monitor is outside its limits, but a read failed
};
sysEnvStatusT sysEnvOverallStatusGet();
// The text SHOW SYSTEM prints for it.
const char *sysEnvStatusText(sysEnvStatusT status);
