// The board logic's registers as the board-state page holds them, shared by
// the kernel's register file and the launcher's `pld read`, so both read a
// register alike. Header only: the page's own library has no board-logic
// map, while both of its readers do.
#pragma once

#include <cstdint>

#include "board_model_module.h"
#include "board_model_pld.h"
#include "board_page.h"

// The card slot's register from the slot's lines in the page.
inline uint8_t BoardPageCardRegister(const boardPageT *page)
{
    struct lineBitT {
        uint32_t line;
        uint32_t bit;
    };
    constexpr lineBitT lines[] = {
        {BOARD_PAGE_CARD_PRESENT, BOARD_PLD_CARD_PRESENT_BIT},
        {BOARD_PAGE_CARD_WRITE_PROTECT, BOARD_PLD_CARD_WRITE_PROTECTED_BIT},
        {BOARD_PAGE_CARD_CHANGED, BOARD_PLD_CARD_CHANGED_BIT},
        {BOARD_PAGE_CARD_CHANGE_RESET, BOARD_PLD_CARD_CHANGED_RESET_BIT},
    };
    const uint32_t levels = page->cardLines.load();
    uint32_t value = 0;
    for (const lineBitT &entry : lines) {
        if ((levels & entry.line) != 0)
            value |= entry.bit;
    }
    return static_cast<uint8_t>(value);
}

// The bays' status byte from the supplies' lines: per bay absent, fans
// good, temperature good and voltage failed (an empty bay reads absent
// with its fans and temperature good and no voltage failure).
inline uint8_t BoardPageBayStatus(const boardPageT *page)
{
    const uint32_t lines = BoardPagePsuStatus(page);
    uint32_t value = 0;
    for (uint32_t bay = 0; bay < BOARD_PAGE_PSU_BAYS; ++bay) {
        const uint32_t bayLines = lines >> BoardPldPsuShift(bay);
        uint32_t bits = BOARD_PLD_BAY_FANS_GOOD_BIT | BOARD_PLD_BAY_TEMPERATURE_GOOD_BIT;
        if ((bayLines & BOARD_PLD_PSU_PRESENT_BIT) == 0) {
            bits |= BOARD_PLD_BAY_ABSENT_BIT;
        } else {
            if ((bayLines & BOARD_PLD_PSU_FAN_FAIL_BIT) != 0)
                bits &= ~BOARD_PLD_BAY_FANS_GOOD_BIT;
            if ((bayLines & BOARD_PLD_PSU_OVER_TEMP_BIT) != 0)
                bits &= ~BOARD_PLD_BAY_TEMPERATURE_GOOD_BIT;
            if ((bayLines & BOARD_PLD_PSU_POWER_GOOD_BIT) == 0)
                bits |= BOARD_PLD_BAY_VOLTAGE_FAILED_BIT;
        }
        value |= bits << BoardPldPsuShift(bay);
    }
    return static_cast<uint8_t>(value);
}

// Whether a model answers the register (the module bays, the 1-Wire line),
// so that the page's byte is the value the kernel last read or wrote there
// rather than the board's present state.
inline bool BoardPagePldLastRead(uint32_t address)
{
    constexpr uint32_t moduleLast = BOARD_PLD_MODULE_ID_FIRST + BOARD_MODULE_BAYS - 1;
    if (address >= BOARD_PLD_MODULE_STATUS && address <= moduleLast)
        return true;
    return address == BOARD_PLD_ONEWIRE_DRIVE || address == BOARD_PLD_ONEWIRE_PROGRAM ||
           address == BOARD_PLD_ONEWIRE_SAMPLE || address == BOARD_PLD_PPROM_SELECT;
}

// One byte register of the window read from the page alone: the versions
// and the DIP switches (constants), the supplies' status and the card slot
// (the lines the page drives), and for every other register the page's
// byte. That byte is what was last written, or for the registers a model
// answers (the module bays and the 1-Wire line) the value the kernel last
// read there; 0 after a reset of the board.
inline uint8_t BoardPagePldView(const boardPageT *page, uint32_t address)
{
    switch (address) {
    case BOARD_PLD_VERSION_1:
        return BOARD_PLD_VERSION_1_VALUE;
    case BOARD_PLD_VERSION_2:
        return BOARD_PLD_VERSION_2_VALUE;
    case BOARD_PLD_DIP_SWITCHES:
        return 0;  // all off
    case BOARD_PLD_PSU_STATUS:
        return BoardPagePsuStatus(page);
    case BOARD_PLD_BAY_STATUS:
        return BoardPageBayStatus(page);
    case BOARD_PLD_CARD:
        return BoardPageCardRegister(page);
    default:
        return page->pld[address % BOARD_PAGE_PLD_REGISTERS].load();
    }
}
