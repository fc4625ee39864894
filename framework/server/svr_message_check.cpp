// Checks a received message before any of it is used: a peer's words are
// believed only once every block and element has been found to hold together.
#include "svr_message_int.h"

namespace {

// Each block's capacity as the format fixes it, used bytes within it and
// word-aligned, a bounded chain, and a total length that adds up.
BOOL blocksCheck(const svrMsgT *message)
{
    uint32_t total = SVR_MSG_HEAD_SIZE;
    uint32_t further = 0;
    for (const svrMsgBlockT *block = &message->first; block != nullptr; block = block->next) {
        const BOOL isFirst = block == &message->first;
        const uint32_t capacity = SvrMsgBlockCapacity(block);
        const uint32_t used = SvrMsgBlockUsed(block);
        if (capacity != (isFirst ? SVR_MSG_FIRST_CAPACITY : SVR_MSG_BLOCK_CAPACITY))
            return FALSE;
        if (used > capacity || used % 4 != 0)
            return FALSE;
        if (!isFirst) {
            if (++further > SVR_MSG_FURTHER_BLOCKS_MAX)
                return FALSE;
            total += SVR_MSG_BLOCK_HEAD_SIZE;
        }
        total += used;
    }
    return total == SvrMsgWord(message, SVR_MSG_AT_TOTAL_LENGTH);
}

// Whether a data length suits the tag: the fixed-size kinds have theirs, a
// string at least its NUL.
BOOL lengthFits(uint16_t tag, uint32_t length)
{
    switch (tag) {
    case SVR_MSG_TAG_VALUE:
    case SVR_MSG_TAG_BOOLEAN:
    case SVR_MSG_TAG_POINTER:
    case SVR_MSG_TAG_OS_OBJECT:
    case SVR_MSG_TAG_STRUCTURE_LINK:
        return length == 4;
    case SVR_MSG_TAG_BYTE:
        return length == 1;
    case SVR_MSG_TAG_STRING:
        return length >= 1;
    case SVR_MSG_TAG_BYTES:
    case SVR_MSG_TAG_STRUCTURE:
        return TRUE;
    default:
        return FALSE;
    }
}

// Every element: a whole header where one starts, a known tag with a length
// that fits it, indices in order, data inside the chain, strings ending in a
// NUL; the counts of the image equal what the elements give.
BOOL elementsCheck(const svrMsgT *message)
{
    svrMsgCursorT cursor = {const_cast<svrMsgBlockT *>(&message->first), 0};
    uint32_t count = 0;
    uint32_t objects = 0;
    for (;;) {
        while (cursor.position == SvrMsgBlockUsed(cursor.block) && cursor.block->next != nullptr)
            cursor = {cursor.block->next, 0};
        const uint32_t unread = SvrMsgBlockUsed(cursor.block) - cursor.position;
        if (unread == 0)
            break;
        if (unread < SVR_MSG_ELEMENT_HEAD_SIZE)
            return FALSE;

        svrMsgElementT element = {};
        SvrMsgCursorHeader(&cursor, &element);
        if (!lengthFits(element.tag, element.length))
            return FALSE;
        const BOOL isLink = element.tag == SVR_MSG_TAG_STRUCTURE_LINK;
        if (element.index != (isLink ? 0 : count + 1))
            return FALSE;
        if (!isLink)
            ++count;
        if (element.tag == SVR_MSG_TAG_OS_OBJECT)
            ++objects;

        if (!SvrMsgCursorData(&cursor, element.length, nullptr, 0))
            return FALSE;
        if (element.tag == SVR_MSG_TAG_STRING &&
            SvrMsgBlockData(cursor.block)[cursor.position - 1] != '\0')
            return FALSE;
        SvrMsgCursorPadding(&cursor);
    }
    return count == SvrMsgCount(message) && objects == SvrMsgObjectCount(message);
}

}  // namespace

BOOL SvrMsgReceivedCheck(const svrMsgT *message)
{
    return blocksCheck(message) && elementsCheck(message);
}
