// The chip layer's mirroring through the kit's analyser port.
#include "swmxmirror.h"

#include "swmxmain.h"
#include "swmxport.h"
#include "switchkit_mirror.h"

namespace {

constexpr absPortNumT NONE = 255;
constexpr uint32_t RX = 1;
constexpr uint32_t TX = 2;

GT_STATUS direction_f(const swmxDynT *dyn, uint32_t devicePort, uint32_t direction)
{
    const uint32_t word = swmxPortWord(dyn, devicePort);
    GT_STATUS status = coreMirrorRxPortSet(word, (direction & RX) != 0 ? 1 : 0);
    if (status == GT_OK)
        status = coreMirrorTxPortSet(word, (direction & TX) != 0 ? 1 : 0);
    return status;
}

// Each port of the instance as its direction says, or none of them.
GT_STATUS ports_f(switchInstanceT *instance, const swmxDynT *dyn, bool mirroring)
{
    GT_STATUS status = GT_OK;
    for (const switchPortT *port : instance->dev->ports) {
        if (port == nullptr || port->portOnDevice >= SWITCH_DEV_PORT_MAX)
            continue;
        const GT_STATUS one = direction_f(dyn, port->portOnDevice, mirroring ? port->mirroring : 0);
        if (one != GT_OK)
            status = one;
    }
    return status;
}

uint32_t count_f(const switchPortT *given, uint32_t bit, uint32_t *count)
{
    uint32_t n = 0;
    uint32_t member = 0;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_ALL, &cursor, &port) != 0) {
        const switchPortT *record = switchPortGet(port);
        if (record == nullptr || (record->mirroring & bit) == 0)
            continue;
        ++n;
        if (record == given)
            member = 1;
    }
    if (count != nullptr)
        *count = n;
    return member;
}

}  // namespace

int32_t swmxMirrorPortSet(switchInstanceT *instance, uint32_t enabled, absPortNumT port, absPortNumT)
{
    swmxDynT *dyn = swmxGetMxDynPt(instance);
    if (dyn == nullptr)
        return SWITCH_ERR_GENERAL;
    if (port == NONE)
        return ports_f(instance, dyn, false) == GT_OK ? SWITCH_OK : SWITCH_ERR_GENERAL;
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr || record->switchInstPt != instance)
        return SWITCH_ERR_GENERAL;
    // Stations learnt on the new analyser would draw traffic to it.
    const uint32_t cleared = swmxClearMacEntriesForPort(dyn, record->portOnDevice, 1);
    if (cleared != GT_OK && cleared != GT_NO_MORE)
        return SWITCH_ERR_GENERAL;
    if (coreMirrorAnalyzerSet(static_cast<uint8_t>(dyn->devNum), swmxPortWord(dyn, record->portOnDevice)) != GT_OK)
        return SWITCH_ERR_GENERAL;
    return ports_f(instance, dyn, enabled != 0) == GT_OK ? SWITCH_OK : SWITCH_ERR_GENERAL;
}

int32_t swmxMirrorEnable(switchInstanceT *instance, uint32_t enabled, absPortNumT)
{
    const swmxDynT *dyn = swmxGetMxDynPt(instance);
    if (dyn == nullptr)
        return SWITCH_ERR_GENERAL;
    return ports_f(instance, dyn, enabled != 0) == GT_OK ? SWITCH_OK : SWITCH_ERR_GENERAL;
}

int32_t swmxMirrorSetPortMode(switchInstanceT *instance, uint32_t devicePort, uint32_t direction)
{
    const swmxDynT *dyn = swmxGetMxDynPt(instance);
    if (dyn == nullptr || devicePort >= SWITCH_DEV_PORT_MAX)
        return SWITCH_ERR_GENERAL;
    const bool mirroring = instance->mirrorEnabled != 0 && instance->mirrorPort != NONE;
    return direction_f(dyn, devicePort, mirroring ? direction : 0) == GT_OK ? SWITCH_OK : SWITCH_ERR_GENERAL;
}

uint32_t swmxMirrorIngressPortCount(const switchPortT *port, uint32_t *count)
{
    return count_f(port, RX, count);
}

uint32_t swmxMirrorEgressPortCount(const switchPortT *port, uint32_t *count)
{
    return count_f(port, TX, count);
}

void swmxMirrorSetMirrorPortTagMode()
{
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchInstTable_g[index];
        if (instance == nullptr || instance->mirrorPort == NONE)
            continue;
        const swmxDynT *dyn = swmxGetMxDynPt(instance);
        const switchPortT *record = switchPortGet(instance->mirrorPort);
        if (dyn == nullptr || record == nullptr)
            continue;
        // Every instance names the unit's one mirror port; only the
        // instance that holds it sets the analyser, the others mirror
        // their ports to it across the fabric.
        if (record->switchInstPt == instance)
            coreMirrorAnalyzerSet(static_cast<uint8_t>(dyn->devNum), swmxPortWord(dyn, record->portOnDevice));
        ports_f(instance, dyn, instance->mirrorEnabled != 0);
    }
}
