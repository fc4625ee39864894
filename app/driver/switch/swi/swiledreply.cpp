// The LED auxiliary service's status replies for the switch ports: each
// indicator of the matching LED entry is forced off, forced on or given
// back to the chip through slot 57, unless its pair reads so already.
#include "swiled.h"
#include "switrace.h"

namespace {

constexpr uint32_t stateOff_f = 0;
constexpr uint32_t stateOn_f = 1;
constexpr uint32_t stateNormal_f = 2;

// The port and LED entry that hold the identifier; nullptr when none does.
switchPortT *entryFind(uint32_t id, uint32_t *entry)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT number = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &number) != 0) {
        switchPortT *port = switchPortGet(number);
        if (port == nullptr)
            continue;
        for (uint32_t e = 0; e < port->ledCount && e < SWITCH_PORT_LEDS; ++e)
            if (port->led[e].id != SWITCH_LED_FREE && port->led[e].id == id) {
                *entry = e;
                return port;
            }
    }
    return nullptr;
}

}  // namespace

void switchLedStatusReply(void *, const ledDisplayModeT &reply)
{
    uint32_t entry = 0;
    switchPortT *port = entryFind(reply.component, &entry);
    if (port == nullptr || port->switchInstPt == nullptr)
        return;
    const auto portLedSet = port->switchInstPt->rtn.portLedSet;
    if (portLedSet == nullptr)
        return;
    for (uint32_t j = 0; j < reply.elements && j < SWITCH_PORT_LEDS; ++j) {
        const switchLedPairT &pair = port->led[entry].pair[j];
        switch (reply.modes[j]) {
        case stateOff_f:
            if (pair.forced == 0 || pair.value != 0)
                portLedSet(port, entry, j, 1, 0);
            break;
        case stateOn_f:
            if (pair.forced == 0 || pair.value != 1)
                portLedSet(port, entry, j, 1, 1);
            break;
        case stateNormal_f:
            if (pair.forced != 0)
                portLedSet(port, entry, j, 0, 0);
            break;
        default:
            // The service sends no other state: the indicator stays as it is.
            switchTraceError("switchLedStatusReply: LED %u indicator %u: state %u ignored\r\n",
                             reply.component, j, reply.modes[j]);
            break;
        }
    }
}
