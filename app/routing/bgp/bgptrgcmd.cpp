// CREATE and SET TRIGGER MODULE=BGP: the EVENT=MEMORY and EVENT=PEERSTATE
// records with BGP's own parameters (PEER, BGPSTATE, DIRECTION), their
// checks, and the handlers that make and change BGP's trigger records.
#include <cstdarg>
#include <cstring>

#include "bgpcmd.h"
#include "bgpint.h"
#include "bgptrg.h"
#include "cmd.h"
#include "trgcmd.h"
#include "trgmodtrg.h"
#include "utlmsg.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t T_IP_OR_KEYWORD = 16;

// BGP's parameters, numbered after the trigger module's own.
constexpr uint8_t PARAM_PEER_f = 49;
constexpr uint8_t PARAM_STATE_f = 50;
constexpr uint8_t PARAM_DIRECTION_f = 51;
constexpr uint32_t PARAM_FIRST_f = PARAM_PEER_f;
constexpr uint32_t PARAM_OWN_COUNT_f = 3;

// Messages of the trigger module.
constexpr uint32_t TRG_SUCCESS_f = 3;
constexpr uint32_t TRG_REQUIRED_f = 59;
constexpr uint32_t TRG_NOT_FOUND_f = 61;
constexpr uint32_t TRG_EXISTS_f = 63;
constexpr uint32_t TRG_CANNOT_CHANGE_f = 113;

const char *const OWN_NAMES_f[PARAM_OWN_COUNT_f] = {"PEER", "BGPSTATE", "DIRECTION"};

// BGP's part of the trigger commands' parameter record: each of its
// parameters with a given flag and its value.
struct areaT {
    uint8_t given[PARAM_OWN_COUNT_f];
    uint32_t value[PARAM_OWN_COUNT_f];
};
static_assert(sizeof(areaT) <= TRG_CMD_MODULE_AREA_SIZE);

areaT *area_f(cmdContextT *context) { return reinterpret_cast<areaT *>(trgCmdParamsGet(context)->moduleArea); }

void trgMessage_f(cmdContextT *context, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(context->handle), utlMsgCodeMake(severity, TRG_MODULE_ID, number),
                 arguments);
    va_end(arguments);
}

void refuse_f(cmdContextT *context, uint32_t number, const char *what = nullptr)
{
    trgMessage_f(context, UTL_MSG_SEVERITY_ERROR, number, what);
}

bool exists_f(cmdContextT *context)
{
    if (trgTriggerExists(trgCmdParamsGet(context)->triggerNumber) == 0)
        return false;
    refuse_f(context, TRG_EXISTS_f, "Trigger");
    return true;
}

// The trigger to change, when it is BGP's trigger of the event; else a message.
bgpTrgT *changed_f(cmdContextT *context, uint32_t event)
{
    const uint32_t n = trgCmdParamsGet(context)->triggerNumber;
    if (trgTriggerExists(n) == 0) {
        refuse_f(context, TRG_NOT_FOUND_f, "Trigger");
        return nullptr;
    }
    bgpTrgT *record = bgpTrgFind(n);
    const bool memory = event == BGP_TRG_EVENT_MEMORY;
    if (trgModuleTriggerMatch(n, BGP_MODULE_ID, event) == 0 || record == nullptr || bgpTrgIsMemory(record) != memory) {
        refuse_f(context, TRG_CANNOT_CHANGE_f);
        return nullptr;
    }
    return record;
}

int32_t created_f(cmdContextT *context, uint32_t peer, int32_t state, int32_t direction)
{
    trgCmdParamsT *params = trgCmdParamsGet(context);
    params->moduleIdValue = BGP_MODULE_ID;
    if (trgModuleTriggerCreate(context) == 0)
        return 0;
    // A record left from a trigger the trigger module dropped unannounced
    // (its table emptied at its start) must not raise the new one.
    if (bgpTrgT *stale = bgpTrgFind(params->triggerNumber))
        bgpTrgRemove(stale);
    bgpTrgAdd(params->triggerNumber, peer, state, direction);
    trgMessage_f(context, UTL_MSG_SEVERITY_INFO, TRG_SUCCESS_f);
    return 1;
}

bool commonSet_f(cmdContextT *context)
{
    trgCmdParamsGet(context)->moduleIdValue = BGP_MODULE_ID;
    return trgModuleTriggerSet(context) != 0;
}

int32_t bgpTrgParamClear(cmdContextT *context, const utlCmdRecordT *)
{
    *area_f(context) = areaT{};
    return 1;
}

int32_t bgpTrgParamCheck(cmdContextT *context, const utlCmdParamT *param, int32_t given, const void *value,
                         uint32_t size, uint32_t op)
{
    if (param->id < PARAM_FIRST_f || param->id >= PARAM_FIRST_f + PARAM_OWN_COUNT_f)
        return trgCmdParameterCheck(context, param, given, value, size, op);
    areaT *area = area_f(context);
    const uint32_t k = param->id - PARAM_FIRST_f;
    if (area->given[k] != 0) {
        bgpCmdError(context, BGP_CMSG_TWICE, utlCmdKeywordText(param->keyword));
        return 0;
    }
    uint32_t word = 0;
    if (value == nullptr || size < sizeof word) {
        bgpCmdError(context, BGP_CMSG_REQUIRED, utlCmdKeywordText(param->keyword));
        return 0;
    }
    std::memcpy(&word, value, sizeof word);
    area->given[k] = 1;
    area->value[k] = word;
    if (param->id == PARAM_PEER_f && word != BGP_TRG_PEER_ANY && bgpPeerFind(word) == nullptr) {
        bgpCmdError(context, BGP_CMSG_ABSENT, "Specified BGP peer");
        return 0;
    }
    return 1;
}

int32_t bgpTrgCreateMemory(cmdContextT *context, const utlCmdRecordT *)
{
    if (exists_f(context))
        return 0;
    return created_f(context, BGP_TRG_PEER_ANY, BGP_TRG_UNSET, BGP_TRG_UNSET);
}

int32_t bgpTrgCreatePeerState(cmdContextT *context, const utlCmdRecordT *)
{
    if (exists_f(context))
        return 0;
    const areaT *area = area_f(context);
    for (uint32_t k = 0; k < PARAM_OWN_COUNT_f; ++k) {
        if (area->given[k] == 0) {
            refuse_f(context, TRG_REQUIRED_f, OWN_NAMES_f[k]);
            return 0;
        }
    }
    return created_f(context, area->value[0], static_cast<int32_t>(area->value[1]),
                     static_cast<int32_t>(area->value[2]));
}

int32_t bgpTrgSetMemory(cmdContextT *context, const utlCmdRecordT *)
{
    if (changed_f(context, BGP_TRG_EVENT_MEMORY) == nullptr || !commonSet_f(context))
        return 0;
    trgMessage_f(context, UTL_MSG_SEVERITY_INFO, TRG_SUCCESS_f);
    return 1;
}

int32_t bgpTrgSetPeerState(cmdContextT *context, const utlCmdRecordT *)
{
    bgpTrgT *record = changed_f(context, BGP_TRG_EVENT_PEERSTATE);
    if (record == nullptr || !commonSet_f(context))
        return 0;
    const areaT *area = area_f(context);
    if (area->given[0] != 0)
        record->peer = area->value[0];
    if (area->given[1] != 0)
        record->state = static_cast<int32_t>(area->value[1]);
    if (area->given[2] != 0)
        record->direction = static_cast<int32_t>(area->value[2]);
    trgMessage_f(context, UTL_MSG_SEVERITY_INFO, TRG_SUCCESS_f);
    return 1;
}

const utlKeywordT events_f[] = {{"\003MEMORY", EXACT, 0, BGP_TRG_EVENT_MEMORY},
                                {"\005PEERSTATE", EXACT, 0, BGP_TRG_EVENT_PEERSTATE},
                                {nullptr, 0, 0, 0}};
const utlKeywordT peers_f[] = {{"\003ANY", EXACT, 0, BGP_TRG_PEER_ANY}, {nullptr, 0, 0, 0}};
const utlKeywordT states_f[] = {{"\002IDLE", EXACT, 0, BGP_STATE_IDLE},
                                {"\004CONNECT", EXACT, 0, BGP_STATE_CONNECT},
                                {"\004ACTIVE", EXACT, 0, BGP_STATE_ACTIVE},
                                {"\004OPENSENT", EXACT, 0, BGP_STATE_OPEN_SENT},
                                {"\004OPENCONFIRM", EXACT, 0, BGP_STATE_OPEN_CONFIRM},
                                {"\004ESTABLISHED", EXACT, 0, BGP_STATE_ESTABLISHED},
                                {"\003ANY", EXACT, 0, BGP_TRG_STATE_ANY},
                                {nullptr, 0, 0, 0}};
const utlKeywordT directions_f[] = {{"\004ENTER", EXACT, 0, BGP_TRG_ENTER},
                                    {"\004LEAVE", EXACT, 0, BGP_TRG_LEAVE},
                                    {"\004BOTH", EXACT, 0, BGP_TRG_BOTH},
                                    {nullptr, 0, 0, 0}};

constexpr char EVENT_HELP_f[] = "BGP module trigger event";
constexpr char MEMORY_HELP_f[] = "BGP memory usage exceeds limits";
constexpr char PEERSTATE_HELP_f[] = "BGP peer state changes";

constexpr utlCmdParamT EVENT_P{"\002EVENT", EXACT, 0, T_KEYWORD, TRG_PARAM_MODULE_EVENT, REQUIRED, events_f, 0, 0,
                               EVENT_HELP_f, nullptr};
constexpr utlCmdParamT PEER_P{"\002PEER", EXACT, 0, T_IP_OR_KEYWORD, PARAM_PEER_f, REQUIRED, peers_f, 0, 0,
                              "BGP peers for which state changes cause triggers", nullptr};
constexpr utlCmdParamT STATE_P{"\005BGPSTATE", EXACT, 0, T_KEYWORD, PARAM_STATE_f, REQUIRED, states_f, 0, 0,
                               "BGP state(s) monitored for triggers", nullptr};
constexpr utlCmdParamT DIRECTION_P{"\002DIRECTION", EXACT, 0, T_KEYWORD, PARAM_DIRECTION_f, REQUIRED,
                                   directions_f, 0, 0, "Direction of state change that causes trigger", nullptr};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, {}, 0, 0, nullptr, nullptr};

const utlCmdParamT createMemoryParams_f[] = {
    EVENT_P,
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
const utlCmdParamT createPeerParams_f[] = {
    EVENT_P,
    PEER_P,
    STATE_P,
    DIRECTION_P,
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
const utlCmdParamT setMemoryParams_f[] = {
    EVENT_P,
    trgModuleSetCommon_g[0],
    trgModuleSetCommon_g[1],
    trgModuleSetCommon_g[2],
    trgModuleSetCommon_g[3],
    trgModuleSetCommon_g[4],
    trgModuleSetCommon_g[5],
    trgModuleSetCommon_g[6],
    END_P};
const utlCmdParamT setPeerParams_f[] = {
    EVENT_P,
    PEER_P,
    STATE_P,
    DIRECTION_P,
    trgModuleSetCommon_g[0],
    trgModuleSetCommon_g[1],
    trgModuleSetCommon_g[2],
    trgModuleSetCommon_g[3],
    trgModuleSetCommon_g[4],
    trgModuleSetCommon_g[5],
    trgModuleSetCommon_g[6],
    END_P};

const utlCmdRecordT createMemory_f = {"CREATE TRIGGER MODULE=BGP EVENT=MEMORY", createMemoryParams_f,
                                      bgpTrgParamClear, bgpTrgParamCheck, bgpTrgCreateMemory, nullptr};
const utlCmdRecordT createPeer_f = {"CREATE TRIGGER MODULE=BGP EVENT=PEERSTATE", createPeerParams_f,
                                    bgpTrgParamClear, bgpTrgParamCheck, bgpTrgCreatePeerState, nullptr};
const utlCmdRecordT setMemory_f = {"SET TRIGGER MODULE=BGP EVENT=MEMORY", setMemoryParams_f, bgpTrgParamClear,
                                   bgpTrgParamCheck, bgpTrgSetMemory, nullptr};
const utlCmdRecordT setPeer_f = {"SET TRIGGER MODULE=BGP EVENT=PEERSTATE", setPeerParams_f, bgpTrgParamClear,
                                 bgpTrgParamCheck, bgpTrgSetPeerState, nullptr};

const utlCmdEntryT createEvents_f[] = {
    {"\003MEMORY", EXACT, 0, UTL_CMD_KIND_RECORD, 0, MEMORY_HELP_f, &createMemory_f},
    {"\005PEERSTATE", EXACT, 0, UTL_CMD_KIND_RECORD, 0, PEERSTATE_HELP_f, &createPeer_f},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr}};
const utlCmdEntryT setEvents_f[] = {
    {"\003MEMORY", EXACT, 0, UTL_CMD_KIND_RECORD, 0, MEMORY_HELP_f, &setMemory_f},
    {"\005PEERSTATE", EXACT, 0, UTL_CMD_KIND_RECORD, 0, PEERSTATE_HELP_f, &setPeer_f},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr}};

}  // namespace

const utlCmdEntryT bgpTrgCreateTable_g[] = {
    {"\002EVENT", EXACT, 0, UTL_CMD_KIND_VALUE_ENTRY, 0, EVENT_HELP_f, createEvents_f},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr}};
const utlCmdEntryT bgpTrgSetTable_g[] = {
    {"\002EVENT", EXACT, 0, UTL_CMD_KIND_VALUE_ENTRY, 0, EVENT_HELP_f, setEvents_f},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr}};
