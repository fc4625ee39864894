// Framework messages: typed elements appended to a chain of 512-byte blocks,
// read back in the order they were added, and carried between threads and
// AddressSpaces over operating-system connections.
//
// Every operation returns a framework status. A message handle is valid only
// in the thread that holds it (SVR_STATUS_INVALID_HANDLE elsewhere); a thread
// without a framework context gets SVR_STATUS_THREAD_NOT_INITIALISED.
#pragma once

#include "os.h"
#include "svr_context.h"
#include "svr_status.h"
#include "utl_types.h"

// Element tags of the wire format.
enum : uint16_t {
    SVR_MSG_TAG_VALUE = 1,
    SVR_MSG_TAG_BYTE = 2,
    SVR_MSG_TAG_BOOLEAN = 3,
    SVR_MSG_TAG_STRING = 4,
    SVR_MSG_TAG_BYTES = 5,
    SVR_MSG_TAG_STRUCTURE = 6,
    SVR_MSG_TAG_POINTER = 7,
    SVR_MSG_TAG_OS_OBJECT = 8,
    SVR_MSG_TAG_STRUCTURE_LINK = 9,
};

// How a message crosses a channel.
enum : uint32_t {
    SVR_COMM_METHOD_NOT_SET = 0,    // receive into a buffer the caller supplies
    SVR_COMM_METHOD_CALL = 1,       // same thread: no transfer
    SVR_COMM_METHOD_COPY = 2,       // the bytes are copied through the connection
    SVR_COMM_METHOD_REFERENCE = 3,  // same AddressSpace: the message itself changes hands
};

// The transaction header of a message, decoded.
struct svrMsgTransHeaderT {
    uint32_t type;
    uint32_t clientHandle;
    uint32_t serverHandle;
    uint16_t primitive;
};

// ---------------------------------------------------------------- life cycle

// A new empty, writable message in the calling thread's table. 28 when no
// buffer could be had (the handle is left untouched); when the table refuses
// it the handle is set to 0.
svrStatusT MsgCreate(svrHandleT *messageHandle);
// Ends a message; operating-system objects still in it are not closed.
svrStatusT MsgClose(svrHandleT messageHandle);
// Empties a message and makes it writable again (also a received one).
svrStatusT MsgClear(svrHandleT messageHandle);

// ---------------------------------------------------------------- adding

// Each appends one element; a received message gives
// SVR_STATUS_MESSAGE_NOT_CLEARED until MsgClear, a message that would pass
// its size limit SVR_STATUS_MESSAGE_TOO_LARGE, and an allocation failure 28
// with the message unchanged.
svrStatusT MsgAddValue(svrHandleT messageHandle, valueT value);
svrStatusT MsgAddBoolean(svrHandleT messageHandle, BOOL value);  // the word unchanged
svrStatusT MsgAddByte(svrHandleT messageHandle, uint8_t byte);
svrStatusT MsgAddString(svrHandleT messageHandle, const char *text);  // with its NUL
svrStatusT MsgAddBytes(svrHandleT messageHandle, const void *data, uint32_t length);
// A pointer of the calling AddressSpace, carried as a token of this process.
svrStatusT MsgAddPointer(svrHandleT messageHandle, const void *pointer);
// Adds a copy of the object (the message owns the copy); the receiver gets
// its own object number for it. An OS failure is kept as the thread's last
// OS error and gives SVR_STATUS_OS_ERROR.
svrStatusT MsgAddOsObject(svrHandleT messageHandle, osObjectT object);
// As MsgAddOsObject with the semaphore of a semaphore-event record.
svrStatusT MsgAddOsObjectByHandle(svrHandleT messageHandle, svrHandleT semaphoreEventHandle);
svrStatusT MsgAddStructure(svrHandleT messageHandle, const void *data, uint32_t length);
// As MsgAddStructure, and reports the element's index.
svrStatusT MsgAddStructureIndexed(svrHandleT messageHandle, const void *data, uint32_t length,
                                  uint16_t *index);
// Appends a copy of the 32-bit field at fieldAddress of the structure that
// was added from structureBase with the given index. The field must be
// 4-byte aligned (22), lie inside the structure (15) and inside the block
// where the structure's data starts (22). The read position is rewound.
svrStatusT MsgAddStructureLink(svrHandleT messageHandle, uint16_t structureIndex,
                               const void *structureBase, const void *fieldAddress);

// ---------------------------------------------------------------- removing

// Each removes the next element (structure links are skipped): 13 when none
// is left (nothing consumed), 14 when it has another tag (its header is
// consumed), 15 when it is longer than the room given (it is consumed).
svrStatusT MsgRemoveValue(svrHandleT messageHandle, valueT *value);
svrStatusT MsgRemoveBoolean(svrHandleT messageHandle, BOOL *value);
svrStatusT MsgRemoveByte(svrHandleT messageHandle, uint8_t *byte);
// Copies the string into buffer; when it does not fit, the first size - 1
// characters and a NUL, and 15.
svrStatusT MsgRemoveStringBounded(svrHandleT messageHandle, char *buffer, uint32_t size);
// Copies at most size bytes and reports the element's full length.
svrStatusT MsgRemoveBytesBounded(svrHandleT messageHandle, void *buffer, uint32_t size,
                                 uint32_t *length);
// The string in a new heap buffer that the caller frees with UtlFree.
svrStatusT MsgRemoveString(svrHandleT messageHandle, char **text);
// The bytes in a new heap buffer that the caller frees with UtlFree.
svrStatusT MsgRemoveBytes(svrHandleT messageHandle, void **data, uint32_t *length);
// nullptr when the pointer was not added in this AddressSpace.
svrStatusT MsgRemovePointer(svrHandleT messageHandle, void **pointer);
// The object number valid in the calling AddressSpace.
svrStatusT MsgRemoveOsObject(svrHandleT messageHandle, osObjectT *object);
// Removes a semaphore and enters it in the thread's semaphore-event table.
svrStatusT MsgRemoveOsObjectAsHandle(svrHandleT messageHandle, svrHandleT *semaphoreEventHandle);
svrStatusT MsgRemoveStructure(svrHandleT messageHandle, void *buffer, uint32_t size);
// The structure in a new heap buffer that the caller frees with UtlFree, and
// its length as it was added (a reader that must know a short element from
// one of the length it expects).
svrStatusT MsgRemoveStructureAllocated(svrHandleT messageHandle, void **data, uint32_t *length);

// ---------------------------------------------------------------- framework-internal

// The message's total length: the bytes a copy transfer sends.
svrStatusT MsgLengthGet(svrHandleT messageHandle, uint32_t *length);
svrStatusT SvrMsgTransHeaderSet(svrHandleT messageHandle, uint32_t type, uint32_t clientHandle,
                                uint32_t serverHandle, uint16_t primitive);
svrStatusT SvrMsgTransHeaderGet(svrHandleT messageHandle, svrMsgTransHeaderT *header);

// Sends the message and takes it out of the calling thread's table whatever
// the outcome. 27 when the peer refused it for lack of buffers, 17 for any
// other failure (peer gone included).
svrStatusT SvrMsgTransmit(svrHandleT messageHandle, osObjectT connection, osBufferT *descriptor,
                          uint32_t commMethod, svrThreadContextT *context);
// SvrMsgTransmit of a request whose sender receives the reply next (a
// blocking two-way transaction): the server may acknowledge a one-block
// request together with its reply, and the sender wakes once for both.
svrStatusT SvrMsgTransmitAwaitingReply(svrHandleT messageHandle, osObjectT connection,
                                       osBufferT *descriptor, uint32_t commMethod,
                                       svrThreadContextT *context);
// Prepares a receive descriptor for the method: REFERENCE {0x80, none},
// COPY {0x81, a new 512-byte buffer of the framework's} (28 when out of
// memory), NOT_SET {0x84, the buffer the caller set}. Any other method is an
// assertion failure.
svrStatusT SvrMsgReceiveDescriptorPrepare(osBufferT *descriptor, uint32_t commMethod);
// Frees what a prepared (or received) descriptor holds when it will not complete.
void SvrMsgReceiveDescriptorRelease(osBufferT *descriptor, uint32_t commMethod);
// Receives a message (waiting) and makes it a read-only message of the thread.
// NOT_SET receives the first block into the buffer the descriptor names.
// A message whose blocks do not hold together is dropped with recoverable
// trap 3 and 17 (35 for one handed over by reference).
svrStatusT SvrMsgReceiveSynchronous(svrThreadContextT *context, osObjectT connection,
                                    osBufferT *descriptor, uint32_t commMethod,
                                    svrHandleT *messageHandle);
// Turns the first block received into a prepared descriptor into a message
// of the thread: further blocks and objects are received from the connection.
svrStatusT SvrMsgReceiveComplete(svrThreadContextT *context, osObjectT connection,
                                 osBufferT *descriptor, uint32_t commMethod,
                                 svrHandleT *messageHandle);
// Takes the message the thread handed to itself (its pending message), read
// only; 0 when there is none.
svrHandleT SvrMsgPendingTake(svrThreadContextT *context);
