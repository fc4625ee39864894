// The port update after a link change and the link poll of slot 41.
#include "swmxport.h"

#include "garp.h"
#include "if_table.h"
#include "ipgarp.h"
#include "lacp.h"
#include "pa.h"
#include "zolt.h"
#include "stp.h"
#include "swiportlink.h"
#include "swmxgbic.h"
#include "switrace.h"
#include "swmxmain.h"
#include "switchkit_portstatus.h"
#include "switchkit_vlan.h"
#include "trg.h"
#include "utlsprint.h"
#include "vlan.h"

namespace {

constexpr uint32_t STATUS_LINK_UP = 0x40;
constexpr uint32_t STATUS_CODE_MASK = 0xF000;
constexpr uint32_t STATUS_CODE_SHIFT = 12;
constexpr uint32_t PORT_NUMBER_MASK = 0xFF;  // the port number within its switch instance
constexpr uint32_t WORD_BITS = 32;
constexpr uint32_t TRIGGER_LINK_DOWN = 0;
constexpr uint32_t TRIGGER_LINK_UP = 1;
constexpr uint32_t BANDWIDTH_CHECK = 1;

// The combination-port boards poll the transceivers of ports 0 to 3 only.
bool pollsFirstFourOnly_f(uint32_t board)
{
    return board == 217 || board == 219 || board == 220 || board == 223;
}

// The status word's speed and duplex code: two codes per speed, the odd one full duplex.
uint32_t statusCode_f(uint32_t speed, uint32_t duplex)
{
    return (speed * 2 + (duplex == SWITCHKIT_DUPLEX_FULL ? 1 : 0)) << STATUS_CODE_SHIFT;
}

// The speed class the bandwidth check compares: 1 (10) to 4 (10000 Mbit/s).
uint32_t speedClass_f(uint32_t speed)
{
    return speed + 1;
}

void activeMaskSet_f(switchInstanceT *instance, uint32_t devicePort, bool up)
{
    if (devicePort >= SWITCH_DEV_PORT_MAX)
        return;
    uint32_t &word = devicePort >= WORD_BITS ? instance->activeMask[0] : instance->activeMask[1];
    const uint32_t bit = 1U << (devicePort % WORD_BITS);
    word = up ? (word | bit) : (word & ~bit);
}

void triggerRaise_f(const switchPortT *port, uint32_t trigger, uint32_t event)
{
    if (trigger == 0)
        return;
    char number[16];
    utlSnprint(number, sizeof number, "%P", port->displayNum);
    trgArgsT args{};
    args.count = 1;
    args.values[0] = number;
    trgModuleEventRaise(trigger, SWITCH_MODULE_ID, event, &args);
}

// The link mode of the status word: speed index * 2 + full duplex.
uint32_t linkMode_f(const switchPortT *port)
{
    return (port->siModeAct & STATUS_CODE_MASK) >> STATUS_CODE_SHIFT;
}

void linkDown_f(switchInstanceT *instance, switchPortT *port)
{
    utlTimerStop(&port->linkUpTimer);
    activeMaskSet_f(instance, port->portOnDevice, false);
    if (port->ifEntry != nullptr)
        ifOperStatusSet(port->ifEntry->ifIndex, IF_STATUS_DOWN);
    switchTraceError("swmxPortUpdate: Port:%P Link Down\r\n", port->displayNum);
    // The stations learnt on the port are no longer behind it: frames to
    // them flood until they are learnt again wherever they are now.
    if (instance->rtn.macDeleteAllByPort != nullptr)
        instance->rtn.macDeleteAllByPort(instance, port->absPort, 0);
    // Nor are the hosts ARP learnt there: their entries and host routes go.
    ipArpQueueDeleteBySwitchPort(port->absPort, 0);
    switchPortUpdateMauType(port);
    switchTrunkPortChange(port->absPort, 0);
    vlanPortLinkStateChange(port->absPort, 0);
    stpPortLinkStateChanged(port->absPort, 0);
    lacpApiLinkUpDown(port->instIndex, port->absPort & PORT_NUMBER_MASK, 0);
    zoltApiLinkUpDown(port->absPort, 0);
    garpPortLinkStateChanged(port->absPort, 0);
    // Port authentication starts the port's supplicants afresh.
    if (port->ifEntry != nullptr)
        paPortLinkChange(port->ifEntry->ifIndex, 0);
    triggerRaise_f(port, port->linkDownTrigger, TRIGGER_LINK_DOWN);
}

void linkUp_f(switchInstanceT *instance, switchPortT *port, uint32_t speed)
{
    activeMaskSet_f(instance, port->portOnDevice, true);
    // Nothing holds a port whose link came up, unless the port was taken down.
    if (port->enabled != 0)
        port->resetHold = 0;
    // The interface comes up once the link has stayed up for the timer.
    utlTimerStart(&port->linkUpTimer);
    switchPortBandwidthLimitCheck(port, speedClass_f(speed), BANDWIDTH_CHECK);
    switchTrunkPortChange(port->absPort, 1);
    // Spanning tree takes the port up again, then its cost from the new speed.
    stpPortLinkStateChanged(port->absPort, 1);
    stpPortPathCostUpdate(port->absPort, switchPortGetSpeedMbps(port->absPort));
    // Link aggregation then learns the link's speed and duplex, and that it is up.
    lacpApiLinkUpdateSpeed(port->instIndex, port->absPort & PORT_NUMBER_MASK, linkMode_f(port));
    lacpApiLinkUpDown(port->instIndex, port->absPort & PORT_NUMBER_MASK, 1);
    zoltApiLinkUpDown(port->absPort, 1);
    garpPortLinkStateChanged(port->absPort, 1);
    // Port authentication may offer the port its guest VLAN.
    if (port->ifEntry != nullptr)
        paPortLinkChange(port->ifEntry->ifIndex, 1);
    triggerRaise_f(port, port->linkUpTrigger, TRIGGER_LINK_UP);
}

// The link stayed up at another speed or duplex (its PHY renegotiated):
// spanning tree takes the cost of the new speed, link aggregation the new mode.
void speedChange_f(const switchPortT *port)
{
    stpPortPathCostUpdate(port->absPort, switchPortGetSpeedMbps(port->absPort));
    lacpApiLinkUpdateSpeed(port->instIndex, port->absPort & PORT_NUMBER_MASK, linkMode_f(port));
}

// The kit's link state of a port: 1 up; 0 down or unreadable.
uint32_t kitLink_f(const swmxDynT *dyn, const switchPortT *port)
{
    uint32_t up = 0;
    return gprtGetLinkStatus(swmxPortWord(dyn, port->portOnDevice), &up) == GT_OK ? up : 0;
}

void kitLinkSpeed_f(const swmxDynT *dyn, const switchPortT *port, uint32_t *up, uint32_t *speed, uint32_t *duplex)
{
    *up = kitLink_f(dyn, port);
    if (*up != 0)
        gprtGetSpeedDuplex(swmxPortWord(dyn, port->portOnDevice), speed, duplex);
}

// A hybrid port's link, speed and duplex are its module's; the MAC and the
// PHY follow a link that comes up.
void hybridLink_f(const swmxDynT *dyn, const switchPortT *port, uint32_t *up, uint32_t *speed, uint32_t *duplex)
{
    uint32_t link = 0;
    if (SwmxXcvrHybridGetPortLinkStatus(port, &link) != 0)
        link = 0;
    uint32_t s = 0;
    uint32_t half = 0;
    if (link != 0 && SwmxXcvrHybridGetPortSpeedDuplex(port, &s, &half) != 0)
        link = 0;
    *up = link;
    if (link == 0)
        return;
    *speed = s;
    *duplex = half != 0 ? SWMX_XCVR_DUPLEX_HALF : SWMX_XCVR_DUPLEX_FULL;
    SwmxXcvrHybridApplySpeedDuplex(dyn, port, s, *duplex);
}

// A hybrid port whose module's link differs from the port's.
bool hybridChanged_f(const switchPortT *port)
{
    uint32_t link = 0;
    if (SwmxXcvrHybridGetPortLinkStatus(port, &link) != 0)
        link = 0;
    return ((port->siModeAct & STATUS_LINK_UP) != 0) != (link != 0);
}

}  // namespace

void swmxPortUpdate(switchInstanceT *instance, swmxDynT *dyn, switchPortT *port, uint32_t)
{
    // The caller's link argument is not trusted: a link-up interrupt
    // arrives with 0 as well, so the kit is asked every time.
    if (instance == nullptr || dyn == nullptr || port == nullptr)
        return;
    uint32_t up = 0;
    uint32_t speed = 0;
    uint32_t duplex = SWITCHKIT_DUPLEX_FULL;
    if (port->hybridActive != 0)
        hybridLink_f(dyn, port, &up, &speed, &duplex);
    else
        kitLinkSpeed_f(dyn, port, &up, &speed, &duplex);
    const bool wasUp = (port->siModeAct & STATUS_LINK_UP) != 0;
    uint32_t status = port->siModeAct & ~(STATUS_LINK_UP | STATUS_CODE_MASK);
    if (up != 0)
        status |= STATUS_LINK_UP | statusCode_f(speed, duplex);
    else
        status |= port->siModeAct & STATUS_CODE_MASK;
    const bool modeChanged = (port->siModeAct & STATUS_CODE_MASK) != (status & STATUS_CODE_MASK);
    port->siModeAct = status;
    switchPortIfSpeedUpdate(port);
    if (wasUp == (up != 0)) {
        if (up != 0 && modeChanged)
            speedChange_f(port);
        return;
    }
    if (up != 0)
        linkUp_f(instance, port, speed);
    else
        linkDown_f(instance, port);
}

int32_t swmxPortLinkStateUpdate(switchInstanceT *instance)
{
    swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr)
        return SWITCH_ERR_NO_PORT;
    // The transceivers' state is read once per update of the first
    // instance; each transceiver port's module is polled before its link.
    if (instance->index == 0)
        SwmxXcvrOperStateTableRefresh();
    instance->linkUpdatePending = 0;
    for (uint32_t k = 0; k < instance->portSlotCount && k < SWITCH_DEV_PORT_MAX; ++k) {
        switchPortT *port = instance->dev->ports[k];
        if (port == nullptr)
            continue;
        if (SwmxXcvrIsTransceiverPort(port) && (!pollsFirstFourOnly_f(instance->boardType) || k < 4))
            SwmxXcvrPollStatus(port);
        const bool wasUp = (port->siModeAct & STATUS_LINK_UP) != 0;
        const bool changed = port->hybridActive != 0 ? hybridChanged_f(port) : wasUp != (kitLink_f(dyn, port) != 0);
        if (changed) {
            swmxPortUpdate(instance, dyn, port, 0);
            // Links often change together: look again soon.
            instance->linkUpdatePending = 1;
        }
    }
    utlTimerTimeoutSet(&instance->linkUpdateTimer,
                       instance->linkUpdatePending != 0 ? SWMX_LINK_POLL_PENDING_TICKS : SWMX_LINK_POLL_TICKS);
    utlTimerStart(&instance->linkUpdateTimer);
    return SWITCH_OK;
}
