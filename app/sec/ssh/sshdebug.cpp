// SSH and SCP debugging: the trace helpers every file of the module prints
// through (to the handle of the session that enabled debugging, only while
// the trace's flag is set), and the module's rows in the command shell's
// debug display.
#include <cstdarg>

#include "shell_cmd_debug.h"
#include "sshint.h"
#include "utlprint.h"

namespace {

struct optionT {
    const char *name;
    uint32_t bit;
};
constexpr optionT OPTIONS_f[] = {
    {"SSH", SSH_DEBUG_SSH},
    {"SCP", SSH_DEBUG_SCP},
    {"TRACE", SSH_DEBUG_TRACE},
};

}  // namespace

uint32_t sshDebugOn(uint32_t flag) { return (sshServer_g.debugFlags & flag) != 0 ? 1 : 0; }

void sshDebugPrint(uint32_t flag, const char *format, ...)
{
    if (sshDebugOn(flag) == 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(sshServer_g.debugHandle, format, arguments);
    va_end(arguments);
}

uint32_t sshDebugShow(uint32_t)
{
    if (sshServer_g.debugFlags == 0)
        return 0;
    shellDebugShowStart("Selected Debug Options for Module", "Enabled");
    for (const optionT &option : OPTIONS_f)
        shellDebugShowItem(option.name, "ON", (sshServer_g.debugFlags & option.bit) != 0 ? 1 : 0);
    return 1;
}
