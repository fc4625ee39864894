// ENABLE and DISABLE STACK DEBUG, SHOW STACK DEBUG and the module's entry
// in the module debug registry.
#include <cstring>

#include "shell_cmd_debug.h"
#include "stkcmd.h"
#include "stkcmdint.h"
#include "sysmod.h"
#include "utlprint.h"

namespace {

constexpr uint32_t MSG_REQUIRES_f = 47;
constexpr uint32_t MSG_ALREADY_SET_f = 96;
constexpr uint32_t DEFAULT_MODE_f = STK_DEBUG_ERROR | STK_DEBUG_INFO;
constexpr uint32_t ALL_MODE_f = 0x21b;
constexpr int32_t RULE_f = 40;
constexpr char NONE_f[] = "none";

// What each option switches on and how its messages name it.
struct optionT {
    uint32_t bits;
    uint32_t testBit;  // the bit that says the option is on
    const char *name;  // "The debug option %s"
};
constexpr optionT OPTIONS_f[] = {
    /* DEFAULT */ {DEFAULT_MODE_f, 0, "The debug option DEFAULT"},
    /* ALL */ {ALL_MODE_f, 0, "The debug option ALL"},
    /* INFO */ {STK_DEBUG_INFO, STK_DEBUG_INFO, "The debug option INFO"},
    /* STATE */ {STK_DEBUG_STATE | STK_DEBUG_ERROR, STK_DEBUG_STATE, "The debug option STATE"},
    /* PACKET */ {STK_DEBUG_PACKET | STK_DEBUG_ERROR | STK_DEBUG_DETAIL_SUMMARY, STK_DEBUG_PACKET,
                  "The debug option PACKET"},
    /* EXTENDED */ {STK_DEBUG_EXTENDED | STK_DEBUG_INFO | STK_DEBUG_ERROR, STK_DEBUG_EXTENDED,
                    "The debug option EXTENDED"},
};

uint32_t detailBit_f(uint32_t detail)
{
    return detail == 0 ? STK_DEBUG_DETAIL_SUMMARY : detail;
}

void alreadySet_f(const cmdContextT *context, const char *what, const char *state)
{
    stkCmdMessage(context, UTL_MSG_SEVERITY_ERROR, MSG_ALREADY_SET_f, what, state);
}

// The filters the command gives. ALL resets every filter not given to
// "none"; EXTENDED only the first.
void filtersStore_f(bool all)
{
    for (uint32_t i = 0; i < STK_TRACE_FILTERS; ++i) {
        const char *text = stkCmdGiven(STK_P_TRACE + i) ? stkCmdParams_g.trace[i] : NONE_f;
        if (!stkCmdGiven(STK_P_TRACE + i) && !all && i > 0)
            continue;
        std::strncpy(stkDebug_g.filters[i], text, STK_TRACE_FILTER_SIZE - 1);
        stkDebug_g.filters[i][STK_TRACE_FILTER_SIZE - 1] = '\0';
    }
}

void filtersClear_f()
{
    for (auto &filter : stkDebug_g.filters)
        filter[0] = '\0';
}

uint32_t option_f()
{
    return stkCmdParams_g.valued[STK_P_DEBUG] != 0 ? stkCmdParams_g.word[STK_P_DEBUG] : STK_OPT_DEFAULT;
}

bool enableDetail_f(const cmdContextT *context, uint32_t option)
{
    if (option != STK_OPT_PACKET && option != STK_OPT_ALL) {
        stkCmdMessage(context, UTL_MSG_SEVERITY_ERROR, MSG_REQUIRES_f, "DETAIL", "DEBUG=PACKET|ALL");
        return false;
    }
    const uint32_t bit = detailBit_f(stkCmdParams_g.word[STK_P_DETAIL]);
    if ((stkTraceFlags_g & bit) != 0) {
        alreadySet_f(context, "This detail option", "enabled");
        return false;
    }
    stkTraceFlags_g |= bit | STK_DEBUG_PACKET | STK_DEBUG_ERROR;
    return true;
}

bool enableOption_f(const cmdContextT *context, uint32_t option)
{
    const optionT &o = OPTIONS_f[option];
    const bool on = option == STK_OPT_DEFAULT ? stkTraceFlags_g == DEFAULT_MODE_f
                    : option == STK_OPT_ALL   ? (stkTraceFlags_g & ALL_MODE_f) == ALL_MODE_f
                                              : (stkTraceFlags_g & o.testBit) != 0;
    if (on) {
        alreadySet_f(context, o.name, "enabled");
        return false;
    }
    if (option == STK_OPT_PACKET || option == STK_OPT_ALL)
        stkTraceFlags_g &= ~STK_DEBUG_DETAIL_BITS;
    stkTraceFlags_g |= o.bits;
    if (option == STK_OPT_EXTENDED || option == STK_OPT_ALL)
        filtersStore_f(option == STK_OPT_ALL);
    return true;
}

int32_t enableDebug_f(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t option = option_f();
    if (stkCmdGiven(STK_P_DETAIL) ? !enableDetail_f(context, option) : !enableOption_f(context, option))
        return 0;
    // A command from another unit of the stack leaves the output on the console.
    const uint32_t handle = (context->handle & UTL_PRINT_HANDLE_STACK_RESPONSE_BITS) != 0 ? STK_DEBUG_HANDLE_DEFAULT
                                                                                        : context->handle;
    stkDebug_g.outputHandle = handle;
    stkDebug_g.stateHandle = handle;
    if (stkCmdGiven(STK_P_DEPTH))
        stkDebug_g.flushDepth = stkCmdParams_g.word[STK_P_DEPTH];
    return stkCmdSuccess(context);
}

bool disableDetail_f(const cmdContextT *context, uint32_t option)
{
    if (option != STK_OPT_PACKET) {
        stkCmdMessage(context, UTL_MSG_SEVERITY_ERROR, MSG_REQUIRES_f, "DETAIL", "DEBUG=PACKET");
        return false;
    }
    const uint32_t bit = detailBit_f(stkCmdParams_g.word[STK_P_DETAIL]);
    if ((stkTraceFlags_g & bit) == 0) {
        alreadySet_f(context, "This detail option", "disabled");
        return false;
    }
    stkTraceFlags_g &= ~bit;
    if ((stkTraceFlags_g & STK_DEBUG_DETAIL_BITS) == 0)
        stkTraceFlags_g &= ~STK_DEBUG_PACKET;
    return true;
}

bool disableOption_f(const cmdContextT *context, uint32_t option)
{
    if (option == STK_OPT_DEFAULT || option == STK_OPT_ALL) {
        stkTraceFlags_g = 0;
        filtersClear_f();
        return true;
    }
    const uint32_t bit = OPTIONS_f[option].testBit;
    if ((stkTraceFlags_g & bit) == 0) {
        alreadySet_f(context, "This debug option", "disabled");
        return false;
    }
    stkTraceFlags_g &= ~bit;
    if (option == STK_OPT_EXTENDED)
        filtersClear_f();
    if (option == STK_OPT_PACKET)
        stkTraceFlags_g &= ~STK_DEBUG_DETAIL_BITS;
    return true;
}

int32_t disableDebug_f(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t option = option_f();
    if (stkCmdGiven(STK_P_DETAIL) ? !disableDetail_f(context, option) : !disableOption_f(context, option))
        return 0;
    stkDebug_g.stateHandle = STK_DEBUG_HANDLE_DEFAULT;
    stkDebug_g.flushDepth = 0;
    return stkCmdSuccess(context);
}

void filterShow_f(utlPrintHandleT out, const char *label, const char *filter)
{
    if (std::strcmp(filter, NONE_f) == 0 || filter[0] == '\0')
        utlPrint(out, " %s=%s", label, filter[0] == '\0' ? NONE_f : filter);
    else
        utlPrint(out, " %s=\"%s\"", label, filter);
}

using namespace utlCmdRow;

constexpr utlKeywordT END_K_f{nullptr, 0, 0, 0};
constexpr utlKeywordT DETAIL_VALUES_f[] = {
    {"\003SUMMARY", EXACT, 0, STK_DEBUG_DETAIL_SUMMARY},
    {"\003FULL", EXACT, 0, STK_DEBUG_DETAIL_FULL},
    {"\003RAW", EXACT, 0, STK_DEBUG_DETAIL_RAW},
    END_K_f,
};
constexpr utlCmdParamT END_P_f{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlCmdParamT DEBUG_P_f{"\003DEBUG", EXACT, 0, T_KEYWORD, STK_P_DEBUG, 0, stkCmdDebugValues_g, 0, 0,
                                 "The debug option", nullptr};
constexpr utlCmdParamT DETAIL_P_f{"\003DETAIL", EXACT, 0, T_KEYWORD, STK_P_DETAIL, REQUIRED, DETAIL_VALUES_f, 0, 0,
                                  "How much of each packet is shown", nullptr};
constexpr utlCmdParamT trace_f(const char *keyword, uint8_t id)
{
    return {keyword, EXACT, 0, T_STRING, id, RANGE | REQUIRED, 0, 1, STK_TRACE_FILTER_SIZE - 1,
            "Show only the trace lines that contain this text", nullptr};
}
constexpr utlCmdParamT ENABLE_PARAMS_f[] = {
    DEBUG_P_f,
    DETAIL_P_f,
    trace_f("\005TRACE", STK_P_TRACE),
    trace_f("\006TRACE2", STK_P_TRACE2),
    trace_f("\006TRACE3", STK_P_TRACE3),
    {"\005DEPTH", EXACT, 0, T_DECIMAL, STK_P_DEPTH, REQUIRED, 0, 0, 0, "The debug output's flush depth", nullptr},
    END_P_f,
};
constexpr utlCmdParamT DISABLE_PARAMS_f[] = {DEBUG_P_f, DETAIL_P_f, END_P_f};

}  // namespace

const utlKeywordT stkCmdDebugValues_g[] = {
    {"\003ALL", EXACT, 0, STK_OPT_ALL},         {"\004INFO", EXACT, 0, STK_OPT_INFO},
    {"\003STATE", EXACT, 0, STK_OPT_STATE},     {"\003PACKET", EXACT, 0, STK_OPT_PACKET},
    {"\003PKT", EXACT, 0, STK_OPT_PACKET},      {"\003EXTENDED", EXACT, 0, STK_OPT_EXTENDED},
    {"\007DEFAULT", EXACT, 0, STK_OPT_DEFAULT}, END_K_f,
};

const utlCmdRecordT stkCmdEnableDebugRecord_g{"ENABLE STACK DEBUG", ENABLE_PARAMS_f, stkCmdBegin, stkCmdStore,
                                              enableDebug_f, nullptr};
const utlCmdRecordT stkCmdDisableDebugRecord_g{"DISABLE STACK DEBUG", DISABLE_PARAMS_f, stkCmdBegin, stkCmdStore,
                                               disableDebug_f, nullptr};

int32_t stkCmdShowDebug(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    context->module = STK_MODULE_ID;
    const auto out = static_cast<utlPrintHandleT>(context->handle);
    const uint32_t mode = stkTraceFlags_g;
    utlPrint(out, "\r\nStack Debug Modes:\r\n%r\r\n", '-', RULE_f);
    if (mode == 0) {
        utlPrint(out, "None\r\n");
        return 1;
    }
    if (mode == DEFAULT_MODE_f) {
        utlPrint(out, "Default\r\n");
        return 1;
    }
    if ((mode & ALL_MODE_f) == ALL_MODE_f) {
        utlPrint(out, "All\r\n");
    } else {
        if ((mode & STK_DEBUG_INFO) != 0)
            utlPrint(out, "Info ");
        if ((mode & STK_DEBUG_STATE) != 0)
            utlPrint(out, "State ");
        if ((mode & STK_DEBUG_PACKET) != 0) {
            utlPrint(out, "Packet Detail=");
            if ((mode & STK_DEBUG_DETAIL_SUMMARY) != 0)
                utlPrint(out, "Summary ");
            if ((mode & STK_DEBUG_DETAIL_FULL) != 0)
                utlPrint(out, "Full ");
            if ((mode & STK_DEBUG_DETAIL_RAW) != 0)
                utlPrint(out, "Raw ");
        }
    }
    if ((mode & STK_DEBUG_EXTENDED) != 0) {
        utlPrint(out, "\r\nExtended");
        filterShow_f(out, "Trace", stkDebug_g.filters[0]);
        filterShow_f(out, "Trace2", stkDebug_g.filters[1]);
        filterShow_f(out, "Trace3", stkDebug_g.filters[2]);
    }
    utlPrint(out, "\r\n");
    return 1;
}

uint32_t stkCmdDebugShow(uint32_t)
{
    const uint32_t mode = stkTraceFlags_g;
    if (mode == 0)
        return 0;
    struct itemT {
        const char *name;
        uint32_t bit;
    };
    constexpr itemT ITEMS[] = {
        {"INFO", STK_DEBUG_INFO},
        {"EXTENDED", STK_DEBUG_EXTENDED},
        {"STATE", STK_DEBUG_STATE},
        {"PKT_SUMMARY", STK_DEBUG_DETAIL_SUMMARY},
        {"PKT_FULL", STK_DEBUG_DETAIL_FULL},
        {"PKT_RAW", STK_DEBUG_DETAIL_RAW},
    };
    shellDebugShowStart("Selected Debug Options for Module", "Enabled");
    for (const itemT &item : ITEMS)
        shellDebugShowItem(item.name, "ON", (mode & item.bit) != 0 ? 1 : 0);
    return 1;
}
