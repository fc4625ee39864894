// The cable diagnostic of a port, through its instance's chip slots.
#include "swicable.h"

#include "swiint.h"
#include "swiprimwalk.h"

namespace {

switchPortT *portOf_f(absPortNumT port)
{
    switchPortT *record = switchPortGet(port);
    return record != nullptr && record->switchInstPt != nullptr ? record : nullptr;
}

}  // namespace

uint32_t switchCableTestStart(absPortNumT port, switchCablePairT *pairs, uint32_t handle)
{
    (void)handle;  // the chip reports nothing of its own to the terminal
    switchPortT *record = portOf_f(port);
    if (record == nullptr || pairs == nullptr)
        return 0;
    auto slot = switchSlotOf<switchCableStartFnT>(record->switchInstPt, SWITCH_SLOT_CABLE_TEST_START);
    return slot != nullptr && slot(record->switchInstPt, record) >= 0 ? 1 : 0;
}

uint32_t switchCableTestPoll(absPortNumT port, switchCablePairT *pairs, uint32_t *done)
{
    switchPortT *record = portOf_f(port);
    if (record == nullptr || pairs == nullptr || done == nullptr)
        return 0;
    auto slot = switchSlotOf<switchCablePollFnT>(record->switchInstPt, SWITCH_SLOT_CABLE_TEST_POLL);
    return slot != nullptr && slot(record->switchInstPt, record, pairs, done) >= 0 ? 1 : 0;
}
