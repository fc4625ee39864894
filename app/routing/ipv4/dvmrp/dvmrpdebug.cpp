// DVMRP's debug output: the lines printed to the session that enabled a
// debug option, and the shell debug registry's disable-all and show.
#include <cstdarg>

#include "dvmrpint.h"
#include "shell_cmd_debug.h"

namespace {

struct optionNameT {
    uint32_t bit;
    const char *name;
};
constexpr optionNameT OPTIONS_f[] = {{DVMRP_DEBUG_PROBE, "PROBE"},
                                     {DVMRP_DEBUG_REPORT, "REPORT"},
                                     {DVMRP_DEBUG_PRUNE, "PRUNE"},
                                     {DVMRP_DEBUG_GRAFT, "GRAFT"}};

}  // namespace

void dvmrpDebug(const char *format, ...)
{
    if (dvmrp_g.debugOut == 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(dvmrp_g.debugOut, format, arguments);
    va_end(arguments);
}

void dvmrpDebugIf(const dvmrpInterfaceT *interface, uint32_t option, const char *format, ...)
{
    if (dvmrp_g.debugOut == 0 || (interface->debugOptions & option) == 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(dvmrp_g.debugOut, format, arguments);
    va_end(arguments);
}

void dvmrpDebugDisableAll()
{
    for (dvmrpInterfaceT *interface = dvmrpInterfaceFirst(); interface != nullptr; interface = interface->next)
        interface->debugOptions = 0;
    dvmrp_g.debugOut = 0;
}

uint32_t dvmrpDebugShow(uint32_t)
{
    uint32_t shown = 0;
    shellDebugShowStart("Interface", "Options");
    for (const dvmrpInterfaceT *interface = dvmrpInterfaceFirst(); interface != nullptr;
         interface = interface->next) {
        if (interface->debugOptions == 0)
            continue;
        char name[DVMRP_NAME_SIZE];
        dvmrpInterfaceName(interface, name, sizeof name);
        for (const optionNameT &option : OPTIONS_f)
            shellDebugShowItem(name, option.name, (interface->debugOptions & option.bit) != 0 ? 1 : 0);
        shown = 1;
    }
    return shown;
}
