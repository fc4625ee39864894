// The HTTP module's rows in the command shell's debug display, and the end
// of debugging when the session that receives the output goes away.
#include "httpint.h"
#include "shell_cmd_debug.h"

namespace {

struct optionT {
    const char *name;
    uint32_t bit;
};
constexpr optionT OPTIONS_f[] = {
    {"AUTH", HTTP_DEBUG_AUTH},
    {"MSG", HTTP_DEBUG_MSG},
    {"SESSION", HTTP_DEBUG_SESSION},
    {"STATE", HTTP_DEBUG_STATE},
    {"PROXY_CLIENT", HTTP_DEBUG_PXYCLIENT},
    {"PROXY_SERVER", HTTP_DEBUG_PXYSERVER},
    {"PROXY_UTIL", HTTP_DEBUG_PXYUTIL},
    {"PROXY_USER", HTTP_DEBUG_PXYUSER},
    {"PROXY_TIMESTAMP", HTTP_DEBUG_PXYTIMESTAMP},
    {"NOTIFY_CLIENT", HTTP_DEBUG_NOTIFYCLIENT},
    {"PROXY_TEMP", HTTP_DEBUG_TEMP},
};

}  // namespace

uint32_t httpDebugShow(uint32_t)
{
    const uint32_t options = httpDebug_g.mask;
    if (options == 0)
        return 0;
    shellDebugShowStart("Selected Debug Options for Module", "Enabled");
    for (const optionT &option : OPTIONS_f)
        shellDebugShowItem(option.name, "ON", (options & option.bit) != 0 ? 1 : 0);
    return 1;
}

void httpDebugOutputClosed(uint32_t handle)
{
    if (handle != httpDebug_g.handle)
        return;
    httpDebug_g.mask = 0;
    httpDebug_g.handle = HTTP_DEBUG_HANDLE_DEFAULT;
}
