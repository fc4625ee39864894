// The power-supply bays as the board logic shows them: the bays' status
// byte, and the type of the module in a bay from its identity memory,
// which the logic switches onto the board's 1-Wire line for the read.
#include <mutex>

#include "board_model.h"
#include "board_model_pld.h"
#include "board_onewire.h"
#include "board_pprom.h"
#include "envmon_driver.h"
#include "uis_interface.h"

BOOL EnvmonBayStatusRead(uint8_t *status)
{
    if (status == nullptr)
        return FALSE;
    *status = BoardBusRead8(BOARD_PLD_BAY_STATUS);
    return TRUE;
}

// The line is held from the select to the deselect, so that no other
// reader of the line reads while the bay's memory is switched onto it.
uint32_t EnvmonBayModuleTypeRead(uint32_t bayCode)
{
    uint8_t select = 0;
    if (bayCode == ENVMON_LOCATION_BAY1)
        select = BOARD_PLD_PPROM_SELECT_PSU_LEFT;
    else if (bayCode == ENVMON_LOCATION_BAY2)
        select = BOARD_PLD_PPROM_SELECT_PSU_RIGHT;
    else
        return 0;
    boardPersonalityRecordT personality;
    uint32_t status = PPROM_NO_DEVICE;
    {
        std::lock_guard line(OneWireMainLine()->lock);
        BoardBusWrite8(BOARD_PLD_PPROM_SELECT, select);
        status = PpromPersonalityRead(UIS_BOARD_CLASS_POWER_SUPPLY, &personality);
        BoardBusWrite8(BOARD_PLD_PPROM_SELECT, BOARD_PLD_PPROM_SELECT_MAIN);
    }
    return status == PPROM_SUCCESS ? personality.boardType : 0;
}
