// The switch layer's queries and accessors, and the end of debugging aimed
// at a closed terminal connection.
#include "swiprim.h"
#include "swiprimwalk.h"
#include "switrace.h"

namespace {

// Set nowhere: this system runs one unit with instances of unit index 0.
constexpr uint32_t MULTI_INSTANCE_MODE = 0;
constexpr uint32_t SWITCH_MTU = 1500;
constexpr uint32_t ABSENT_PORT_BOARDS[] = {255, 270, 271, 280};

}  // namespace

uint32_t switchInstanceIsActive(uint32_t index)
{
    return switchInstActiveGet(index) != nullptr ? 1 : 0;
}

uint32_t switchPortExists(absPortNumT port)
{
    return port < SWITCH_PORT_TABLE_SIZE && switchPortTable_g.record[port] != nullptr ? 1 : 0;
}

void switchGetActivePortMap(switchPortMapT *map)
{
    switchPortMapClear(map);
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        if (const switchInstanceT *instance = switchWalkInstance(index); instance != nullptr) {
            map->word[2 * index] = instance->activeMask[0];
            map->word[2 * index + 1] = instance->activeMask[1];
        }
    }
}

namespace {

bool unitIndexValid_f(uint32_t index)
{
    return index == 0 && (MULTI_INSTANCE_MODE == 0 || switchInstTable_g[index] != nullptr);
}

}  // namespace

uint32_t switchInstGetNumPorts(uint32_t index, uint32_t *count)
{
    if (!unitIndexValid_f(index))
        return 0;
    *count = switchPortTable_g.highPort;
    return 1;
}

uint32_t switchUnitGetLowestPort(uint32_t index, uint32_t *port)
{
    if (!unitIndexValid_f(index))
        return 0;
    *port = switchUnit_g.lowPort;
    return 1;
}

uint32_t switchMultiInstanceModeGet()
{
    return MULTI_INSTANCE_MODE;
}

uint32_t switchPortsCanBeAbsent()
{
    if (MULTI_INSTANCE_MODE != 0)
        return 1;
    for (uint32_t board : ABSENT_PORT_BOARDS) {
        if (switchInstBoardType_g[0] == board)
            return 1;
    }
    return 0;
}

uint32_t switchReservedFeatureGet()
{
    return 0;
}

uint32_t switchChipVariantCheck()
{
    return 0;
}

uint32_t switchGetMtu()
{
    return SWITCH_MTU;
}

void switchPortMapCountDown(const switchPortMapT *map, uint32_t *count, uint32_t *down)
{
    *count = 0;
    *down = 0;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port) != 0) {
        if (switchPortMapIsMember(map, port) == 0)
            continue;
        ++*count;
        if (switchPortIsLinkUp(port) == 0 || switchPortIsEnabled(port) == 0)
            ++*down;
    }
}

void switchDebugSessionClosed(uint32_t handle)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port) != 0) {
        switchPortT *record = switchPortGet(port);
        if (record == nullptr || record->debugHandle != handle)
            continue;
        record->debugModes = 0;
        record->debugHandle = SWITCH_CONSOLE;
        record->debugWord = 0;
        utlTimerStop(&record->debugTimer);
    }
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchWalkInstance(index);
        if (instance == nullptr || instance->debugHandle != handle)
            continue;
        switchSettings_g.debugFlags = 0;
        instance->debugFlags = 0;
        switchTrace_g.flags = 0;
        instance->debugHandle = SWITCH_CONSOLE;
        switchTrace_g.handle = SWITCH_CONSOLE;
    }
}
