// The peers' debug options: switched on and off per peer, with a count per
// option of the peers that have it, so that the global option word keeps an
// option while some peer has it. TRACE also switches BGP's event trace.
#include <iterator>

#include "bgpint.h"

namespace {

// Options by the number of their counter.
constexpr uint32_t COUNTER_OPTIONS_f[] = {
    BGP_DEBUG_STATE,      BGP_DEBUG_MSG, BGP_DEBUG_UPDATE,    BGP_DEBUG_TRACE,         BGP_DEBUG_UPDATE_ALL,
    BGP_DEBUG_RIB,        BGP_DEBUG_DAMPING, BGP_DEBUG_SELECTION, BGP_DEBUG_SELECTION_ALL,
};
static_assert(std::size(COUNTER_OPTIONS_f) == sizeof(bgpGlobalsT::debugCounters) / sizeof(uint32_t));

// The order in which options are switched off.
constexpr uint32_t DISABLE_ORDER_f[] = {
    BGP_DEBUG_TRACE, BGP_DEBUG_STATE,   BGP_DEBUG_MSG,       BGP_DEBUG_UPDATE,        BGP_DEBUG_UPDATE_ALL,
    BGP_DEBUG_RIB,   BGP_DEBUG_DAMPING, BGP_DEBUG_SELECTION, BGP_DEBUG_SELECTION_ALL,
};

constexpr uint32_t NOT_TRACE_f = BGP_DEBUG_ALL & ~BGP_DEBUG_TRACE;

uint32_t &counter_f(uint32_t option)
{
    uint32_t n = 0;
    while (COUNTER_OPTIONS_f[n] != option)
        ++n;
    return bgpGlobal_g.debugCounters[n];
}

void optionSet_f(bgpPeerT *peer, uint32_t option)
{
    if ((peer->config.debugOptions & option) != 0)
        return;
    peer->config.debugOptions |= option;
    bgpGlobal_g.debugOptions |= option;
    ++counter_f(option);
}

void optionClear_f(bgpPeerT *peer, uint32_t option)
{
    if ((peer->config.debugOptions & option) == 0)
        return;
    peer->config.debugOptions &= ~option;
    uint32_t &count = counter_f(option);
    if (count > 0)
        --count;
    if (option == BGP_DEBUG_TRACE) {
        peer->config.traceOutput = 0;
        peer->config.traceOff = 1;
    }
}

// An option no peer has any more leaves the global word; the last TRACE
// switches the event trace off.
void globalRelease_f(uint32_t option)
{
    if (counter_f(option) != 0)
        return;
    bgpGlobal_g.debugOptions &= ~option;
    if (option == BGP_DEBUG_TRACE) {
        bgpGlobal_g.traceOutput = 0;
        bgpTraceOff();
    }
}

// With no peers, the partner an option brings along in the global word.
uint32_t globalPartner_f(uint32_t options, uint32_t whole, uint32_t part)
{
    return options == whole ? part : 0;
}

template <typename actionT>
uint32_t everyPeer_f(actionT action)
{
    if (utlListStateGet(bgpGlobal_g.peerList) != UTL_LIST_STATE_ITEMS)
        return 0;
    uint32_t count = 0;
    utlListIterT iterator;
    utlListIterInit(&iterator, bgpGlobal_g.peerList);
    for (uintptr_t item = utlListIterNext(&iterator); item != 0; item = utlListIterNext(&iterator)) {
        action(reinterpret_cast<bgpPeerT *>(item));
        ++count;
    }
    return count;
}

}  // namespace

void bgpPeerDebugEnable(bgpPeerT *peer, uint32_t options, uint32_t handle)
{
    options &= BGP_DEBUG_ALL;
    if ((options & BGP_DEBUG_TRACE) != 0) {
        peer->config.traceOutput = handle;
        peer->config.traceOff = 0;
        bgpTraceOn(handle);
    }
    if ((options & NOT_TRACE_f) != 0) {
        peer->config.debugOutput = handle;
        bgpGlobal_g.debugOutput = handle;
    }
    for (uint32_t option : COUNTER_OPTIONS_f) {
        if ((options & option) != 0)
            optionSet_f(peer, option);
    }
    if ((options & BGP_DEBUG_UPDATE_ALL) != 0)
        optionSet_f(peer, BGP_DEBUG_UPDATE);
    if ((options & BGP_DEBUG_SELECTION_ALL) != 0)
        optionSet_f(peer, BGP_DEBUG_SELECTION);
}

void bgpPeerDebugDisable(bgpPeerT *peer, uint32_t options)
{
    for (uint32_t option : DISABLE_ORDER_f) {
        if ((options & option) == 0)
            continue;
        optionClear_f(peer, option);
        globalRelease_f(option);
        // UPDATE takes UPDATE_ALL with it, SELECTION takes SELECTION_ALL.
        uint32_t partner = 0;
        if (option == BGP_DEBUG_UPDATE)
            partner = BGP_DEBUG_UPDATE_ALL;
        else if (option == BGP_DEBUG_SELECTION)
            partner = BGP_DEBUG_SELECTION_ALL;
        if (partner != 0) {
            optionClear_f(peer, partner);
            globalRelease_f(partner);
        }
    }
    if ((peer->config.debugOptions & NOT_TRACE_f) == 0)
        peer->config.debugOutput = 0;
}

uint32_t bgpPeerDebugEnableAll(uint32_t options, uint32_t handle)
{
    const uint32_t count = everyPeer_f([&](bgpPeerT *peer) { bgpPeerDebugEnable(peer, options, handle); });
    if (count == 0)
        bgpGlobal_g.debugOptions |= options | globalPartner_f(options, BGP_DEBUG_UPDATE_ALL, BGP_DEBUG_UPDATE) |
                                    globalPartner_f(options, BGP_DEBUG_SELECTION_ALL, BGP_DEBUG_SELECTION);
    return count;
}

uint32_t bgpPeerDebugDisableAll(uint32_t options)
{
    const uint32_t count = everyPeer_f([&](bgpPeerT *peer) { bgpPeerDebugDisable(peer, options); });
    if (count == 0)
        bgpGlobal_g.debugOptions &= ~(options | globalPartner_f(options, BGP_DEBUG_UPDATE, BGP_DEBUG_UPDATE_ALL) |
                                      globalPartner_f(options, BGP_DEBUG_SELECTION, BGP_DEBUG_SELECTION_ALL));
    return count;
}
