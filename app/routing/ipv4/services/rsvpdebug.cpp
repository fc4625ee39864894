// RSVP's debug port: the output of a category to the session that switched
// debugging on, the shell debug registry's disable-all and SHOW DEBUG, the
// end of the port's terminal, and interface names as the lines print them.
#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "rsvpcmd.h"
#include "shell_cmd_debug.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t NAME_WIDTH_f = 10;
constexpr uint32_t NAME_TEXT_SIZE_f = 40;

struct optionNameT {
    uint32_t bit;
    const char *name;
};
constexpr optionNameT OPTIONS_f[] = {{RSVP_DEBUG_RESV, "RESV"},
                                     {RSVP_DEBUG_PACKET, "PKT"},
                                     {RSVP_DEBUG_EVENT, "EVENT"},
                                     {RSVP_DEBUG_STATE, "STATE"}};

bool anyInterfaceDebug_f()
{
    for (const rsvpInterfaceT &record : rsvpIfTable_g)
        if (record.inUse != 0 && record.debug != 0)
            return true;
    return false;
}

}  // namespace

uint32_t rsvpDebugOut(uint32_t category)
{
    if ((category & rsvpDebugFlags_g) == 0)
        return RSVP_DEBUG_HANDLE_NONE;
    return rsvpDebugHandle_g;
}

void rsvpDebugPrint(uint32_t category, const char *format, ...)
{
    const uint32_t out = rsvpDebugOut(category);
    if (out == RSVP_DEBUG_HANDLE_NONE)
        return;
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(out, format, arguments);
    va_end(arguments);
    adptDebugFlush(out);
}

void rsvpDebugDisableAll()
{
    rsvpDebugFlags_g = 0;
    rsvpIfDynamic_g.debug = 0;
    for (rsvpInterfaceT &record : rsvpIfTable_g)
        record.debug = 0;
    rsvpDebugHandle_g = RSVP_DEBUG_HANDLE_NONE;
}

void rsvpDebugPortClose(uint32_t handle)
{
    if (handle != rsvpDebugHandle_g)
        return;
    rsvpDebugFlags_g = 0;
    rsvpDebugHandle_g = RSVP_DEBUG_HANDLE_NONE;
}

uint32_t rsvpDebugShow(uint32_t)
{
    if (rsvpDebugFlags_g == 0 && !anyInterfaceDebug_f())
        return 0;
    shellDebugShowStart("Selected Debug Options for Module", "Enabled");
    for (const optionNameT &option : OPTIONS_f)
        shellDebugShowItem(option.name, "ON", (rsvpDebugFlags_g & option.bit) != 0 ? 1 : 0);
    shellDebugShowStart("Interface", "Options");
    for (const rsvpInterfaceT &record : rsvpIfTable_g) {
        if (record.inUse == 0)
            continue;
        char name[NAME_TEXT_SIZE_f];
        utlSprint(name, "%i", record.ifId, NAME_WIDTH_f);
        for (const optionNameT &option : OPTIONS_f)
            shellDebugShowItem(name, option.name, (record.debug & option.bit) != 0 ? 1 : 0);
    }
    return 1;
}

void rsvpIfCodeName(rsvpIfCodeT ifCode, char *buffer, uint32_t size)
{
    if (size == 0)
        return;
    const uint32_t index = rsvpIfCodeIndex(ifCode);
    char text[NAME_TEXT_SIZE_f] = "Local";
    if (!rsvpIfCodeIsLocal(ifCode)) {
        const interfaceIdT ifId = index < RSVP_IF_TABLE_SIZE && rsvpIfTable_g[index].inUse != 0
                                      ? rsvpIfTable_g[index].ifId
                                      : ipIntGetIfId(index);
        if (ifId == 0)
            utlSprint(text, "Unknown");
        else
            utlSprint(text, "%j", ifId, (ifCode >> 8) & 0xFF, 0);
    }
    const size_t length = std::min<size_t>(std::strlen(text), size - 1);
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}
