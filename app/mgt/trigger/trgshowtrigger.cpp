// One trigger shown: a row of the summary table (with its scripts at
// level 2) or the full details.
#include "log.h"
#include "trgint.h"
#include "trgmodtrg.h"
#include "trgshow.h"
#include "trgshowint.h"
#include "utlsprint.h"

namespace {

constexpr char HEADER[] = "\r\n TR# Type & Details                Name              En Te Rept #Scr Days/Date\r\n";
constexpr uint32_t RULE_WIDTH = 79;
constexpr uint32_t DETAILS_WIDTH = 29;
constexpr uint32_t NAME_WIDTH = 17;
constexpr uint32_t LEVEL_ROW_SCRIPTS = 2;
constexpr uint32_t LEVEL_FULL = 3;

bool repeatsNot_f(uint32_t repeat) { return repeat == 0 || repeat == 1; }

void scripts_f(utlPrintHandleT out, const trgTriggerT *record)
{
    for (uint32_t i = 0; i < record->scriptCount && i < TRG_SCRIPT_MAX; ++i) {
        char display[TRG_SCRIPT_DISPLAY_SIZE];
        utlPrint(out, "    %s\r\n", trgScriptDisplayName(record->scripts[i], display));
    }
}

void row_f(utlPrintHandleT out, uint32_t n, const trgTriggerT *record, const char *details, uint32_t days)
{
    char repeat[8];
    if (repeatsNot_f(record->repeat))
        utlSnprint(repeat, sizeof repeat, "No  ");
    else if (record->repeat == TRG_REPEAT_FOREVER)
        utlSnprint(repeat, sizeof repeat, "Yes ");
    else
        utlSnprint(repeat, sizeof repeat, "%d", record->repeat, 4u);
    char daysText[TRG_DAYS_TEXT_SIZE];
    trgDaysRowText(daysText, days);
    utlPrint(out, " %d %w %w %s  %s  %s  %d  %s\r\n", n, 3u, details, DETAILS_WIDTH, record->name, NAME_WIDTH,
             record->enabled == 1 ? "Y" : "N", record->test != 0 ? "Y" : "N", repeat, record->scriptCount, 2u,
             daysText);
}

// Types whose days and window the full details show.
bool hasDays_f(uint32_t type)
{
    return type >= TRG_TYPE_TIME && type <= TRG_TYPE_MODULE && type != TRG_TYPE_BUFFER && type != TRG_TYPE_VRRP;
}
bool hasWindow_f(uint32_t type) { return hasDays_f(type) && type != TRG_TYPE_TIME; }

void full_f(utlPrintHandleT out, uint32_t n, const trgTriggerT *record, const char *details, uint32_t days)
{
    utlPrint(out, "Trigger %r %u\r\n", '.', 21u, n);
    utlPrint(out, "Name %r %s\r\n", '.', 24u, record->name[0] != '\0' ? record->name : "-");
    utlPrint(out, "Type and details %r %s\r\n", '.', 12u, details);
    if (record->type == TRG_TYPE_MODULE) {
        utlPrint(out, "Other parameters %r ", '.', 12u);
        const trgModuleParamsT &module = record->params.module;
        if (trgModuleParamsShow(out, module.moduleId, module.event, n) == 0)
            utlPrint(out, "Internal error\r\n");
    }
    if (hasDays_f(record->type)) {
        char daysText[TRG_DAYS_TEXT_SIZE];
        trgDaysNamesText(daysText, days);
        utlPrint(out, "%s %r %s\r\n", trgDaysIsSet(days) ? "Days" : "Date", '.', 24u, daysText);
    }
    if (hasWindow_f(record->type)) {
        const trgWindowT &window = record->params.window;
        if (window.after != TRG_TIME_NOT_SET)
            utlPrint(out, "Start Time %r %d:%d\r\n", '.', 18u, trgHours(window.after), 2u, trgMinutes(window.after),
                     2u);
        if (window.before != TRG_TIME_NOT_SET)
            utlPrint(out, "End Time %r %d:%d\r\n", '.', 20u, trgHours(window.before), 2u, trgMinutes(window.before),
                     2u);
    }
    utlPrint(out, "Enabled %r %s\r\n", '.', 21u, record->enabled == 1 ? "Enabled" : "Disabled");
    utlPrint(out, "Test %r %s\r\n", '.', 24u, record->test != 0 ? "Yes" : "No");
    utlPrint(out, "Repeat %r ", '.', 22u);
    if (repeatsNot_f(record->repeat))
        utlPrint(out, "No\r\n");
    else if (record->repeat == TRG_REPEAT_FOREVER)
        utlPrint(out, "Yes\r\n");
    else
        utlPrint(out, "%u\r\n", record->repeat);
    utlPrint(out, "Created/Modified %r %D %T\r\n", '.', 12u, &record->modified, &record->modified);
    utlPrint(out, "Number of Activations %r %u\r\n", '.', 7u, record->activations);
    utlPrint(out, "Last Activation %r %D %T\r\n", '.', 13u, &record->lastActivation, &record->lastActivation);
    utlPrint(out, "Number of scripts %r %u\r\n", '.', 11u, record->scriptCount);
    utlPrint(out, "\r\n");
    scripts_f(out, record);
}

}  // namespace

void trgDisplayHeader(utlPrintHandleT out)
{
    utlPrint(out, "%s", HEADER);
    trgDisplayRule(out);
}

void trgDisplayRule(utlPrintHandleT out) { utlPrint(out, " %r\r\n", '-', RULE_WIDTH); }

void trgDisplayTrigger(utlPrintHandleT out, uint32_t n, const trgTriggerT *record, uint32_t level)
{
    if (record == nullptr) {
        logTextGenerate(TRG_LOG_LEVEL, "TRG, NULL pointer passed to trgDisplayTrigger\r\n");
        return;
    }
    char details[TRG_DETAILS_SIZE];
    trgDetailsFormat(details, n, record);
    const uint32_t days = trgShowDaysGet(record);
    if (level >= LEVEL_FULL) {
        full_f(out, n, record, details, days);
        return;
    }
    row_f(out, n, record, details, days);
    if (level == LEVEL_ROW_SCRIPTS)
        scripts_f(out, record);
}
