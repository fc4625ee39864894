// The spanning-tree instance records and the management operations on them
// that the bridge MIB calls.
#include <cstring>

#include "stp.h"
#include "utlstr.h"

stpInstanceT *stpInstanceTable_g[STP_INSTANCE_MAX];

stpInstanceT *stpInstanceFindByName(const char *name)
{
    if (name == nullptr)
        return nullptr;
    for (stpInstanceT *instance : stpInstanceTable_g)
        if (instance != nullptr && utlStrCaseCmp(instance->name, name) == 0)
            return instance;
    return nullptr;
}

stpPortT *stpInstancePortGet(stpInstanceT *instance, absPortNumT port)
{
    return instance != nullptr && port < STP_PORTS_MAX ? instance->ports[port] : nullptr;
}

stpInstanceT *stpPortFirstInstance(absPortNumT port, stpPortT **record)
{
    for (stpInstanceT *instance : stpInstanceTable_g) {
        stpPortT *found = stpInstancePortGet(instance, port);
        if (found != nullptr) {
            *record = found;
            return instance;
        }
    }
    *record = nullptr;
    return nullptr;
}

void stpBridgePrioritySet(stpInstanceT *instance, uint16_t priority)
{
    instance->bridgePriority = priority;
    instance->bridgeId[0] = static_cast<uint8_t>(priority >> 8);
    instance->bridgeId[1] = static_cast<uint8_t>(priority);
}

void stpBridgeTimesApply(stpInstanceT *instance)
{
    if (std::memcmp(instance->designatedRoot, instance->bridgeId, STP_ID_SIZE) == 0)
        instance->times = instance->bridgeTimes;
}

void stpEnablePort(stpInstanceT *instance, absPortNumT port)
{
    if (stpPortT *record = stpInstancePortGet(instance, port); record != nullptr)
        record->state = STP_STATE_FORWARDING;
}

void stpDisablePort(stpInstanceT *instance, absPortNumT port)
{
    if (stpPortT *record = stpInstancePortGet(instance, port); record != nullptr)
        record->state = STP_STATE_BROKEN;
}
