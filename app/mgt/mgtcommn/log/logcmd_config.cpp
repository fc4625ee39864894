// The Log module's configuration writer: the switches, the definitions,
// their filters and the reception table written back as the commands that
// make them. Passwords are written sealed (logCmdPasswordSeal), never in
// clear.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "logcmd.h"
#include "utlcmd.h"
#include "utlcmdquote.h"
#include "utllayout.h"
#include "utlprint.h"

namespace {

constexpr uint32_t LINE_SIZE = 512;
constexpr uint32_t SEALED_SIZE = 4 + 2 * (4 + LOG_PASSWORD_SIZE + 4) + 1;
constexpr uint32_t DEFAULT_SEVERITY = 3;
constexpr char DEFAULT_TEMPORARY[] = "set log out=te dest=memory mess=200";
constexpr char DEFAULT_PERMANENT[] = "set log out=pe dest=nvs secure=yes mess=20";

const char *const destinationNames_f[LOG_DEST_TYPES] = {"none", "memory", "flash",  "nvs",
                                                        "asyn", "syslog", "router", "email"};
const char *const operatorTexts_f[] = {"", "=", "=!", "=<", "=>", "= %"};
// A text condition's operator inside its quoted value.
const char *const valueOperators_f[] = {"", "", "!", "<", ">", "%"};
const char *const facilityNames_f[] = {"local0", "local1", "local2", "local3",
                                       "local4", "local5", "local6", "local7"};

// A line built piece by piece; pieces that do not fit are cut.
struct lineT {
    char text[LINE_SIZE];
    uint32_t length;
};

void add_f(lineT *line, const char *format, ...) __attribute__((format(printf, 2, 3)));
void add_f(lineT *line, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(line->text + line->length, LINE_SIZE - line->length, format, arguments);
    va_end(arguments);
    if (written > 0)
        line->length = std::min<uint32_t>(LINE_SIZE - 1, line->length + static_cast<uint32_t>(written));
}

void addressAdd_f(lineT *line, const char *name, uint32_t address)
{
    add_f(line, "%s=%u.%u.%u.%u ", name, address >> 24, address >> 16 & 0xff, address >> 8 & 0xff, address & 0xff);
}

// A text condition, its operator inside the value: between double quotes,
// or bare when the text holds a double quote (typed as one bare word).
void textConditionAdd_f(lineT *line, const char *keyword, uint8_t oper, const char *text)
{
    const char *quote = utlCmdQuoteAlways(text);
    add_f(line, "%s=%s%s%s%s ", keyword, quote, valueOperators_f[oper], text, quote);
}

// Writes the line without its closing blank.
void lineWrite_f(uint16_t handle, lineT *line)
{
    while (line->length > 0 && line->text[line->length - 1] == ' ')
        --line->length;
    line->text[line->length] = '\0';
    utlPrint(handle, "%s\r\n", line->text);
}

// The lower-case keyword of value in a vocabulary table, or its number.
void nameAdd_f(lineT *line, const utlKeywordT *table, uint32_t value)
{
    for (const utlKeywordT *word = table; table != nullptr && word->name != nullptr; ++word) {
        if (word->value != value)
            continue;
        const char *name = utlCmdKeywordText(word->name);
        for (; *name != '\0'; ++name)
            add_f(line, "%c", std::tolower(static_cast<unsigned char>(*name)));
        return;
    }
    add_f(line, "%u", value);
}

void outputLineStart_f(lineT *line, uint32_t number, const char *verb)
{
    const char *name = logCmdOutputName(number);
    if (name != nullptr)
        add_f(line, "%s log out=%s ", verb[0] == 'c' ? "set" : verb, name);
    else
        add_f(line, "%s log out=%u ", verb, number);
}

void zoneAdd_f(lineT *line, int32_t zone)
{
    if (zone == LOG_UTC_OFFSET_NONE)
        return;
    if (zone == LOG_UTC_OFFSET_DEFAULT) {
        add_f(line, "zone=default ");
        return;
    }
    const uint32_t magnitude = static_cast<uint32_t>(zone < 0 ? -zone : zone);
    add_f(line, "zone=%c%u:%u:%u ", zone < 0 ? '-' : '+', magnitude / 3600, magnitude / 60 % 60, magnitude % 60);
}

void definitionWrite_f(uint16_t handle, uint32_t number, const logOutputDefT *definition)
{
    lineT line{};
    const uint32_t type = definition->type < LOG_DEST_TYPES ? definition->type : LOG_DEST_NONE;
    const bool queued = type == LOG_DEST_SYSLOG || type == LOG_DEST_ROUTER || type == LOG_DEST_EMAIL;
    outputLineStart_f(&line, number, "cre");
    add_f(&line, "dest=%s ", destinationNames_f[type]);
    if (type == LOG_DEST_EMAIL && definition->to[0] != '\0') {
        const char *quote = utlCmdQuote(definition->to);
        add_f(&line, "to=%s%s%s ", quote, definition->to, quote);
    }
    if (type == LOG_DEST_SYSLOG || type == LOG_DEST_ROUTER)
        addressAdd_f(&line, "server", definition->server);
    char sealed[SEALED_SIZE];
    if (type == LOG_DEST_ROUTER && definition->password[0] != '\0' &&
        logCmdPasswordSeal(definition->password, sealed, sizeof sealed))
        add_f(&line, "pass=%s ", sealed);
    if (type == LOG_DEST_ASYN)
        add_f(&line, "asyn=%u ", definition->asyn);
    if (type != LOG_DEST_MEMORY)
        add_f(&line, "secure=%s ", definition->secure != 0 ? "yes" : "no");
    if (type == LOG_DEST_SYSLOG && definition->facility != LOG_FACILITY_DEFAULT && definition->facility >= 128)
        add_f(&line, "facility=%s ", facilityNames_f[(definition->facility - 128) / 8 % 8]);
    if ((type == LOG_DEST_ASYN || type == LOG_DEST_EMAIL) && definition->format == LOG_FORMAT_FULL)
        add_f(&line, "form=full ");
    if ((type == LOG_DEST_ASYN || type == LOG_DEST_EMAIL) && definition->format == LOG_FORMAT_MSGONLY)
        add_f(&line, "form=msgonly ");
    if (queued && definition->queueOnly != 0 && definition->maxQueueSeverity != LOG_OUTPUT_SEVERITY_MAX)
        add_f(&line, "maxqueue=%u ", definition->maxQueueSeverity);
    if (type != LOG_DEST_ASYN)
        add_f(&line, "mess=%u ", definition->messages);
    if (queued && definition->queueOnly != 0)
        add_f(&line, "queue=yes ");
    if (number <= LOG_OUTPUT_USER_LAST && type != LOG_DEST_SYSLOG)
        zoneAdd_f(&line, definition->zone);
    if (type == LOG_DEST_SYSLOG && definition->syslogFormat == LOG_SYSLOG_FORMAT_EXTENDED)
        add_f(&line, "syslogformat=extended ");
    if (type == LOG_DEST_SYSLOG && definition->localInterface != LOG_LOCAL_INTERFACE_NONE)
        add_f(&line, "local=%u ", definition->localInterface);
    while (line.length > 0 && line.text[line.length - 1] == ' ')
        --line.length;
    line.text[line.length] = '\0';
    const char *standing = number == LOG_OUTPUT_TEMPORARY   ? DEFAULT_TEMPORARY
                           : number == LOG_OUTPUT_PERMANENT ? DEFAULT_PERMANENT
                                                            : nullptr;
    if (standing == nullptr || strcasecmp(line.text, standing) != 0)
        lineWrite_f(handle, &line);
    if (definition->enabled == 0) {
        lineT disable{};
        outputLineStart_f(&disable, number, "dis");
        lineWrite_f(handle, &disable);
    }
}

void conditionsAdd_f(lineT *line, const logFilterT *filter)
{
    if (filter->dateOperator != LOG_FILTER_OP_NONE) {
        const char *month = utlCmdKeywordText(logMonthTable_g[(logDateMonth(filter->date) + 11) % 12].name);
        add_f(line, "date%s%u-%c%c%c-%u ", operatorTexts_f[filter->dateOperator], logDateDay(filter->date),
              std::tolower(static_cast<unsigned char>(month[0])), std::tolower(static_cast<unsigned char>(month[1])),
              std::tolower(static_cast<unsigned char>(month[2])), logFullYear(logDateYear(filter->date)));
    }
    if (filter->timeOperator != LOG_FILTER_OP_NONE)
        add_f(line, "time%s%02u:%02u:%02u ", operatorTexts_f[filter->timeOperator], filter->time / 3600,
              filter->time / 60 % 60, filter->time % 60);
    if (filter->moduleOperator != LOG_FILTER_OP_NONE) {
        add_f(line, "module%s", operatorTexts_f[filter->moduleOperator]);
        nameAdd_f(line, logModuleTable_g, filter->module);
        add_f(line, " ");
    }
    if (filter->typeOperator != LOG_FILTER_OP_NONE) {
        add_f(line, "type%s", operatorTexts_f[filter->typeOperator]);
        nameAdd_f(line, logTypeTable_g, filter->type);
        add_f(line, " ");
    }
    if (filter->subtypeOperator != LOG_FILTER_OP_NONE) {
        add_f(line, "subtype%s", operatorTexts_f[filter->subtypeOperator]);
        nameAdd_f(line, filter->type < LOG_TYPE_COUNT ? logSubtypeTables_g[filter->type] : nullptr, filter->subtype);
        add_f(line, " ");
    }
    if (filter->severityOperator != LOG_FILTER_OP_NONE)
        add_f(line, "severity%s%u ", operatorTexts_f[filter->severityOperator], filter->severity);
    if (filter->referenceOperator != LOG_FILTER_OP_NONE)
        textConditionAdd_f(line, "ref", filter->referenceOperator, filter->reference);
    if (filter->sourceFileOperator != LOG_FILTER_OP_NONE)
        textConditionAdd_f(line, "file", filter->sourceFileOperator, filter->sourceFile);
    if (filter->lineOperator != LOG_FILTER_OP_NONE)
        add_f(line, "sourceline%s%u ", operatorTexts_f[filter->lineOperator], filter->line);
    if (filter->deviceOperator != LOG_FILTER_OP_NONE)
        add_f(line, "device%s%u ", operatorTexts_f[filter->deviceOperator], filter->device);
    if (filter->textOperator != LOG_FILTER_OP_NONE)
        textConditionAdd_f(line, "msgtext", filter->textOperator, filter->text);
    if (filter->origin != 0) {
        addressAdd_f(line, "origin", filter->origin);
        addressAdd_f(line, "mask", filter->mask);
    }
}

void filtersWrite_f(uint16_t handle, uint32_t number)
{
    const char *name = logCmdOutputName(number);
    bool marked = false;
    for (uint32_t position = 1; logFilterGet(number, position) != nullptr; ++position)
        marked = marked || logFilterGet(number, position)->defaultMarker != 0;
    if (name != nullptr && !marked)
        utlPrint(handle, "del log out=%s filt=1\r\n", name);
    for (uint32_t position = 1;; ++position) {
        const logFilterT *filter = logFilterGet(number, position);
        if (filter == nullptr)
            break;
        lineT line{};
        if (name != nullptr)
            add_f(&line, "%s log out=%s filt=%u ", filter->defaultMarker != 0 ? "set" : "add", name, position);
        else
            add_f(&line, "add log out=%u filt=%u ", number, position);
        if (filter->all != 0)
            add_f(&line, "all ");
        else
            conditionsAdd_f(&line, filter);
        if (filter->all == 0 && filter->action == LOG_FILTER_IGNORE)
            add_f(&line, "act=ignore ");
        char standing[LINE_SIZE];
        std::snprintf(standing, sizeof standing, "set log out=%s filt=%u severity=>%u ", name != nullptr ? name : "",
                      position, DEFAULT_SEVERITY);
        line.text[line.length] = '\0';
        if (filter->defaultMarker != 0 && std::strcmp(line.text, standing) == 0)
            continue;
        lineWrite_f(handle, &line);
    }
}

void receptionWrite_f(uint16_t handle)
{
    for (uint32_t index = 0;; ++index) {
        const logReceiveEntryT *entry = logReceiveAt(index);
        if (entry == nullptr)
            break;
        lineT line{};
        if (entry->address == 0) {
            add_f(&line, "add log receive=any ");
        } else {
            addressAdd_f(&line, "add log receive", entry->address);
            addressAdd_f(&line, "mask", entry->mask);
        }
        if (entry->protocols != LOG_PROTOCOL_BOTH) {
            add_f(&line, "protocol=");
            constexpr const char *names[] = {"", "old", "new", "both", "syslog", "", "", "all"};
            add_f(&line, "%s ", entry->protocols < 8 ? names[entry->protocols] : "");
        }
        if (entry->allow == 0)
            add_f(&line, "allow=no ");
        char sealed[SEALED_SIZE];
        if (entry->password[0] != '\0' && logCmdPasswordSeal(entry->password, sealed, sizeof sealed))
            add_f(&line, "password=%s ", sealed);
        lineWrite_f(handle, &line);
    }
}

}  // namespace

const char *logCmdOutputName(uint32_t number)
{
    return number == LOG_OUTPUT_TEMPORARY ? "te" : number == LOG_OUTPUT_PERMANENT ? "pe" : nullptr;
}

void logConfigWrite(uint16_t handle, uint8_t)
{
    printConfigHeaderModule(handle, LOG_MODULE_LOG);
    if (logGlobal_g.logEnabled == 0)
        utlPrint(handle, "disable log\r\n");
    // Reception that is off only because the start has not opened it yet,
    // or because PURGE LOG put the log back to its defaults, is not saved.
    if (logGlobal_g.receptionEnabled == 0 && logGlobal_g.receptionKeptOff != 0)
        utlPrint(handle, "disable log reception\r\n");
    if (logGlobal_g.generationEnabled == 0)
        utlPrint(handle, "disable log generation\r\n");
    if (logGlobal_g.outputEnabled == 0)
        utlPrint(handle, "disable log output\r\n");
    for (uint32_t number = LOG_OUTPUT_FIRST; number <= LOG_OUTPUT_LAST; ++number) {
        const logOutputDefT *definition = logOutputGet(number);
        const bool standingMissing = number == LOG_OUTPUT_TEMPORARY ||
                                     (number == LOG_OUTPUT_PERMANENT && logStoreNvsPresent());
        if (definition == nullptr) {
            if (standingMissing)
                utlPrint(handle, "destroy log out=%s\r\n", logCmdOutputName(number));
            continue;
        }
        definitionWrite_f(handle, number, definition);
        filtersWrite_f(handle, number);
    }
    receptionWrite_f(handle);
}
