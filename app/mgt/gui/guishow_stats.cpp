// SHOW GUI DEBUG and SHOW GUI STATS: the debug options that are on, and the
// counters of the GUI's work since start or the last reload.
#include "guidebug.h"
#include "guimain.h"
#include "guishow.h"
#include "utlprint.h"

namespace {

constexpr uint32_t DEBUG_RULE = 70;
constexpr uint32_t STATS_RULE = 20;

struct optionT {
    const char *name;
    uint32_t bit;
};
// STATS is not listed: it is no trace of a page.
constexpr optionT OPTIONS_f[] = {
    {"VARIABLE", GUI_DEBUG_VARIABLE}, {"STATEMENT", GUI_DEBUG_STATEMENT},       {"ELEMENT", GUI_DEBUG_ELEMENT},
    {"OBJECT", GUI_DEBUG_OBJECT},     {"IF", GUI_DEBUG_IF},                     {"SELECT/LIST", GUI_DEBUG_SELECT},
    {"SERVERINSERT", GUI_DEBUG_SERVERINSERT}, {"COMMAND", GUI_DEBUG_COMMAND},
};

}  // namespace

void guiShowDebugModes(uint32_t handle)
{
    utlPrint(handle, "\r\nEnabled GUI Debug Modes\r\n%r\r\n", '-', DEBUG_RULE);
    if (!guiDebugEnabled(GUI_DEBUG_ALL)) {
        utlPrint(handle, "  None\r\n");
    } else {
        for (const optionT &option : OPTIONS_f)
            if (guiDebugEnabled(option.bit))
                utlPrint(handle, "%s, ", option.name);
        utlPrint(handle, "\r\n");
    }
    utlPrint(handle, "%r\r\n", '-', DEBUG_RULE);
}

void guiShowStats(uint32_t handle)
{
    const guiStatsT &stats = guiStatus_g.statistics;
    const uint32_t averageElement = stats.elementCount != 0 ? stats.elementTime / stats.elementCount : 0;
    utlPrint(handle, "\r\nGUI Statistics\r\n%r\r\n", '-', STATS_RULE);
    utlPrint(handle,
             "Events\r\n  Sent Events................%u\r\n  Queued Events..............%u\r\n"
             "  Not Found Events...........%u\r\n",
             stats.sentEvents, stats.queuedEvents, stats.notFoundEvents);
    utlPrint(handle, "  Error Events...............%u\r\n", stats.errorEvents);
    utlPrint(handle, "Queue\r\n  Max requests queued........%u\r\n", stats.maxQueued);
    utlPrint(handle, "Selects\r\n  Max selection time.........%uus\r\n  Object.....................%u.%u\r\n",
             stats.maxSelectTime, stats.maxSelectModule, stats.maxSelectObjectType);
    utlPrint(handle, "Elements\r\n  Average element time.......%uus\r\n", averageElement);
    utlPrint(handle, "Thread\r\n  Total thread entries.......%u\r\n  Command busy entries.......%u\r\n",
             stats.threadEntries, stats.commandBusyEntries);
    utlPrint(handle,
             "  Total suspends.............%u\r\n  Last page suspends.........%u\r\n"
             "  Last page ticks............%u\r\n",
             stats.totalSuspends, stats.lastPageSuspends, stats.lastPageTicks);
    utlPrint(handle, "HTTP-GUI\r\n  Request matches............%u\r\n", stats.requestMatches);
    utlPrint(handle, "  No job thread entries......%u\r\n", stats.noJobEntries);
}
