// The message record of the message module and the helpers its files share.
//
// A message is a host record around its 512-byte first buffer. The buffer is
// the wire image, every word big-endian:
//   0 handle, 4 type, 8 clientHandle, 12 serverHandle, 16 primitive (u16),
//   18 reserved (u16), 20 element count (u16), 22 reserved, 24 total length,
//   28 reserved, 32 object count (u8), 36 write block, 40 read block,
//   44 first block {next, used, read, capacity 452}, 60 data.
// A further block is a 512-byte image {next, used, read, capacity 496, data}.
// The block chain, write block and read block are host pointers; their words
// in the image carry only a token (the block's number along the chain, 1 for
// the first) or 0, which is all a receiver may look at.
#pragma once

#include <array>
#include <cstddef>

#include "svr_message.h"
#include "utl_wire.h"

inline constexpr uint32_t SVR_MSG_BUFFER_SIZE = 512;
inline constexpr uint32_t SVR_MSG_HEAD_SIZE = 60;  // message header and first block header
inline constexpr uint32_t SVR_MSG_FIRST_CAPACITY = SVR_MSG_BUFFER_SIZE - SVR_MSG_HEAD_SIZE;
inline constexpr uint32_t SVR_MSG_BLOCK_HEAD_SIZE = 16;
inline constexpr uint32_t SVR_MSG_BLOCK_CAPACITY = SVR_MSG_BUFFER_SIZE - SVR_MSG_BLOCK_HEAD_SIZE;
inline constexpr uint32_t SVR_MSG_ELEMENT_HEAD_SIZE = 8;

// Limits that keep every count of the image within its field, and a message
// (sent or received) within 2048 buffers.
inline constexpr uint32_t SVR_MSG_FURTHER_BLOCKS_MAX = 2047;
inline constexpr uint32_t SVR_MSG_ELEMENTS_MAX = 0xFFFF;
inline constexpr uint32_t SVR_MSG_OBJECTS_MAX = 0xFF;
inline constexpr uint32_t SVR_MSG_LENGTH_MAX =
    SVR_MSG_BUFFER_SIZE + SVR_MSG_FURTHER_BLOCKS_MAX * SVR_MSG_BUFFER_SIZE;

// Offsets in the first buffer.
inline constexpr uint32_t SVR_MSG_AT_HANDLE = 0;
inline constexpr uint32_t SVR_MSG_AT_TYPE = 4;
inline constexpr uint32_t SVR_MSG_AT_CLIENT_HANDLE = 8;
inline constexpr uint32_t SVR_MSG_AT_SERVER_HANDLE = 12;
inline constexpr uint32_t SVR_MSG_AT_PRIMITIVE = 16;
inline constexpr uint32_t SVR_MSG_AT_COUNT = 20;
inline constexpr uint32_t SVR_MSG_AT_TOTAL_LENGTH = 24;
inline constexpr uint32_t SVR_MSG_AT_OBJECT_COUNT = 32;
inline constexpr uint32_t SVR_MSG_AT_WRITE_BLOCK = 36;
inline constexpr uint32_t SVR_MSG_AT_READ_BLOCK = 40;
inline constexpr uint32_t SVR_MSG_AT_FIRST_BLOCK = 44;

// Offsets in a block header (the first block's at SVR_MSG_AT_FIRST_BLOCK).
inline constexpr uint32_t SVR_MSG_BLOCK_AT_NEXT = 0;
inline constexpr uint32_t SVR_MSG_BLOCK_AT_USED = 4;
inline constexpr uint32_t SVR_MSG_BLOCK_AT_READ = 8;
inline constexpr uint32_t SVR_MSG_BLOCK_AT_CAPACITY = 12;

// ---------------------------------------------------------------- records

// One block of a message's chain.
struct svrMsgBlockT {
    svrMsgBlockT *next;  // the following block, nullptr at the end of the chain
    uint8_t *header;     // the block's 16-byte header; its data follows it
    uint32_t number;     // 1 for the first block, then 2, 3 ... along the chain
};

// A further block: its chain entry and its image, one allocation.
struct svrMsgFurtherBlockT {
    svrMsgBlockT block;  // first member: a block pointer is the allocation
    std::array<uint8_t, SVR_MSG_BUFFER_SIZE> image;
};

struct svrMsgT {
    svrHandleT handle;         // first word, host order: the message table's key
    svrMsgBlockT first;        // header inside image
    svrMsgBlockT *writeBlock;  // the last block; nullptr while the message is read-only
    svrMsgBlockT *readBlock;
    std::array<uint8_t, SVR_MSG_BUFFER_SIZE> image;
};

// ---------------------------------------------------------------- block fields

inline uint32_t SvrMsgBlockUsed(const svrMsgBlockT *block)
{
    return UtlWireGetU32(block->header + SVR_MSG_BLOCK_AT_USED);
}
inline uint32_t SvrMsgBlockRead(const svrMsgBlockT *block)
{
    return UtlWireGetU32(block->header + SVR_MSG_BLOCK_AT_READ);
}
inline uint32_t SvrMsgBlockCapacity(const svrMsgBlockT *block)
{
    return UtlWireGetU32(block->header + SVR_MSG_BLOCK_AT_CAPACITY);
}
inline void SvrMsgBlockUsedSet(svrMsgBlockT *block, uint32_t used)
{
    UtlWirePutU32(block->header + SVR_MSG_BLOCK_AT_USED, used);
}
inline void SvrMsgBlockReadSet(svrMsgBlockT *block, uint32_t read)
{
    UtlWirePutU32(block->header + SVR_MSG_BLOCK_AT_READ, read);
}
inline uint8_t *SvrMsgBlockData(const svrMsgBlockT *block)
{
    return block->header + SVR_MSG_BLOCK_HEAD_SIZE;
}

// ---------------------------------------------------------------- message fields

inline uint32_t SvrMsgWord(const svrMsgT *message, uint32_t offset)
{
    return UtlWireGetU32(message->image.data() + offset);
}
inline void SvrMsgWordSet(svrMsgT *message, uint32_t offset, uint32_t value)
{
    UtlWirePutU32(message->image.data() + offset, value);
}
inline uint16_t SvrMsgCount(const svrMsgT *message)
{
    return UtlWireGetU16(message->image.data() + SVR_MSG_AT_COUNT);
}
inline uint8_t SvrMsgObjectCount(const svrMsgT *message)
{
    return message->image[SVR_MSG_AT_OBJECT_COUNT];
}

// ---------------------------------------------------------------- svr_message.cpp

// A record with an empty, writable image for the handle; nullptr when out of memory.
svrMsgT *SvrMsgAllocate(svrHandleT handle);
// Lays the image out as an empty, writable message with the handle.
void SvrMsgInitialise(svrMsgT *message, svrHandleT handle);
// Gives the message a handle (host word and image word).
void SvrMsgHandleSet(svrMsgT *message, svrHandleT handle);
// Frees the further blocks and the record.
void SvrMsgFree(svrMsgT *message);
void SvrMsgFurtherBlocksFree(svrMsgT *message);
// The record whose image starts at `image`.
svrMsgT *SvrMsgFromImage(void *image);
// The calling thread's context and its message of the handle: 10 without a
// context, 3 when the handle is not in the table.
svrStatusT SvrMsgFind(svrHandleT handle, svrThreadContextT **context, svrMsgT **message);
// Enters a message in the thread's table under a new handle.
svrStatusT SvrMsgInsert(svrThreadContextT *context, svrMsgT *message, svrHandleT *handle);

// ---------------------------------------------------------------- svr_message_chain.cpp

// A further block with an empty image; nullptr when out of memory.
svrMsgBlockT *SvrMsgBlockAllocate();
void SvrMsgBlockFree(svrMsgBlockT *block);
// Links a block after the write block and makes it the write block.
void SvrMsgBlockAppend(svrMsgT *message, svrMsgBlockT *block);
// Links a block after `previous` (its number and the image's next word follow).
void SvrMsgBlockLink(svrMsgBlockT *previous, svrMsgBlockT *block);
// Writes the write-block and read-block tokens of the image.
void SvrMsgBlockWordsSync(svrMsgT *message);
// Every block from the first up to the read block back to read position 0.
void SvrMsgRewind(svrMsgT *message);
// Every block of the chain back to read position 0.
void SvrMsgRewindAll(svrMsgT *message);

// A read position inside a message's chain.
struct svrMsgCursorT {
    svrMsgBlockT *block;
    uint32_t position;
};

// An element header, decoded.
struct svrMsgElementT {
    uint16_t tag;
    uint16_t index;
    uint32_t length;
};

// Reads the header of the next element, moving to later blocks while fewer
// than 8 unread bytes remain. FALSE at the end of the chain, cursor unchanged.
BOOL SvrMsgCursorHeader(svrMsgCursorT *cursor, svrMsgElementT *element);
// Moves over `length` data bytes, copying the first `room` of them to
// `destination`. FALSE when the chain ends first. The cursor stays in the
// block where the data ends.
BOOL SvrMsgCursorData(svrMsgCursorT *cursor, uint32_t length, uint8_t *destination,
                      uint32_t room);
// Skips the padding after element data: up to the next multiple of 4, but
// not past the block's used bytes.
void SvrMsgCursorPadding(svrMsgCursorT *cursor);
// Where the next data byte is: moves to the next block when this one has no
// unread byte. nullptr at the end of the chain.
uint8_t *SvrMsgCursorAt(svrMsgCursorT *cursor);

// Visits every operating-system object element in order, from the start.
// The visitor gets the address of the element's 4 data bytes; a status other
// than success ends the walk and is returned.
using svrMsgObjectVisitT = svrStatusT (*)(uint8_t *data, uintptr_t argument);
svrStatusT SvrMsgObjectsVisit(svrMsgT *message, svrMsgObjectVisitT visit, uintptr_t argument);
// Closes every object the message holds.
void SvrMsgObjectsClose(svrMsgT *message);

// ---------------------------------------------------------------- svr_message_check.cpp

// Checks a received message before anything of it is used: block sizes,
// element headers and data inside the chain, counts and total length. TRUE
// when it holds together.
BOOL SvrMsgReceivedCheck(const svrMsgT *message);

// ---------------------------------------------------------------- svr_message_pointer.cpp

// The token that carries a pointer in a tag-7 element (28 when no token is left).
svrStatusT SvrMsgPointerTokenGet(const void *pointer, uint32_t *token);
// The pointer of a token of this AddressSpace; nullptr for any other token.
void *SvrMsgPointerFromToken(uint32_t token);
