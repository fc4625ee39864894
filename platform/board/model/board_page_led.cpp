// The LEDs' names and their history ring in the board page.
#include "board_page_led.h"

#include <cstring>

#include "board_page_ring.h"

uint32_t BoardLedFind(const char *name)
{
    for (uint32_t led = 0; name != nullptr && led < BOARD_LED_COUNT; ++led) {
        if (std::strcmp(BOARD_LEDS[led].name, name) == 0)
            return led;
    }
    return BOARD_LED_COUNT;
}

bool BoardLedElementLit(const boardPageT *page, uint32_t led, uint32_t element)
{
    if (led >= BOARD_LED_COUNT || element >= BOARD_LEDS[led].elements)
        return false;
    const boardLedElementT &bit = BOARD_LEDS[led].element[element];
    const uint8_t value = page->pld[bit.address & (BOARD_PAGE_PLD_REGISTERS - 1)].load();
    return ((value >> bit.bit) & 1U) != 0;
}

void BoardPageLedChangeAppend(boardPageT *page, uint64_t microseconds, uint32_t led,
                              uint32_t element, uint32_t lit)
{
    BoardPageRingAppend(page->ledHistory, page->ledHistoryWrites, [&](boardPageLedChangeT &slot) {
        slot.microseconds.store(microseconds);
        slot.led.store(led);
        slot.element.store(element);
        slot.lit.store(lit);
    });
}

uint32_t BoardPageLedHistoryGet(const boardPageT *page, boardLedChangeT *changes,
                                uint32_t capacity)
{
    return BoardPageRingCopy(page->ledHistory, page->ledHistoryWrites, changes, capacity,
                             [](const boardPageLedChangeT &slot) {
                                 return boardLedChangeT{slot.microseconds.load(), slot.led.load(),
                                                        slot.element.load(), slot.lit.load()};
                             });
}

void BoardPageLedWriteNote(boardPageT *page, uint64_t microseconds, uint32_t address,
                           uint8_t previous, uint8_t value)
{
    if (previous == value)
        return;
    for (uint32_t led = 0; led < BOARD_LED_COUNT; ++led) {
        for (uint32_t element = 0; element < BOARD_LEDS[led].elements; ++element) {
            const boardLedElementT &bit = BOARD_LEDS[led].element[element];
            if (bit.address != address)
                continue;
            const uint32_t before = (previous >> bit.bit) & 1U;
            const uint32_t after = (value >> bit.bit) & 1U;
            if (before != after)
                BoardPageLedChangeAppend(page, microseconds, led, element, after);
        }
    }
}
