// The card slot's lines, read from and driven into the board-state page.
#include "board_model_slot.h"

#include "board_page.h"

namespace {

// The page bit of an input line; 0 for the reset, which is an output.
uint32_t SlotLineBit(boardSlotLineT line)
{
    switch (line) {
    case boardSlotLineT::Present:
        return BOARD_PAGE_CARD_PRESENT;
    case boardSlotLineT::Changed:
        return BOARD_PAGE_CARD_CHANGED;
    case boardSlotLineT::ChangedReset:
        return BOARD_PAGE_CARD_CHANGE_RESET;
    case boardSlotLineT::WriteProtect:
        return BOARD_PAGE_CARD_WRITE_PROTECT;
    }
    return 0;
}

}  // namespace

BOOL BoardModelSlotLineRead(boardSlotLineT line, uint32_t *value)
{
    const uint32_t bit = SlotLineBit(line);
    if (bit == 0 || value == nullptr)
        return FALSE;
    *value = (BoardPageAttach()->cardLines.load() & bit) != 0 ? 1 : 0;
    return TRUE;
}

BOOL BoardModelSlotLineWrite(boardSlotLineT line, uint32_t value)
{
    if (line != boardSlotLineT::ChangedReset)
        return FALSE;
    BoardPageCardChangeResetSet(BoardPageAttach(), value != 0);
    return TRUE;
}

BOOL BoardModelSlotInsert(const char *path)
{
    return BoardPageCardInsert(BoardPageAttach(), path) ? TRUE : FALSE;
}

void BoardModelSlotRemove()
{
    BoardPageCardRemove(BoardPageAttach());
}

void BoardModelSlotWriteProtectSet(BOOL on)
{
    BoardPageCardWriteProtectSet(BoardPageAttach(), on != FALSE);
}
