// The board logic's commands of the control socket, read from the
// board-state page:
//   pld read ADDR   one byte register of the window (hex with 0x, or decimal)
//                   as the page holds it: the constants and the supply and
//                   card lines live, the others the last write; a register
//                   of the module bays or the 1-Wire line shows the value
//                   the kernel last read or wrote, and says so in the reply
//                   ("last_read":true)
//   trace resets    the writes to the reset registers, oldest first
#include <cinttypes>
#include <cstdio>
#include <string>

#include "board_model_pld.h"
#include "board_page.h"
#include "board_page_pld.h"
#include "vornak_control.h"

namespace {

constexpr char ERROR_PLD[] = "pld takes: read ADDR";
constexpr char ERROR_ADDRESS[] = "ADDR must be a register from 0xFF000001 to 0xFF0000FF";
constexpr char ERROR_TRACE[] = "trace takes: resets";
constexpr char READ_PREFIX[] = "read ";

std::string AddressText(uint32_t address)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08" PRIX32, address);
    return text;
}

}  // namespace

std::string VornakControlPldServe(const std::string &, boardPageT *page,
                                  const std::string &argument)
{
    if (argument.rfind(READ_PREFIX, 0) != 0)
        return VornakControlError(ERROR_PLD);
    uint32_t address = 0;
    if (!VornakControlHexOrDecimalParse(argument.substr(sizeof READ_PREFIX - 1), BOARD_PLD_FIRST,
                                        BOARD_PLD_LAST, &address))
        return VornakControlError(ERROR_ADDRESS);
    return "{\"address\":\"" + AddressText(address) +
           "\",\"value\":" + std::to_string(BoardPagePldView(page, address)) +
           (BoardPagePldLastRead(address) ? ",\"last_read\":true}" : "}");
}

std::string VornakControlTraceServe(const std::string &, boardPageT *page,
                                    const std::string &argument)
{
    if (argument != "resets")
        return VornakControlError(ERROR_TRACE);
    boardPageResetWriteT writes[BOARD_PAGE_RESET_TRACE];
    const uint32_t count = BoardPageResetTraceGet(page, writes, BOARD_PAGE_RESET_TRACE);
    std::string reply = "{\"resets\":[";
    for (uint32_t index = 0; index < count; ++index) {
        reply += index == 0 ? "{" : ",{";
        reply += "\"time_us\":" + std::to_string(writes[index].microseconds) +
                 ",\"address\":\"" + AddressText(writes[index].address) +
                 "\",\"value\":" + std::to_string(writes[index].value) + "}";
    }
    return reply + "]}";
}
