// Interface events: an interface's UP, DOWN or FAIL runs its interface
// triggers with the interface name and the event name as arguments; the
// PPP, Frame Relay and X.25 forms also match the trigger's sub-address.
#include <array>
#include <cstring>

#include "trgint.h"
#include "utl_format.h"
#include "utlifname.h"
#include "utlstr.h"

namespace {

// The interface kinds (bits 8-15 of the id) whose events are handled.
constexpr std::array<uint32_t, 9> handledKinds_f = {0x02, 0x05, 0x06, 0x09, 0x0A, 0x0C, 0x0D, 0x11, 0x80};
// The width at which the interface name is printed.
constexpr uint32_t NAME_WIDTH = 15;
// Interface kinds of the sub-addressed forms.
constexpr uint32_t KIND_FRAME_RELAY = 0x04;
constexpr uint32_t KIND_PPP = 0x08;
constexpr uint32_t KIND_X25 = 0x20;
// Room for each text argument of the sub-addressed forms.
constexpr size_t NUMBER_SIZE = NAME_WIDTH + 1;

struct eventNameT {
    uint32_t event;
    const char *name;
};
constexpr std::array<eventNameT, 5> eventNames_f = {{
    {0, "?"},
    {TRG_EVENT_UP, "UP"},
    {TRG_EVENT_DOWN, "DOWN"},
    {TRG_EVENT_FAIL, "FAIL"},
    {TRG_EVENT_ANY, "ANY"},
}};

uint32_t kind_f(uint32_t ifId) { return ifId >> 8 & 0xFF; }

bool handled_f(uint32_t ifId)
{
    const uint32_t kind = kind_f(ifId);
    for (uint32_t handled : handledKinds_f) {
        if (handled == kind)
            return true;
    }
    return false;
}

const char *eventName_f(uint32_t event)
{
    for (const eventNameT &entry : eventNames_f) {
        if (entry.event == event)
            return entry.name;
    }
    return "?";
}

// The interface name without its trailing blanks.
void nameFormat_f(char (&name)[NAME_WIDTH + 1], uint32_t ifId)
{
    char padded[UTL_IF_NAME_WIDTH + 1];
    utlIfNameFormat(padded, ifId);
    size_t length = std::strlen(padded);
    while (length > 0 && padded[length - 1] == ' ')
        --length;
    length = length < NAME_WIDTH ? length : NAME_WIDTH;
    std::memcpy(name, padded, length);
    name[length] = '\0';
}

bool matches_f(const trgTriggerT *record, uint32_t ifId, uint32_t event)
{
    return record != nullptr && record->type == TRG_TYPE_INTERFACE && record->enabled != 0 &&
           record->params.interface.ifId == ifId && (record->params.interface.events & event) != 0;
}

// The sub-addressed forms: the extra match and the three arguments, built
// for each matching trigger.
struct subEventT {
    uint32_t ifId;
    uint32_t event;
    bool (*match)(const trgInterfaceParamsT &params, const subEventT &raised);
    void (*arguments)(const trgInterfaceParamsT &params, const subEventT &raised, char (&name)[NUMBER_SIZE],
                      char (&address)[NUMBER_SIZE], const char **state);
    uint32_t number;      // the PPP protocol or the DLCI
    const char *circuit;  // the X.25 circuit name
};

const char *upDown_f(uint32_t event) { return event == TRG_EVENT_UP ? "up" : "down"; }

void subEventRaise_f(const subEventT &raised)
{
    trgStateT &state = trgState_g;
    if (state.enabled == 0)
        return;
    utlDateTimeT now{};
    uint32_t secondOfDay = 0;
    trgGetCurrentTime(&now, &secondOfDay, nullptr);
    for (uint32_t n = 1; n <= TRG_TRIGGER_MAX; ++n) {
        const trgTriggerT *record = state.table[n];
        if (!matches_f(record, raised.ifId, raised.event) || !raised.match(record->params.interface, raised) ||
            trgDayAndWindowCheck(record, &now, secondOfDay) == 0)
            continue;
        char name[NUMBER_SIZE];
        char address[NUMBER_SIZE];
        const char *stateName = nullptr;
        raised.arguments(record->params.interface, raised, name, address, &stateName);
        const trgArgsT args = {3, {name, address, stateName}};
        trgActivate(n, 1, &args);
    }
}

bool pppMatch_f(const trgInterfaceParamsT &params, const subEventT &raised) { return params.cp == raised.number; }

void pppArguments_f(const trgInterfaceParamsT &params, const subEventT &raised, char (&name)[NUMBER_SIZE],
                    char (&address)[NUMBER_SIZE], const char **state)
{
    UtlStringPrintf(name, NUMBER_SIZE - 1, "ppp%u", raised.ifId >> 16);
    UtlStringPrintf(address, NUMBER_SIZE - 1, "%u", raised.number);
    const uint32_t common = params.events & raised.event;
    *state = common == TRG_EVENT_UP ? "up" : common == TRG_EVENT_DOWN ? "down" : "failed";
}

bool dlciMatch_f(const trgInterfaceParamsT &params, const subEventT &raised) { return params.dlci == raised.number; }

void dlciArguments_f(const trgInterfaceParamsT &, const subEventT &raised, char (&name)[NUMBER_SIZE],
                     char (&address)[NUMBER_SIZE], const char **state)
{
    UtlStringPrintf(name, NUMBER_SIZE - 1, "fr%u", raised.ifId & 0xFF);
    UtlStringPrintf(address, NUMBER_SIZE - 1, "%u", raised.number);
    *state = upDown_f(raised.event);
}

// The stored name ends within its field; a longer given name never matches.
bool circuitMatch_f(const trgInterfaceParamsT &params, const subEventT &raised)
{
    const size_t stored = strnlen(params.circuit, TRG_CIRCUIT_SIZE);
    return stored < TRG_CIRCUIT_SIZE && strnlen(raised.circuit, TRG_CIRCUIT_SIZE) == stored &&
           utlStrNCaseCmp(params.circuit, raised.circuit, static_cast<uint32_t>(stored)) == 0;
}

// An X.25 interface is named as the interface names print it; the circuit
// name goes as given.
void circuitArguments_f(const trgInterfaceParamsT &, const subEventT &raised, char (&name)[NUMBER_SIZE],
                        char (&address)[NUMBER_SIZE], const char **state)
{
    nameFormat_f(name, raised.ifId);
    UtlStringPrintf(address, NUMBER_SIZE - 1, "%s", raised.circuit);
    *state = upDown_f(raised.event);
}

}  // namespace

void trgPppEventRaise(uint32_t ifId, uint32_t cp, uint32_t event)
{
    if (kind_f(ifId) == KIND_PPP)
        subEventRaise_f({ifId, event, pppMatch_f, pppArguments_f, cp, nullptr});
}

void trgDlciEventRaise(uint32_t ifId, uint32_t dlci, uint32_t event)
{
    if (kind_f(ifId) == KIND_FRAME_RELAY)
        subEventRaise_f({ifId, event, dlciMatch_f, dlciArguments_f, dlci, nullptr});
}

void trgCircuitEventRaise(uint32_t ifId, const char *circuitName, uint32_t event)
{
    if (kind_f(ifId) == KIND_X25 && circuitName != nullptr)
        subEventRaise_f({ifId, event, circuitMatch_f, circuitArguments_f, 0, circuitName});
}

void trgInterfaceEventRaise(uint32_t ifId, uint32_t event)
{
    trgStateT &state = trgState_g;
    if (state.enabled == 0 || !handled_f(ifId))
        return;
    utlDateTimeT now{};
    uint32_t secondOfDay = 0;
    trgGetCurrentTime(&now, &secondOfDay, nullptr);
    char name[NAME_WIDTH + 1] = "";
    trgArgsT args{};
    for (uint32_t n = 1; n <= TRG_TRIGGER_MAX; ++n) {
        const trgTriggerT *record = state.table[n];
        if (!matches_f(record, ifId, event) || trgDayAndWindowCheck(record, &now, secondOfDay) == 0)
            continue;
        if (args.count == 0) {
            nameFormat_f(name, ifId);
            args = {2, {name, eventName_f(event), nullptr}};
        }
        trgActivate(n, 1, &args);
    }
}
