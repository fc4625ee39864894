// The RADIUS debug options as the commands set them: on for the session
// that enabled them (the only one the output goes to), off by DISABLE
// RADIUS, by the shell's DISABLE DEBUG (radiusDebugDisableAll) and when
// that session ends; SHOW RADIUS DEBUG and SHOW DEBUG's RADIUS lines.
#include "tty.h"
#include "userradint.h"
#include "utlprint.h"

namespace {

constexpr uint32_t RULE_WIDTH = 76;

struct optionT {
    uint32_t bit;
    const char *name;   // SHOW RADIUS DEBUG
    const char *words;  // SHOW DEBUG
};
constexpr optionT OPTIONS_f[] = {
    {RADIUS_DEBUG_PKT, "PKT", "packet"},
    {RADIUS_DEBUG_DECODE, "DECODE", "decode"},
    {RADIUS_DEBUG_ERROR, "ERROR", "error"},
    {RADIUS_DEBUG_AM, "AM", "access manager"},
};

}  // namespace

void radiusDebugEnable(uint32_t flags, uint16_t handle)
{
    radiusDebugFlags_g |= flags & RADIUS_DEBUG_ALL;
    radiusDebugHandle_g = handle;
}

void radiusDebugDisable(uint32_t flags)
{
    radiusDebugFlags_g &= ~flags;
    if ((radiusDebugFlags_g & RADIUS_DEBUG_ALL) == 0)
        radiusDebugDisableAll();
}

void radiusDebugReleaseRegister()
{
    static bool registered = false;
    if (registered)
        return;
    registered = ttyDebugReleaseRegister([](uint32_t tty) {
        if (radiusDebugFlags_g != 0 && tty == radiusDebugHandle_g)
            radiusDebugDisableAll();
    }) != 0;
}

void radiusDebugOptionsShow(uint16_t handle)
{
    utlPrint(handle, "\r\n  RADIUS server         Enabled Debug Modes\r\n  %r", '-', RULE_WIDTH);
    utlPrint(handle, "\r\n  All Servers           ");
    const char *separator = "";
    for (const optionT &option : OPTIONS_f) {
        if ((radiusDebugFlags_g & option.bit) == 0)
            continue;
        utlPrint(handle, "%s%s", separator, option.name);
        separator = ", ";
    }
    utlPrint(handle, "\r\n  %r\r\n", '-', RULE_WIDTH);
}

uint32_t radiusDebugShow(uint16_t handle)
{
    if ((radiusDebugFlags_g & RADIUS_DEBUG_ALL) == 0)
        return 0;
    utlPrint(handle, "\r\n  RADIUS\r\n  %r\r\n    RADIUS Debug Options:\r\n", '-', RULE_WIDTH);
    if ((radiusDebugFlags_g & RADIUS_DEBUG_ALL) == RADIUS_DEBUG_ALL) {
        utlPrint(handle, "      all\r\n");
        return 1;
    }
    for (const optionT &option : OPTIONS_f) {
        if ((radiusDebugFlags_g & option.bit) != 0)
            utlPrint(handle, "      %s\r\n", option.words);
    }
    return 1;
}
