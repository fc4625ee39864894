// CREATE and SET TRIGGER MODULE=VRRP: the UPMASTER and DOWNMASTER events
// with their VRID parameter, the slots of the routers that hold the
// triggers, and the module's trigger handler through which the trigger
// module names, shows, writes and forgets them.
#include <cstdarg>
#include <cstring>

#include "trgcmd.h"
#include "trgmodtrg.h"
#include "vrrpcmd.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t PARAM_VRID_f = 49;  // beyond the trigger module's own ids
constexpr uint32_t COMMON_TWICE_f = 0;
constexpr uint32_t COMMON_SUCCESS_f = 3;
constexpr uint32_t COMMON_REQUIRED_f = 59;
constexpr uint32_t COMMON_NOT_FOUND_f = 61;
constexpr uint32_t COMMON_EXISTS_f = 63;
constexpr uint32_t COMMON_MODULE_ERROR_f = 72;
constexpr uint32_t COMMON_CANNOT_CHANGE_f = 113;
constexpr char VRID_f[] = "VRID";
constexpr char SPECIFIED_f[] = "Specified Virtual Router";
constexpr char SPECIFIED_ID_f[] = "Specified Virtual Router ID";
constexpr char ALREADY_f[] = "VR already has this trigger defined";
constexpr char ANOTHER_f[] = "virtual router has another trigger already for this event";

// The module's part of the trigger commands' parameter record.
struct areaT {
    uint8_t vridSeen;
    uint32_t vrid;
};
static_assert(sizeof(areaT) <= TRG_CMD_MODULE_AREA_SIZE);
areaT *area_f(cmdContextT *context) { return reinterpret_cast<areaT *>(trgCmdParamsGet(context)->moduleArea); }

bool eventKnown_f(uint32_t event) { return event == VRRP_TRIGGER_UPMASTER || event == VRRP_TRIGGER_DOWNMASTER; }

uint32_t vrrpVrT::*slot_f(uint32_t event)
{
    return event == VRRP_TRIGGER_DOWNMASTER ? &vrrpVrT::downMasterTrigger : &vrrpVrT::upMasterTrigger;
}

// The router that holds trigger n for the event, or nullptr.
vrrpVrT *holder_f(uint32_t n, uint32_t event)
{
    if (!eventKnown_f(event) || n == 0)
        return nullptr;
    for (uint32_t vrid = 1; vrid <= VRRP_VRID_MAX; ++vrid) {
        vrrpVrT *vr = vrrpVrGet(vrid);
        if (vr != nullptr && vr->*slot_f(event) == n)
            return vr;
    }
    return nullptr;
}

// Messages of the trigger commands carry the trigger module's id.
void message_f(cmdContextT *context, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(context->handle, utlMsgCodeMake(severity, TRG_MODULE_ID, number), arguments);
    va_end(arguments);
}

void refuse_f(cmdContextT *context, uint32_t number, const char *what = nullptr)
{
    message_f(context, UTL_MSG_SEVERITY_ERROR, number, what);
}

int32_t done_f(cmdContextT *context)
{
    message_f(context, UTL_MSG_SEVERITY_INFO, COMMON_SUCCESS_f);
    return 1;
}

int32_t start_f(cmdContextT *context, const utlCmdRecordT *)
{
    *area_f(context) = areaT{};
    return 1;
}

int32_t store_f(cmdContextT *context, const utlCmdParamT *param, int32_t given, const void *value, uint32_t size,
                uint32_t op)
{
    if (param->id != PARAM_VRID_f)
        return trgCmdParameterCheck(context, param, given, value, size, op);
    areaT *area = area_f(context);
    if (area->vridSeen != 0) {
        refuse_f(context, COMMON_TWICE_f, utlCmdKeywordText(param->keyword));
        return 0;
    }
    area->vridSeen = 1;
    if (value != nullptr && size >= sizeof area->vrid)
        std::memcpy(&area->vrid, value, sizeof area->vrid);
    if (vrrpVrGet(area->vrid) == nullptr) {
        refuse_f(context, COMMON_NOT_FOUND_f, SPECIFIED_f);
        return 0;
    }
    return 1;
}

int32_t create_f(cmdContextT *context, const utlCmdRecordT *)
{
    trgCmdParamsT *params = trgCmdParamsGet(context);
    const areaT *area = area_f(context);
    if (trgTriggerExists(params->triggerNumber) != 0) {
        refuse_f(context, COMMON_EXISTS_f, "Trigger");
        return 0;
    }
    if (area->vridSeen == 0) {
        refuse_f(context, COMMON_REQUIRED_f, VRID_f);
        return 0;
    }
    vrrpVrT *vr = vrrpVrGet(area->vrid);
    if (vr == nullptr) {
        refuse_f(context, COMMON_NOT_FOUND_f, SPECIFIED_ID_f);
        return 0;
    }
    const uint32_t event = params->moduleEventValue;
    if (vr->*slot_f(event) != 0) {
        refuse_f(context, COMMON_MODULE_ERROR_f, ALREADY_f);
        return 0;
    }
    params->moduleIdValue = VRRP_MODULE_ID;
    if (trgModuleTriggerCreate(context) == 0)
        return 0;
    vr->*slot_f(event) = params->triggerNumber;
    return done_f(context);
}

int32_t set_f(cmdContextT *context, const utlCmdRecordT *)
{
    trgCmdParamsT *params = trgCmdParamsGet(context);
    const areaT *area = area_f(context);
    const uint32_t n = params->triggerNumber;
    const uint32_t event = params->moduleEventValue;
    if (trgTriggerExists(n) == 0) {
        refuse_f(context, COMMON_NOT_FOUND_f, "Trigger");
        return 0;
    }
    if (trgModuleTriggerMatch(n, VRRP_MODULE_ID, event) == 0) {
        refuse_f(context, COMMON_CANNOT_CHANGE_f);
        return 0;
    }
    vrrpVrT *old = holder_f(n, event);
    vrrpVrT *moved = nullptr;
    if (area->vridSeen != 0 && (old == nullptr || old->vrid != area->vrid)) {
        moved = vrrpVrGet(area->vrid);
        if (moved == nullptr) {
            refuse_f(context, COMMON_NOT_FOUND_f, SPECIFIED_f);
            return 0;
        }
        if (moved->*slot_f(event) != 0) {
            refuse_f(context, COMMON_MODULE_ERROR_f, ANOTHER_f);
            return 0;
        }
    }
    params->moduleIdValue = VRRP_MODULE_ID;
    if (trgModuleTriggerSet(context) == 0)
        return 0;
    if (moved != nullptr) {
        if (old != nullptr)
            old->*slot_f(event) = 0;
        moved->*slot_f(event) = n;
    }
    return done_f(context);
}

uint32_t removed_f(uint32_t event, uint32_t n)
{
    if (vrrpVrT *vr = holder_f(n, event); vr != nullptr)
        vr->*slot_f(event) = 0;
    return 1;
}

// SHOW TRIGGER's line, or the configuration item after the event, which
// the trigger module's lines put after a blank.
uint32_t params_f(utlPrintHandleT out, uint32_t operation, uint32_t event, uint32_t n)
{
    const vrrpVrT *vr = holder_f(n, event);
    if (vr == nullptr)
        return 0;
    if (operation == TRG_HANDLER_SHOW_PARAMS)
        utlPrint(out, "%s=%u\r\n", VRID_f, vr->vrid);
    else
        utlPrint(out, " %z=%u", VRID_f, vr->vrid);
    return 1;
}

// By event number (VRRP_TRIGGER_*).
constexpr const char *EVENT_NAMES_f[] = {"UPMASTER", "DOWNMASTER"};
constexpr trgModuleAnswersT ANSWERS_f{EVENT_NAMES_f, 2, removed_f, params_f};

const utlKeywordT events_f[] = {{"\002UPMASTER", EXACT, 0, VRRP_TRIGGER_UPMASTER},
                                {"\002DOWNMASTER", EXACT, 0, VRRP_TRIGGER_DOWNMASTER},
                                {nullptr, 0, 0, 0}};
constexpr char EVENT_HELP_f[] = "VRRP module trigger event";
constexpr char UP_HELP_f[] = "This device becomes the VRRP master";
constexpr char DOWN_HELP_f[] = "This device is not longer the VRRP master";
constexpr utlCmdParamT EVENT_P{"\002EVENT", EXACT, 0, T_KEYWORD, TRG_PARAM_MODULE_EVENT, REQUIRED, events_f, 0, 0,
                               EVENT_HELP_f, nullptr};
constexpr utlCmdParamT VRID_P{"\002VRID", EXACT, 0, T_DECIMAL, PARAM_VRID_f, REQUIRED | RANGE, 0, 1, VRRP_VRID_MAX,
                              "Virtual Router ID", nullptr};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, {}, 0, 0, nullptr, nullptr};

const utlCmdParamT createParams_f[] = {EVENT_P,
                                       VRID_P,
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
                                    VRID_P,
                                    trgModuleSetCommon_g[0],
                                    trgModuleSetCommon_g[1],
                                    trgModuleSetCommon_g[2],
                                    trgModuleSetCommon_g[3],
                                    trgModuleSetCommon_g[4],
                                    trgModuleSetCommon_g[5],
                                    trgModuleSetCommon_g[6],
                                    END_P};
const utlCmdRecordT createRecord_f = {"CREATE TRIGGER MODULE=VRRP", createParams_f, start_f, store_f, create_f,
                                      nullptr};
const utlCmdRecordT setRecord_f = {"SET TRIGGER MODULE=VRRP", setParams_f, start_f, store_f, set_f, nullptr};
const utlCmdEntryT createEvents_f[] = {{"\002UPMASTER", EXACT, 0, UTL_CMD_KIND_RECORD, 0, UP_HELP_f, &createRecord_f},
                                       {"\002DOWNMASTER", EXACT, 0, UTL_CMD_KIND_RECORD, 0, DOWN_HELP_f,
                                        &createRecord_f},
                                       {nullptr, 0, 0, 0, 0, nullptr, nullptr}};
const utlCmdEntryT setEvents_f[] = {{"\002UPMASTER", EXACT, 0, UTL_CMD_KIND_RECORD, 0, UP_HELP_f, &setRecord_f},
                                    {"\002DOWNMASTER", EXACT, 0, UTL_CMD_KIND_RECORD, 0, DOWN_HELP_f, &setRecord_f},
                                    {nullptr, 0, 0, 0, 0, nullptr, nullptr}};

}  // namespace

const utlCmdEntryT vrrpTrgCreateTable_g[] = {
    {"\002EVENT", EXACT, 0, UTL_CMD_KIND_VALUE_ENTRY, 0, EVENT_HELP_f, createEvents_f},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr}};
const utlCmdEntryT vrrpTrgSetTable_g[] = {
    {"\002EVENT", EXACT, 0, UTL_CMD_KIND_VALUE_ENTRY, 0, EVENT_HELP_f, setEvents_f},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr}};

void vrrpTriggersDelete(const vrrpVrT *vr)
{
    // The trigger module tells removed_f, which clears the slot.
    for (uint32_t event : {VRRP_TRIGGER_UPMASTER, VRRP_TRIGGER_DOWNMASTER})
        if (const uint32_t n = vr->*slot_f(event); n != 0)
            trgTriggerDelete(n);
}

uint32_t vrrpTriggerHandler(uint32_t operation, ...)
{
    va_list arguments;
    va_start(arguments, operation);
    const uint32_t result = trgModuleHandlerAnswer(&ANSWERS_f, operation, arguments);
    va_end(arguments);
    return result;
}
