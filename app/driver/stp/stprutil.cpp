// Helpers of the rapid spanning tree: one machine's run, path costs and
// port identifiers (the rapid default cost for a port's speed, the setters
// the commands use), the operational point-to-point setting from the
// port's trunk and duplex, and bridge detection (the operational edge).
#include "stpdebug.h"
#include "stpint.h"
#include "stprint.h"
#include "switrunk.h"

namespace {

constexpr const char SOURCE[] = "stprutil";
constexpr uint32_t POINT_TO_POINT_FALSE = 0;
constexpr uint32_t POINT_TO_POINT_TRUE = 1;
constexpr uint32_t FULL_DUPLEX = 2;

struct speedCostT {
    uint32_t speedMbps;
    uint32_t rapid;
    uint32_t plain;
};
constexpr speedCostT SPEED_COSTS[] = {
    {10, 2000000, 100}, {100, 200000, 19}, {1000, 20000, 4}, {10000, 2000, 2}};
constexpr uint32_t RAPID_COST_OTHER = 2000000;
constexpr uint32_t PLAIN_COST_OTHER = 100;

const speedCostT *costsOf_f(uint32_t speedMbps)
{
    for (const speedCostT &c : SPEED_COSTS)
        if (c.speedMbps == speedMbps)
            return &c;
    return nullptr;
}

uint32_t speedOf_f(absPortNumT port)
{
    absPortNumT master = 0;
    return switchPortGetTrunkMasterPort(port, &master) != 0 ? switchPortGetSpeedMbps(master)
                                                            : switchPortGetSpeedMbps(port);
}

// A machine that keeps finding transitions is stopped after this many steps.
constexpr uint32_t STEP_LIMIT = 64;

}  // namespace

uint32_t stprMachineStep(stpInstanceT *instance, stpPortT *record, const stprMachineT &machine)
{
    const bool log = (record->debugModes & STP_DEBUG_STATE) != 0;
    if (instance->rapid.begin != 0) {
        const uint32_t bits = machine.enter(instance, record, machine.initialState);
        if (log)
            stprStateLog(record->debugHandle, instance, record->port, machine.initialState);
        return bits;
    }
    uint32_t bits = 0;
    for (uint32_t step = 0; step < STEP_LIMIT; ++step) {
        const uint32_t next = machine.next(instance, record);
        if (log)
            stprStateLog(record->debugHandle, instance, record->port, stprStateCode(machine.number, stprStateNumber(next)));
        if (next == STPR_STATE_NONE)
            break;
        bits |= machine.enter(instance, record, next);
    }
    return bits;
}

stpPortT *stprPortRecordGet(const stpInstanceT *instance, absPortNumT port, uint32_t check)
{
    stpPortT *record = instance != nullptr && port < STP_PORTS_MAX ? instance->ports[port] : nullptr;
    if (record == nullptr && check != 0)
        stpAssertFail(SOURCE, __LINE__);
    return record;
}

uint32_t stprDefaultPathCostGet(absPortNumT port)
{
    const speedCostT *costs = costsOf_f(speedOf_f(port));
    return costs != nullptr ? costs->rapid : RAPID_COST_OTHER;
}

void stprPortPathCostSpeedUpdate(stpPortT *record, uint32_t speedMbps, uint32_t both)
{
    const speedCostT *costs = costsOf_f(speedMbps);
    if (costs == nullptr)
        return;
    record->rapid.pathCost = costs->rapid;
    if (both != 0)
        record->plain.pathCost = costs->plain;
}

void stprPortPathCostSet(stpInstanceT *instance, absPortNumT port, uint32_t cost)
{
    stpPortT *record = stprPortRecordGet(instance, port, 0);
    if (record == nullptr)
        return;
    record->rapid.pathCost = cost;
    stprReselectAll(instance);
}

void stprPortPathCostFromSpeed(stpInstanceT *instance, absPortNumT port)
{
    if (stprPortRecordGet(instance, port, 0) == nullptr)
        return;
    const speedCostT *costs = costsOf_f(speedOf_f(port));
    instance->ports[port]->pathCostSetByUser = 0;
    stpPortPathCostSet(instance, port, costs != nullptr ? costs->plain : PLAIN_COST_OTHER);
}

void stprPortIdSet(stpInstanceT *instance, absPortNumT port, uint8_t priority)
{
    stpPortT *record = stprPortRecordGet(instance, port, 0);
    if (record == nullptr)
        return;
    record->rapid.portId = stpRapidPortIdFromPriority(record->rapid.portId, priority);
    if (record->rapidVars.role == STPR_ROLE_DESIGNATED)
        record->rapidVars.designatedPriority.designatedPortId = record->rapid.portId;
    record->plain.portId = stpPortIdFromPriority(switchPortGetDisplayNum(port), priority);
}

void stprPointToPointUpdate(stpInstanceT *instance, absPortNumT port)
{
    stpPortT *record = stprPortRecordGet(instance, port, 0);
    if (record == nullptr)
        return;
    stpRapidPortT &v = record->rapidVars;
    if (v.adminPointToPointMAC == POINT_TO_POINT_FALSE)
        v.operPointToPointMAC = 0;
    else if (v.adminPointToPointMAC == POINT_TO_POINT_TRUE)
        v.operPointToPointMAC = 1;
    else
        v.operPointToPointMAC = switchPortInTrunk(port) != 0 || switchPortGetDuplex(port) == FULL_DUPLEX ? 1 : 0;
}

void stprBdtRun(stpInstanceT *, stpPortT *record)
{
    stpRapidPortT &v = record->rapidVars;
    if (v.bdtState != STPR_STATE_NONE && v.bdtState != STPR_BDT_INIT && v.bdtState != STPR_BDT_BPDU_SEEN)
        v.bdtState = STPR_STATE_NONE;
    const bool operational = switchPortIsEnabled(record->port) != 0 && switchPortIsLinkUp(record->port) != 0;
    if (v.bdtState == STPR_STATE_NONE || !operational) {
        v.bpduSeen = 0;
        v.operEdge = v.adminEdgePort;
        v.bdtState = STPR_BDT_INIT;
    } else if (v.bdtState == STPR_BDT_INIT && v.bpduSeen != 0) {
        v.operEdge = 0;
        v.bdtState = STPR_BDT_BPDU_SEEN;
    }
}

void stprEdgeReevaluate(stpInstanceT *instance, absPortNumT port)
{
    stpPortT *record = stprPortRecordGet(instance, port, 0);
    if (record == nullptr || record->rapidVars.bdtState == STPR_BDT_BPDU_SEEN)
        return;
    record->rapidVars.bdtState = STPR_STATE_NONE;
    stprBdtRun(instance, record);
}
