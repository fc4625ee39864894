// The unit's LEDs that the board logic drives, by name, as the launcher
// shows them (`boardctl led ...`) and the kernel's board-logic model keeps
// their history: each LED's elements are bits of the logic's LED
// registers (board_page_pld.h), lit while the bit is 1.
#pragma once

#include <cstdint>

#include "board_page.h"
#include "board_page_pld.h"

inline constexpr uint32_t BOARD_LED_ELEMENTS_MAX = 2;

struct boardLedElementT {
    const char *colour;
    uint32_t address;  // the logic's register
    uint32_t bit;
};

struct boardLedT {
    const char *name;
    uint32_t elements;
    boardLedElementT element[BOARD_LED_ELEMENTS_MAX];
};

// The LEDs in the order of the history's LED numbers.
inline constexpr boardLedT BOARD_LEDS[] = {
    {"system_status", 2, {{"green", BOARD_PLD_LED_SYSTEM, 0}, {"red", BOARD_PLD_LED_SYSTEM, 1}}},
    {"psu_1_status", 2, {{"green", BOARD_PLD_LED_PSU, 0}, {"red", BOARD_PLD_LED_PSU, 1}}},
    {"psu_2_status", 2, {{"green", BOARD_PLD_LED_PSU, 2}, {"red", BOARD_PLD_LED_PSU, 3}}},
    {"memory_card", 2, {{"green", BOARD_PLD_LED_CARD, 0}, {"red", BOARD_PLD_LED_CARD, 1}}},
};
inline constexpr uint32_t BOARD_LED_COUNT = sizeof(BOARD_LEDS) / sizeof(BOARD_LEDS[0]);

// The LED's number, or BOARD_LED_COUNT for a name that is none.
uint32_t BoardLedFind(const char *name);
// The element's state in the page's copy of the logic's registers.
bool BoardLedElementLit(const boardPageT *page, uint32_t led, uint32_t element);

// One change as the ring gives it out.
struct boardLedChangeT {
    uint64_t microseconds;
    uint32_t led;
    uint32_t element;
    uint32_t lit;
};
// Keeps a change in the ring (one writer at a time: the register file
// notes its writes under its lock).
void BoardPageLedChangeAppend(boardPageT *page, uint64_t microseconds, uint32_t led,
                              uint32_t element, uint32_t lit);
// Copies the changes the ring still keeps (at most
// BOARD_PAGE_LED_HISTORY - 1), oldest first, stopping after capacity of
// them (a smaller capacity gives the oldest kept); returns how many. A
// change replaced while they were copied is left out, so every change
// given is whole.
uint32_t BoardPageLedHistoryGet(const boardPageT *page, boardLedChangeT *changes,
                                uint32_t capacity);
// The changes a write of `value` over `previous` to the logic's register at
// `address` makes, appended to the ring in LED and element order.
void BoardPageLedWriteNote(boardPageT *page, uint64_t microseconds, uint32_t address,
                           uint8_t previous, uint8_t value);
