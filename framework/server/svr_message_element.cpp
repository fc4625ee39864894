// Adding elements to a message and removing them in the order they were added.
#include <algorithm>
#include <cstring>

#include "svr_event.h"
#include "svr_message_int.h"
#include "utl_memory.h"
#include "utl_trap.h"

namespace {

constexpr uint32_t wordSize_f = 4;

// The further blocks an element of `length` data bytes needs after the write block.
uint32_t blocksNeeded(const svrMsgBlockT *writeBlock, uint32_t length)
{
    uint32_t needed = 0;
    uint32_t free = SvrMsgBlockCapacity(writeBlock) - SvrMsgBlockUsed(writeBlock);
    if (free < SVR_MSG_ELEMENT_HEAD_SIZE) {
        needed = 1;
        free = SVR_MSG_BLOCK_CAPACITY;
    }
    free -= SVR_MSG_ELEMENT_HEAD_SIZE;
    if (length > free)
        needed += (length - free + SVR_MSG_BLOCK_CAPACITY - 1) / SVR_MSG_BLOCK_CAPACITY;
    return needed;
}

// Takes the next of the blocks allocated for an element and appends it.
void spareAppend(svrMsgT *message, svrMsgBlockT **spare)
{
    svrMsgBlockT *block = *spare;
    *spare = block->next;
    SvrMsgBlockAppend(message, block);
}

void sparesFree(svrMsgBlockT *spare)
{
    while (spare != nullptr) {
        svrMsgBlockT *next = spare->next;
        SvrMsgBlockFree(spare);
        spare = next;
    }
}

// Appends one element. Every block it needs is allocated first, so a
// failure leaves the message as it was.
svrStatusT elementAppend(svrMsgT *message, uint16_t tag, const uint8_t *data, uint32_t length,
                         uint16_t *index)
{
    if (message->writeBlock == nullptr)
        return SVR_STATUS_MESSAGE_NOT_CLEARED;
    const uint32_t count = SvrMsgCount(message);
    if (tag != SVR_MSG_TAG_STRUCTURE_LINK && count >= SVR_MSG_ELEMENTS_MAX)
        return SVR_STATUS_MESSAGE_TOO_LARGE;
    if (length > SVR_MSG_LENGTH_MAX)
        return SVR_STATUS_MESSAGE_TOO_LARGE;
    const uint32_t needed = blocksNeeded(message->writeBlock, length);
    if (message->writeBlock->number - 1 + needed > SVR_MSG_FURTHER_BLOCKS_MAX)
        return SVR_STATUS_MESSAGE_TOO_LARGE;

    svrMsgBlockT *spare = nullptr;
    for (uint32_t i = 0; i < needed; ++i) {
        svrMsgBlockT *block = SvrMsgBlockAllocate();
        if (block == nullptr) {
            sparesFree(spare);
            return SVR_STATUS_RESOURCE_EXHAUSTED;
        }
        block->next = spare;
        spare = block;
    }

    const uint16_t elementIndex =
        tag == SVR_MSG_TAG_STRUCTURE_LINK ? 0 : static_cast<uint16_t>(count + 1);
    svrMsgBlockT *block = message->writeBlock;
    if (SvrMsgBlockUsed(block) + SVR_MSG_ELEMENT_HEAD_SIZE > SvrMsgBlockCapacity(block)) {
        spareAppend(message, &spare);
        block = message->writeBlock;
    }
    uint32_t used = SvrMsgBlockUsed(block);
    uint8_t *header = SvrMsgBlockData(block) + used;
    UtlWirePutU16(header, tag);
    UtlWirePutU16(header + 2, elementIndex);
    UtlWirePutU32(header + 4, length);
    used += SVR_MSG_ELEMENT_HEAD_SIZE;
    SvrMsgBlockUsedSet(block, used);

    uint32_t remaining = length;
    while (remaining > 0) {
        if (used == SvrMsgBlockCapacity(block)) {
            spareAppend(message, &spare);
            block = message->writeBlock;
            used = 0;
        }
        const uint32_t chunk = std::min(SvrMsgBlockCapacity(block) - used, remaining);
        std::memcpy(SvrMsgBlockData(block) + used, data, chunk);
        data += chunk;
        used += chunk;
        remaining -= chunk;
        SvrMsgBlockUsedSet(block, used);
    }

    const uint32_t pad = std::min((wordSize_f - used % wordSize_f) % wordSize_f,
                                  SvrMsgBlockCapacity(block) - used);
    std::memset(SvrMsgBlockData(block) + used, 0, pad);
    SvrMsgBlockUsedSet(block, used + pad);

    SvrMsgWordSet(message, SVR_MSG_AT_TOTAL_LENGTH,
                  SvrMsgWord(message, SVR_MSG_AT_TOTAL_LENGTH) + SVR_MSG_ELEMENT_HEAD_SIZE + length + pad);
    if (tag != SVR_MSG_TAG_STRUCTURE_LINK)
        UtlWirePutU16(message->image.data() + SVR_MSG_AT_COUNT, static_cast<uint16_t>(count + 1));
    if (index != nullptr)
        *index = elementIndex;
    return SVR_STATUS_SUCCESS;
}

// Looks the message up and appends one element.
svrStatusT add(svrHandleT handle, uint16_t tag, const void *data, uint32_t length,
               uint16_t *index = nullptr)
{
    svrMsgT *message = nullptr;
    const svrStatusT status = SvrMsgFind(handle, nullptr, &message);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    return elementAppend(message, tag, static_cast<const uint8_t *>(data), length, index);
}

svrStatusT addWord(svrHandleT handle, uint16_t tag, uint32_t word)
{
    uint8_t data[wordSize_f];
    UtlWirePutU32(data, word);
    return add(handle, tag, data, sizeof(data));
}

// Makes the cursor the message's read position.
void readCommit(svrMsgT *message, const svrMsgCursorT &cursor)
{
    message->readBlock = cursor.block;
    SvrMsgBlockReadSet(cursor.block, cursor.position);
    SvrMsgBlockWordsSync(message);
}

// Consumes the header of the next element that is not a structure link.
// 13: none left, nothing consumed. 14: another tag, its header consumed.
svrStatusT headerTake(svrMsgT *message, uint16_t expectedTag, svrMsgElementT *element)
{
    svrMsgCursorT cursor = {message->readBlock, SvrMsgBlockRead(message->readBlock)};
    do {
        if (!SvrMsgCursorHeader(&cursor, element))
            return SVR_STATUS_NO_PARAMETER;
        if ((cursor.position - SVR_MSG_ELEMENT_HEAD_SIZE) % wordSize_f != 0) {
            UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
            return SVR_STATUS_MESSAGE_NOT_ALIGNED;
        }
        if (element->tag == SVR_MSG_TAG_STRUCTURE_LINK) {
            SvrMsgCursorData(&cursor, element->length, nullptr, 0);
            SvrMsgCursorPadding(&cursor);
        }
    } while (element->tag == SVR_MSG_TAG_STRUCTURE_LINK);
    readCommit(message, cursor);
    return element->tag == expectedTag ? SVR_STATUS_SUCCESS : SVR_STATUS_INVALID_PARAMETER_TYPE;
}

// Consumes the data of the element whose header was taken, copying at most
// `room` bytes. 15 when the element was longer than the room.
svrStatusT dataTake(svrMsgT *message, const svrMsgElementT &element, void *destination,
                    uint32_t room)
{
    svrMsgCursorT cursor = {message->readBlock, SvrMsgBlockRead(message->readBlock)};
    if (!SvrMsgCursorData(&cursor, element.length, static_cast<uint8_t *>(destination), room)) {
        UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
        readCommit(message, cursor);
        return SVR_STATUS_FRAMEWORK_ERROR;
    }
    SvrMsgCursorPadding(&cursor);
    readCommit(message, cursor);
    return room < element.length ? SVR_STATUS_PARAMETER_SIZE_TOO_SMALL : SVR_STATUS_SUCCESS;
}

// Takes, in one step, the next element when its header and data lie whole
// in the read block, at an aligned position, with the expected tag and no
// longer than the room: the same copy and read position as headerTake and
// then dataTake give it. FALSE, with nothing taken, for any other element,
// which takes that way.
BOOL elementTakeInBlock(svrMsgT *message, uint16_t tag, void *destination, uint32_t size,
                        uint32_t *length)
{
    svrMsgBlockT *block = message->readBlock;
    const uint32_t position = SvrMsgBlockRead(block);
    const uint32_t used = SvrMsgBlockUsed(block);
    if (position % wordSize_f != 0 || position > used ||
        used - position < SVR_MSG_ELEMENT_HEAD_SIZE)
        return FALSE;
    const uint8_t *header = SvrMsgBlockData(block) + position;
    const uint32_t start = position + SVR_MSG_ELEMENT_HEAD_SIZE;
    const uint32_t elementLength = UtlWireGetU32(header + 4);
    if (tag == SVR_MSG_TAG_STRUCTURE_LINK || UtlWireGetU16(header) != tag ||
        elementLength > size || elementLength > used - start)
        return FALSE;
    std::memcpy(destination, SvrMsgBlockData(block) + start, elementLength);
    if (length != nullptr)
        *length = elementLength;
    const uint32_t padded = (start + elementLength + wordSize_f - 1) & ~(wordSize_f - 1);
    SvrMsgBlockReadSet(block, std::min(padded, used));
    SvrMsgBlockWordsSync(message);
    return TRUE;
}

// Removes the next element of the expected tag into destination.
svrStatusT elementRemove(svrHandleT handle, uint16_t tag, void *destination, uint32_t size,
                         uint32_t *length = nullptr)
{
    svrMsgT *message = nullptr;
    svrStatusT status = SvrMsgFind(handle, nullptr, &message);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    if (elementTakeInBlock(message, tag, destination, size, length))
        return SVR_STATUS_SUCCESS;
    svrMsgElementT element = {};
    status = headerTake(message, tag, &element);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    if (length != nullptr)
        *length = element.length;
    return dataTake(message, element, destination, size);
}

// Removes a fixed 4-byte element and decodes its word.
svrStatusT wordRemove(svrHandleT handle, uint16_t tag, uint32_t *word)
{
    uint8_t data[wordSize_f] = {};
    const svrStatusT status = elementRemove(handle, tag, data, sizeof(data));
    if (status == SVR_STATUS_SUCCESS)
        *word = UtlWireGetU32(data);
    return status;
}

// Removes the next element of the expected tag into a new heap buffer.
svrStatusT elementRemoveAllocated(svrHandleT handle, uint16_t tag, void **data, uint32_t *length)
{
    *data = nullptr;
    svrMsgT *message = nullptr;
    svrStatusT status = SvrMsgFind(handle, nullptr, &message);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    svrMsgElementT element = {};
    status = headerTake(message, tag, &element);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    void *buffer = UtlMallocNoTrap(std::max<uint32_t>(element.length, 1));
    if (buffer == nullptr)
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    status = dataTake(message, element, buffer, element.length);
    if (status != SVR_STATUS_SUCCESS) {
        UtlFree(buffer);
        return status;
    }
    *data = buffer;
    if (length != nullptr)
        *length = element.length;
    return SVR_STATUS_SUCCESS;
}

// Finds, from the read position on, the data of the first structure element
// with the index. 13 when there is none.
svrStatusT structureFind(svrMsgT *message, uint16_t structureIndex, svrMsgCursorT *data,
                         uint32_t *length)
{
    svrMsgCursorT cursor = {message->readBlock, SvrMsgBlockRead(message->readBlock)};
    svrMsgElementT element = {};
    while (SvrMsgCursorHeader(&cursor, &element)) {
        if (element.tag == SVR_MSG_TAG_STRUCTURE && element.index == structureIndex) {
            if (element.length > 0)
                SvrMsgCursorAt(&cursor);
            *data = cursor;
            *length = element.length;
            return SVR_STATUS_SUCCESS;
        }
        if (!SvrMsgCursorData(&cursor, element.length, nullptr, 0))
            break;
        SvrMsgCursorPadding(&cursor);
    }
    return SVR_STATUS_NO_PARAMETER;
}

// Reads the 32-bit field at `offset` of the structure whose data starts at
// `data`: 15 when the field is not inside the structure, 22 when it is not in
// the block where the structure's data starts.
svrStatusT linkFieldRead(const svrMsgCursorT &data, uint32_t structureLength, uintptr_t offset,
                         uint8_t *field)
{
    if (offset > structureLength || structureLength - offset < wordSize_f)
        return SVR_STATUS_PARAMETER_SIZE_TOO_SMALL;
    if (offset + wordSize_f > SvrMsgBlockUsed(data.block) - data.position)
        return SVR_STATUS_MESSAGE_NOT_ALIGNED;
    std::memcpy(field, SvrMsgBlockData(data.block) + data.position + offset, wordSize_f);
    return SVR_STATUS_SUCCESS;
}

svrStatusT structureLinkAdd(svrMsgT *message, uint16_t structureIndex, uintptr_t base,
                            uintptr_t fieldAddress)
{
    if (structureIndex > SvrMsgCount(message))
        return SVR_STATUS_INVALID_HANDLE;
    svrMsgCursorT data = {};
    uint32_t structureLength = 0;
    svrStatusT status = structureFind(message, structureIndex, &data, &structureLength);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    const uintptr_t offset = fieldAddress - base;
    if (fieldAddress < base)
        return SVR_STATUS_PARAMETER_SIZE_TOO_SMALL;
    if (offset % wordSize_f != 0) {
        UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
        return SVR_STATUS_MESSAGE_NOT_ALIGNED;
    }
    uint8_t field[wordSize_f];
    status = linkFieldRead(data, structureLength, offset, field);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    return elementAppend(message, SVR_MSG_TAG_STRUCTURE_LINK, field, sizeof(field), nullptr);
}

}  // namespace

// ---------------------------------------------------------------- adding

svrStatusT MsgAddValue(svrHandleT messageHandle, valueT value)
{
    return addWord(messageHandle, SVR_MSG_TAG_VALUE, value);
}

svrStatusT MsgAddBoolean(svrHandleT messageHandle, BOOL value)
{
    return addWord(messageHandle, SVR_MSG_TAG_BOOLEAN, static_cast<uint32_t>(value));
}

svrStatusT MsgAddByte(svrHandleT messageHandle, uint8_t byte)
{
    return add(messageHandle, SVR_MSG_TAG_BYTE, &byte, 1);
}

svrStatusT MsgAddString(svrHandleT messageHandle, const char *text)
{
    if (text == nullptr)
        return SVR_STATUS_NULL_POINTER;
    return add(messageHandle, SVR_MSG_TAG_STRING, text, static_cast<uint32_t>(std::strlen(text) + 1));
}

svrStatusT MsgAddBytes(svrHandleT messageHandle, const void *data, uint32_t length)
{
    if (data == nullptr)
        return SVR_STATUS_NULL_POINTER;
    return add(messageHandle, SVR_MSG_TAG_BYTES, data, length);
}

svrStatusT MsgAddPointer(svrHandleT messageHandle, const void *pointer)
{
    if (pointer == nullptr)
        return SVR_STATUS_NULL_POINTER;
    svrMsgT *message = nullptr;
    svrStatusT status = SvrMsgFind(messageHandle, nullptr, &message);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    uint32_t token = 0;
    status = SvrMsgPointerTokenGet(pointer, &token);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    uint8_t data[wordSize_f];
    UtlWirePutU32(data, token);
    return elementAppend(message, SVR_MSG_TAG_POINTER, data, sizeof(data), nullptr);
}

svrStatusT MsgAddOsObject(svrHandleT messageHandle, osObjectT object)
{
    if (object == 0)
        return SVR_STATUS_NULL_POINTER;
    svrThreadContextT *context = nullptr;
    svrMsgT *message = nullptr;
    svrStatusT status = SvrMsgFind(messageHandle, &context, &message);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    if (SvrMsgObjectCount(message) >= SVR_MSG_OBJECTS_MAX)
        return SVR_STATUS_MESSAGE_TOO_LARGE;

    osObjectT copy = 0;
    const osErrorT error = OsObjectCopy(object, &copy);
    if (error != Success)
        return SvrOsErrorKeep(context, error);
    uint8_t data[wordSize_f];
    UtlWirePutU32(data, copy);
    status = elementAppend(message, SVR_MSG_TAG_OS_OBJECT, data, sizeof(data), nullptr);
    if (status != SVR_STATUS_SUCCESS) {
        OsObjectClose(copy);
        return status;
    }
    message->image[SVR_MSG_AT_OBJECT_COUNT] = static_cast<uint8_t>(SvrMsgObjectCount(message) + 1);
    return SVR_STATUS_SUCCESS;
}

svrStatusT MsgAddOsObjectByHandle(svrHandleT messageHandle, svrHandleT semaphoreEventHandle)
{
    svrThreadContextT *context = nullptr;
    svrMsgT *message = nullptr;
    const svrStatusT status = SvrMsgFind(messageHandle, &context, &message);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    const svrSemaphoreEventT *record = SvrSemaphoreEventFind(context, semaphoreEventHandle);
    if (record == nullptr)
        return SVR_STATUS_INVALID_HANDLE;
    return MsgAddOsObject(messageHandle, record->semaphore);
}

svrStatusT MsgAddStructure(svrHandleT messageHandle, const void *data, uint32_t length)
{
    if (data == nullptr)
        return SVR_STATUS_NULL_POINTER;
    return add(messageHandle, SVR_MSG_TAG_STRUCTURE, data, length);
}

svrStatusT MsgAddStructureIndexed(svrHandleT messageHandle, const void *data, uint32_t length,
                                  uint16_t *index)
{
    if (data == nullptr || index == nullptr)
        return SVR_STATUS_NULL_POINTER;
    return add(messageHandle, SVR_MSG_TAG_STRUCTURE, data, length, index);
}

svrStatusT MsgAddStructureLink(svrHandleT messageHandle, uint16_t structureIndex,
                               const void *structureBase, const void *fieldAddress)
{
    if (structureBase == nullptr || fieldAddress == nullptr)
        return SVR_STATUS_NULL_POINTER;
    svrMsgT *message = nullptr;
    const svrStatusT status = SvrMsgFind(messageHandle, nullptr, &message);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    const svrStatusT linkStatus =
        structureLinkAdd(message, structureIndex, reinterpret_cast<uintptr_t>(structureBase),
                         reinterpret_cast<uintptr_t>(fieldAddress));
    SvrMsgRewind(message);
    return linkStatus;
}

// ---------------------------------------------------------------- removing

svrStatusT MsgRemoveValue(svrHandleT messageHandle, valueT *value)
{
    if (value == nullptr)
        return SVR_STATUS_NULL_POINTER;
    return wordRemove(messageHandle, SVR_MSG_TAG_VALUE, value);
}

svrStatusT MsgRemoveBoolean(svrHandleT messageHandle, BOOL *value)
{
    if (value == nullptr)
        return SVR_STATUS_NULL_POINTER;
    uint32_t word = 0;
    const svrStatusT status = wordRemove(messageHandle, SVR_MSG_TAG_BOOLEAN, &word);
    if (status == SVR_STATUS_SUCCESS)
        *value = static_cast<BOOL>(word);
    return status;
}

svrStatusT MsgRemoveByte(svrHandleT messageHandle, uint8_t *byte)
{
    if (byte == nullptr)
        return SVR_STATUS_NULL_POINTER;
    return elementRemove(messageHandle, SVR_MSG_TAG_BYTE, byte, 1);
}

svrStatusT MsgRemoveStringBounded(svrHandleT messageHandle, char *buffer, uint32_t size)
{
    if (buffer == nullptr)
        return SVR_STATUS_NULL_POINTER;
    uint32_t length = 0;
    const svrStatusT status =
        elementRemove(messageHandle, SVR_MSG_TAG_STRING, buffer, size, &length);
    // A string cut short still ends in a NUL inside the buffer.
    if (status == SVR_STATUS_PARAMETER_SIZE_TOO_SMALL && size > 0)
        buffer[size - 1] = '\0';
    return status;
}

svrStatusT MsgRemoveBytesBounded(svrHandleT messageHandle, void *buffer, uint32_t size,
                                 uint32_t *length)
{
    if (buffer == nullptr || length == nullptr)
        return SVR_STATUS_NULL_POINTER;
    return elementRemove(messageHandle, SVR_MSG_TAG_BYTES, buffer, size, length);
}

svrStatusT MsgRemoveString(svrHandleT messageHandle, char **text)
{
    if (text == nullptr)
        return SVR_STATUS_NULL_POINTER;
    void *data = nullptr;
    const svrStatusT status =
        elementRemoveAllocated(messageHandle, SVR_MSG_TAG_STRING, &data, nullptr);
    *text = static_cast<char *>(data);
    return status;
}

svrStatusT MsgRemoveBytes(svrHandleT messageHandle, void **data, uint32_t *length)
{
    if (data == nullptr || length == nullptr)
        return SVR_STATUS_NULL_POINTER;
    return elementRemoveAllocated(messageHandle, SVR_MSG_TAG_BYTES, data, length);
}

svrStatusT MsgRemovePointer(svrHandleT messageHandle, void **pointer)
{
    if (pointer == nullptr)
        return SVR_STATUS_NULL_POINTER;
    uint32_t token = 0;
    const svrStatusT status = wordRemove(messageHandle, SVR_MSG_TAG_POINTER, &token);
    if (status == SVR_STATUS_SUCCESS)
        *pointer = SvrMsgPointerFromToken(token);
    return status;
}

svrStatusT MsgRemoveOsObject(svrHandleT messageHandle, osObjectT *object)
{
    if (object == nullptr)
        return SVR_STATUS_NULL_POINTER;
    return wordRemove(messageHandle, SVR_MSG_TAG_OS_OBJECT, object);
}

svrStatusT MsgRemoveOsObjectAsHandle(svrHandleT messageHandle, svrHandleT *semaphoreEventHandle)
{
    if (semaphoreEventHandle == nullptr)
        return SVR_STATUS_NULL_POINTER;
    *semaphoreEventHandle = 0;
    osObjectT semaphore = 0;
    const svrStatusT status = MsgRemoveOsObject(messageHandle, &semaphore);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    svrHandleT handle = 0;
    if (SvrSemaphoreEventRecordAdd(SvrThreadContextGet(), semaphore, &handle) != SVR_STATUS_SUCCESS) {
        OsObjectClose(semaphore);
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    }
    *semaphoreEventHandle = handle;
    return SVR_STATUS_SUCCESS;
}

svrStatusT MsgRemoveStructure(svrHandleT messageHandle, void *buffer, uint32_t size)
{
    if (buffer == nullptr)
        return SVR_STATUS_NULL_POINTER;
    return elementRemove(messageHandle, SVR_MSG_TAG_STRUCTURE, buffer, size);
}

svrStatusT MsgRemoveStructureAllocated(svrHandleT messageHandle, void **data, uint32_t *length)
{
    if (data == nullptr || length == nullptr)
        return SVR_STATUS_NULL_POINTER;
    return elementRemoveAllocated(messageHandle, SVR_MSG_TAG_STRUCTURE, data, length);
}
