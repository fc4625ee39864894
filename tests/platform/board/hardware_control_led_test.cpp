// The launcher's LED commands on the board-state page: the elements' states
// from the board logic's registers, the history ring (of one LED or all),
// and the refusals.
#include <gtest/gtest.h>

#include <string>

#include "board_page.h"
#include "board_page_led.h"
#include "vornak_control.h"

namespace {

void PldSet(boardPageT *page, uint32_t address, uint8_t value)
{
    page->pld[address & (BOARD_PAGE_PLD_REGISTERS - 1)].store(value);
}

TEST(LedControl, ListShowsEachElementFromTheLogicsBits)
{
    boardPageT page{};
    PldSet(&page, BOARD_PLD_LED_SYSTEM, 0x1);  // system green
    PldSet(&page, BOARD_PLD_LED_PSU, 0x8);     // second supply red
    EXPECT_EQ(VornakControlLedServe("", &page, "list"),
              "{\"leds\":["
              "{\"name\":\"system_status\",\"elements\":[{\"colour\":\"green\",\"state\":\"on\"},"
              "{\"colour\":\"red\",\"state\":\"off\"}]},"
              "{\"name\":\"psu_1_status\",\"elements\":[{\"colour\":\"green\",\"state\":\"off\"},"
              "{\"colour\":\"red\",\"state\":\"off\"}]},"
              "{\"name\":\"psu_2_status\",\"elements\":[{\"colour\":\"green\",\"state\":\"off\"},"
              "{\"colour\":\"red\",\"state\":\"on\"}]},"
              "{\"name\":\"memory_card\",\"elements\":[{\"colour\":\"green\",\"state\":\"off\"},"
              "{\"colour\":\"red\",\"state\":\"off\"}]}]}");
}

TEST(LedControl, HistoryGivesTheChangesOldestFirstOfOneLedOrAll)
{
    boardPageT page{};
    EXPECT_EQ(VornakControlLedServe("", &page, "history"), "{\"history\":[]}");
    // Break before make on the system LED, then the card LED lights.
    BoardPageLedWriteNote(&page, 1000, BOARD_PLD_LED_SYSTEM, 0x0, 0x2);
    BoardPageLedWriteNote(&page, 2000, BOARD_PLD_LED_SYSTEM, 0x2, 0x0);
    BoardPageLedWriteNote(&page, 2500, BOARD_PLD_LED_CARD, 0x0, 0x1);
    BoardPageLedWriteNote(&page, 3000, BOARD_PLD_LED_SYSTEM, 0x0, 0x1);
    EXPECT_EQ(VornakControlLedServe("", &page, "history system_status"),
              "{\"history\":["
              "{\"time_us\":1000,\"led\":\"system_status\",\"colour\":\"red\",\"state\":\"on\"},"
              "{\"time_us\":2000,\"led\":\"system_status\",\"colour\":\"red\",\"state\":\"off\"},"
              "{\"time_us\":3000,\"led\":\"system_status\",\"colour\":\"green\",\"state\":\"on\"}"
              "]}");
    const std::string all = VornakControlLedServe("", &page, "history");
    EXPECT_NE(all.find("{\"time_us\":2000,\"led\":\"system_status\",\"colour\":\"red\",\"state\":"
                       "\"off\"},{\"time_us\":2500,\"led\":\"memory_card\",\"colour\":\"green\","
                       "\"state\":\"on\"},{\"time_us\":3000,"),
              std::string::npos)
        << all;

    // A full ring gives its latest changes, still oldest first.
    for (uint32_t index = 0; index < 2 * BOARD_PAGE_LED_HISTORY; ++index)
        BoardPageLedWriteNote(&page, 10000 + index, BOARD_PLD_LED_CARD, index % 2 == 0 ? 1 : 0,
                              index % 2 == 0 ? 0 : 1);
    const std::string latest = VornakControlLedServe("", &page, "history memory_card");
    EXPECT_EQ(latest.find("\"time_us\":3000"), std::string::npos);
    EXPECT_NE(latest.find("\"time_us\":" + std::to_string(10000 + 2 * BOARD_PAGE_LED_HISTORY - 1) +
                          ",\"led\":\"memory_card\",\"colour\":\"green\",\"state\":\"on\"}]}"),
              std::string::npos)
        << latest.substr(latest.size() - 200);
}

TEST(LedControl, BadArgumentsAreRefused)
{
    boardPageT page{};
    const char *bad[] = {"",          "list all",         "show",
                         "history x", "history SYSTEM_STATUS", "history system_status red",
                         " list"};
    for (const char *argument : bad) {
        const std::string reply = VornakControlLedServe("", &page, argument);
        EXPECT_EQ(reply.rfind("{\"error\":", 0), 0u) << argument << ": " << reply;
    }
    EXPECT_EQ(VornakControlLedServe("", &page, "history nosuch"),
              "{\"error\":\"no LED of that name\"}");
}

}  // namespace
