// Path costs of the rapid protocol: its default for a port's speed, and the
// setters the commands use in either mode.
#include "stpint.h"
#include "stprint.h"
#include "switrunk.h"

namespace {

uint32_t speedOf_f(absPortNumT port)
{
    absPortNumT master = 0;
    return switchPortGetTrunkMasterPort(port, &master) != 0 ? switchPortGetSpeedMbps(master)
                                                            : switchPortGetSpeedMbps(port);
}

}  // namespace

uint32_t stprDefaultPathCostGet(absPortNumT port)
{
    switch (speedOf_f(port)) {
    case 10:
        return 2000000;
    case 100:
        return 200000;
    case 1000:
        return 20000;
    case 10000:
        return 2000;
    default:
        return 2000000;
    }
}

void stprPortPathCostSet(stpInstanceT *instance, absPortNumT port, uint32_t cost)
{
    stpPortT *record = stpInstancePortGet(instance, port);
    if (record == nullptr)
        return;
    record->rapid.pathCost = cost;
    stprReselectAll(instance);
}

void stprPortPathCostFromSpeed(stpInstanceT *instance, absPortNumT port)
{
    stpPortT *record = stpInstancePortGet(instance, port);
    if (record == nullptr)
        return;
    const uint32_t cost = stpPathCostForSpeed(speedOf_f(port));
    record->pathCostSetByUser = 0;
    stpPortPathCostSet(instance, port, cost != 0 ? cost : 100);
}
