// The per-port debug settings outside the commands: their timeout, the
// shell's disable-all and SHOW DEBUG callbacks and the reset of the
// settings whose output went to a session that closed.
#include "shell_cmd_debug.h"
#include "stpdebug.h"
#include "stpint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t OUTER_RULE = 76;
constexpr uint32_t INNER_RULE = 68;
constexpr uint32_t PORT_WIDTH = 6;
constexpr uint32_t PORT_TEXT_SIZE = 24;

void portOptions_f(uint32_t handle, const stpPortT *record)
{
    char port[PORT_TEXT_SIZE];
    utlSprint(port, "%P", switchPortGetDisplayNum(record->port));
    utlPrint(handle, "                     %w   ", port, PORT_WIDTH);
    if ((record->debugModes & STP_DEBUG_ALL) == STP_DEBUG_ALL) {
        utlPrint(handle, "all\r\n");
        return;
    }
    if ((record->debugModes & STP_DEBUG_DECODE) != 0)
        utlPrint(handle, "message ");
    if ((record->debugModes & STP_DEBUG_DUMP) != 0)
        utlPrint(handle, "packet ");
    if ((record->debugModes & STP_DEBUG_STATE) != 0)
        utlPrint(handle, "state ");
    if ((record->debugModes & STP_DEBUG_PROTOCOL) != 0)
        utlPrint(handle, "pctest ");
    utlPrint(handle, "\r\n");
}

}  // namespace

void stpDebugPortReset(stpPortT *record)
{
    utlTimerStop(&record->debugTimer);
    record->debugModes = 0;
    record->debugHandle = STP_CONSOLE;
    record->debugTimeout = 0;
}

void stpDebugTimeoutExpiry(uintptr_t argument)
{
    stpInstanceT *instance = stpInstanceFindByIndex(static_cast<uint32_t>(argument >> 16));
    stpPortT *record = stpInstancePortGet(instance, static_cast<absPortNumT>(argument & 0xFFFF));
    if (record == nullptr)
        return;
    record->debugModes = 0;
    record->debugHandle = STP_CONSOLE;
}

void stpDebugAllOff()
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        for (stpInstanceT *i = stpPortNextInstance(port, nullptr); i != nullptr; i = stpPortNextInstance(port, i)) {
            stpPortT *record = stpInstancePortGet(i, port);
            if (record->debugModes != 0)
                stpDebugPortReset(record);
            if (stpLimitEnabled_g == 0)
                break;
        }
    }
}

uint32_t stpDebugShow(uint32_t handle)
{
    bool any = false;
    for (const stpInstanceT *i = stpInstanceNext(nullptr); i != nullptr; i = stpInstanceNext(i)) {
        bool named = false;
        absPortNumT cursor = SWITCH_PORT_START;
        stpPortT *record = nullptr;
        while (stpInstancePortNext(i, &cursor, &record) != 0) {
            if (record->debugModes == 0)
                continue;
            if (!any) {
                utlPrint(handle, "\r\n  STP\r\n");
                utlPrint(handle, "  %r\r\n", '-', OUTER_RULE);
                utlPrint(handle, "    STP Name         Port    STP Debug Options\r\n");
                utlPrint(handle, "    %r\r\n", '-', INNER_RULE);
            }
            if (!named)
                utlPrint(handle, "    %s\r\n", i->name);
            any = true;
            named = true;
            portOptions_f(handle, record);
        }
    }
    if (any)
        utlPrint(handle, "    %r\r\n", '-', INNER_RULE);
    return any ? 1 : 0;
}

void stpDebugRegister()
{
    shellDebugModuleRegister(STP_MODULE_ID, stpDebugAllOff, stpDebugShow, nullptr);
}

void stpDebugHandleClosed(utlPrintHandleT handle)
{
    for (stpInstanceT *i = stpInstanceNext(nullptr); i != nullptr; i = stpInstanceNext(i)) {
        absPortNumT cursor = SWITCH_PORT_START;
        stpPortT *record = nullptr;
        while (stpInstancePortNext(i, &cursor, &record) != 0)
            if (record->debugHandle == handle)
                stpDebugPortReset(record);
    }
}
