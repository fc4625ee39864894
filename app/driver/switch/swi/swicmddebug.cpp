// ENABLE, DISABLE and SHOW SWITCH DEBUG: the debug modes of the instances
// and ports, the module trace that follows them, and the persistent record
// that brings them back at the next start.
#include <cstring>

#include "swicmd.h"
#include "switrace.h"
#include "user.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

constexpr uint32_t MSG_INTERNAL = 1;
constexpr int32_t RULE = 80;
constexpr uint32_t NAMES_WIDTH = 61;
constexpr int32_t OUTPUT_WIDTH = -8;
constexpr int32_t TIMEOUT_WIDTH = -10;

struct modeNameT {
    uint32_t bit;
    const char *name;
};
constexpr modeNameT MODE_NAMES[] = {{1, "ARL"}, {2, "CMIC"}, {4, "DMA"}, {8, "QOS"},
                                   {32, "PHY"}, {64, "EXT"}, {128, "CAM"}};

uint32_t outputOf_f(const cmdContextT *context)
{
    return switchCmdGiven(SWITCH_P_OUTPUT) ? SWITCH_CONSOLE : context->handle;
}

// A given TIMEOUT is stored and (re)starts the timer, 0 stops it; without
// one a stored timeout restarts it.
void timerSet_f(uint32_t *timeout, utlTimerT *timer)
{
    if (switchCmdValued(SWITCH_P_TIMEOUT))
        *timeout = switchCmd_g.value[SWITCH_P_TIMEOUT];
    utlTimerStop(timer);
    if (*timeout != 0) {
        utlTimerTimeoutSet(timer, *timeout);
        utlTimerStart(timer);
    }
}

// Saves the boot options; "Internal error" when the save failed.
void bootSave_f(const cmdContextT *context)
{
    if (switchBootOptionsSave() < 0)
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_INTERNAL);
}

void persistentRecord_f(const cmdContextT *context, bool on)
{
    switchBootOptionsT *boot = &switchBootOptions_g;
    switchBootWordSet(boot, SWITCH_BOOT_PERSISTENT, on ? 1 : 0);
    switchBootWordSet(boot, SWITCH_BOOT_DEBUG_DEVICE, SWITCH_CONSOLE);
    switchBootWordSet(boot, SWITCH_BOOT_DEBUG_SETTINGS, switchSettings_g.debugFlags);
    const switchInstanceT *first = switchInstTable_g[0];
    switchBootWordSet(boot, SWITCH_BOOT_DEBUG_TIMEOUT, on && first != nullptr ? first->debugTimeout : 0);
    switchBootWordSet(boot, SWITCH_BOOT_TRACE_DEPTH, on ? switchTrace_g.depth : 0);
    std::memset(&boot->image[SWITCH_BOOT_TRACE_SCOPE], 0, SWITCH_BOOT_SCOPE_SIZE);
    if (on)
        std::memcpy(&boot->image[SWITCH_BOOT_TRACE_SCOPE], switchTrace_g.filter,
                    std::strlen(switchTrace_g.filter));
    bootSave_f(context);
}

}  // namespace

int32_t switchCmdEnableDebug(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const uint32_t modes = switchCmd_g.value[SWITCH_P_DEBUG];
    const uint32_t output = outputOf_f(context);
    if (switchCmdValued(SWITCH_P_PORT)) {
        switchCmdEachPort([modes, output](absPortNumT, switchPortT *port) {
            port->debugModes |= modes;
            port->debugHandle = output;
            timerSet_f(&port->debugWord, &port->debugTimer);
            return true;
        });
    } else {
        switchTraceFilterSet(switchCmd_g.trace, SWITCH_CMD_TRACE_MAX);
        switchTrace_g.depth = switchCmd_g.value[SWITCH_P_DEPTH];
        switchSettings_g.debugFlags |= modes;
        for (switchInstanceT *instance : switchInstTable_g) {
            if (instance == nullptr)
                continue;
            instance->debugFlags |= modes;
            instance->debugHandle = output;
            switchTrace_g.flags = instance->debugFlags;
            switchTrace_g.handle = output;
            timerSet_f(&instance->debugTimeout, &instance->debugTimer);
        }
    }
    // Only the console's own debugging comes back after a restart.
    if (switchCmdGiven(SWITCH_P_PERSISTENT) && context->handle == SWITCH_CONSOLE)
        persistentRecord_f(context, true);
    switchCmdSuccess(context);
    return 1;
}

int32_t switchCmdDisableDebug(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const uint32_t modes = switchCmd_g.value[SWITCH_P_DEBUG];
    if (switchCmdValued(SWITCH_P_PORT)) {
        switchCmdEachPort([modes](absPortNumT, switchPortT *port) {
            port->debugModes &= ~modes;
            return true;
        });
    } else {
        for (switchInstanceT *instance : switchInstTable_g) {
            if (instance == nullptr)
                continue;
            instance->debugFlags &= ~modes;
            switchTrace_g.flags = instance->debugFlags;
            switchTrace_g.handle = instance->debugHandle;
        }
    }
    switchSettings_g.debugFlags &= ~modes;
    if (switchCmdGiven(SWITCH_P_PERSISTENT))
        persistentRecord_f(context, false);
    switchCmdSuccess(context);
    return 1;
}

int32_t switchCmdShowDebug(cmdContextT *context, const utlCmdRecordT *)
{
    const switchInstanceT *instance = switchInstTable_g[0];
    if (instance == nullptr)
        return 0;
    const auto handle = static_cast<utlPrintHandleT>(context->handle);
    utlPrint(handle, "\r\n Enabled Switch Debug Modes                                   Output  Timeout\r\n");
    utlPrint(handle, "%r\r\n", '-', RULE);
    if (instance->debugFlags == 0) {
        utlPrint(handle, " None\r\n%r\r\n", '-', RULE);
        return 1;
    }
    uint32_t width = 0;
    utlPrint(handle, " ");
    for (const modeNameT &mode : MODE_NAMES) {
        if ((instance->debugFlags & mode.bit) == 0)
            continue;
        const char *separator = width == 0 ? "" : ", ";
        utlPrint(handle, "%s%s", separator, mode.name);
        width += static_cast<uint32_t>(std::strlen(separator) + std::strlen(mode.name));
    }
    if (width < NAMES_WIDTH)
        utlPrint(handle, "%r", ' ', NAMES_WIDTH - width);
    utlPrint(handle, "%U", instance->debugHandle, OUTPUT_WIDTH);
    if (instance->debugTimeout == 0)
        utlPrint(handle, "None\r\n");
    else
        utlPrint(handle, "%U\r\n", instance->debugTimeout, TIMEOUT_WIDTH);
    utlPrint(handle, "%r\r\n", '-', RULE);
    return 1;
}
