// The slot and interface lists of the boards, their records taken from free
// lists of their own.
#include "shim_board_info_slot.h"

#include <array>
#include <cstring>

#include "utlfree.h"

namespace {

struct boardListsT {
    boardSlotT *slots;
    uint32_t slotCount;
    boardIfT *ifs;
    uint32_t ifCount;
};

std::array<boardListsT, BOARD_MAX> lists_f{};
utlFreeListT slotFree_f{};
utlFreeListT ifFree_f{};
bool created_f = false;

void freeListsCreate()
{
    if (created_f)
        return;
    utlFreeListCreate(&slotFree_f, sizeof(boardSlotT));
    utlFreeListCreate(&ifFree_f, sizeof(boardIfT));
    created_f = true;
}

boardIfT *ifMake(uint32_t board, uint32_t number)
{
    auto *record = static_cast<boardIfT *>(utlFreeListGetZeroed(&ifFree_f));
    if (record == nullptr)
        return nullptr;
    record->board = board;
    record->number = number;
    record->link = -1;
    return record;
}

}  // namespace

uint32_t boardSlotsCreate(uint32_t board, uint32_t slotCount, uint32_t ifCount)
{
    if (board >= BOARD_MAX)
        return 1;
    freeListsCreate();
    boardRecordsFree(board);
    boardListsT &lists = lists_f[board];
    boardSlotT **slotTail = &lists.slots;
    for (uint32_t n = 1; n <= slotCount; ++n) {
        auto *slot = static_cast<boardSlotT *>(utlFreeListGetZeroed(&slotFree_f));
        if (slot == nullptr)
            break;
        slot->board = board;
        slot->number = n;
        slot->occupant = BOARD_SLOT_EMPTY;
        slot->occupantBay = -1;
        *slotTail = slot;
        slotTail = &slot->next;
        lists.slotCount = n;
    }
    boardIfT **ifTail = &lists.ifs;
    for (uint32_t n = 1; n <= ifCount; ++n) {
        boardIfT *record = ifMake(board, n);
        if (record == nullptr)
            break;
        *ifTail = record;
        ifTail = &record->next;
        lists.ifCount = n;
    }
    return 0;
}

void boardRecordsFree(uint32_t board)
{
    if (board >= BOARD_MAX || !created_f)
        return;
    boardListsT &lists = lists_f[board];
    while (lists.slots != nullptr) {
        boardSlotT *slot = lists.slots;
        lists.slots = slot->next;
        utlFreeListPut(&slotFree_f, slot);
    }
    while (lists.ifs != nullptr) {
        boardIfT *record = lists.ifs;
        lists.ifs = record->next;
        utlFreeListPut(&ifFree_f, record);
    }
    lists = {};
}

uint32_t boardSlotCountGet(uint32_t board)
{
    return board < BOARD_MAX ? lists_f[board].slotCount : 0;
}

uint32_t boardIfCountGet(uint32_t board) { return board < BOARD_MAX ? lists_f[board].ifCount : 0; }

boardSlotT *boardSlotGet(uint32_t board, uint32_t n)
{
    if (board >= BOARD_MAX)
        return nullptr;
    for (boardSlotT *slot = lists_f[board].slots; slot != nullptr; slot = slot->next)
        if (slot->number == n)
            return slot;
    return nullptr;
}

boardSlotT *boardSlotFind(int32_t occupant)
{
    if (occupant == BOARD_SLOT_EMPTY)
        return nullptr;
    for (const boardListsT &lists : lists_f)
        for (boardSlotT *slot = lists.slots; slot != nullptr; slot = slot->next)
            if (slot->occupant == occupant)
                return slot;
    return nullptr;
}

uint32_t boardSlotNameSet(boardSlotT *slot, const char *name)
{
    if (slot == nullptr || name == nullptr)
        return 1;
    const size_t length = strnlen(name, BOARD_SLOT_NAME_SIZE - 1);
    std::memcpy(slot->name, name, length);
    slot->name[length] = 0;
    return 0;
}

boardIfT *boardIfGet(uint32_t board, uint32_t n)
{
    if (board >= BOARD_MAX)
        return nullptr;
    for (boardIfT *record = lists_f[board].ifs; record != nullptr; record = record->next)
        if (record->number == n)
            return record;
    return nullptr;
}

boardIfT *boardIfGetOrAdd(uint32_t board, uint32_t n)
{
    if (board >= BOARD_MAX)
        return nullptr;
    boardListsT &lists = lists_f[board];
    if (n != lists.ifCount + 1)
        return boardIfGet(board, n);
    freeListsCreate();
    boardIfT *record = ifMake(board, n);
    if (record == nullptr)
        return nullptr;
    boardIfT **tail = &lists.ifs;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = record;
    lists.ifCount = n;
    return record;
}

uint32_t boardIfNumberGet(uint32_t id)
{
    if (id == 0)
        return 0;
    for (const boardListsT &lists : lists_f)
        for (const boardIfT *record = lists.ifs; record != nullptr; record = record->next)
            if (record->id == id)
                return record->number;
    return 0;
}

int32_t boardIfInstanceGet(uint32_t id)
{
    if (id == 0)
        return -1;
    for (const boardListsT &lists : lists_f)
        for (const boardIfT *record = lists.ifs; record != nullptr; record = record->next)
            if (record->id == id)
                return static_cast<int32_t>(record->board);
    return -1;
}

const char *boardVendorText(uint32_t typeCode)
{
    return typeCode <= BOARD_VENDOR_TYPE_LAST ? boardTypeNameGet(typeCode) : nullptr;
}
