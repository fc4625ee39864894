// The block chain of a message: further blocks, the read cursor that walks
// elements across blocks, and the walk over the object elements.
#include <algorithm>
#include <cstring>
#include <new>

#include "svr_message_int.h"
#include "utl_memory.h"

svrMsgBlockT *SvrMsgBlockAllocate()
{
    void *memory = UtlMallocNoTrap(sizeof(svrMsgFurtherBlockT));
    if (memory == nullptr)
        return nullptr;
    auto *further = new (memory) svrMsgFurtherBlockT{};
    further->block = {nullptr, further->image.data(), 0};
    UtlWirePutU32(further->image.data() + SVR_MSG_BLOCK_AT_CAPACITY, SVR_MSG_BLOCK_CAPACITY);
    return &further->block;
}

void SvrMsgBlockFree(svrMsgBlockT *block)
{
    auto *further = reinterpret_cast<svrMsgFurtherBlockT *>(block);
    further->~svrMsgFurtherBlockT();
    UtlFree(further);
}

void SvrMsgBlockLink(svrMsgBlockT *previous, svrMsgBlockT *block)
{
    previous->next = block;
    block->next = nullptr;
    block->number = previous->number + 1;
    UtlWirePutU32(previous->header + SVR_MSG_BLOCK_AT_NEXT, block->number);
    UtlWirePutU32(block->header + SVR_MSG_BLOCK_AT_NEXT, 0);
}

void SvrMsgBlockAppend(svrMsgT *message, svrMsgBlockT *block)
{
    SvrMsgBlockLink(message->writeBlock, block);
    message->writeBlock = block;
    SvrMsgWordSet(message, SVR_MSG_AT_TOTAL_LENGTH,
                  SvrMsgWord(message, SVR_MSG_AT_TOTAL_LENGTH) + SVR_MSG_BLOCK_HEAD_SIZE);
    SvrMsgBlockWordsSync(message);
}

void SvrMsgBlockWordsSync(svrMsgT *message)
{
    SvrMsgWordSet(message, SVR_MSG_AT_WRITE_BLOCK,
                  message->writeBlock != nullptr ? message->writeBlock->number : 0);
    SvrMsgWordSet(message, SVR_MSG_AT_READ_BLOCK, message->readBlock->number);
}

void SvrMsgRewind(svrMsgT *message)
{
    for (svrMsgBlockT *block = &message->first; block != nullptr; block = block->next) {
        SvrMsgBlockReadSet(block, 0);
        if (block == message->readBlock)
            break;
    }
    message->readBlock = &message->first;
    SvrMsgBlockWordsSync(message);
}

void SvrMsgRewindAll(svrMsgT *message)
{
    for (svrMsgBlockT *block = &message->first; block != nullptr; block = block->next)
        SvrMsgBlockReadSet(block, 0);
    message->readBlock = &message->first;
    SvrMsgBlockWordsSync(message);
}

BOOL SvrMsgCursorHeader(svrMsgCursorT *cursor, svrMsgElementT *element)
{
    svrMsgCursorT at = *cursor;
    while (at.position + SVR_MSG_ELEMENT_HEAD_SIZE > SvrMsgBlockUsed(at.block)) {
        if (at.block->next == nullptr)
            return FALSE;
        at = {at.block->next, 0};
    }
    const uint8_t *header = SvrMsgBlockData(at.block) + at.position;
    element->tag = UtlWireGetU16(header);
    element->index = UtlWireGetU16(header + 2);
    element->length = UtlWireGetU32(header + 4);
    at.position += SVR_MSG_ELEMENT_HEAD_SIZE;
    *cursor = at;
    return TRUE;
}

uint8_t *SvrMsgCursorAt(svrMsgCursorT *cursor)
{
    while (cursor->position >= SvrMsgBlockUsed(cursor->block)) {
        if (cursor->block->next == nullptr)
            return nullptr;
        *cursor = {cursor->block->next, 0};
    }
    return SvrMsgBlockData(cursor->block) + cursor->position;
}

BOOL SvrMsgCursorData(svrMsgCursorT *cursor, uint32_t length, uint8_t *destination,
                      uint32_t room)
{
    uint32_t remaining = length;
    while (remaining > 0) {
        const uint8_t *from = SvrMsgCursorAt(cursor);
        if (from == nullptr)
            return FALSE;
        const uint32_t take = std::min(SvrMsgBlockUsed(cursor->block) - cursor->position, remaining);
        const uint32_t copy = std::min(take, room);
        if (destination != nullptr && copy > 0) {
            std::memcpy(destination, from, copy);
            destination += copy;
            room -= copy;
        }
        cursor->position += take;
        remaining -= take;
    }
    return TRUE;
}

void SvrMsgCursorPadding(svrMsgCursorT *cursor)
{
    const uint32_t padded = (cursor->position + 3) & ~uint32_t{3};
    cursor->position = std::min(padded, SvrMsgBlockUsed(cursor->block));
}

svrStatusT SvrMsgObjectsVisit(svrMsgT *message, svrMsgObjectVisitT visit, uintptr_t argument)
{
    svrMsgCursorT cursor = {&message->first, 0};
    svrMsgElementT element = {};
    while (SvrMsgCursorHeader(&cursor, &element)) {
        if (element.tag == SVR_MSG_TAG_OS_OBJECT && element.length == sizeof(osObjectT)) {
            uint8_t *data = SvrMsgCursorAt(&cursor);
            if (data == nullptr)
                break;
            const svrStatusT status = visit(data, argument);
            if (status != SVR_STATUS_SUCCESS)
                return status;
        }
        if (!SvrMsgCursorData(&cursor, element.length, nullptr, 0))
            break;
        SvrMsgCursorPadding(&cursor);
    }
    return SVR_STATUS_SUCCESS;
}

void SvrMsgObjectsClose(svrMsgT *message)
{
    if (SvrMsgObjectCount(message) == 0)
        return;
    SvrMsgObjectsVisit(
        message,
        [](uint8_t *data, uintptr_t) -> svrStatusT {
            const osObjectT object = UtlWireGetU32(data);
            if (object != 0)
                OsObjectClose(object);
            UtlWirePutU32(data, 0);
            return SVR_STATUS_SUCCESS;
        },
        0);
}
