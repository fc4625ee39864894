// The transceiver cages in the board page and their files.
#include "board_page_xcvr.h"

#include <cstdio>

boardPageCageT *BoardPageCage(boardPageT *page, uint32_t cage)
{
    return cage >= 1 && cage <= BOARD_PAGE_CAGES ? &page->cages[cage - 1] : nullptr;
}

const boardPageCageT *BoardPageCage(const boardPageT *page, uint32_t cage)
{
    return cage >= 1 && cage <= BOARD_PAGE_CAGES ? &page->cages[cage - 1] : nullptr;
}

bool BoardPageCageInsert(boardPageT *page, uint32_t cage, uint32_t kind, uint32_t lines)
{
    boardPageCageT *slot = BoardPageCage(page, cage);
    if (slot == nullptr || (kind != BOARD_CAGE_SFP && kind != BOARD_CAGE_XFP))
        return false;
    // The disabled line is the kernel's output and stays as it is.
    const uint32_t disabled = slot->lines.load() & BOARD_CAGE_TX_DISABLED;
    slot->lines.store((lines & ~BOARD_CAGE_TX_DISABLED) | disabled);
    slot->link.store(0);
    // The count moves before the kind: a reader that finds the new kind
    // finds this insertion's count too, and takes the new memory file.
    slot->insertions.fetch_add(1);
    slot->kind.store(kind);
    BoardPageHardwareChanged(page);
    return true;
}

bool BoardPageCageRemove(boardPageT *page, uint32_t cage)
{
    boardPageCageT *slot = BoardPageCage(page, cage);
    if (slot == nullptr)
        return false;
    slot->kind.store(BOARD_CAGE_EMPTY);
    slot->lines.fetch_and(BOARD_CAGE_TX_DISABLED);
    slot->link.store(0);
    BoardPageHardwareChanged(page);
    return true;
}

bool BoardPageCageLinesSet(boardPageT *page, uint32_t cage, uint32_t set, uint32_t clear)
{
    boardPageCageT *slot = BoardPageCage(page, cage);
    if (slot == nullptr || slot->kind.load() == BOARD_CAGE_EMPTY)
        return false;
    uint32_t lines = slot->lines.load();
    while (!slot->lines.compare_exchange_weak(lines, (lines & ~clear) | set)) {
    }
    BoardPageHardwareChanged(page);
    return true;
}

bool BoardPageCageLinkSet(boardPageT *page, uint32_t cage, uint32_t link)
{
    boardPageCageT *slot = BoardPageCage(page, cage);
    if (slot == nullptr || slot->kind.load() == BOARD_CAGE_EMPTY)
        return false;
    slot->link.store(link);
    BoardPageHardwareChanged(page);
    return true;
}

namespace {

std::string cageFile(const std::string &directory, uint32_t cage, const char *suffix)
{
    char name[32];
    std::snprintf(name, sizeof(name), "xcvr/cage-%02u.%s", cage, suffix);
    return directory + "/" + name;
}

}  // namespace

std::string BoardCageMemoryPath(const std::string &directory, uint32_t cage)
{
    return cageFile(directory, cage, "bin");
}

std::string BoardCagePhyLogPath(const std::string &directory, uint32_t cage)
{
    return cageFile(directory, cage, "phy");
}
