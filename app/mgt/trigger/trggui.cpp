// The web GUI page of the trigger module: the module object and one
// object per trigger.
#include <cstring>
#include <string>

#include "gui.h"
#include "guiobject.h"
#include "trgint.h"
#include "trgshow.h"
#include "trgshowint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t PAGE_TRIGGERS = 1;
constexpr uint32_t PAGE_MODULE = 2;
constexpr uint32_t OBJECT_TRIGGER = 1;
constexpr uint32_t OBJECT_MODULE = 2;
constexpr uint32_t DAY_HOURS = 24;

// Fields 15-17 or 23-28: "HH:MM", its minutes and its hours.
void clockFields_f(uint32_t first, uint32_t seconds, bool shown)
{
    char clock[TRG_CLOCK_TEXT_SIZE] = "";
    char minutes[4] = "";
    char hours[4] = "";
    if (shown) {
        trgClockText(clock, seconds);
        utlSnprint(minutes, sizeof minutes, "%d", trgMinutes(seconds), 2u);
        utlSnprint(hours, sizeof hours, "%d", trgHours(seconds), 2u);
    }
    guiAddText(first, clock);
    guiAddText(first + 1, minutes);
    guiAddText(first + 2, hours);
}

void scriptFields_f(const trgTriggerT *record)
{
    const uint32_t count = record->scriptCount < TRG_SCRIPT_MAX ? record->scriptCount : TRG_SCRIPT_MAX;
    std::string joined;
    for (uint32_t i = 0; i < count; ++i) {
        char display[TRG_SCRIPT_DISPLAY_SIZE];
        if (i != 0)
            joined += ", ";
        joined += trgScriptDisplayName(record->scripts[i], display);
    }
    guiAddText(6, count == 0 ? "-No Script-" : joined.c_str());
    guiAddNumber(39, record->scriptCount);
    // Script 5 down to 1 as fields 38 down to 34.
    for (uint32_t i = count; i-- > 0;) {
        char display[TRG_SCRIPT_DISPLAY_SIZE];
        guiAddText(34 + i, trgScriptDisplayName(record->scripts[i], display));
    }
}

// The fields of the type; gives the days word the object shows and
// whether the type uses the window.
uint32_t typeFields_f(const trgTriggerT *record, bool *windowed)
{
    const trgParamsT &params = record->params;
    char text[TRG_DETAILS_SIZE];
    *windowed = true;
    switch (record->type) {
    case TRG_TYPE_TIME:
        *windowed = false;
        clockFields_f(15, params.time.time, true);
        guiAddText(2, "Time");
        utlSnprint(text, sizeof text, "Time (%d:%d)", trgHours(params.time.time), 2u, trgMinutes(params.time.time), 2u);
        guiAddText(31, text);
        return params.time.days;
    case TRG_TYPE_REBOOT: {
        char names[TRG_DETAILS_SIZE];
        trgBitNamesFormat(names, sizeof names, params.reboot.rebootTypes, trgRebootTypeNames_g, 14, 0, ',', 1);
        guiAddText(18, names);
        guiAddText(2, "Reboot");
        utlSnprint(text, sizeof text, "Reboot (%s)", names);
        guiAddText(31, text);
        return params.reboot.days;
    }
    case TRG_TYPE_PERIODIC:
        guiAddNumber(14, params.periodic.interval);
        guiAddText(2, "Periodic");
        utlSnprint(text, sizeof text, "Periodic (%u min)", params.periodic.interval);
        guiAddText(31, text);
        return params.periodic.days;
    case TRG_TYPE_INTERFACE: {
        const trgInterfaceParamsT &interface = params.interface;
        const char *event = trgEventName(interface.events);
        event = event != nullptr ? event : "";
        utlSnprint(text, sizeof text, "%i", interface.ifId, 0u);
        guiAddText(11, text);
        guiAddText(12, event);
        const char *cp = trgInterfaceKind(interface.ifId) == TRG_KIND_PPP ? trgCpName(interface.cp) : nullptr;
        guiAddText(13, cp != nullptr ? cp : "-");
        guiAddText(2, "Interface");
        utlSnprint(text, sizeof text, "Interface (%i,%s)", interface.ifId, 0u, event);
        guiAddText(31, text);
        return interface.days;
    }
    case TRG_TYPE_MODULE:
        guiAddNumber(12, params.module.event);
        guiAddText(2, "Module");
        utlSnprint(text, sizeof text, "Module %m", params.module.moduleId);
        guiAddText(31, text);
        return params.module.days;
    case TRG_TYPE_INVALID:
        *windowed = false;
        guiAddText(2, "Invalid");
        guiAddText(31, "-");
        return 0;
    default:
        *windowed = false;
        guiAddText(2, "Unknown");
        guiAddText(31, "-");
        return 0;
    }
}

void daysFields_f(uint32_t days)
{
    const bool set = trgDaysIsSet(days);
    if (set)
        guiAddNumber(29, days);
    guiAddText(22, set ? "Days" : "Date");
    guiAddFlag(21, set ? 1 : 0);
}

void windowFields_f(const trgTriggerT *record, bool windowed)
{
    const trgWindowT &window = record->params.window;
    const auto shown = [windowed](uint32_t seconds) {
        return windowed && seconds != TRG_TIME_NOT_SET && trgHours(seconds) < DAY_HOURS;
    };
    clockFields_f(23, window.before, shown(window.before));
    clockFields_f(26, window.after, shown(window.after));
}

void daysTextFields_f(uint32_t days)
{
    char row[TRG_DAYS_TEXT_SIZE];
    trgDaysRowText(row, days);
    guiAddText(7, row);
    if (trgDaysIsSet(days)) {
        char names[TRG_DAYS_TEXT_SIZE];
        trgDaysNamesText(names, days);
        guiAddText(42, "");
        guiAddText(41, names);
    } else {
        guiAddText(42, row);
        guiAddText(41, "");
    }
}

}  // namespace

void trgGuiTriggerObject(uint32_t n, const trgTriggerT *record)
{
    if (record == nullptr)
        return;
    guiStartObject(TRG_MODULE_ID, OBJECT_TRIGGER);
    guiAddNumber(1, n);
    const bool never = record->repeat == 0 || record->repeat == 1;
    const bool forever = record->repeat == TRG_REPEAT_FOREVER;
    guiAddText(19, never ? "No" : forever ? "Yes" : "Count");
    char count[12] = "";
    if (!never && !forever)
        utlSnprint(count, sizeof count, "%u", record->repeat);
    guiAddText(33, count);
    guiAddText(5, record->test != 0 ? "Yes" : "No");
    guiAddNumber(40, record->test);
    guiAddNumber(8, record->enabled);
    guiAddText(4, record->enabled != 0 ? "Enabled" : "Disabled");
    guiAddField(3, trgTextLength(record->name), GUI_FIELD_TEXT, record->name, 0);
    guiAddNumber(32, record->activations);
    scriptFields_f(record);
    bool windowed = false;
    const uint32_t days = typeFields_f(record, &windowed);
    daysFields_f(days);
    windowFields_f(record, windowed);
    daysTextFields_f(days);
    guiEndObject();
}

void trgGuiTriggerList()
{
    for (uint32_t n = 1; n <= TRG_TRIGGER_MAX; ++n) {
        const trgTriggerT *record = trgState_g.table[n];
        if (record == nullptr)
            continue;
        trgGuiTriggerObject(n, record);
        guiYieldCheck();
    }
}

void trgGuiModuleObject()
{
    guiStartObject(TRG_MODULE_ID, OBJECT_MODULE);
    guiAddNumber(45, 1);
    guiAddText(46, trgState_g.enabled == 1 ? "1" : "0");
    guiEndObject();
}

uint32_t trgGuiPage(uint32_t operation)
{
    switch (operation) {
    case PAGE_TRIGGERS:
        trgGuiTriggerList();
        return 1;
    case PAGE_MODULE:
        trgGuiModuleObject();
        return 1;
    default:
        return 0;
    }
}

uint32_t trgGuiPageSlot(uint8_t page) { return trgGuiPage(page); }
