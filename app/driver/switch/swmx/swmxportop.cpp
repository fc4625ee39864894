// Driver slots of one port: reset, clearing learnt addresses, enable,
// spanning-tree state, link aggregation's hold, learn mode and the indicators.
#include "ip.h"
#include "ipgarp.h"
#include "qosdata.h"
#include "qosmsg.h"
#include "swiportauth.h"
#include "swiportlink.h"
#include "swmxgbic.h"
#include "swmxmain.h"
#include "swmxport.h"
#include "switchkit_cos.h"
#include "switchkit_fdb.h"
#include "switchkit_portauth.h"
#include "switchkit_portstatus.h"
#include "switchkit_vlan.h"

namespace {

constexpr uint32_t STP_STATE_MAX = 4;
// The switch layer's spanning-tree states to the kit's.
constexpr uint32_t KIT_STP_STATE[] = {GT_STP_DISABLED, GT_STP_BLOCKING, GT_STP_LISTENING, GT_STP_LEARNING,
                                      GT_STP_FORWARDING};
constexpr uint32_t LEARN_ACTION_CPU = 1;
constexpr uint32_t INDICATORS = 2;

swmxDynT *portDyn_f(switchInstanceT *instance, const switchPortT *port)
{
    return port != nullptr ? swmxDynGet(instance) : nullptr;
}

// A port set up again takes the QoS module's queue settings back once the
// module has started: its default queue and whether that queue is forced
// on every frame of the port.
void qosQueueReapply_f(const swmxDynT *dyn, const switchPortT *port)
{
    qosPortQueueT queue{};
    if (qosInitialised_g == 0 || port->portOnDevice >= SWITCH_DEV_PORT_MAX ||
        qosPortQueueSettingsGet(port->absPort, &queue) == 0)
        return;
    const uint32_t word = swmxPortWord(dyn, port->portOnDevice);
    coreSetPortDefaultTc(word, static_cast<uint8_t>(queue.defaultQueue));
    gprtPortOverrideTcEnable(word, queue.forceDefaultQueue);
}

}  // namespace

int32_t swmxPortReset(switchInstanceT *instance, switchPortT *port, uint32_t flags)
{
    swmxDynT *dyn = portDyn_f(instance, port);
    if (dyn == nullptr)
        return SWITCH_ERR_NO_PORT;
    if ((flags & SWMX_RESET_MODE) != 0) {
        if (instance->rtn.portSetMode != nullptr)
            instance->rtn.portSetMode(instance, port, port->siModeReq);
        qosQueueReapply_f(dyn, port);
    }
    if ((flags & SWMX_RESET_COUNTERS) != 0 && port->portOnDevice < SWITCH_DEV_PORT_MAX) {
        swmxPortMacCountersUpdate(dyn, port->portOnDevice);
        dyn->macCounters[port->portOnDevice].fill(0);
    }
    return SWITCH_OK;
}

int32_t swmxPortClearLearnedAddresses(switchInstanceT *instance, switchPortT *port)
{
    if (portDyn_f(instance, port) == nullptr)
        return SWITCH_ERR_NO_PORT;
    ipArpQueueDeleteBySwitchPort(port->absPort, 0);
    swmxMacDeleteAllByPort(instance, port->absPort, 0);
    switchPortStaticMacReAdd(port->absPort, 0);
    swmxPortSecurityClearIntrusionEntries(instance, port);
    return SWITCH_OK;
}

int32_t swmxPortSetOperation(switchInstanceT *instance, switchPortT *port, uint32_t enable)
{
    const swmxDynT *dyn = portDyn_f(instance, port);
    if (dyn == nullptr)
        return SWITCH_ERR_NO_PORT;
    const uint32_t word = swmxPortWord(dyn, port->portOnDevice);
    const uint32_t on = enable != 0 ? 1 : 0;
    GT_STATUS status = gprtPortEnable(word, on);
    // With LINK=DISABLE a port taken down also drops its link, so that the
    // peer sees the port go; an enabled port always lets its link come up.
    const uint32_t forceDown = on == 0 && port->linkMode == SWITCH_LINK_MODE_DISABLE ? 1 : 0;
    if (status == GT_OK)
        status = gprtForceLinkDown(word, forceDown);
    if (status != GT_OK)
        return SWITCH_ERR_GENERAL;
    port->enabled = static_cast<uint8_t>(on);
    // The module's transmitter follows the port.
    if (SwmxXcvrIsTransceiverPort(port)) {
        if (on != 0)
            SwmxXcvrEnablePort(port);
        else
            SwmxXcvrDisablePort(port);
    }
    // A port held down stays out of the port reset pass, whose mode reset
    // would enable it again (a boot script's DISABLE comes before it).
    if (on == 0)
        port->resetHold = 1;
    return SWITCH_OK;
}

int32_t swmxPortSetStpState(switchInstanceT *instance, switchPortT *port, uint32_t stpIndex, uint32_t state)
{
    const swmxDynT *dyn = portDyn_f(instance, port);
    if (dyn == nullptr)
        return SWITCH_ERR_NO_PORT;
    if (state > STP_STATE_MAX)
        return SWITCH_ERR_BAD_CONFIG;
    const GT_STATUS status = gstpSetPortState(swmxPortWord(dyn, port->portOnDevice), stpIndex, KIT_STP_STATE[state]);
    return status == GT_OK ? SWITCH_OK : SWITCH_ERR_GENERAL;
}

int32_t swmxPortSetLacpState(switchInstanceT *instance, switchPortT *port, uint32_t state, uint32_t stpIndex)
{
    const swmxDynT *dyn = portDyn_f(instance, port);
    if (dyn == nullptr)
        return SWITCH_ERR_NO_PORT;
    const uint32_t kitState = state != 0 ? GT_STP_FORWARDING : GT_STP_LEARNING;
    const GT_STATUS status = gstpSetPortState(swmxPortWord(dyn, port->portOnDevice), stpIndex, kitState);
    return status == GT_OK ? SWITCH_OK : SWITCH_ERR_GENERAL;
}

int32_t swmxPortSetLearnMode(switchInstanceT *instance, switchPortT *port, uint32_t mode)
{
    if (portDyn_f(instance, port) == nullptr)
        return SWITCH_ERR_NO_PORT;
    if (mode > SWMX_LEARN_LOCKED)
        return SWITCH_ERR_BAD_CONFIG;
    if (mode != SWMX_LEARN_NORMAL && mode != SWMX_LEARN_LOCKED)
        return SWITCH_OK;
    // Locked: the chip learns nothing on the port and sends each new source
    // to the CPU, where the port's intrusion action meets it.
    const uint32_t learn = mode == SWMX_LEARN_NORMAL ? 1 : 0;
    const uint32_t action = mode == SWMX_LEARN_NORMAL ? LEARN_ACTION_CPU : SWITCHKIT_LEARN_ACTION_REPORT;
    return swmxPortLearnEnableSet(instance, port, learn, action) == GT_OK ? SWITCH_OK
                                                                                    : SWITCH_ERR_GENERAL;
}

// The switch layer's port authorisation states are the kit's.
static_assert(SWITCH_PORT_AUTH_OPEN == SWITCHKIT_PORT_AUTH_OPEN &&
              SWITCH_PORT_AUTH_STATIONS == SWITCHKIT_PORT_AUTH_STATIONS &&
              SWITCH_PORT_AUTH_CLOSED == SWITCHKIT_PORT_AUTH_CLOSED);

int32_t swmxPortSetAuthState(switchInstanceT *instance, switchPortT *port, uint32_t state)
{
    const swmxDynT *dyn = portDyn_f(instance, port);
    if (dyn == nullptr)
        return SWITCH_ERR_NO_PORT;
    if (state > SWITCHKIT_PORT_AUTH_LEARN)
        return SWITCH_ERR_BAD_CONFIG;
    const GT_STATUS status = gprtPortAuthStateSet(swmxPortWord(dyn, port->portOnDevice), state);
    return status == GT_OK ? SWITCH_OK : SWITCH_ERR_GENERAL;
}

int32_t swmxPortLedSet(switchPortT *port, uint32_t entry, uint32_t indicator, uint32_t forced, uint32_t on)
{
    if (port == nullptr)
        return SWITCH_ERR_NO_PORT;
    const swmxDynT *dyn = portDyn_f(port->switchInstPt, port);
    if (dyn == nullptr)
        return SWITCH_ERR_NO_PORT;
    if (entry >= SWITCH_PORT_LEDS || indicator >= INDICATORS)
        return SWITCH_ERR_BAD_CONFIG;
    const uint32_t isForced = forced != 0 ? 1 : 0;
    const uint32_t value = isForced != 0 && on != 0 ? 1 : 0;
    if (gprtLedSet(swmxPortWord(dyn, port->portOnDevice), indicator, isForced, value) != GT_OK)
        return SWITCH_ERR_GENERAL;
    port->led[entry].pair[indicator] = switchLedPairT{isForced, value};
    return SWITCH_OK;
}
