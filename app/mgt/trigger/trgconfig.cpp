// The configuration output: the command lines that re-create the module
// switch and every trigger when the saved configuration runs at start-up.
// Every item begins with one blank.
#include "trgint.h"
#include "trgmodtrg.h"
#include "trgshow.h"
#include "trgshowint.h"

namespace {

void clockItem_f(utlPrintHandleT out, const char *keyword, uint32_t seconds)
{
    utlPrint(out, " %s=%d:%d", keyword, trgHours(seconds), 2u, trgMinutes(seconds), 2u);
}

void interface_f(utlPrintHandleT out, const trgInterfaceParamsT &params)
{
    utlPrint(out, " interface=%q", params.ifId, 0u);
    const char *event = "any";
    if (params.events == TRG_EVENT_UP)
        event = "up";
    else if (params.events == TRG_EVENT_DOWN)
        event = "down";
    else if (params.events == TRG_EVENT_FAIL)
        event = "fail";
    utlPrint(out, " event=%s", event);
    switch (trgInterfaceKind(params.ifId)) {
    case TRG_KIND_PPP: {
        const char *cp = trgCpName(params.cp);
        utlPrint(out, " cp=%z", cp != nullptr ? cp : "lcp");
        break;
    }
    case TRG_KIND_FRAME_RELAY:
        if (params.dlci != TRG_DLCI_NONE)
            utlPrint(out, " dlci=%u", params.dlci);
        break;
    case TRG_KIND_X25:
        if (params.circuit[0] != '\0')
            utlPrint(out, " circuit=\"%W\"", params.circuit, trgTextLength(params.circuit),
                     static_cast<uint32_t>(TRG_CIRCUIT_SIZE));
        break;
    default:
        break;
    }
}

void resource_f(utlPrintHandleT out, const char *keyword, const trgResourceParamsT &params)
{
    utlPrint(out, " %s=%u", keyword, params.threshold);
    if (params.direction == TRG_DIRECTION_UP)
        utlPrint(out, " dir=up");
    else if (params.direction != TRG_DIRECTION_BOTH)
        utlPrint(out, " dir=down");
}

void module_f(utlPrintHandleT out, uint32_t n, const trgModuleParamsT &params)
{
    char event[TRG_EVENT_NAME_SIZE];
    trgModuleEventNameGet(params.moduleId, params.event, n, event, sizeof event);
    const char *keyword = trgModuleKeywordGet(params.moduleId);
    utlPrint(out, " module=%z event=%z", keyword != nullptr ? keyword : "", event);
    trgModuleParamsWrite(out, params.moduleId, params.event, n);
}

void typeItems_f(utlPrintHandleT out, uint32_t n, const trgTriggerT *record)
{
    const trgParamsT &params = record->params;
    switch (record->type) {
    case TRG_TYPE_TIME:
        clockItem_f(out, "time", params.time.time);
        break;
    case TRG_TYPE_REBOOT: {
        char names[TRG_DAYS_TEXT_SIZE];
        trgBitNamesFormat(names, sizeof names, params.reboot.rebootTypes, trgRebootTypeNames_g, 0, 0, ',', 1);
        utlPrint(out, " reboot=%z", names);
        break;
    }
    case TRG_TYPE_PERIODIC:
        utlPrint(out, " periodic=%u", params.periodic.interval);
        break;
    case TRG_TYPE_INTERFACE:
        interface_f(out, params.interface);
        break;
    case TRG_TYPE_CPU:
        resource_f(out, "cpu", params.resource);
        break;
    case TRG_TYPE_MEMORY:
        resource_f(out, "memory", params.resource);
        break;
    case TRG_TYPE_MODULE:
        module_f(out, n, params.module);
        break;
    default:
        break;
    }
}

void commonItems_f(utlPrintHandleT out, const trgTriggerT *record)
{
    utlPrint(out, "%s%s", record->test != 0 ? " test=yes" : "", record->enabled == 0 ? " state=disabled" : "");
    if (record->repeat != TRG_REPEAT_FOREVER)
        utlPrint(out, " repeat=%u", record->repeat);
    const uint32_t days = trgShowDaysGet(record);
    char daysText[TRG_DAYS_TEXT_SIZE];
    if (!trgDaysIsSet(days)) {
        trgDaysDateText(daysText, days);
        utlPrint(out, " date=%s", daysText);
    } else if ((days & TRG_DAYS_ALL) != TRG_DAYS_ALL) {
        trgDaysNamesText(daysText, days);
        utlPrint(out, " days=%z", daysText);
    }
    const trgWindowT *window = trgWindowGet(record);
    if (window != nullptr) {
        if (window->before != TRG_TIME_NOT_SET)
            clockItem_f(out, "before", window->before);
        if (window->after != TRG_TIME_NOT_SET)
            clockItem_f(out, "after", window->after);
    }
    if (record->name[0] != '\0')
        utlPrint(out, " name=\"%s\"", record->name);
    for (uint32_t i = 0; i < record->scriptCount && i < TRG_SCRIPT_MAX; ++i) {
        char display[TRG_SCRIPT_DISPLAY_SIZE];
        utlPrint(out, " script=%z", trgScriptDisplayName(record->scripts[i], display));
    }
    utlPrint(out, "\r\n");
}

}  // namespace

void trgConfigWrite(utlPrintHandleT out)
{
    utlPrint(out, "# TRIGGER Configuration\r\n");
    if (trgState_g.enabled != 0)
        utlPrint(out, "enable trigger\r\n");
    for (uint32_t n = 1; n <= TRG_TRIGGER_MAX; ++n) {
        const trgTriggerT *record = trgState_g.table[n];
        if (record == nullptr)
            continue;
        utlPrint(out, "create trigger=%u", n);
        typeItems_f(out, n, record);
        commonItems_f(out, record);
    }
}

void trgConfigWriteSlot(uint16_t handle, uint8_t) { trgConfigWrite(handle); }
