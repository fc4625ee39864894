// Ping poll triggers: the DEVICEDOWN and DEVICEUP events under CREATE and
// SET TRIGGER MODULE=PING with their POLL parameter, and the module's
// trigger handler through which the trigger module names, shows, writes
// and forgets them.
#include <cstdarg>
#include <cstring>

#include "cmd.h"
#include "pingpollint.h"
#include "trgcmd.h"
#include "trgmodtrg.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t PARAM_POLL_f = 49;  // beyond the trigger module's own ids
constexpr uint32_t COMMON_TWICE_f = 0;
constexpr uint32_t COMMON_SUCCESS_f = 3;
constexpr uint32_t COMMON_REQUIRED_f = 59;
constexpr uint32_t COMMON_NOT_FOUND_f = 61;
constexpr uint32_t COMMON_EXISTS_f = 63;
constexpr uint32_t COMMON_MODULE_ERROR_f = 72;
constexpr uint32_t COMMON_CANNOT_CHANGE_f = 113;
constexpr char SPECIFIED_f[] = "Specified PING poll instance";
constexpr char ALREADY_f[] = "PING poll instance already has this trigger defined";

// The module's part of the trigger commands' parameter record.
struct areaT {
    uint8_t pollSeen;
    uint32_t poll;
};
static_assert(sizeof(areaT) <= TRG_CMD_MODULE_AREA_SIZE);
areaT *area_f(cmdContextT *context) { return reinterpret_cast<areaT *>(trgCmdParamsGet(context)->moduleArea); }

uint32_t pingPollT::*field_f(uint32_t event)
{
    return event == PING_POLL_EVENT_DOWN ? &pingPollT::downTrigger : &pingPollT::upTrigger;
}

// The poll that holds trigger n for the event, or nullptr.
pingPollT *holder_f(uint32_t n, uint32_t event)
{
    if (event > PING_POLL_EVENT_UP || n == 0)
        return nullptr;
    for (uint32_t poll = 1; poll <= PING_POLL_MAX; ++poll) {
        pingPollT *record = pingPollGet(poll);
        if (record != nullptr && record->*field_f(event) == n)
            return record;
    }
    return nullptr;
}

void message_f(cmdContextT *context, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(context->handle, utlMsgCodeMake(severity, TRG_MODULE_ID, number), arguments);
    va_end(arguments);
}

int32_t start_f(cmdContextT *context, const utlCmdRecordT *)
{
    *area_f(context) = areaT{};
    return 1;
}

int32_t store_f(cmdContextT *context, const utlCmdParamT *param, int32_t given, const void *value, uint32_t size,
                uint32_t op)
{
    if (param->id != PARAM_POLL_f)
        return trgCmdParameterCheck(context, param, given, value, size, op);
    areaT *area = area_f(context);
    if (area->pollSeen != 0) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, COMMON_TWICE_f, utlCmdKeywordText(param->keyword));
        return 0;
    }
    area->pollSeen = 1;
    if (value != nullptr && size >= sizeof area->poll)
        std::memcpy(&area->poll, value, sizeof area->poll);
    if (pingPollGet(area->poll) == nullptr) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, COMMON_NOT_FOUND_f, SPECIFIED_f);
        return 0;
    }
    return 1;
}

int32_t create_f(cmdContextT *context, const utlCmdRecordT *)
{
    trgCmdParamsT *params = trgCmdParamsGet(context);
    const areaT *area = area_f(context);
    if (trgTriggerExists(params->triggerNumber) != 0) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, COMMON_EXISTS_f, "Trigger");
        return 0;
    }
    if (area->pollSeen == 0) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, COMMON_REQUIRED_f, "POLL");
        return 0;
    }
    pingPollT *record = pingPollGet(area->poll);
    if (record == nullptr) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, COMMON_NOT_FOUND_f, SPECIFIED_f);
        return 0;
    }
    const uint32_t event = params->moduleEventValue;
    if (record->*field_f(event) != 0) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, COMMON_MODULE_ERROR_f, ALREADY_f);
        return 0;
    }
    params->moduleIdValue = PING_MODULE_ID;
    if (trgModuleTriggerCreate(context) == 0)
        return 0;
    record->*field_f(event) = params->triggerNumber;
    message_f(context, UTL_MSG_SEVERITY_INFO, COMMON_SUCCESS_f);
    return 1;
}

int32_t set_f(cmdContextT *context, const utlCmdRecordT *)
{
    trgCmdParamsT *params = trgCmdParamsGet(context);
    const areaT *area = area_f(context);
    const uint32_t n = params->triggerNumber;
    const uint32_t event = params->moduleEventValue;
    if (trgTriggerExists(n) == 0) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, COMMON_NOT_FOUND_f, "Trigger");
        return 0;
    }
    if (trgModuleTriggerMatch(n, PING_MODULE_ID, event) == 0) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, COMMON_CANNOT_CHANGE_f);
        return 0;
    }
    pingPollT *old = holder_f(n, event);
    pingPollT *moved = nullptr;
    if (area->pollSeen != 0 && (old == nullptr || old->poll != area->poll)) {
        moved = pingPollGet(area->poll);
        if (moved == nullptr) {
            message_f(context, UTL_MSG_SEVERITY_ERROR, COMMON_NOT_FOUND_f, SPECIFIED_f);
            return 0;
        }
        if (moved->*field_f(event) != 0) {
            message_f(context, UTL_MSG_SEVERITY_ERROR, COMMON_MODULE_ERROR_f, ALREADY_f);
            return 0;
        }
    }
    params->moduleIdValue = PING_MODULE_ID;
    if (trgModuleTriggerSet(context) == 0)
        return 0;
    if (moved != nullptr) {
        if (old != nullptr)
            old->*field_f(event) = 0;
        moved->*field_f(event) = n;
    }
    message_f(context, UTL_MSG_SEVERITY_INFO, COMMON_SUCCESS_f);
    return 1;
}

const utlKeywordT events_f[] = {{"\007DEVICEDOWN", EXACT, 0, PING_POLL_EVENT_DOWN},
                                {"\007DEVICEUP", EXACT, 0, PING_POLL_EVENT_UP},
                                {nullptr, 0, 0, 0}};
constexpr utlCmdParamT EVENT_P{"\002EVENT", EXACT, 0, T_KEYWORD, TRG_PARAM_MODULE_EVENT, REQUIRED, events_f, 0, 0,
                               "PING poll event", nullptr};
constexpr utlCmdParamT POLL_P{"\002POLL", EXACT, 0, T_DECIMAL, PARAM_POLL_f, REQUIRED | RANGE, 0, 1, PING_POLL_MAX,
                              "Index of PING poll instance", nullptr};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, {}, 0, 0, nullptr, nullptr};

const utlCmdParamT createParams_f[] = {EVENT_P,
                                       POLL_P,
                                       trgModuleCreateCommon_g[0],
                                       trgModuleCreateCommon_g[1],
                                       trgModuleCreateCommon_g[2],
                                       trgModuleCreateCommon_g[3],
                                       trgModuleCreateCommon_g[4],
                                       trgModuleCreateCommon_g[5],
                                       trgModuleCreateCommon_g[6],
                                       trgModuleCreateCommon_g[7],
                                       trgModuleCreateCommon_g[8],
                                       END_P};
const utlCmdParamT setParams_f[] = {EVENT_P,
                                    POLL_P,
                                    trgModuleSetCommon_g[0],
                                    trgModuleSetCommon_g[1],
                                    trgModuleSetCommon_g[2],
                                    trgModuleSetCommon_g[3],
                                    trgModuleSetCommon_g[4],
                                    trgModuleSetCommon_g[5],
                                    trgModuleSetCommon_g[6],
                                    END_P};
const utlCmdRecordT createRecord_f = {"CREATE TRIGGER MODULE=PING", createParams_f, start_f, store_f, create_f,
                                      nullptr};
const utlCmdRecordT setRecord_f = {"SET TRIGGER MODULE=PING", setParams_f, start_f, store_f, set_f, nullptr};
constexpr char DOWN_HELP_f[] = "PING poll loses communication with remote device";
constexpr char UP_HELP_f[] = "PING poll gains communication with remote device";
const utlCmdEntryT createEvents_f[] = {
    {"\007DEVICEDOWN", EXACT, 0, UTL_CMD_KIND_RECORD, 0, DOWN_HELP_f, &createRecord_f},
    {"\007DEVICEUP", EXACT, 0, UTL_CMD_KIND_RECORD, 0, UP_HELP_f, &createRecord_f},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr}};
const utlCmdEntryT setEvents_f[] = {
    {"\007DEVICEDOWN", EXACT, 0, UTL_CMD_KIND_RECORD, 0, DOWN_HELP_f, &setRecord_f},
    {"\007DEVICEUP", EXACT, 0, UTL_CMD_KIND_RECORD, 0, UP_HELP_f, &setRecord_f},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr}};
const utlCmdEntryT createTable_f[] = {
    {"\002EVENT", EXACT, 0, UTL_CMD_KIND_VALUE_ENTRY, 0, "PING poll event", createEvents_f},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr}};
const utlCmdEntryT setTable_f[] = {
    {"\002EVENT", EXACT, 0, UTL_CMD_KIND_VALUE_ENTRY, 0, "PING poll event", setEvents_f},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr}};

uint32_t removed_f(uint32_t event, uint32_t n)
{
    if (pingPollT *record = holder_f(n, event); record != nullptr)
        record->*field_f(event) = 0;
    return 1;
}

// Configuration items follow the event, each after a blank.
uint32_t params_f(utlPrintHandleT out, uint32_t operation, uint32_t event, uint32_t n)
{
    const pingPollT *record = holder_f(n, event);
    if (record == nullptr)
        return 0;
    utlPrint(out, operation == TRG_HANDLER_SHOW_PARAMS ? "%s=%u\r\n" : " %z=%u", "POLL", record->poll);
    return 1;
}

// By event number (PING_POLL_EVENT_*).
constexpr const char *EVENT_NAMES_f[] = {"DEVICEDOWN", "DEVICEUP"};
constexpr trgModuleAnswersT ANSWERS_f{EVENT_NAMES_f, 2, removed_f, params_f};

}  // namespace

uint32_t pingTriggerHandler(uint32_t operation, ...)
{
    va_list arguments;
    va_start(arguments, operation);
    const uint32_t result = trgModuleHandlerAnswer(&ANSWERS_f, operation, arguments);
    va_end(arguments);
    return result;
}

void pingPollTriggerRegister() { trgModuleRegister(TRG_OWNER_PING, createTable_f, setTable_f, pingTriggerHandler); }
