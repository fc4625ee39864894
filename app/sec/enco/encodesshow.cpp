// The DES process's displays: a channel's settings (SHOW ENCO CHANNEL) and
// the process's counters (SHOW ENCO COUNTERS).
#include <array>

#include "encodesint.h"
#include "utlprint.h"

namespace {

constexpr std::array<const char *, 5> DES_TYPE_NAMES = {
    "DES - 56 bit", "3DES - 112 bit - outer CBC", "3DES - 168 bit - inner CBC", "3DES - 168 bit - outer CBC",
    "DES - MAC"};
constexpr std::array<const char *, 3> CHANNEL_TYPE_NAMES = {"ENCODE/DECODE", "ENCODE ONLY", "DECODE ONLY"};
constexpr std::array<const char *, 3> IV_TYPE_NAMES = {"Zero", "Random", "Specified"};

template <size_t N>
const char *name_f(const std::array<const char *, N> &names, uint32_t value)
{
    return value < N ? names[value] : "INVALID";
}

// The counters' labels in the record's order; null is a blank line.
constexpr const char *COUNTER_LABELS[] = {
    "configGood",    "configBad",          "badBuffer",          "badAlign",      "badLength",
    "nohistory",     "desJobs",            "3Des2KeyJobs",       "3DesInnerJobs", "d3DesOuterJobs",
    "noHistJobs",    "desMacJobs",         "badDesType",         "badJobType",    nullptr,
    "unknownJob",    "error",              "reset",              "confNotDes",    "commWaitTimeOut",
    "dataInnWaitTimeOut", "dataOutWaitTimeOut", nullptr,         "goodDecrypt",   "goodEncrypt",
    "badDecrypt",    "badEncrypt"};
constexpr uint32_t COUNTER_LINES = sizeof COUNTER_LABELS / sizeof COUNTER_LABELS[0];
static_assert(COUNTER_LINES - 2 == sizeof(encoDesCountersT) / sizeof(uint32_t));

}  // namespace

void encoDesChannelShow(uint32_t handle, const void *config)
{
    const auto *record = static_cast<const encoDesConfigT *>(config);
    if (record == nullptr)
        return;
    utlPrint(handle, "    Des Type..........%s\r\n", name_f(DES_TYPE_NAMES, record->desType));
    utlPrint(handle, "    Channel Type......%s\r\n", name_f(CHANNEL_TYPE_NAMES, record->channelType));
    utlPrint(handle, "    History Mode......%s\r\n", record->noHistory == 0 ? "On" : "Off");
    utlPrint(handle, "    IV Type...........%s\r\n", name_f(IV_TYPE_NAMES, record->ivType));
    utlPrint(handle, "    Hardware..........%s\r\n", "N/A");
}

void encoDesCountersShow(uint32_t handle)
{
    encoCounterGroupShow(handle, "ENCO Process DES/3DES Counters", COUNTER_LABELS,
                         reinterpret_cast<const uint32_t *>(&encoDesCounters_g), COUNTER_LINES);
}
