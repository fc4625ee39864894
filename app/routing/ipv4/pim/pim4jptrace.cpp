// The develop trace of the join/prune machines: a head line naming the
// machine (and the interface for the downstream ones), the entry, the state
// and event on entry, and the state on exit.
#include "pim4int.h"
#include "pim4sm.h"

void pim4JPTraceEntry(const char *head, const char *interfaceName, uint32_t source, uint32_t group, uint32_t rp,
                      uint32_t state, uint32_t event)
{
    if (!pim4Global_g.debugDevelop)
        return;
    if (interfaceName != nullptr)
        pim4Trace(PIM4_DEBUG_DEVELOP, head, interfaceName);
    else
        pim4Trace(PIM4_DEBUG_DEVELOP, head);
    if (rp != 0)
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\n              S=*, G=*, RP=%I", rp, 0u);
    else if (source == 0)
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\n              S=*, G=%I", group, 0u);
    else
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\n              S=%I, G=%I", source, 0u, group, 0u);
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\n              entry state=%u, event=%u, ", state, event);
}

void pim4JPTraceExit(uint32_t state)
{
    if (pim4Global_g.debugDevelop)
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nexit state=%u\r\n", state);
}
