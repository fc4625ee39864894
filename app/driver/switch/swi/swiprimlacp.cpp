// Link aggregation's state of a port, given to the chip once for every
// spanning-tree instance that holds the port.
#include "stp.h"
#include "swiprim.h"
#include "swiprimwalk.h"

namespace {

constexpr uint32_t SLOT_LACP_STATE = 32;
constexpr uint32_t STP_PORT_LEARNING = 4;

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
    stpPortInstanceT stp{};
    for (uint32_t found = stpPortInstanceGet(port, 1, 0, &stp); found != 0;
         found = stpPortInstanceGet(port, 0, stp.index, &stp)) {
        if (stp.enabled != 0) {
            // A running instance hears only of its forwarding ports.
            if (stp.state != STP_PORT_LEARNING && stp.state != STP_PORT_FORWARDING)
                continue;
            stpLacpForwardingSet(stp.index, port, state);
        }
        if (slot == nullptr)
            return SWITCH_ERR_GENERAL;
        if (const int32_t answer = slot(instance, record, state, stp.index); answer != 0)
            result = answer;
    }
    return result;
}
