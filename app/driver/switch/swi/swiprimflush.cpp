// The pending flush of learned addresses, and whether any instance's
// device is ready.
#include "swiprimflush.h"

#include "mono.h"
#include "swiint.h"
#include "swiportflush.h"
#include "swiprim.h"
#include "switch.h"
#include "switrace.h"

namespace {

constexpr char SOURCE[] = "driver/switch/swi/swiprim";
constexpr uint32_t PAIR_WORDS = 2;

// Ports whose learned addresses are to go, and those whose static ones too.
// Only main-loop code touches them: a request is complete before the idle
// entry next runs.
switchPortMapT dynamicMap_f{};
switchPortMapT staticMap_f{};

void queue_f(absPortNumT port, uint32_t staticToo)
{
    monoAppIntLock();
    switchWork_g = switchWork_g | SWITCH_WORK_ADDRESS_FLUSH;
    monoAppIntUnlock();
    switchPortMapAddPort(staticToo != 0 ? &staticMap_f : &dynamicMap_f, port);
}

void flushInstance_f(switchInstanceT *instance, const switchPortMapT *map, uint32_t staticToo)
{
    if (switchPortMapInstanceHasPorts(instance->index, map) == 0 || instance->rtn.macDeleteAllByPortMapSwitch == nullptr)
        return;
    instance->rtn.macDeleteAllByPortMapSwitch(instance, &map->word[PAIR_WORDS * instance->index], staticToo);
}

}  // namespace

uint32_t switchAnyInstanceDeviceReady()
{
    for (uint32_t index = 0; index <= switchLastInstIndex_g && index < SWITCH_INST_MAX; ++index) {
        const switchInstanceT *instance = switchInstActiveGet(index);
        if (instance != nullptr && instance->deviceReady == 1)
            return 1;
    }
    return 0;
}

void switchStpDeleteFDBPerPort(absPortNumT port)
{
    switchTraceLine(SOURCE, "switchStpDeleteFDBPerPort: Port:%P", switchPortGetDisplayNum(port));
    queue_f(port, 0);
}

void switchDeleteFDBPerPort(absPortNumT port, uint32_t staticToo)
{
    switchTraceLine(SOURCE, "switchDeleteFDBPerPort: Port:%P staticToo:%u", switchPortGetDisplayNum(port), staticToo);
    queue_f(port, staticToo);
}

void switchDeferredFlushClear()
{
    switchPortMapClear(&dynamicMap_f);
    switchPortMapClear(&staticMap_f);
}

void switchDeleteFDBFromDeferredPortmap()
{
    switchTraceLine(SOURCE, "switchDeleteFDBFromDeferredPortmap: Flushing the FDB entries");
    // A port asked for both ways is flushed once, as static.
    switchPortMapSubtract(&staticMap_f, &dynamicMap_f);
    for (uint32_t index = 0; index <= switchLastInstIndex_g && index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchInstActiveGet(index);
        if (instance == nullptr)
            continue;
        flushInstance_f(instance, &dynamicMap_f, 0);
        flushInstance_f(instance, &staticMap_f, 1);
    }
    switchPortMapMerge(&staticMap_f, &dynamicMap_f);
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (switchPortMapIsMember(&dynamicMap_f, port) == 0)
            continue;
        switchPortIp4RouteDeleteAll(port);
        switchPortIp4DefRouteDeleteAll(port);
        if (switchNeighbours_g.arpFlush != nullptr)
            switchNeighbours_g.arpFlush(port, switchPortMapIsMember(&staticMap_f, port));
    }
    switchDeferredFlushClear();
}
