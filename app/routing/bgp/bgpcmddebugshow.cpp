// BGP's part of the system debug display and of switching all debugging
// off, registered with the shell's debug registry at start-up.
#include <cstring>

#include "bgpcmd.h"
#include "bgpdamp.h"
#include "bgpint.h"
#include "shell_cmd_debug.h"
#include "utllist.h"

namespace {

constexpr uint32_t RULE_WIDE_f = 76;
constexpr uint32_t RULE_PEERS_f = 68;
// More characters of names than this on a line break it before a
// selection name; the next line starts under the first name.
constexpr uint32_t NAMES_PER_LINE_f = 35;
constexpr uint32_t NAMES_INDENT_f = 22;

struct shownNameT {
    uint32_t option;
    const char *name;
    bool breaks;  // may start a new line
};
constexpr shownNameT shownNames_f[] = {
    {BGP_DEBUG_MSG, "msg ", false},
    {BGP_DEBUG_STATE, "state ", false},
    {BGP_DEBUG_TRACE, "trace ", false},
    {BGP_DEBUG_UPDATE, "update ", false},
    {BGP_DEBUG_UPDATE_ALL, "update_all ", false},
    {BGP_DEBUG_RIB, "rib ", false},
    {BGP_DEBUG_DAMPING, "damping ", false},
    {BGP_DEBUG_SELECTION, "selection ", true},
    {BGP_DEBUG_SELECTION_ALL, "selection_all", true},
};

void peerOptionsShow_f(uint32_t handle, uint32_t options)
{
    if (options == BGP_DEBUG_ALL) {
        utlPrintString(handle, "all \r\n");
        return;
    }
    uint32_t onLine = 0;
    for (const shownNameT &each : shownNames_f) {
        if ((options & each.option) == 0)
            continue;
        if (each.breaks && onLine > NAMES_PER_LINE_f) {
            utlPrint(handle, "\r\n%r", ' ', NAMES_INDENT_f);
            onLine = 0;
        }
        utlPrintString(handle, each.name);
        onLine += static_cast<uint32_t>(std::strlen(each.name));
    }
    utlPrintString(handle, "\r\n");
}

}  // namespace

uint32_t bgpDebugShow(uint32_t handle)
{
    if (bgpGlobal_g.debugOptions == 0)
        return 0;
    utlPrint(handle, "\r\n  BGP\r\n  %r\r\n", '-', RULE_WIDE_f);
    bool heading = false;
    if (utlListStateGet(bgpGlobal_g.peerList) == UTL_LIST_STATE_ITEMS) {
        utlListIterT iterator;
        utlListIterInit(&iterator, bgpGlobal_g.peerList);
        for (uintptr_t item = utlListIterNext(&iterator); item != 0; item = utlListIterNext(&iterator)) {
            const auto *peer = reinterpret_cast<const bgpPeerT *>(item);
            if (peer->config.debugOptions == 0)
                continue;
            if (!heading)
                utlPrint(handle, "    Peer              BGP Debug Options\r\n    %r\r\n", '-', RULE_PEERS_f);
            heading = true;
            utlPrint(handle, "    %I   ", peer->config.address, 0u);
            peerOptionsShow_f(handle, peer->config.debugOptions);
        }
    }
    if (heading)
        utlPrint(handle, "    %r\r\n", '-', RULE_PEERS_f);
    if (bgpGlobal_g.extendedDebug != 0)
        utlPrintString(handle, "\r\n     BGP Extended Debug Enabled\r\n");
    return 1;
}

void bgpDebugDisableAll()
{
    // The peers first: their counts and the event trace go with them.
    bgpPeerDebugDisableAll(BGP_DEBUG_ALL);
    bgpGlobal_g.debugOptions = 0;
    bgpGlobal_g.traceDepth = 0;
    bgpGlobal_g.debugOutput = 0;
    bgpGlobal_g.traceOutput = 0;
    bgpGlobal_g.extendedDebug = 0;
    std::memset(bgpGlobal_g.traceFilter, 0, sizeof bgpGlobal_g.traceFilter);
    bgpTraceOff();
    bgpDampDebugOff();
    bgpDampDebugFilterSet("");
}

void bgpCmdDebugRegister() { shellDebugModuleRegister(BGP_MODULE_ID, bgpDebugDisableAll, bgpDebugShow, nullptr); }
