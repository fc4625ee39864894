// The board checks of the TEST commands: the cable, RAM, PCI and DMA tests
// run on the switching base boards that carry the hardware for them, the LED
// test on fewer; board type 0xFF (the generic board) accepts every command.
#include <algorithm>
#include <array>

#include "cmd.h"
#include "shim_board_info.h"
#include "tmcmd.h"

namespace {

constexpr uint32_t MSG_UNAVAILABLE_f = 90;  // "Command unavailable on this product"
constexpr uint32_t MSG_UNAVAILABLE_MODULE_f = 34;

constexpr std::array<uint32_t, 13> TEST_BOARDS_f = {0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
                                                   0xE0, 0xE1, 0xFF, 0x10E, 0x10F, 0x118};
constexpr std::array<uint32_t, 4> LED_BOARDS_f = {0xFF, 0x10E, 0x10F, 0x118};

template <typename tableT>
BOOL accepted_f(const tableT &table, uint32_t boardType)
{
    return std::find(table.begin(), table.end(), boardType) != table.end() ? TRUE : FALSE;
}

BOOL check_f(const cmdContextT *context, BOOL accepted)
{
    if (accepted)
        return TRUE;
    utlMsgPrint(static_cast<utlPrintHandleT>(context->handle),
                utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, MSG_UNAVAILABLE_MODULE_f, MSG_UNAVAILABLE_f));
    return FALSE;
}

}  // namespace

BOOL tmCmdBoardTypeAccepted(uint32_t boardType) { return accepted_f(TEST_BOARDS_f, boardType); }
BOOL tmCmdLedBoardTypeAccepted(uint32_t boardType) { return accepted_f(LED_BOARDS_f, boardType); }

BOOL tmCmdBoardCheck(const cmdContextT *context)
{
    return check_f(context, tmCmdBoardTypeAccepted(boardTypeCodeGet(0)));
}

BOOL tmCmdLedBoardCheck(const cmdContextT *context)
{
    return check_f(context, tmCmdLedBoardTypeAccepted(boardTypeCodeGet(0)));
}
