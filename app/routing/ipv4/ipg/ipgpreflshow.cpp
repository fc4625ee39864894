// SHOW, ENABLE and DISABLE IP PREFIXLIST: the list displays, the debug
// modes, the counters, and the switches of the prefix lists' tracing.
#include <cstring>

#include "cmd.h"
#include "ipgcmd.h"
#include "ipgcmdint.h"
#include "ipgpreflint.h"
#include "utlmsg.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t MSG_INTERNAL_ERROR_f = 1;
constexpr uint32_t MSG_SUCCESS_f = 3;
constexpr uint32_t MSG_IGNORES_f = 86;
constexpr uint32_t MSG_LIST_MISSING_f = 410;
constexpr uint32_t RULE_f = 79;
constexpr uint32_t ENTRY_RULE_f = 67;
constexpr uint32_t LIST_RULE_f = 35;
constexpr uint32_t MODE_ALL_f = IPG_PREFL_MODE_ERROR | IPG_PREFL_MODE_INFO | IPG_PREFL_MODE_TRACE;
constexpr uint32_t MODE_DEFAULT_f = IPG_PREFL_MODE_ERROR | IPG_PREFL_MODE_INFO;

const char *inUse_f(const ipgPreflListT *list) { return list->userCount != 0 ? "Yes" : "No"; }

void entryRow_f(uint32_t handle, const ipgPreflEntryT *entry)
{
    utlPrint(handle, "\r\n   %U   %w       %I       ", entry->entryId, 6, entry->action != 0 ? "Match" : "No Match",
             8, entry->prefix, 1u);
    if (entry->lengthMin == entry->lengthMax) {
        utlPrint(handle, "       %U", static_cast<uint32_t>(entry->lengthMin), 5);
        return;
    }
    char range[8];
    utlSprint(range, "%u-%u", static_cast<uint32_t>(entry->lengthMin), static_cast<uint32_t>(entry->lengthMax));
    utlPrint(handle, "       %w", range, 5);
}

}  // namespace

void ipgPreflDbPrefixlistShowAll(uint32_t handle)
{
    utlPrint(handle, "\r\nIP Prefix Lists");
    utlPrint(handle, "\r\nName               Entries   In Use");
    utlPrint(handle, "\r\n%r", '-', LIST_RULE_f);
    if (ipgPreflDbLastList() == nullptr)
        utlPrint(handle, "\r\nNo Prefixlists exist.");
    for (const ipgPreflListT *list = ipgPreflDbLastList(); list != nullptr; list = list->prev)
        utlPrint(handle, "\r\n%w   %U   %w", list->name, 16, list->entryCount, 7, inUse_f(list), 3);
    utlPrint(handle, "\r\n%r\r\n", '-', LIST_RULE_f);
}

uint32_t ipgPreflDbPrefixlistShow(const char *name, uint32_t handle)
{
    const ipgPreflListT *list = ipgPreflDbListFind(name);
    if (list == nullptr)
        return IPG_PREFL_DB_LIST_NOT_FOUND;
    utlPrint(handle, "\r\nIP Prefix List");
    utlPrint(handle, "\r\n%r", '-', RULE_f);
    utlPrint(handle, "\r\n Name %r %s", '.', 20, list->name);
    utlPrint(handle, "\r\n In Use %r %s", '.', 18, inUse_f(list));
    utlPrint(handle, "\r\n Entries:");
    utlPrint(handle, "\r\n   Number   Action         Prefix                Length Range");
    utlPrint(handle, "\r\n   %r", '-', ENTRY_RULE_f);
    for (const ipgPreflEntryT *entry = list->entries; entry != nullptr; entry = entry->next)
        entryRow_f(handle, entry);
    utlPrint(handle, "\r\n%r\r\n", '-', RULE_f);
    return IPG_PREFL_DB_OK;
}

void ipgPreflDebugShow(uint32_t handle)
{
    const ipgPreflTraceStateT &trace = ipgPreflTrace_g;
    utlPrint(handle, "\r\nIP Prefixlist Debug Modes:\r\n%r\r\n", '-', RULE_f);
    if (trace.mode == 0) {
        utlPrint(handle, "None");
    } else {
        if (trace.mode == MODE_ALL_f)
            utlPrint(handle, "All: ");
        else if (trace.mode == MODE_DEFAULT_f)
            utlPrint(handle, "Default: ");
        if ((trace.mode & IPG_PREFL_MODE_ERROR) != 0)
            utlPrint(handle, "Error ");
        if ((trace.mode & IPG_PREFL_MODE_INFO) != 0)
            utlPrint(handle, "Info ");
        if ((trace.mode & IPG_PREFL_MODE_TRACE) != 0)
            utlPrint(handle, "Trace \"%s\" ", trace.filter);
    }
    utlPrint(handle, "\r\nCall trace depth: %u", trace.depth);
    utlPrint(handle, "\r\n%r\r\n", '-', RULE_f);
}

void ipgPreflCountersShow(uint32_t handle)
{
    utlPrint(handle, "\r\nIP Prefix List Counters\r\n%r\r\n", '-', RULE_f);
    const ipgCounterRowT rows[] = {
        {"preflDebugErrors", ipgPreflCounters_g.debugErrors, "preflDBAccesses", ipgPreflCounters_g.dbAccesses},
    };
    ipgCounterRowsShow(handle, "", rows);
    utlPrint(handle, "\r\n%r\r\n", '-', RULE_f);
}

int32_t ipgPreflShowPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    const ipgPreflParamsT *params = ipgPreflParams(context);
    const uint32_t handle = context->handle;
    const bool named = params->valued[IPG_PREFL_P_PREFIXLIST] != 0;
    const bool debug = params->seen[IPG_PREFL_P_DEBUG] != 0;
    const bool counters = params->seen[IPG_PREFL_P_COUNTERS] != 0;
    if (debug) {
        if (named) {
            char ignored[sizeof "PREFIXLIST=" + IPG_PREFL_NAME_MAX];
            utlSprint(ignored, "PREFIXLIST=%s", params->name);
            ipgCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_IGNORES_f, "DEBUG", ignored);
        }
        ipgPreflDebugShow(handle);
    }
    if (counters)
        ipgPreflCountersShow(handle);
    if (debug || counters)
        return 1;
    if (!named) {
        ipgPreflDbPrefixlistShowAll(handle);
        return 1;
    }
    if (ipgPreflDbPrefixlistShow(params->name, handle) != IPG_PREFL_DB_OK) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_LIST_MISSING_f, params->name);
        return 0;
    }
    return 1;
}

int32_t ipgPreflEnablePostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    const ipgPreflParamsT *params = ipgPreflParams(context);
    ipgPreflTraceStateT &trace = ipgPreflTrace_g;
    const bool traceGiven = params->valued[IPG_PREFL_P_TRACE] != 0;
    if (params->valued[IPG_PREFL_P_DEBUG] != 0) {
        switch (params->debug) {
        case IPG_PREFL_DEBUG_ALL:
            trace.mode = MODE_ALL_f;
            if (!traceGiven)
                std::strcpy(trace.filter, "ALL");
            break;
        case IPG_PREFL_DEBUG_EXTENDED:
            trace.mode = MODE_ALL_f;
            if (!traceGiven)
                std::strcpy(trace.filter, "all");
            break;
        case IPG_PREFL_DEBUG_INFO: trace.mode = MODE_DEFAULT_f; break;
        default:
            ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_INTERNAL_ERROR_f);
            return 0;
        }
    } else if (params->seen[IPG_PREFL_P_DEBUG] != 0 || trace.mode == 0) {
        // DEBUG without a value, or a first ENABLE that names only TRACE or
        // DEPTH: errors and information.
        trace.mode = MODE_DEFAULT_f;
    }
    if (traceGiven)
        std::strcpy(trace.filter, params->trace);
    if (params->valued[IPG_PREFL_P_DEPTH] != 0)
        trace.depth = params->depth;
    trace.handle = context->handle;
    ipgCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS_f);
    return 1;
}

int32_t ipgPreflDisablePostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    ipgPreflTraceStateT &trace = ipgPreflTrace_g;
    trace.mode = 0;
    trace.depth = 0;
    trace.filter[0] = '\0';
    ipgCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS_f);
    return 1;
}
