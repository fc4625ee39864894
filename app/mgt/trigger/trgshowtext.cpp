// The texts shared by the trigger displays, the configuration output and
// the GUI objects.
#include <array>

#include "shim_file.h"
#include "trgcmd.h"
#include "trgmodtrg.h"
#include "trgshow.h"
#include "trgshowint.h"
#include "utlsprint.h"

namespace {

struct nameT {
    uint32_t value;
    const char *name;
};
constexpr std::array<nameT, 5> eventNames_f = {{
    {0, "?"},
    {TRG_EVENT_UP, "UP"},
    {TRG_EVENT_DOWN, "DOWN"},
    {TRG_EVENT_FAIL, "FAIL"},
    {TRG_EVENT_ANY, "ANY"},
}};
constexpr std::array<const char *, 4> directionNames_f = {"?", "UP", "DOWN", "UP&DOWN"};
// Interface kinds whose details carry no sub-address.
constexpr std::array<uint32_t, 9> plainKinds_f = {0x02, 0x05, 0x06, 0x09, 0x0A, 0x0C, 0x0D, 0x11, 0x80};

// The sub-address part of an interface trigger's details.
void interfaceDetail_f(char (&out)[TRG_DETAILS_SIZE], const trgInterfaceParamsT &params)
{
    const uint32_t kind = trgInterfaceKind(params.ifId);
    for (uint32_t plain : plainKinds_f) {
        if (kind == plain) {
            out[0] = '\0';
            return;
        }
    }
    switch (kind) {
    case TRG_KIND_FRAME_RELAY:
        if (params.dlci == TRG_DLCI_NONE)
            utlSnprint(out, sizeof out, "[-]");
        else
            utlSnprint(out, sizeof out, "[%u]", params.dlci);
        return;
    case TRG_KIND_PPP: {
        const char *cp = trgCpName(params.cp);
        utlSnprint(out, sizeof out, "[%s]", cp != nullptr ? cp : "-");
        return;
    }
    case TRG_KIND_X25:
        if (params.circuit[0] == '\0')
            utlSnprint(out, sizeof out, "[%s]", "-");
        else
            utlSnprint(out, sizeof out, "[%W]", params.circuit, trgTextLength(params.circuit),
                       static_cast<uint32_t>(TRG_CIRCUIT_SIZE));
        return;
    default:
        utlSnprint(out, sizeof out, "[?]");
        return;
    }
}

}  // namespace

void trgClockText(char (&out)[TRG_CLOCK_TEXT_SIZE], uint32_t seconds)
{
    utlSnprint(out, sizeof out, "%d:%d", trgHours(seconds), 2u, trgMinutes(seconds), 2u);
}

const char *trgEventName(uint32_t events)
{
    for (const nameT &entry : eventNames_f) {
        if (entry.value == events)
            return entry.name;
    }
    return nullptr;
}

const char *trgDirectionName(uint32_t direction)
{
    return direction < directionNames_f.size() ? directionNames_f[direction] : directionNames_f[0];
}

const char *trgCpName(uint32_t cp) { return utlCmdKeywordNameGet(cp, trgCpKeywords_g); }

void trgDetailsFormat(char (&out)[TRG_DETAILS_SIZE], uint32_t n, const trgTriggerT *record)
{
    const trgParamsT &params = record->params;
    switch (record->type) {
    case TRG_TYPE_TIME:
        utlSnprint(out, sizeof out, "Time (%d:%d)", trgHours(params.time.time), 2u, trgMinutes(params.time.time), 2u);
        return;
    case TRG_TYPE_REBOOT: {
        char names[TRG_DETAILS_SIZE];
        trgBitNamesFormat(names, sizeof names, params.reboot.rebootTypes, trgRebootTypeNames_g, 14, 0, ',', 1);
        utlSnprint(out, sizeof out, "Reboot (%s)", names);
        return;
    }
    case TRG_TYPE_PERIODIC:
        utlSnprint(out, sizeof out, "Periodic (%u min)", params.periodic.interval);
        return;
    case TRG_TYPE_INTERFACE: {
        char detail[TRG_DETAILS_SIZE];
        interfaceDetail_f(detail, params.interface);
        const char *event = trgEventName(params.interface.events);
        utlSnprint(out, sizeof out, "Interface (%i,%s) %s", params.interface.ifId, 0u, event != nullptr ? event : "",
                   detail);
        return;
    }
    case TRG_TYPE_IP_FILTER:
        utlSnprint(out, sizeof out, "IP Filter (%i,%u)", params.filter.ifId, 0u, params.filter.filter);
        return;
    case TRG_TYPE_USER:
        utlSnprint(out, sizeof out, "User (%W)", params.user.user, trgTextLength(params.user.user),
                   static_cast<uint32_t>(TRG_USER_SIZE));
        return;
    case TRG_TYPE_CPU:
        utlSnprint(out, sizeof out, "CPU (%u %%) %s", params.resource.threshold,
                   trgDirectionName(params.resource.direction));
        return;
    case TRG_TYPE_MEMORY:
        utlSnprint(out, sizeof out, "Memory (%u %%) %s", params.resource.threshold,
                   trgDirectionName(params.resource.direction));
        return;
    case TRG_TYPE_MODULE: {
        char event[TRG_EVENT_NAME_SIZE];
        trgModuleEventNameGet(params.module.moduleId, params.module.event, n, event, sizeof event);
        utlSnprint(out, sizeof out, "Module (%m) %s", params.module.moduleId, event);
        return;
    }
    default:
        utlSnprint(out, sizeof out, "Unknown Type (%u)", record->type);
        return;
    }
}

uint32_t trgShowDaysGet(const trgTriggerT *record)
{
    switch (record->type) {
    case TRG_TYPE_TIME:
    case TRG_TYPE_REBOOT:
    case TRG_TYPE_PERIODIC:
    case TRG_TYPE_INTERFACE:
    case TRG_TYPE_IP_FILTER:
    case TRG_TYPE_USER:
    case TRG_TYPE_CPU:
    case TRG_TYPE_MEMORY:
    case TRG_TYPE_FIREWALL:
    case TRG_TYPE_MODULE:
        return trgDaysGet(record);
    default:
        return 0;
    }
}

void trgDaysDateText(char (&out)[TRG_DAYS_TEXT_SIZE], uint32_t days)
{
    utlDateTimeT date{};
    date.month = static_cast<uint8_t>(days >> 24);
    date.day = static_cast<uint8_t>(days >> 16);
    date.year = static_cast<uint8_t>(days >> 8);
    date.kind = UTL_DATE_TIME_KIND_DATE_TIME;
    utlSnprint(out, sizeof out, "%D", &date);
}

void trgDaysRowText(char (&out)[TRG_DAYS_TEXT_SIZE], uint32_t days)
{
    if (trgDaysIsSet(days))
        trgBitNamesFormat(out, sizeof out, days, trgDayNames_g, 1, '-', 0, 0);
    else
        trgDaysDateText(out, days);
}

void trgDaysNamesText(char (&out)[TRG_DAYS_TEXT_SIZE], uint32_t days)
{
    if (trgDaysIsSet(days))
        trgBitNamesFormat(out, sizeof out, days, trgDayNames_g, 0, 0, ',', 1);
    else
        trgDaysDateText(out, days);
}

const char *trgScriptDisplayName(const char *name, char (&buffer)[TRG_SCRIPT_DISPLAY_SIZE])
{
    buffer[0] = '\0';
    if (fileNameExpand(name, nullptr, buffer) != nullptr && buffer[0] != '\0')
        return buffer;
    return name;
}
