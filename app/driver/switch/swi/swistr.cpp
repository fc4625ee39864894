// Port-list texts: the ports of a map in port order, runs written as
// ranges ("1-4,7,9-10"). Every maker writes into a buffer of a given size
// and stops before its end.
#include <cstdarg>

#include "swiint.h"
#include "switrace.h"
#include "utlsprint.h"

namespace {

constexpr char NONE_TEXT[] = "None";

// A text being built in a caller's buffer of `size` characters.
struct textT {
    char *buffer;
    uint32_t size;
    uint32_t length;
    bool full;  // a piece did not fit: nothing more is written
};

textT textStart_f(char *buffer, uint32_t size)
{
    if (size != 0)
        buffer[0] = '\0';
    return textT{buffer, size, 0, size == 0};
}

void put_f(textT *text, const char *format, ...)
{
    if (text->full)
        return;
    char piece[32];
    va_list arguments;
    va_start(arguments, format);
    const uint32_t length = utlSnprintV(piece, sizeof(piece), format, arguments);
    va_end(arguments);
    if (text->length + length >= text->size) {
        text->full = true;
        return;
    }
    for (uint32_t i = 0; i <= length; ++i)
        text->buffer[text->length + i] = piece[i];
    text->length += length;
}

void none_f(textT *text)
{
    *text = textStart_f(text->buffer, text->size);
    put_f(text, "%s", NONE_TEXT);
}

uint32_t unitOf_f(absPortNumT port)
{
    return (port >> 8) & 0xF;
}

// The run state of the plain and dormant-including makers.
struct runT {
    bool previousMember = false;
    absPortNumT previous = 0;
    uint32_t previousDisplay = 0;
    uint32_t runLength = 0;  // members in the current run
    bool any = false;
};

void runClose_f(textT *text, runT *run)
{
    if (run->runLength >= 2)
        put_f(text, "%P", run->previousDisplay);
    run->runLength = 0;
}

// One visited port of the plain or dormant-including list; `consecutive`
// tells whether display numbers must follow each other within a run.
void runVisit_f(textT *text, runT *run, const switchPortMapT *map, absPortNumT port, bool consecutive)
{
    const bool member = switchPortMapIsMember(map, port) != 0;
    const uint32_t display = switchPortGetDisplayNum(port);
    if (!member) {
        runClose_f(text, run);
        run->previousMember = false;
        return;
    }
    const bool sameUnit = run->any && unitOf_f(run->previous) == unitOf_f(port);
    const bool continues = run->previousMember && sameUnit &&
                           (!consecutive || run->previousDisplay + 1 == display);
    if (continues) {
        if (run->runLength == 1)
            put_f(text, "-");
        ++run->runLength;
    } else {
        runClose_f(text, run);
        put_f(text, run->any ? ",%P" : "%P", display);
        run->runLength = 1;
    }
    run->any = true;
    run->previousMember = true;
    run->previous = port;
    run->previousDisplay = display;
}

}  // namespace

uint32_t switchMakePortString(const switchPortMapT *map, char *buffer, uint32_t size)
{
    textT text = textStart_f(buffer, size);
    if (switchPortMapIsEmpty(map) != 0) {
        none_f(&text);
        return 0;
    }
    runT run;
    uint32_t count = 0;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        runVisit_f(&text, &run, map, port, true);
        if (run.previousMember && run.previous == port)
            ++count;
        if (text.length > SWITCH_PORT_STRING_LIMIT || text.full)
            return count;
    }
    runClose_f(&text, &run);
    if (count == 0)
        none_f(&text);
    return count;
}

uint32_t switchMakePortStringIncDormant(const switchPortMapT *map, char *buffer, uint32_t size, uint32_t scope)
{
    textT text = textStart_f(buffer, size);
    if (switchPortMapIsEmpty(map) != 0 || scope == 0) {
        none_f(&text);
        return 0;
    }
    if (scope > SWITCH_SCOPE_DENSE) {
        switchTraceError("switchMakePortStringIncDormant: bad portScope %u\r\n", scope);
        scope = SWITCH_SCOPE_PLAIN;
    }
    runT run;
    uint32_t count = 0;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNextIncDormant(scope, &cursor, &port) != 0 && !text.full) {
        runVisit_f(&text, &run, map, port, false);
        if (run.previousMember && run.previous == port)
            ++count;
    }
    runClose_f(&text, &run);
    return count;
}

void switchMakePortStringMarked(const switchPortMapT *map, const switchPortMapT *marked, char *buffer, uint32_t size)
{
    textT text = textStart_f(buffer, size);
    if (switchPortMapIsEmpty(map) != 0) {
        none_f(&text);
        return;
    }
    bool open = false;  // a range waits for its closing port
    bool previousMember = false;
    bool previousMark = false;
    bool any = false;
    absPortNumT previous = 0;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    const auto mark = [](bool on) { return on ? "#" : ""; };
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0 && !text.full) {
        const bool member = switchPortMapIsMember(map, port) != 0;
        const bool isMarked = member && switchPortMapIsMember(marked, port) != 0;
        const uint32_t display = switchPortGetDisplayNum(port);
        if (any && unitOf_f(previous) != unitOf_f(port) && open) {
            put_f(&text, "%P%s", switchPortGetDisplayNum(previous), mark(previousMark));
            open = false;
            previousMember = false;
        }
        if (member && previousMember && isMarked == previousMark) {
            if (!open)
                put_f(&text, "-");
            open = true;
        } else if (member) {
            if (open)
                put_f(&text, "%P%s", display - 1, mark(previousMark));
            open = false;
            put_f(&text, any ? ",%P%s" : "%P%s", display, mark(isMarked));
            any = true;
        } else if (open) {
            put_f(&text, "%P%s", display - 1, mark(previousMark));
            open = false;
        }
        previousMember = member;
        previousMark = isMarked;
        previous = port;
    }
    if (open)
        put_f(&text, "%P%s", switchPortGetDisplayNum(switchGetLastPortNum()), mark(previousMark));
}

uint32_t switchMakePortValueString(const switchPortMapValueT *const values[5], char *buffer, uint32_t size)
{
    constexpr uint32_t VALUE_MAPS = 5;
    textT text = textStart_f(buffer, size);
    uint32_t visited = 0;
    bool entry = false;  // an entry is open
    bool range = false;
    uint32_t value = 0;
    absPortNumT last = 0;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    const auto close = [&](const char *after) {
        if (range)
            put_f(&text, "%P=%u%s", switchPortGetDisplayNum(last), value, after);
        else
            put_f(&text, "=%u%s", value, after);
        entry = false;
        range = false;
    };
    while (switchPortGetNext(SWITCH_SCOPE_DENSE, &cursor, &port) != 0 && !text.full) {
        ++visited;
        uint32_t portValue = SWITCH_PORT_VALUE_NONE;
        for (uint32_t i = 0; i < VALUE_MAPS; ++i) {
            if (values[i] != nullptr && switchPortMapIsMember(&values[i]->map, port) != 0) {
                portValue = values[i]->value;
                break;
            }
        }
        if (entry && unitOf_f(last) != unitOf_f(port))
            close(",");
        const uint32_t display = switchPortGetDisplayNum(port);
        if (!entry) {
            put_f(&text, "%P", display);
            entry = true;
            value = portValue;
        } else if (portValue == value) {
            if (!range)
                put_f(&text, "-");
            range = true;
        } else {
            close(",");
            put_f(&text, "%P", display);
            entry = true;
            value = portValue;
        }
        last = port;
    }
    if (entry)
        close("");
    return visited;
}
