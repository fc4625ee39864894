// Port triggers: the trigger handler, the CREATE and SET TRIGGER
// MODULE=SWITCH tables and their checks, and the raising of link events.
#include "swiporttrg.h"

#include <cstdarg>
#include <cstring>

#include "cmd.h"
#include "swicmd.h"
#include "swiint.h"
#include "trgcmd.h"
#include "trgmodtrg.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint8_t TYPE_DECIMAL = 0;
constexpr uint8_t TYPE_KEYWORD = 9;
constexpr uint8_t PARAM_PORT = 49;
constexpr uint32_t COMMON_TWICE = 0;
constexpr uint32_t COMMON_SUCCESS = 3;
constexpr uint32_t COMMON_REQUIRED = 59;
constexpr uint32_t COMMON_NOT_FOUND = 61;
constexpr uint32_t COMMON_EXISTS = 63;
constexpr uint32_t COMMON_MODULE_ERROR = 72;
constexpr uint32_t COMMON_CANNOT_CHANGE = 113;
constexpr uint32_t MSG_NOT_INSTALLED = 289;
constexpr char ANOTHER_TRIGGER[] = "switch port has another trigger already for this event";

// The switch module's part of the trigger commands' parameter record.
struct areaT {
    uint8_t portSeen;
    absPortNumT port;
};
areaT *area_f(cmdContextT *context)
{
    return reinterpret_cast<areaT *>(trgCmdParamsGet(context)->moduleArea);
}

uint32_t switchPortT::*field_f(uint32_t event)
{
    return event == SWITCH_TRIGGER_LINKDOWN ? &switchPortT::linkDownTrigger : &switchPortT::linkUpTrigger;
}

void common_f(cmdContextT *context, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(context->handle), utlMsgCodeMake(severity, TRG_MODULE_ID, number),
                 arguments);
    va_end(arguments);
}

void own_f(cmdContextT *context, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(context->handle),
                 utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, SWITCH_MODULE_ID, number), arguments);
    va_end(arguments);
}

int32_t start_f(cmdContextT *context, const utlCmdRecordT *)
{
    *area_f(context) = areaT{};
    return 1;
}

int32_t check_f(cmdContextT *context, const utlCmdParamT *param, int32_t given, const void *value, uint32_t size,
                uint32_t op)
{
    if (param->id != PARAM_PORT)
        return trgCmdParameterCheck(context, param, given, value, size, op);
    areaT *area = area_f(context);
    if (area->portSeen != 0) {
        common_f(context, UTL_MSG_SEVERITY_ERROR, COMMON_TWICE, utlCmdKeywordText(param->keyword));
        return 0;
    }
    area->portSeen = 1;
    uint32_t display = 0;
    std::memcpy(&display, value, sizeof display);
    if (switchCmdPortNumCheck(context, display) == 0)
        return 0;
    area->port = switchPortGetAbsPortNum(display);
    if (switchPortIsValid(area->port) == 0) {
        own_f(context, MSG_NOT_INSTALLED, display);
        return 0;
    }
    return 1;
}

int32_t create_f(cmdContextT *context, const utlCmdRecordT *)
{
    trgCmdParamsT *params = trgCmdParamsGet(context);
    const areaT *area = area_f(context);
    if (trgTriggerExists(params->triggerNumber) != 0) {
        common_f(context, UTL_MSG_SEVERITY_ERROR, COMMON_EXISTS, "Trigger");
        return 0;
    }
    if (area->portSeen == 0) {
        common_f(context, UTL_MSG_SEVERITY_ERROR, COMMON_REQUIRED, "PORT");
        return 0;
    }
    switchPortT *record = switchPortGet(area->port);
    if (record == nullptr) {
        own_f(context, MSG_NOT_INSTALLED, switchPortGetDisplayNum(area->port));
        return 0;
    }
    const uint32_t event = params->moduleEventValue;
    if (record->*field_f(event) != 0) {
        common_f(context, UTL_MSG_SEVERITY_ERROR, COMMON_MODULE_ERROR, ANOTHER_TRIGGER);
        return 0;
    }
    params->moduleIdValue = SWITCH_MODULE_ID;
    if (trgModuleTriggerCreate(context) == 0)
        return 0;
    record->*field_f(event) = params->triggerNumber;
    common_f(context, UTL_MSG_SEVERITY_INFO, COMMON_SUCCESS);
    return 1;
}

int32_t set_f(cmdContextT *context, const utlCmdRecordT *)
{
    trgCmdParamsT *params = trgCmdParamsGet(context);
    const areaT *area = area_f(context);
    const uint32_t n = params->triggerNumber;
    const uint32_t event = params->moduleEventValue;
    if (trgTriggerExists(n) == 0) {
        common_f(context, UTL_MSG_SEVERITY_ERROR, COMMON_NOT_FOUND, "Trigger");
        return 0;
    }
    if (trgModuleTriggerMatch(n, SWITCH_MODULE_ID, event) == 0) {
        common_f(context, UTL_MSG_SEVERITY_ERROR, COMMON_CANNOT_CHANGE);
        return 0;
    }
    absPortNumT old = 0;
    const bool held = switchTriggerFindPort(n, event, &old) != 0;
    switchPortT *record = nullptr;
    if (area->portSeen != 0) {
        record = switchPortGet(area->port);
        if (record == nullptr) {
            own_f(context, MSG_NOT_INSTALLED, switchPortGetDisplayNum(area->port));
            return 0;
        }
        if (held && old != area->port && record->*field_f(event) != 0) {
            common_f(context, UTL_MSG_SEVERITY_ERROR, COMMON_MODULE_ERROR, ANOTHER_TRIGGER);
            return 0;
        }
    }
    params->moduleIdValue = SWITCH_MODULE_ID;
    if (trgModuleTriggerSet(context) == 0)
        return 0;
    if (record != nullptr) {
        if (held && old != area->port)
            switchPortGet(old)->*field_f(event) = 0;
        record->*field_f(event) = n;
    }
    common_f(context, UTL_MSG_SEVERITY_INFO, COMMON_SUCCESS);
    return 1;
}

const utlKeywordT events_f[] = {{"\005LINKDOWN", EXACT, 0, SWITCH_TRIGGER_LINKDOWN},
                                {"\005LINKUP", EXACT, 0, SWITCH_TRIGGER_LINKUP},
                                {nullptr, 0, 0, 0}};
constexpr utlCmdParamT EVENT = {"\002EVENT", EXACT, 0, TYPE_KEYWORD, TRG_PARAM_MODULE_EVENT,
                                UTL_CMD_PARAM_VALUE_REQUIRED, events_f, 0, 0, "Switch port event", nullptr};
constexpr utlCmdParamT PORT = {"\002PORT", EXACT, 0, TYPE_DECIMAL, PARAM_PORT, UTL_CMD_PARAM_VALUE_REQUIRED, {},
                               0, 0, "Switch port number", nullptr};
constexpr utlCmdParamT END = {nullptr, 0, 0, 0, 0, 0, {}, 0, 0, nullptr, nullptr};

const utlCmdParamT createParams_f[] = {EVENT,
                                       PORT,
                                       trgModuleCreateCommon_g[0],
                                       trgModuleCreateCommon_g[1],
                                       trgModuleCreateCommon_g[2],
                                       trgModuleCreateCommon_g[3],
                                       trgModuleCreateCommon_g[4],
                                       trgModuleCreateCommon_g[5],
                                       trgModuleCreateCommon_g[6],
                                       trgModuleCreateCommon_g[7],
                                       trgModuleCreateCommon_g[8],
                                       END};
const utlCmdParamT setParams_f[] = {EVENT,
                                    PORT,
                                    trgModuleSetCommon_g[0],
                                    trgModuleSetCommon_g[1],
                                    trgModuleSetCommon_g[2],
                                    trgModuleSetCommon_g[3],
                                    trgModuleSetCommon_g[4],
                                    trgModuleSetCommon_g[5],
                                    trgModuleSetCommon_g[6],
                                    END};
const utlCmdRecordT createRecord_f = {"CREATE TRIGGER MODULE=SWITCH", createParams_f, start_f, check_f, create_f,
                                      nullptr};
const utlCmdRecordT setRecord_f = {"SET TRIGGER MODULE=SWITCH", setParams_f, start_f, check_f, set_f, nullptr};
const utlCmdEntryT createEvents_f[] = {
    {"\005LINKDOWN", EXACT, 0, UTL_CMD_KIND_RECORD, 0, "Link status on port goes down", &createRecord_f},
    {"\005LINKUP", EXACT, 0, UTL_CMD_KIND_RECORD, 0, "Link status on port comes up", &createRecord_f},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr}};
const utlCmdEntryT setEvents_f[] = {
    {"\005LINKDOWN", EXACT, 0, UTL_CMD_KIND_RECORD, 0, "Link status on port goes down", &setRecord_f},
    {"\005LINKUP", EXACT, 0, UTL_CMD_KIND_RECORD, 0, "Link status on port comes up", &setRecord_f},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr}};
const utlCmdEntryT createTable_f[] = {
    {"\002EVENT", EXACT, 0, UTL_CMD_KIND_VALUE_ENTRY, 0, "Switch port event", createEvents_f},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr}};
const utlCmdEntryT setTable_f[] = {
    {"\002EVENT", EXACT, 0, UTL_CMD_KIND_VALUE_ENTRY, 0, "Switch port event", setEvents_f},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr}};

}  // namespace

uint32_t switchTriggerFindPort(uint32_t n, uint32_t event, absPortNumT *port)
{
    if (event > SWITCH_TRIGGER_LINKUP)
        return 0;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT candidate = 0;
    while (switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &candidate) != 0) {
        const switchPortT *record = switchPortGet(candidate);
        if (record != nullptr && record->*field_f(event) == n) {
            *port = candidate;
            return 1;
        }
    }
    return 0;
}

namespace {

uint32_t removed_f(uint32_t event, uint32_t n)
{
    absPortNumT port = 0;
    if (switchTriggerFindPort(n, event, &port) != 0)
        switchPortGet(port)->*field_f(event) = 0;
    return 1;
}

uint32_t params_f(utlPrintHandleT out, uint32_t operation, uint32_t event, uint32_t n)
{
    absPortNumT port = 0;
    if (switchTriggerFindPort(n, event, &port) == 0)
        return 0;
    utlPrint(out, operation == TRG_HANDLER_SHOW_PARAMS ? "%s=%P\r\n" : " %z=%P", "PORT",
             switchPortGetDisplayNum(port));
    return 1;
}

// By event number (SWITCH_TRIGGER_*).
constexpr const char *EVENT_NAMES_f[] = {"LINKDOWN", "LINKUP"};
constexpr trgModuleAnswersT ANSWERS_f{EVENT_NAMES_f, 2, removed_f, params_f};

}  // namespace

uint32_t switchLinkTriggerHandler(uint32_t operation, ...)
{
    va_list arguments;
    va_start(arguments, operation);
    const uint32_t result = trgModuleHandlerAnswer(&ANSWERS_f, operation, arguments);
    va_end(arguments);
    return result;
}

void switchTriggerRegister()
{
    trgModuleRegister(SWITCH_MODULE_ID, createTable_f, setTable_f, nullptr);
}
