// The LEDs' commands of the control socket, read from the board-state page
// where the kernel's board-logic model keeps each element's bit and the
// history of their changes:
//   led list            every LED with its elements' colours and states
//   led history [NAME]  the latest changes (of one LED), oldest first
// The names are the board's LED table's (board_page_led.h).
#include <string>
#include <vector>

#include "board_page.h"
#include "board_page_led.h"
#include "vornak_control.h"

namespace {

constexpr char ERROR_LED[] = "led takes: list, history [NAME]";
constexpr char ERROR_NAME[] = "no LED of that name";
constexpr char LIST_WORD[] = "list";
constexpr char HISTORY_WORD[] = "history";

const char *StateName(bool lit)
{
    return lit ? "on" : "off";
}

// {"name":NAME,"elements":[{"colour":C,"state":"on"|"off"},...]}
std::string LedShow(const boardPageT *page, uint32_t led)
{
    const boardLedT &entry = BOARD_LEDS[led];
    std::string text = "{\"name\":\"" + std::string(entry.name) + "\",\"elements\":[";
    for (uint32_t element = 0; element < entry.elements; ++element) {
        text += element == 0 ? "{" : ",{";
        text += "\"colour\":\"" + std::string(entry.element[element].colour) + "\",\"state\":\"" +
                StateName(BoardLedElementLit(page, led, element)) + "\"}";
    }
    return text + "]}";
}

std::string LedsList(const boardPageT *page)
{
    std::string reply = "{\"leds\":[";
    for (uint32_t led = 0; led < BOARD_LED_COUNT; ++led)
        reply += (led == 0 ? "" : ",") + LedShow(page, led);
    return reply + "]}";
}

// {"history":[{"time_us":T,"led":NAME,"colour":C,"state":"on"|"off"},...]}
// for every LED, or for only the one numbered `only` (below
// BOARD_LED_COUNT).
std::string HistoryShow(const boardPageT *page, uint32_t only)
{
    std::vector<boardLedChangeT> changes(BOARD_PAGE_LED_HISTORY);
    changes.resize(BoardPageLedHistoryGet(page, changes.data(),
                                          static_cast<uint32_t>(changes.size())));
    std::string reply = "{\"history\":[";
    bool first = true;
    for (const boardLedChangeT &change : changes) {
        if (change.led >= BOARD_LED_COUNT || change.element >= BOARD_LEDS[change.led].elements ||
            (only < BOARD_LED_COUNT && change.led != only))
            continue;
        const boardLedT &led = BOARD_LEDS[change.led];
        reply += first ? "{" : ",{";
        reply += "\"time_us\":" + std::to_string(change.microseconds) + ",\"led\":\"" + led.name +
                 "\",\"colour\":\"" + led.element[change.element].colour + "\",\"state\":\"" +
                 StateName(change.lit != 0) + "\"}";
        first = false;
    }
    return reply + "]}";
}

}  // namespace

std::string VornakControlLedServe(const std::string &, boardPageT *page,
                                  const std::string &argument)
{
    std::vector<std::string> words;
    if (!VornakControlWordsSplit(argument, &words))
        return VornakControlError(ERROR_LED);
    if (words.size() == 1 && words[0] == LIST_WORD)
        return LedsList(page);
    if (words.size() > 2 || words[0] != HISTORY_WORD)
        return VornakControlError(ERROR_LED);
    if (words.size() == 1)
        return HistoryShow(page, BOARD_LED_COUNT);
    const uint32_t led = BoardLedFind(words[1].c_str());
    if (led >= BOARD_LED_COUNT)
        return VornakControlError(ERROR_NAME);
    return HistoryShow(page, led);
}
