// The piece the file server offered for each open file: a small table by
// handle, filled by the open and emptied by the close. A handle the table
// does not know (a full table, a handle opened elsewhere) moves 256-byte
// chunks, which every server takes.
#include <mutex>

#include "file_interface_int.h"

namespace {

constexpr uint32_t pieceSlotCount_f = 64;

struct pieceSlotT {
    fileHandleT handle;
    uint32_t piece;  // 0: slot free
};

std::mutex pieceLock_f;
pieceSlotT pieceSlots_f[pieceSlotCount_f] = {};

bool sameHandle(const fileHandleT &a, const fileHandleT &b)
{
    return a.tag == b.tag && a.number == b.number;
}

pieceSlotT &slotOf(fileHandleT handle)
{
    return pieceSlots_f[(handle.number ^ handle.tag) % pieceSlotCount_f];
}

}  // namespace

void FileIfacePieceSet(fileHandleT handle, uint32_t piece)
{
    if (piece > FILE_PIECE_MAX)
        piece = FILE_PIECE_MAX;
    std::lock_guard guard(pieceLock_f);
    pieceSlotT &slot = slotOf(handle);
    // A handle that shares its slot with another open file pushes that one
    // back to 256-byte chunks: slower, never wrong.
    if (piece > FILE_CHUNK_SIZE)
        slot = {handle, piece};
    else if (sameHandle(slot.handle, handle))
        slot = {};
}

uint32_t FileIfacePieceGet(fileHandleT handle)
{
    std::lock_guard guard(pieceLock_f);
    const pieceSlotT &slot = slotOf(handle);
    return slot.piece != 0 && sameHandle(slot.handle, handle) ? slot.piece : 0;
}

void FileIfacePieceForget(fileHandleT handle)
{
    FileIfacePieceSet(handle, 0);
}
