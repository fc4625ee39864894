// The LEDs' names and their history ring in the board page.
#include "board_page_led.h"

#include <algorithm>
#include <cstring>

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
    const uint32_t next = page->ledHistoryWrites.load();
    boardPageLedChangeT &slot = page->ledHistory[next % BOARD_PAGE_LED_HISTORY];
    slot.microseconds.store(microseconds);
    slot.led.store(led);
    slot.element.store(element);
    slot.lit.store(lit);
    page->ledHistoryWrites.store(next + 1);
}

uint32_t BoardPageLedHistoryGet(const boardPageT *page, boardLedChangeT *changes,
                                uint32_t capacity)
{
    if (changes == nullptr)
        return 0;
    const uint32_t end = page->ledHistoryWrites.load();
    constexpr uint32_t kept = BOARD_PAGE_LED_HISTORY - 1;
    const uint32_t first = end > kept ? end - kept : 0;
    uint32_t count = 0;
    for (uint32_t index = first; index < end && count < capacity; ++index) {
        const boardPageLedChangeT &slot = page->ledHistory[index % BOARD_PAGE_LED_HISTORY];
        changes[count++] = {slot.microseconds.load(), slot.led.load(), slot.element.load(),
                            slot.lit.load()};
    }
    // Changes made meanwhile may have replaced the oldest copied: drop those.
    const uint32_t now = page->ledHistoryWrites.load();
    const uint32_t firstWhole = now > kept ? now - kept : 0;
    const uint32_t torn = firstWhole > first ? std::min(firstWhole - first, count) : 0;
    std::memmove(changes, changes + torn, (count - torn) * sizeof(*changes));
    return count - torn;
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
