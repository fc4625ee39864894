// The ping poll commands' tables: the parameter record with its reset and
// store callbacks, the IPADDRESS and SIPADDRESS value parser, and the
// records of ADD, SET, DELETE, ENABLE, DISABLE, RESET and SHOW PING POLL.
#include <cstring>

#include "cmd.h"
#include "pingpollcmd.h"
#include "utlmsg.h"
#include "utlparam.h"

namespace {

using namespace utlCmdRow;

constexpr uint32_t COMMON_TWICE_f = 0;
constexpr uint32_t COMMON_BAD_ADDRESS_f = 25;
constexpr uint32_t ADDRESS_SHOWN_f = 32;

pingPollCmdT own_f{};

uint32_t word_f(const void *value, uint32_t size)
{
    uint32_t word = 0;
    if (value != nullptr && size >= sizeof word)
        std::memcpy(&word, value, sizeof word);
    return word;
}

int32_t addressParse_f(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                       utlCmdItemT *item)
{
    if (record->store == nullptr)
        return 1;
    if (item->value.length == 0)
        return record->store(context, param, 0, nullptr, 0, item->op);
    pingPollAddrValueT value{};
    if (pingPollAddrParse(item->value.strPt, item->value.length, &value) == 0) {
        pingPollMsg(context->handle, UTL_MSG_SEVERITY_ERROR, COMMON_BAD_ADDRESS_f, utlCmdKeywordText(param->keyword),
                    item->value.strPt, item->value.length, ADDRESS_SHOWN_f);
        return 0;
    }
    return record->store(context, param, 1, &value, sizeof value, item->op);
}

constexpr utlKeywordT states_f[] = {{"\001UP", EXACT, 0, PING_POLL_FILTER_UP},
                                    {"\001DOWN", EXACT, 0, PING_POLL_FILTER_DOWN},
                                    {"\001CRITICAL", EXACT, 0, PING_POLL_FILTER_CRITICAL},
                                    {nullptr, 0, 0, 0}};

// The verb's own keyword, which selects the record; a line handed over at
// POLL starts with POLL instead.
constexpr utlCmdParamT PING_P{"\004PING", EXACT, 0, T_FLAG, PING_POLL_P_PING, NO_VALUE, 0, 0, 0, "PING", nullptr};
constexpr utlCmdParamT POLL_P{"\002POLL", EXACT, 0, T_DECIMAL, PING_POLL_P_POLL, REQUIRED | RANGE, 0, 1,
                              PING_POLL_MAX, "Index of PING poll instance", nullptr};
constexpr utlCmdParamT SHOW_POLL_P{"\002POLL", EXACT, 0, T_DECIMAL, PING_POLL_P_POLL, RANGE, 0, 1, PING_POLL_MAX,
                                   "Index of PING poll instance", nullptr};
constexpr utlCmdParamT IPADDRESS_P{"\002IPADDRESS", EXACT, 0, T_CUSTOM, PING_POLL_P_IPADDRESS, REQUIRED,
                                   addressParse_f, 0, 0, "IP or IPv6 address of the polled device", nullptr};
constexpr utlCmdParamT CRITICAL_P{"\002CRITICALINTERVAL", EXACT, 0, T_DECIMAL, PING_POLL_P_CRITICAL, REQUIRED | RANGE,
                                  0, 1, PING_POLL_INTERVAL_MAX, "Seconds between pings while the poll is critical",
                                  nullptr};
constexpr utlCmdParamT DESCRIPTION_P{"\002DESCRIPTION", EXACT, 0, T_STRING, PING_POLL_P_DESCRIPTION,
                                     REQUIRED | UTL_CMD_PARAM_MAX, 0, 0, PING_POLL_DESCRIPTION_MAX,
                                     "Description of the PING poll instance", nullptr};
constexpr utlCmdParamT FAILCOUNT_P{"\002FAILCOUNT", EXACT, 0, T_DECIMAL, PING_POLL_P_FAILCOUNT, REQUIRED | RANGE, 0, 1,
                                   PING_POLL_COUNT_MAX, "Failed pings within the sample that take the poll down",
                                   nullptr};
constexpr utlCmdParamT LENGTH_P{"\002LENGTH", EXACT, 0, T_DECIMAL, PING_POLL_P_LENGTH, REQUIRED | RANGE, 0,
                                PING_POLL_LENGTH_MIN, PING_POLL_LENGTH_MAX, "Data bytes of each ping", nullptr};
constexpr utlCmdParamT NORMAL_P{"\002NORMALINTERVAL", EXACT, 0, T_DECIMAL, PING_POLL_P_NORMAL, REQUIRED | RANGE, 0, 1,
                                PING_POLL_INTERVAL_MAX, "Seconds between pings while the poll is up", nullptr};
constexpr utlCmdParamT SIPADDRESS_P{"\002SIPADDRESS", EXACT, 0, T_CUSTOM, PING_POLL_P_SIPADDRESS, REQUIRED,
                                    addressParse_f, 0, 0, "Source address of the pings", nullptr};
constexpr utlCmdParamT TIMEOUT_P{"\002TIMEOUT", EXACT, 0, T_DECIMAL, PING_POLL_P_TIMEOUT, REQUIRED | RANGE, 0, 1,
                                 PING_POLL_TIMEOUT_MAX, "Seconds to wait for each reply", nullptr};
constexpr utlCmdParamT UPCOUNT_P{"\002UPCOUNT", EXACT, 0, T_DECIMAL, PING_POLL_P_UPCOUNT, REQUIRED | RANGE, 0, 1,
                                 PING_POLL_COUNT_MAX, "Consecutive replies that take the poll up again", nullptr};
constexpr utlCmdParamT SAMPLESIZE_P{"\002SAMPLESIZE", EXACT, 0, T_DECIMAL, PING_POLL_P_SAMPLESIZE, REQUIRED | RANGE,
                                    0, 1, PING_POLL_COUNT_MAX, "Latest pings the fail count is taken over", nullptr};
constexpr utlCmdParamT DEBUG_P{"\002DEBUG", EXACT, 0, T_FLAG, PING_POLL_P_DEBUG, NO_VALUE, 0, 0, 0,
                               "Debug lines of the poll to this terminal", nullptr};
constexpr utlCmdParamT COUNTER_P{"\002COUNTER", EXACT, 0, T_FLAG, PING_POLL_P_COUNTER, NO_VALUE, 0, 0, 0,
                                 "Display the poll counters", nullptr};
constexpr utlCmdParamT STATE_P{"\002STATE", EXACT, 0, T_KEYWORD, PING_POLL_P_STATE, REQUIRED, states_f, 0, 0,
                               "Display only the polls in this state", nullptr};
constexpr utlCmdParamT FULL_P{"\002FULL", EXACT, 0, T_FLAG, PING_POLL_P_FULL, NO_VALUE, 0, 0, 0,
                              "Display the details of every poll", nullptr};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

constexpr utlCmdParamT settingsParams_f[] = {PING_P,     POLL_P,     IPADDRESS_P, CRITICAL_P,   DESCRIPTION_P,
                                             FAILCOUNT_P, LENGTH_P,  NORMAL_P,    SIPADDRESS_P, TIMEOUT_P,
                                             UPCOUNT_P,  SAMPLESIZE_P, END_P};
constexpr utlCmdParamT pollParams_f[] = {PING_P, POLL_P, END_P};
constexpr utlCmdParamT debugParams_f[] = {PING_P, POLL_P, DEBUG_P, END_P};
constexpr utlCmdParamT showParams_f[] = {PING_P, SHOW_POLL_P, COUNTER_P, STATE_P, FULL_P, END_P};

}  // namespace

pingPollCmdT *pingPollCmdGet(cmdContextT *context) { return cmdValuesOf(context, &own_f); }

int32_t pingPollCmdBegin(cmdContextT *context, const utlCmdRecordT *)
{
    *pingPollCmdGet(context) = pingPollCmdT{};
    return 1;
}

int32_t pingPollCmdStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                         uint32_t size, uint32_t)
{
    pingPollCmdT *params = pingPollCmdGet(context);
    const uint32_t id = param->id;
    if (id >= PING_POLL_P_COUNT)
        return 0;
    if (params->given[id] != 0) {
        pingPollMsg(context->handle, UTL_MSG_SEVERITY_ERROR, COMMON_TWICE_f, utlCmdKeywordText(param->keyword));
        return 0;
    }
    params->given[id] = 1;
    if (present == 0)
        return 1;
    switch (id) {
    case PING_POLL_P_IPADDRESS:
        std::memcpy(&params->destination, value, sizeof params->destination);
        break;
    case PING_POLL_P_SIPADDRESS:
        std::memcpy(&params->source, value, sizeof params->source);
        break;
    case PING_POLL_P_DESCRIPTION: {
        // The configuration writes a description in double quotes.
        if (!utlCmdParamQuotable(context, value, size))
            return 0;
        const uint32_t length = size < PING_POLL_DESCRIPTION_MAX ? size : PING_POLL_DESCRIPTION_MAX;
        std::memcpy(params->description, value, length);
        params->description[length] = '\0';
        break;
    }
    default:
        params->values[id] = word_f(value, size);
        break;
    }
    return 1;
}

const utlCmdRecordT pingPollAddRecord_g{"ADD PING POLL", settingsParams_f, pingPollCmdBegin, pingPollCmdStore,
                                        pingPollCmdAdd, nullptr};
const utlCmdRecordT pingPollSetRecord_g{"SET PING POLL", settingsParams_f, pingPollCmdBegin, pingPollCmdStore,
                                        pingPollCmdSet, nullptr};
const utlCmdRecordT pingPollDeleteRecord_g{"DELETE PING POLL", pollParams_f, pingPollCmdBegin, pingPollCmdStore,
                                           pingPollCmdDelete, nullptr};
const utlCmdRecordT pingPollEnableRecord_g{"ENABLE PING POLL", debugParams_f, pingPollCmdBegin, pingPollCmdStore,
                                           pingPollCmdEnable, nullptr};
const utlCmdRecordT pingPollDisableRecord_g{"DISABLE PING POLL", debugParams_f, pingPollCmdBegin, pingPollCmdStore,
                                            pingPollCmdDisable, nullptr};
const utlCmdRecordT pingPollResetRecord_g{"RESET PING POLL", pollParams_f, pingPollCmdBegin, pingPollCmdStore,
                                          pingPollCmdReset, nullptr};
const utlCmdRecordT pingPollShowRecord_g{"SHOW PING POLL", showParams_f, pingPollCmdBegin, pingPollCmdStore,
                                         pingPollCmdShow, nullptr};
