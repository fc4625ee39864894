// SHOW LOG: its parameters and the choice of display: RECEIVE the
// reception table, then the definitions, QUEUE, STATUS, COUNTER, else the
// messages. OUTPUT=n with any
// message option (TAIL, REVERSE, MSGONLY, ZONE or a condition) lists the
// messages of definition n; OUTPUT alone, with FULL or with FILTER shows
// the definitions.
#include <cstring>

#include "cmd.h"
#include "logcmd.h"
#include "logint.h"
#include "utlcmd.h"
#include "utlmsg.h"
#include "utlparam.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint8_t TYPE_DECIMAL = 0;
constexpr uint8_t TYPE_STRING = 2;
constexpr uint8_t TYPE_DECIMAL_OR_KEYWORD = 13;
constexpr uint8_t TYPE_IP_OR_KEYWORD = 16;
constexpr uint8_t TYPE_UNUSED = 20;

constexpr uint32_t MSG_MORE_PARAMETERS = 8;
constexpr uint32_t MSG_NOT_ENABLED = 277;
constexpr uint32_t MSG_FULL_WITH_FILTER = 280;
constexpr uint32_t MSG_FILTER_NEEDS_OUTPUT = 281;
constexpr uint32_t MSG_ILLEGAL_TIME = 284;
constexpr uint32_t MSG_MASK_WITH_ANY = 286;

// TAIL without a count shows this many of the newest records.
constexpr uint32_t TAIL_DEFAULT = 20;
constexpr uint32_t TAIL_MAX = 65535;
constexpr uint32_t FILTER_MAX = 65535;
constexpr uint32_t VALUE_MAX = LOG_SHOW_VALUE_SIZE - 1;

// Identifiers: the conditions first (LOG_SHOW_COND_*), then the options.
enum : uint8_t {
    ID_OUTPUT = LOG_SHOW_COND_COUNT,
    ID_FULL,
    ID_MSGONLY,
    ID_REVERSE,
    ID_TAIL,
    ID_STATUS,
    ID_COUNTER,
    ID_QUEUE,
    ID_FILTER,
    ID_ZONE,
    ID_LOG,
    ID_RECEIVE,
    ID_COUNT
};

constexpr uint32_t RECEIVE_ANY = 0;
const utlKeywordT receiveKeywords_f[] = {
    {"\001ANY", EXACT, 0, RECEIVE_ANY},
    {nullptr, 0, 0, 0},
};

const utlKeywordT outputKeywords_f[] = {
    {"\001TEMPORARY", EXACT, 0, LOG_OUTPUT_TEMPORARY},
    {"\003RAM", EXACT, 0, LOG_OUTPUT_TEMPORARY},
    {"\001PERMANENT", EXACT, 0, LOG_OUTPUT_PERMANENT},
    {nullptr, 0, 0, 0},
};

constexpr uint32_t VALUE_FLAGS = UTL_CMD_PARAM_VALUE_REQUIRED | UTL_CMD_PARAM_MAX;
constexpr uint32_t NO_VALUE = UTL_CMD_PARAM_NO_VALUE;

// The command's own word comes first, as the walk hands it over.
const utlCmdParamT showParams_f[] = {
    {"\003LOG", EXACT, 0, TYPE_UNUSED, ID_LOG, NO_VALUE, 0, 0, 0, nullptr, nullptr},
    {"\003OUTPUT", EXACT, 0, TYPE_DECIMAL_OR_KEYWORD, ID_OUTPUT, UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX,
     outputKeywords_f, LOG_OUTPUT_FIRST, LOG_OUTPUT_USER_LAST, "An output definition, or all of them", nullptr},
    {"\003RECEIVE", EXACT, 0, TYPE_IP_OR_KEYWORD, ID_RECEIVE, 0, receiveKeywords_f, 0, 0,
     "The log reception table, or one entry of it", nullptr},
    {"\003FULL", EXACT, 0, TYPE_UNUSED, ID_FULL, NO_VALUE, 0, 0, 0, "Every field of the messages, or every definition",
     nullptr},
    {"\004MSGONLY", EXACT, 0, TYPE_UNUSED, ID_MSGONLY, NO_VALUE, 0, 0, 0, "The message texts alone", nullptr},
    {"\003REVERSE", EXACT, 0, TYPE_UNUSED, ID_REVERSE, NO_VALUE, 0, 0, 0, "The newest messages first", nullptr},
    {"\002TAIL", EXACT, 0, TYPE_DECIMAL, ID_TAIL, UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX, 0, 1,
     TAIL_MAX, "Only the newest messages (20 unless a count is given)", nullptr},
    {"\003STATUS", EXACT, 0, TYPE_UNUSED, ID_STATUS, NO_VALUE, 0, 0, 0, "The log module's switches", nullptr},
    {"\003COUNTER", EXACT, 0, TYPE_UNUSED, ID_COUNTER, NO_VALUE, 0, 0, 0, "The log module's counters", nullptr},
    {"\003QUEUE", EXACT, 0, TYPE_UNUSED, ID_QUEUE, NO_VALUE, 0, 0, 0, "The messages held by each definition",
     nullptr},
    {"\003FILTER", EXACT, 0, TYPE_DECIMAL, ID_FILTER, VALUE_FLAGS | UTL_CMD_PARAM_MIN, 0, 1, FILTER_MAX,
     "One filter of the output definition", nullptr},
    {"\002ZONE", EXACT, 0, TYPE_STRING, ID_ZONE, VALUE_FLAGS, 0, 0, VALUE_MAX, "The zone the times are shown in",
     nullptr},
    {"\002DATE", EXACT, 0, TYPE_STRING, LOG_SHOW_COND_DATE, VALUE_FLAGS, 0, 0, VALUE_MAX, "Messages of a date",
     nullptr},
    {"\002TIME", EXACT, 0, TYPE_STRING, LOG_SHOW_COND_TIME, VALUE_FLAGS, 0, 0, VALUE_MAX, "Messages of a time",
     nullptr},
    {"\003MODULE", EXACT, 0, TYPE_STRING, LOG_SHOW_COND_MODULE, VALUE_FLAGS, 0, 0, VALUE_MAX,
     "Messages of a module", nullptr},
    {"\002TYPE", EXACT, 0, TYPE_STRING, LOG_SHOW_COND_TYPE, VALUE_FLAGS, 0, 0, VALUE_MAX, "Messages of a type",
     nullptr},
    {"\004SUBTYPE", EXACT, 0, TYPE_STRING, LOG_SHOW_COND_SUBTYPE, VALUE_FLAGS, 0, 0, VALUE_MAX,
     "Messages of a subtype of TYPE", nullptr},
    {"\003SEVERITY", EXACT, 0, TYPE_STRING, LOG_SHOW_COND_SEVERITY, VALUE_FLAGS, 0, 0, VALUE_MAX,
     "Messages of a severity", nullptr},
    {"\002FILE", EXACT, 0, TYPE_STRING, LOG_SHOW_COND_FILE, VALUE_FLAGS, 0, 0, VALUE_MAX,
     "Messages of a source file", nullptr},
    {"\003SOURCELINE", EXACT, 0, TYPE_STRING, LOG_SHOW_COND_SOURCELINE, VALUE_FLAGS, 0, 0, VALUE_MAX,
     "Messages of a source line", nullptr},
    {"\003REFERENCE", EXACT, 0, TYPE_STRING, LOG_SHOW_COND_REFERENCE, VALUE_FLAGS, 0, 0, VALUE_MAX,
     "Messages with a reference", nullptr},
    {"\003DEVICE", EXACT, 0, TYPE_STRING, LOG_SHOW_COND_DEVICE, VALUE_FLAGS, 0, 0, VALUE_MAX,
     "Messages of a device", nullptr},
    {"\003MSGTEXT", EXACT, 0, TYPE_STRING, LOG_SHOW_COND_MSGTEXT, VALUE_FLAGS, 0, 0, VALUE_MAX,
     "Messages with a text", nullptr},
    {"\004ORIGIN", EXACT, 0, TYPE_STRING, LOG_SHOW_COND_ORIGIN, VALUE_FLAGS, 0, 0, VALUE_MAX,
     "Messages received from an address", nullptr},
    {"\004MASK", EXACT, 0, TYPE_STRING, LOG_SHOW_COND_MASK, VALUE_FLAGS, 0, 0, VALUE_MAX, "The mask of ORIGIN",
     nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

struct valuesT {
    uint32_t seen[ID_COUNT];
    uint32_t output;  // 0 when OUTPUT had no number
    uint32_t tail;
    uint32_t filterNumber;
    uint32_t receiveOne;  // RECEIVE named an address (or ANY)
    uint32_t receive;
    int32_t zone;
    logFilterT filter;
};
valuesT values_f;

valuesT *valuesGet_f(cmdContextT *context)
{
    return cmdValuesOf(context, &values_f);
}

int32_t begin_f(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = LOG_MODULE_LOG;
    valuesT *values = valuesGet_f(context);
    std::memset(values, 0, sizeof(valuesT));
    values->zone = LOG_UTC_OFFSET_DEFAULT;
    return 1;
}

uint32_t wordOf_f(const void *value, uint32_t size)
{
    uint32_t word = 0;
    if (value != nullptr && size == sizeof word)
        std::memcpy(&word, value, sizeof word);
    return word;
}

int32_t store_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size,
                uint32_t)
{
    valuesT *values = valuesGet_f(context);
    if (param->id >= ID_COUNT || !utlCmdParamOnce(context, param, &values->seen[param->id]))
        return 0;
    const uint32_t handle = context->handle;
    if (param->id < LOG_SHOW_COND_COUNT || param->id == ID_ZONE) {
        // Texts arrive as the line's characters, without an end.
        char text[LOG_SHOW_VALUE_SIZE] = "";
        if (present != 0 && value != nullptr && size < sizeof text)
            std::memcpy(text, value, size);
        if (param->id < LOG_SHOW_COND_COUNT)
            return static_cast<int32_t>(logShowConditionParse(handle, param->id, text, &values->filter));
        if (!logZoneParse(text, &values->zone)) {
            logCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_ILLEGAL_TIME, text, static_cast<uint32_t>(std::strlen(text)));
            return 0;
        }
        return 1;
    }
    if (present == 0)
        return 1;
    switch (param->id) {
    case ID_OUTPUT:
        values->output = wordOf_f(value, size);
        break;
    case ID_TAIL:
        values->tail = wordOf_f(value, size);
        break;
    case ID_FILTER:
        values->filterNumber = wordOf_f(value, size);
        break;
    case ID_RECEIVE:
        values->receiveOne = 1;
        values->receive = wordOf_f(value, size);
        break;
    default:
        break;
    }
    return 1;
}

bool anyCondition_f(const valuesT *values)
{
    for (uint32_t id = 0; id < LOG_SHOW_COND_COUNT; ++id) {
        if (values->seen[id] != 0)
            return true;
    }
    return false;
}

// The options that only the messages display takes.
bool anyMessageOption_f(const valuesT *values)
{
    return anyCondition_f(values) || values->seen[ID_TAIL] != 0 || values->seen[ID_REVERSE] != 0 ||
           values->seen[ID_MSGONLY] != 0 || values->seen[ID_ZONE] != 0;
}

// The origin condition's mask: the one given, or the class mask of the
// address (all ones when its host part is set), none for 0.0.0.0.
void originMaskSet_f(logFilterT *filter, bool maskGiven)
{
    if (maskGiven || filter->origin == 0)
        return;
    const uint32_t address = filter->origin;
    uint32_t mask = 0xFFFFFF00u;
    if (address < 0x80000000u)
        mask = 0xFF000000u;
    else if (address < 0xC0000000u)
        mask = 0xFFFF0000u;
    filter->mask = (address & ~mask) == 0 ? mask : 0xFFFFFFFFu;
}

// DATE and TIME given in a set display zone are moved to the records' UTC.
void conditionsToUtc_f(logFilterT *filter, int32_t zone)
{
    const int32_t offset = zone == LOG_UTC_OFFSET_DEFAULT ? logUtcOffsetGet() : zone;
    if (offset == LOG_UTC_OFFSET_NONE || offset == LOG_UTC_OFFSET_DEFAULT || filter->timeOperator == 0)
        return;
    constexpr uint32_t SECONDS_PER_HOUR = 3600;
    constexpr uint32_t SECONDS_PER_MINUTE = 60;
    const bool dated = filter->dateOperator != 0;
    uint32_t day = dated ? logDateDay(filter->date) : 15;
    uint32_t month = dated ? logDateMonth(filter->date) : 6;
    uint32_t year = dated ? logDateYear(filter->date) : 0;
    uint32_t hours = filter->time / SECONDS_PER_HOUR;
    uint32_t minutes = filter->time % SECONDS_PER_HOUR / SECONDS_PER_MINUTE;
    uint32_t seconds = filter->time % SECONDS_PER_MINUTE;
    if (logDateTimeOffsetApply(&day, &month, &year, &hours, &minutes, &seconds, -offset) == 0)
        return;
    filter->time = hours * SECONDS_PER_HOUR + minutes * SECONDS_PER_MINUTE + seconds;
    if (dated)
        filter->date = logDatePack(day, month, year);
}

uint32_t messagesShow_f(uint32_t handle, valuesT *values)
{
    logShowMessagesT show{};
    show.number = values->output != 0 ? values->output : LOG_OUTPUT_TEMPORARY;
    show.format = values->seen[ID_FULL] != 0      ? LOG_FORMAT_FULL
                  : values->seen[ID_MSGONLY] != 0 ? LOG_FORMAT_MSGONLY
                                                  : LOG_FORMAT_SUMMARY;
    show.zone = values->zone;
    show.tail = values->seen[ID_TAIL] != 0 ? (values->tail != 0 ? values->tail : TAIL_DEFAULT) : 0;
    show.reverse = values->seen[ID_REVERSE];
    show.filtered = anyCondition_f(values) ? 1 : 0;
    show.filter = values->filter;
    originMaskSet_f(&show.filter, values->seen[LOG_SHOW_COND_MASK] != 0);
    conditionsToUtc_f(&show.filter, show.zone);
    return logShowMessages(handle, &show);
}

uint32_t outputsShow_f(uint32_t handle, const valuesT *values)
{
    const bool full = values->seen[ID_FULL] != 0;
    const bool filter = values->seen[ID_FILTER] != 0;
    if (full && filter) {
        logCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_FULL_WITH_FILTER);
        return 0;
    }
    if (values->output == 0 && filter) {
        logCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_FILTER_NEEDS_OUTPUT);
        return 0;
    }
    if (values->output == 0 && anyMessageOption_f(values)) {
        logCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_MORE_PARAMETERS);
        return 0;
    }
    return logShowOutputs(handle, values->output, full ? 1 : 0, values->filterNumber);
}

int32_t execute_f(cmdContextT *context, const utlCmdRecordT *)
{
    valuesT *values = valuesGet_f(context);
    const uint32_t handle = context->handle;
    if (logGlobal_g.logEnabled == 0) {
        logCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_NOT_ENABLED);
        return 0;
    }
    if (values->seen[ID_RECEIVE] != 0) {
        if (values->receiveOne != 0 && values->receive == RECEIVE_ANY && values->seen[LOG_SHOW_COND_MASK] != 0) {
            logCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_MASK_WITH_ANY);
            return 0;
        }
        return static_cast<int32_t>(logShowReceive(handle, values->receiveOne, values->receive));
    }
    if (values->seen[ID_OUTPUT] != 0 && !(values->output != 0 && anyMessageOption_f(values)))
        return static_cast<int32_t>(outputsShow_f(handle, values));
    if (values->seen[ID_FILTER] != 0) {
        logCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_FILTER_NEEDS_OUTPUT);
        return 0;
    }
    if (values->seen[ID_QUEUE] != 0) {
        logShowQueue(handle);
        return 1;
    }
    if (values->seen[ID_STATUS] != 0) {
        logShowStatus(handle);
        return 1;
    }
    if (values->seen[ID_COUNTER] != 0) {
        logShowCounters(handle);
        return 1;
    }
    return static_cast<int32_t>(messagesShow_f(handle, values));
}

}  // namespace

const utlCmdRecordT logShowRecord_g{"SHOW LOG", showParams_f, begin_f, store_f, execute_f, nullptr};
