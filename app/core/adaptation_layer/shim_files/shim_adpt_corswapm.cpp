// The bay table and the bay state changes: power up, insertion, removal,
// power down, and the notifications that follow a change.
#include "shim_adpt_corswapm.h"

#include "shim_adpt_corswapm_int.h"
#include "sys.h"
#include "tm.h"

// Empty until the base board describes its bays through swapBayOpsSet
// (swapUnitBaysInit): a board without bays has nothing polled or powered.
swapStateT swap_g{};

namespace {

// Each power step waits this long.
constexpr uint32_t SWAP_STEP_DELAY_US = 1000;

uint32_t powerBits_f(const swapBayT *bay, uint32_t bits, BOOL on)
{
    return swap_g.ops.powerWrite(bay->desc.powerAddress, bits, on);
}

void stepsWait_f(uint32_t steps)
{
    if (steps != 0)
        sysDelayMicroseconds(steps * SWAP_STEP_DELAY_US);
}

// Releases isolation, switches power on, waits the power-up steps, enables.
uint32_t bayPowerUp_f(const swapBayT *bay)
{
    if (powerBits_f(bay, bay->desc.isolationBit, FALSE) != SWAP_STATUS_OK ||
        powerBits_f(bay, bay->desc.powerBit, TRUE) != SWAP_STATUS_OK)
        return SWAP_STATUS_HARDWARE;
    stepsWait_f(bay->desc.powerUpSteps);
    return powerBits_f(bay, bay->desc.enableBit, TRUE);
}

// Clears enable, switches power off, waits the power-down steps, isolates.
// Every step is tried whatever the earlier ones gave.
uint32_t bayPowerDown_f(const swapBayT *bay)
{
    uint32_t status = powerBits_f(bay, bay->desc.enableBit, FALSE);
    status |= powerBits_f(bay, bay->desc.powerBit, FALSE);
    stepsWait_f(bay->desc.powerDownSteps);
    status |= powerBits_f(bay, bay->desc.isolationBit, TRUE);
    return status == SWAP_STATUS_OK ? SWAP_STATUS_OK : SWAP_STATUS_HARDWARE;
}

swapBayT *bayFind_f(uint16_t host, uint8_t slot)
{
    for (uint32_t n = 0; n < swap_g.bayCount; ++n) {
        swapBayT &bay = swap_g.bays[n];
        if (bay.desc.host == host && bay.desc.slot == slot)
            return &bay;
    }
    return nullptr;
}

void bayIn_f(swapBayT *bay, uint8_t newState)
{
    const BOOL announce = newState == SWAP_BAY_INSERTING ? TRUE : FALSE;
    if (bayPowerUp_f(bay) == SWAP_STATUS_OK && swapBoardInsert(bay, announce) == SWAP_STATUS_OK) {
        bay->state = SWAP_BAY_IN;
        return;
    }
    bayPowerDown_f(bay);
}

void bayOut_f(swapBayT *bay)
{
    if (!swapBoardRemovable(bay))
        return;
    swapBoardRemove(bay);
    bayPowerDown_f(bay);
    bay->state = SWAP_BAY_EMPTY;
}

}  // namespace

uint32_t swapBayCountGet()
{
    return swap_g.bayCount;
}

uint32_t swapBayOpsSet(const swapBayOpsT *ops)
{
    for (uint32_t n = 0; n < swap_g.bayCount; ++n)
        utlTimerStop(&swap_g.bays[n].pollTimer);
    swap_g.bayCount = 0;
    swap_g.ops = {};
    if (ops == nullptr)
        return SWAP_STATUS_OK;
    if (ops->bayCount > SWAP_BAY_MAX)
        return SWAP_STATUS_TOO_MANY;
    if ((ops->bays == nullptr && ops->bayCount != 0) || ops->presenceRead == nullptr ||
        ops->powerWrite == nullptr || ops->identityRead == nullptr)
        return SWAP_STATUS_NO_BAY;
    swap_g.ops = *ops;
    for (uint32_t n = 0; n < ops->bayCount; ++n) {
        swapBayT &bay = swap_g.bays[n];
        bay = swapBayT{};
        bay.desc = ops->bays[n];
    }
    swap_g.bayCount = ops->bayCount;
    return swapPollInit();
}

BOOL swapBayStateSet(uint8_t newState, uint16_t host, uint8_t slot)
{
    swapBayT *bay = bayFind_f(host, slot);
    if (bay == nullptr)
        return FALSE;
    const uint8_t before = bay->state;
    if (before == SWAP_BAY_EMPTY && (newState == SWAP_BAY_IN || newState == SWAP_BAY_INSERTING))
        bayIn_f(bay, newState);
    else if (before == SWAP_BAY_IN && newState == SWAP_BAY_EMPTY)
        bayOut_f(bay);
    if (bay->state == before)
        return FALSE;
    boardCountUpdate();
    // The factory test rows follow a hot insertion or removal; a board found
    // at start-up is there before the rows are first built.
    if (newState != SWAP_BAY_IN)
        tmReinit();
    swapTriggerRaise(bay->state == SWAP_BAY_IN ? SWAP_EVENT_IN : SWAP_EVENT_OUT);
    return TRUE;
}

uint8_t swapBayStateGet(uint32_t bay)
{
    return bay < swap_g.bayCount ? swap_g.bays[bay].state : SWAP_BAY_EMPTY;
}

BOOL swapBayBoardGet(uint32_t bay, uint32_t *board)
{
    if (swapBayStateGet(bay) != SWAP_BAY_IN)
        return FALSE;
    *board = swap_g.bays[bay].board;
    return TRUE;
}
