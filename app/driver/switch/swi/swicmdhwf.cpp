// ADD, DELETE and SHOW SWITCH HWFILTER: numbered hardware filters, each a
// group of classifier rules with an action, kept by the hardware filter
// lists and programmed into every instance.
#include <algorithm>
#include <array>

#include "class.h"
#include "swicmd.h"
#include "swihwf.h"
#include "user.h"
#include "utlmsg.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t MSG_NO_VALUE_ALLOWED = 5;
constexpr uint32_t MSG_TOO_HIGH = 17;
constexpr uint32_t MSG_REQUIRED = 59;
constexpr uint32_t MSG_NOT_FOUND = 61;
constexpr uint32_t MSG_TOGETHER = 261;
constexpr uint32_t MSG_TOO_MANY = 262;
constexpr uint32_t MSG_FAILED = 288;
constexpr uint32_t MSG_ALREADY_ADDED = 317;
constexpr int32_t REFUSAL_REPORTED = -193;
constexpr uint32_t FILTER_NUMBER_MAX = 1024;
constexpr int32_t RULE = 75;
constexpr uint32_t TEXT = 48;

struct actionNameT {
    uint32_t bit;
    const char *name;
};
// In ascending bit order, as the display lists them.
constexpr std::array<actionNameT, 4> ACTION_NAMES{{{SWITCH_HWF_FORWARD, "FORWARD"},
                                                   {SWITCH_HWF_DISCARD, "DISCARD"},
                                                   {SWITCH_HWF_COPY, "COPY"},
                                                   {SWITCH_HWF_SETL2QOS, "SETL2QOS"}}};
// The action pairs that exclude each other, the first named first in the refusal.
constexpr std::array<std::array<uint32_t, 2>, 3> EXCLUSIVE{{{SWITCH_HWF_COPY, SWITCH_HWF_FORWARD},
                                                            {SWITCH_HWF_DISCARD, SWITCH_HWF_FORWARD},
                                                            {SWITCH_HWF_DISCARD, SWITCH_HWF_SETL2QOS}}};

utlPrintHandleT handle_f(const cmdContextT *context) { return static_cast<utlPrintHandleT>(context->handle); }

const char *actionName_f(uint32_t bit)
{
    for (const actionNameT &action : ACTION_NAMES) {
        if (action.bit == bit)
            return action.name;
    }
    return "";
}

bool filterExists_f(uint32_t filter)
{
    uint32_t found = 0;
    return filter != 0 && switchHwFilterNext(filter - 1, &found) != 0 && found == filter;
}

uint32_t highestFilter_f()
{
    uint32_t filter = 0;
    for (uint32_t next = 0; switchHwFilterNext(filter, &next) != 0;)
        filter = next;
    return filter;
}

bool holds_f(uint32_t filter, uint32_t rule)
{
    uint32_t held = 0;
    switchHwFilterActionT action{};
    for (uint32_t n = 0; switchHwFilterEntryAction(filter, n, &held, &action) != 0; ++n) {
        if (held == rule)
            return true;
    }
    return false;
}

// The filter that holds the classifier rule; 0 when none does.
uint32_t holder_f(uint32_t rule)
{
    uint32_t filter = 0;
    while (switchHwFilterNext(filter, &filter) != 0) {
        if (holds_f(filter, rule))
            return filter;
    }
    return 0;
}

// The action combination the filter cannot take; true refused.
bool actionsRefused_f(const cmdContextT *context, uint32_t actions)
{
    for (const auto &pair : EXCLUSIVE) {
        if ((actions & pair[0]) == 0 || (actions & pair[1]) == 0)
            continue;
        char first[TEXT];
        char second[TEXT];
        utlSnprint(first, sizeof first, "%s=%s", "ACTION", actionName_f(pair[0]));
        utlSnprint(second, sizeof second, "%s=%s", "ACTION", actionName_f(pair[1]));
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_TOGETHER, first, second);
        return true;
    }
    return false;
}

void notFound_f(const cmdContextT *context, const char *name, uint32_t number)
{
    char text[TEXT];
    utlSnprint(text, sizeof text, "%s=%u", name, number);
    switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NOT_FOUND, text);
}

// The lowest number no filter has; 0 when every one is taken.
uint32_t freeNumber_f()
{
    for (uint32_t filter = 1; filter <= FILTER_NUMBER_MAX; ++filter) {
        if (!filterExists_f(filter))
            return filter;
    }
    return 0;
}

// The first number of the HWFILTER list that names no filter; 0 when all do.
uint32_t missingFilter_f()
{
    for (uint32_t r = 0; r < switchCmd_g.hwFilterRangeCount; ++r) {
        const uint32_t last = switchCmd_g.hwFilterRanges[2 * r + 1];
        for (uint32_t filter = switchCmd_g.hwFilterRanges[2 * r]; filter <= last; ++filter) {
            if (!filterExists_f(filter))
                return filter;
        }
    }
    return 0;
}

void summary_f(utlPrintHandleT handle)
{
    utlPrint(handle, "Number of Filters %r %u\r\n", '.', 5, switchHwFilterCount());
    utlPrint(handle, "Status %r %s\r\n\r\n", '.', 17, "ENABLED");
    uint32_t filter = 0;
    while (switchHwFilterNext(filter, &filter) != 0) {
        utlPrint(handle, "Filter %r %u\r\n", '.', 17, filter);
        uint32_t rule = 0;
        switchHwFilterActionT action{};
        for (uint32_t n = 0; switchHwFilterEntryAction(filter, n, &rule, &action) != 0; ++n)
            utlPrint(handle, "  Classifier %r %u\r\n\r\n", '.', 11, rule);
    }
}

void detail_f(utlPrintHandleT handle, uint32_t filter)
{
    utlPrint(handle, "Filter %r %u\r\n", '.', 17, filter);
    uint32_t rule = 0;
    switchHwFilterActionT action{};
    for (uint32_t n = 0; switchHwFilterEntryAction(filter, n, &rule, &action) != 0; ++n) {
        utlPrint(handle, "  Classifier %r %u\r\n", '.', 11, rule);
        utlPrint(handle, "  Action %r ", '.', 15);
        const char *separator = "";
        for (const actionNameT &name : ACTION_NAMES) {
            if ((action.actions & name.bit) == 0)
                continue;
            utlPrint(handle, "%s%s", separator, name.name);
            separator = ", ";
        }
        utlPrint(handle, "\r\n");
        if ((action.actions & SWITCH_HWF_SETL2QOS) != 0) {
            utlPrint(handle, "  Priority %r %u\r\n", '.', 13, action.priority);
            utlPrint(handle, "  TC(queue)%r %u\r\n", '.', 13, action.queue);
            utlPrint(handle, "  BW class %r %u\r\n", '.', 13, action.bandwidthClass);
        }
        utlPrint(handle, "\r\n");
    }
}

}  // namespace

int32_t switchCmdAddHwFilter(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    for (const auto &[id, name] : {std::pair{SWITCH_P_CLASSIFIER, "CLASSIFIER"}, std::pair{SWITCH_P_HWF_ACTION, "ACTION"}}) {
        if (!switchCmdValued(id)) {
            switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_REQUIRED, name);
            return 0;
        }
    }
    const uint32_t rule = switchCmd_g.value[SWITCH_P_CLASSIFIER];
    if (classRuleExists(rule) == 0) {
        notFound_f(context, "CLASSIFIER", rule);
        return 0;
    }
    const uint32_t actions = switchCmd_g.value[SWITCH_P_HWF_ACTION];
    if (actionsRefused_f(context, actions))
        return 0;
    uint32_t filter = switchCmd_g.value[SWITCH_P_HWFILTER];
    if (switchCmdValued(SWITCH_P_HWFILTER)) {
        const uint32_t highest = highestFilter_f() + 1;
        if (filter > highest) {
            switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_TOO_HIGH, "HWFILTER", highest);
            return 0;
        }
    }
    if (const uint32_t holder = holder_f(rule); holder != 0) {
        char added[TEXT];
        char to[TEXT];
        utlSnprint(added, sizeof added, "%s=%u", "CLASSIFIER", rule);
        utlSnprint(to, sizeof to, "%s=%u", "HWFILTER", holder);
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_ALREADY_ADDED, added, to);
        return 0;
    }
    switchHwFilterActionT request{};
    request.actions = actions;
    if ((actions & SWITCH_HWF_SETL2QOS) != 0) {
        request.queue = static_cast<uint8_t>(switchCmd_g.value[SWITCH_P_L2QOSQUEUE]);
        request.priority = static_cast<uint8_t>(switchCmd_g.value[SWITCH_P_PRIORITY]);
        request.bandwidthClass = static_cast<uint8_t>(switchCmd_g.value[SWITCH_P_BANDWIDTHCLASS]);
    }
    if (!switchCmdValued(SWITCH_P_HWFILTER)) {
        filter = freeNumber_f();
        if (filter == 0) {
            switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_TOO_MANY, "requested HWFILTER(s)");
            return 0;
        }
    }
    const switchHwFilterRangeT range{rule, rule};
    const int32_t result = switchHwFilterAdd(context->handle, filter, &range, 1, &request, 0, 0, 0, 0);
    if (result == REFUSAL_REPORTED)
        return 0;
    if (result < 0) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_FAILED);
        return 0;
    }
    switchCmdSuccess(context);
    return 1;
}

int32_t switchCmdDeleteHwFilter(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const uint32_t count = switchCmd_g.hwFilterRangeCount;
    std::array<switchHwFilterRangeT, SWITCH_CMD_HWF_RANGES_MAX> ranges{};
    for (uint32_t r = 0; r < count; ++r)
        ranges[r] = {switchCmd_g.hwFilterRanges[2 * r], switchCmd_g.hwFilterRanges[2 * r + 1]};
    std::stable_sort(ranges.begin(), ranges.begin() + count,
                     [](const switchHwFilterRangeT &a, const switchHwFilterRangeT &b) { return a.first < b.first; });
    if (const uint32_t missing = missingFilter_f(); missing != 0) {
        notFound_f(context, "HWFILTER", missing);
        return 0;
    }
    if (switchHwFilterDelete(context->handle, ranges.data(), count, nullptr, 0, 1, 0, 0) < 0) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_FAILED);
        return 0;
    }
    switchCmdSuccess(context);
    return 1;
}

int32_t switchCmdShowHwFilter(cmdContextT *context, const utlCmdRecordT *)
{
    const bool byRule = switchCmdValued(SWITCH_P_CLASSIFIER);
    const bool byNumber = switchCmdValued(SWITCH_P_HWFILTER_LIST);
    const uint32_t rule = switchCmd_g.value[SWITCH_P_CLASSIFIER];
    if (byRule && byNumber) {
        char text[TEXT];
        utlSnprint(text, sizeof text, "%s with %s specified", "HWFILTER", "CLASSIFIER");
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NO_VALUE_ALLOWED, text);
        return 0;
    }
    if (byRule && holder_f(rule) == 0) {
        char text[TEXT];
        utlSnprint(text, sizeof text, "%s with %s=%u", "HWFILTER", "CLASSIFIER", rule);
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NOT_FOUND, text);
        return 0;
    }
    if (byNumber) {
        if (const uint32_t missing = missingFilter_f(); missing != 0) {
            notFound_f(context, "HWFILTER", missing);
            return 0;
        }
    }
    const utlPrintHandleT handle = handle_f(context);
    utlPrint(handle, "\r\nSwitch Hardware Filter %sInformation\r\n%r\r\n", byRule || byNumber ? "" : "Summary ", '-',
             RULE);
    if (switchHwFilterCount() == 0) {
        utlPrint(handle, " Nothing to display.\r\n");
    } else if (byRule) {
        uint32_t filter = 0;
        while (switchHwFilterNext(filter, &filter) != 0) {
            if (holds_f(filter, rule))
                detail_f(handle, filter);
        }
    } else if (byNumber) {
        for (uint32_t r = 0; r < switchCmd_g.hwFilterRangeCount; ++r) {
            const uint32_t last = switchCmd_g.hwFilterRanges[2 * r + 1];
            for (uint32_t filter = switchCmd_g.hwFilterRanges[2 * r]; filter <= last; ++filter)
                detail_f(handle, filter);
        }
    } else {
        summary_f(handle);
    }
    utlPrint(handle, "%r\r\n", '-', RULE);
    return 1;
}
