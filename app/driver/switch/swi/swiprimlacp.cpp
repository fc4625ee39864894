// Link aggregation's state of a port, given to the chip once for every
// spanning-tree instance that holds the port.
#include "stp.h"
#include "swiprim.h"
#include "swiprimwalk.h"

namespace {

constexpr uint32_t SLOT_LACP_STATE = 32;

using lacpStateFnT = int32_t (*)(switchInstanceT *instance, switchPortT *port, uint32_t state, uint32_t stpIndex);

}  // namespace

int32_t switchLacpStateSetPerStp(absPortNumT port, uint32_t state)
{
    switchPortT *record = switchPortGet(port);
    if (record == nullptr || record->switchInstPt == nullptr)
        return 0;
    switchInstanceT *instance = record->switchInstPt;
    const auto slot = switchSlotOf<lacpStateFnT>(instance, SLOT_LACP_STATE);
    int32_t result = 0;
    uint32_t index = 0;
    for (uint32_t found = stpPortStpIndexGet(port, 1, &index); found != 0;
         found = stpPortStpIndexGet(port, 0, &index)) {
        if (stpInstanceEnabledGet(index) != 0) {
            // A running instance hears only of its learning and forwarding ports.
            const uint32_t stpState = stpPortStateGet(index, port);
            if (stpState != STP_PORT_STATE_LEARNING && !stpStateForwards(stpState))
                continue;
            stpForwardingMapUpdate(index, port, state);
        }
        if (slot == nullptr)
            return SWITCH_ERR_GENERAL;
        if (const int32_t answer = slot(instance, record, state, index); answer != 0)
            result = answer;
    }
    return result;
}
