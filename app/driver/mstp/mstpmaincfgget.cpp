// The record accessors of the configuration model: bridge fields, the
// records by tree and port, and the vectors and times by kind. Each gives
// nullptr (or 0) for an unknown tree or port; tree 0 is the CIST.
#include <cstring>

#include "mstpint.h"

uint32_t mstpForceVersionGet()
{
    return mstpBridge_g.forceVersion;
}

uint32_t mstpForceVersionSet(uint32_t value)
{
    if (value != MSTP_FORCE_STP && value != MSTP_FORCE_RSTP && value != MSTP_FORCE_MSTP)
        return 0;
    mstpBridge_g.forceVersion = value;
    return 1;
}

uint32_t mstpStaticVlansGet()
{
    return mstpBridge_g.staticVlans;
}

uint32_t mstpStaticVlansSet(uint32_t value)
{
    mstpBridge_g.staticVlans = value != 0 ? 1 : 0;
    return 1;
}

uint32_t mstpBeginGet()
{
    return mstpBridge_g.begin;
}

uint32_t mstpBeginSet(uint32_t value)
{
    mstpBridge_g.begin = value;
    return 1;
}

uint32_t mstpTransmitGateGet()
{
    return mstpBridge_g.transmitGate;
}

uint32_t mstpTransmitGateSet(uint32_t value)
{
    mstpBridge_g.transmitGate = value;
    return 1;
}

uint32_t mstpRoleSelectionGateGet()
{
    return mstpBridge_g.roleSelectionGate;
}

uint32_t mstpRoleSelectionGateSet(uint32_t value)
{
    mstpBridge_g.roleSelectionGate = value;
    return 1;
}

uint32_t mstpHelloTimeSet(uint16_t seconds)
{
    mstpBridge_g.cist.bridgeTimes.helloTime = seconds;
    return 1;
}

uint32_t mstpForwardDelaySet(uint16_t seconds)
{
    mstpBridge_g.cist.bridgeTimes.forwardDelay = seconds;
    return 1;
}

uint32_t mstpMaxAgeSet(uint16_t seconds)
{
    mstpBridge_g.cist.bridgeTimes.maxAge = seconds;
    return 1;
}

uint32_t mstpMaxHopsSet(uint16_t hops)
{
    mstpBridge_g.cist.bridgeTimes.remainingHops = hops;
    for (mstpTreeT *msti = mstpMstiNext(nullptr); msti != nullptr; msti = mstpMstiNext(msti))
        msti->bridgeTimes.remainingHops = hops;
    return 1;
}

uint32_t mstpConfigNameSet(const char *name)
{
    if (name == nullptr)
        return 0;
    char *field = mstpBridge_g.configId.name;
    std::memset(field, 0, MSTP_CONFIG_NAME_SIZE);
    const size_t length = std::strlen(name);
    std::memcpy(field, name, length < MSTP_CONFIG_NAME_SIZE ? length : MSTP_CONFIG_NAME_SIZE);
    return 1;
}

uint32_t mstpRevisionLevelSet(uint16_t level)
{
    mstpPut16(mstpBridge_g.configId.revisionLevel, level);
    return 1;
}

uint32_t mstpMstiExists(uint32_t mstiId)
{
    return mstpMstiFind(mstiId) != nullptr ? 1 : 0;
}

uint32_t mstpMstiCount()
{
    return mstpBridge_g.mstiList != nullptr ? utlListCountGet(mstpBridge_g.mstiList) : 0;
}

mstpTreeT *mstpMstiFind(uint32_t mstiId)
{
    if (mstiId == MSTP_CIST_ID || mstpBridge_g.mstiList == nullptr)
        return nullptr;
    // One walk of the list: the machines look trees up by id all the time.
    utlListIterT it{};
    utlListIterInit(&it, mstpBridge_g.mstiList);
    while (utlListIterValid(&it)) {
        auto *msti = reinterpret_cast<mstpTreeT *>(utlListIterGet(&it));
        if (msti->mstiId == mstiId)
            return msti;
    }
    return nullptr;
}

mstpTreeT *mstpMstiNext(const mstpTreeT *msti)
{
    if (mstpBridge_g.mstiList == nullptr)
        return nullptr;
    utlListIterT it{};
    utlListIterInit(&it, mstpBridge_g.mstiList);
    bool take = msti == nullptr;
    while (utlListIterValid(&it)) {
        auto *item = reinterpret_cast<mstpTreeT *>(utlListIterGet(&it));
        if (take)
            return item;
        take = item == msti;
    }
    return nullptr;
}

mstpConfigIdT *mstpConfigIdGet()
{
    return &mstpBridge_g.configId;
}

mstpTreeT *mstpCistGet()
{
    return &mstpBridge_g.cist;
}

mstpTimesT *mstpCistTimesGet()
{
    return &mstpBridge_g.cist.bridgeTimes;
}

mstpPortT *mstpPortGet(absPortNumT port)
{
    return port < MSTP_PORTS_MAX ? mstpBridge_g.ports[port] : nullptr;
}

mstpTreePortT *mstpCistPortGet(absPortNumT port)
{
    return port < MSTP_PORTS_MAX ? mstpBridge_g.cistPorts[port] : nullptr;
}

mstpTreePortT *mstpMstiPortGet(uint32_t mstiId, absPortNumT port)
{
    mstpTreeT *msti = mstpMstiFind(mstiId);
    return msti != nullptr && port < MSTP_PORTS_MAX ? msti->ports[port] : nullptr;
}

mstpTreePortT *mstpTreePortGet(uint32_t tree, absPortNumT port)
{
    return tree == MSTP_CIST_ID ? mstpCistPortGet(port) : mstpMstiPortGet(tree, port);
}

mstpTreePortVarsT *mstpTreePortVarsGet(uint32_t tree, absPortNumT port)
{
    mstpTreePortT *treePort = mstpTreePortGet(tree, port);
    return treePort != nullptr ? &treePort->vars : nullptr;
}

mstpTreeT *mstpTreeGet(uint32_t tree)
{
    return tree == MSTP_CIST_ID ? &mstpBridge_g.cist : mstpMstiFind(tree);
}

utlListT mstpMstiListGet()
{
    return mstpBridge_g.mstiList;
}

uint32_t mstpTreePortPathCostFlagsGet(uint32_t tree, absPortNumT port)
{
    const mstpTreePortT *treePort = mstpTreePortGet(tree, port);
    return treePort != nullptr ? treePort->pathCostFlags : 0;
}

switchPortMapT *mstpTreeForwardingMapGet(uint32_t tree)
{
    mstpTreeT *record = mstpTreeGet(tree);
    return record != nullptr ? &record->forwardingMap : nullptr;
}

mstpBridgeIdT *mstpTreeBridgeIdGet(uint32_t tree)
{
    mstpTreeT *record = mstpTreeGet(tree);
    return record != nullptr ? &record->bridgeId : nullptr;
}

mstpTimesT *mstpTreeTimesGet(uint32_t tree, uint32_t kind)
{
    mstpTreeT *record = mstpTreeGet(tree);
    if (record == nullptr)
        return nullptr;
    switch (kind) {
    case MSTP_KIND_BRIDGE:
        return &record->bridgeTimes;
    case MSTP_KIND_ROOT:
        return &record->rootTimes;
    default:
        return nullptr;
    }
}
