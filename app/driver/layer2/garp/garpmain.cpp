// The GARP module: its lists, free lists and timer queues, start-up, the
// debug registry's display and the end of debug periods and sessions.
#include <cstdio>
#include <cstring>

#include "garpint.h"
#include "mono.h"
#include "shell_cmd_debug.h"
#include "utlstr.h"

utlListT garpApplicationList_f = nullptr;
utlListT garpGmrpApplicationList_f = nullptr;
utlListT garpVlanAttachList_f = nullptr;
utlFreeListT garpPortFreeList_f{};
utlFreeListT garpAppFreeList_f{};
utlFreeListT garpGmrpAppFreeList_f{};
utlFreeListT garpAttachFreeList_f{};
utlTimerQueueT garpPortTimerQueue_f{};
utlTimerQueueT garpDebugTimerQueue_f{};
uint32_t garpGmrpCreation_f = 0;
uint32_t garpTrace_f = 0;
uint32_t garpGvrpTrapAdded_f = 0;
const uint8_t garpGvrpAddress[6] = {0x01, 0x80, 0xC2, 0x00, 0x00, 0x21};
const uint8_t garpGmrpAddress[6] = {0x01, 0x80, 0xC2, 0x00, 0x00, 0x20};

namespace {

uint32_t matchVid_f(uintptr_t key, uintptr_t item)
{
    return reinterpret_cast<const garpVlanAttachT *>(item)->vid == key ? UTL_LIST_MATCH : 0;
}

uint32_t matchName_f(uintptr_t key, uintptr_t item)
{
    const auto *app = reinterpret_cast<const garpApplicationT *>(item);
    return utlStringCaseCompare(app->stpName, reinterpret_cast<const char *>(key)) == 0 ? UTL_LIST_MATCH : 0;
}

// A GMRP record holds its VID where a GVRP one holds its name.
uint32_t matchGmrpVid_f(uintptr_t key, uintptr_t item)
{
    uint32_t vid = 0;
    std::memcpy(&vid, reinterpret_cast<const garpApplicationT *>(item)->stpName, sizeof vid);
    return vid == key ? UTL_LIST_MATCH : 0;
}

void debugEnd_f(garpApplicationT *app)
{
    app->debugModes = 0;
    app->debugOutput = GARP_OUTPUT_DEFAULT;
}

}  // namespace

void garpAssertFail(const char *stem, uint32_t line)
{
    monoAppAssertFail(MONO_APP_ASSERT_FATAL, stem, line);
    __builtin_trap();
}

void garpModuleInit()
{
    utlFreeListCreate(&garpPortFreeList_f, sizeof(garpPortT));
    utlFreeListCreate(&garpGmrpAppFreeList_f, sizeof(garpApplicationT));
    utlFreeListCreate(&garpAppFreeList_f, sizeof(garpApplicationT));
    utlFreeListCreate(&garpAttachFreeList_f, sizeof(garpVlanAttachT));
    garpGmrpApplicationList_f = utlListCreate(UTL_LIST_FIFO, matchGmrpVid_f, nullptr);
    garpApplicationList_f = utlListCreate(UTL_LIST_FIFO, matchName_f, nullptr);
    garpVlanAttachList_f = utlListCreate(UTL_LIST_FIFO, matchVid_f, nullptr);
    garpGmrpCreation_f = 1;
    garpTrace_f = 0;
    garpGvrpTrapAdded_f = 0;
    utlTimerQueueInit(&garpPortTimerQueue_f, UTL_TIMER_TICK_100MS, nullptr, 0);
    utlTimerQueueInit(&garpDebugTimerQueue_f, UTL_TIMER_TICK_1S, nullptr, 0);
    shellDebugModuleRegister(GARP_MODULE_ID, nullptr, garpDebugShow, "DIS GARP=GMRP DEB=ALL STP=ALL");
    garpMsgTableInstall();
}

garpApplicationT *garpAppFind(const char *stpName)
{
    if (garpApplicationList_f == nullptr || stpName == nullptr)
        return nullptr;
    return reinterpret_cast<garpApplicationT *>(
        utlListFindMatch(garpApplicationList_f, reinterpret_cast<uintptr_t>(stpName)));
}

uint32_t garpDebugShow(uint32_t)
{
    shellDebugShowStart("Instance", "Options");
    uint32_t shown = 0;
    auto row = [&shown](garpApplicationT *app) {
        char item[32];
        if (app->kind == GARP_KIND_GMRP) {
            uint32_t vid = 0;
            std::memcpy(&vid, app->stpName, sizeof vid);
            std::snprintf(item, sizeof item, "VLAN ID: %u", vid);
        } else {
            std::snprintf(item, sizeof item, "STP: %s", app->stpName);
        }
        shellDebugShowItem(item, "MSG", app->debugModes & GARP_DEBUG_MSG);
        shellDebugShowItem(item, "PKT", app->debugModes & GARP_DEBUG_PKT);
        shellDebugShowItem(item, "STATE", app->debugModes & GARP_DEBUG_STATE);
        shellDebugShowItem(item, "PCTEST", app->debugModes & GARP_DEBUG_PCTEST);
        shown |= app->debugModes;
    };
    garpEachApp(garpGmrpApplicationList_f, row);
    garpEachApp(garpApplicationList_f, row);
    return shown != 0 ? 1 : 0;
}

void garpDebugTimerExpired(uintptr_t app)
{
    debugEnd_f(reinterpret_cast<garpApplicationT *>(app));
}

void garpDebugOutputClose(uint32_t handle)
{
    auto close = [handle](garpApplicationT *app) {
        if (app->debugOutput != handle)
            return;
        debugEnd_f(app);
        app->debugTimeout = 0;
        utlTimerStop(&app->debugTimer);
    };
    garpEachApp(garpGmrpApplicationList_f, close);
    garpEachApp(garpApplicationList_f, close);
}
