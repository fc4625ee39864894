// The hardware-database server's request handlers: each takes its request's
// elements (the area first, which must be 0), runs the operation and
// answers with the status first.
#include <algorithm>
#include <cstring>

#include "storage_component.h"
#include "hwdb_server_int.h"
#include "utl_memory.h"

static constexpr char utlSourceName_f[] = "hwdb_server_trans";

namespace {

svrHandleT ReplyCreate(hwdbStatusT status)
{
    return StorageReplyCreate(hwdbSvrApiPt_g, status, "hwdbSvrApiPt_g->MsgCreate( &messageHandle )",
                              utlSourceName_f);
}

void ReplyEnd(svrHandleT transaction, svrHandleT reply)
{
    StorageReplyEnd(hwdbSvrApiPt_g, transaction, reply);
}

// Each takes the next element of a request into the status: a missing or
// wrong element makes it HWDB_STATUS_INVALID_ARGUMENT; nothing is taken once
// the status is not success.
void ValueTake(svrHandleT request, valueT *value, hwdbStatusT *status)
{
    if (*status == HWDB_STATUS_SUCCESS &&
        hwdbSvrApiPt_g->messages.MsgRemoveValue(request, value) != SVR_STATUS_SUCCESS)
        *status = HWDB_STATUS_INVALID_ARGUMENT;
}

void AreaTake(svrHandleT request, hwdbStatusT *status)
{
    valueT area = HWDB_AREA;
    ValueTake(request, &area, status);
    if (area != HWDB_AREA)
        *status = HWDB_STATUS_INVALID_ARGUMENT;
}

// A key of at most HWDB_NAME_LENGTH characters; a longer one is cut.
void KeyTake(svrHandleT request, char (&key)[HWDB_NAME_SIZE], hwdbStatusT *status)
{
    if (*status != HWDB_STATUS_SUCCESS)
        return;
    const svrStatusT taken =
        hwdbSvrApiPt_g->messages.MsgRemoveStringBounded(request, key, sizeof key);
    if (taken != SVR_STATUS_SUCCESS && taken != SVR_STATUS_PARAMETER_SIZE_TOO_SMALL)
        *status = HWDB_STATUS_INVALID_ARGUMENT;
}

// The area and the key a request begins with, and the value after them
// when one is asked for.
hwdbStatusT KeyRequestTake(svrHandleT request, char (&key)[HWDB_NAME_SIZE], valueT *value)
{
    hwdbStatusT status = HWDB_STATUS_SUCCESS;
    AreaTake(request, &status);
    KeyTake(request, key, &status);
    if (value != nullptr)
        ValueTake(request, value, &status);
    return status;
}

// The request of the operations on the whole store: the area alone.
hwdbStatusT AreaRequestTake(svrHandleT request)
{
    hwdbStatusT status = HWDB_STATUS_SUCCESS;
    AreaTake(request, &status);
    hwdbSvrApiPt_g->messages.MsgClose(request);
    return status;
}

// Answers the status of an operation on the whole store.
void StoreOperationReply(svrHandleT transaction, svrHandleT request, hwdbStatusT (*operation)())
{
    hwdbStatusT status = AreaRequestTake(request);
    if (status == HWDB_STATUS_SUCCESS)
        status = operation();
    ReplyEnd(transaction, ReplyCreate(status));
}

// A buffer for the bytes of the entry's value the caller asked for: at most
// the value's length, whatever size the request names. HWDB_STATUS_FAILURE
// when none can be had. The caller frees it with UtlFree.
uint8_t *ValueBufferTake(const hwdbEntryT *entry, uint32_t size, uint32_t *room,
                         hwdbStatusT *status)
{
    *room = std::min(size, entry->valueLength);
    if (*status != HWDB_STATUS_SUCCESS)
        return nullptr;
    auto *buffer = static_cast<uint8_t *>(UtlMallocNoTrap(std::max(*room, 1U)));
    if (buffer == nullptr)
        *status = HWDB_STATUS_FAILURE;
    return buffer;
}

}  // namespace

void HwdbAreaSizeGetHandle(svrHandleT transaction, svrHandleT request)
{
    hwdbStatusT status = AreaRequestTake(request);
    uint32_t size = 0;
    if (status == HWDB_STATUS_SUCCESS && !HwdbAreaSizeGet(&size))
        status = HWDB_STATUS_FAILURE;
    const svrHandleT reply = ReplyCreate(status);
    hwdbSvrApiPt_g->messages.MsgAddValue(reply, size);
    ReplyEnd(transaction, reply);
}

void HwdbNotImplementedHandle(svrHandleT transaction, svrHandleT request)
{
    hwdbStatusT status = AreaRequestTake(request);
    if (status == HWDB_STATUS_SUCCESS)
        status = HWDB_STATUS_NOT_IMPLEMENTED;
    ReplyEnd(transaction, ReplyCreate(status));
}

void HwdbCompactHandle(svrHandleT transaction, svrHandleT request)
{
    StoreOperationReply(transaction, request, HwdbStoreCompact);
}

void HwdbEraseHandle(svrHandleT transaction, svrHandleT request)
{
    StoreOperationReply(transaction, request, HwdbStoreErase);
}

void HwdbRecordDeleteHandle(svrHandleT transaction, svrHandleT request)
{
    char key[HWDB_NAME_SIZE] = "";
    hwdbStatusT status = KeyRequestTake(request, key, nullptr);
    hwdbSvrApiPt_g->messages.MsgClose(request);
    if (status == HWDB_STATUS_SUCCESS)
        status = HwdbStoreDelete(key);
    ReplyEnd(transaction, ReplyCreate(status));
}

void HwdbRecordReadHandle(svrHandleT transaction, svrHandleT request)
{
    char key[HWDB_NAME_SIZE] = "";
    valueT size = 0;
    hwdbStatusT status = KeyRequestTake(request, key, &size);
    hwdbSvrApiPt_g->messages.MsgClose(request);
    hwdbScanT scan{};
    if (status == HWDB_STATUS_SUCCESS)
        status = HwdbScan(key, &scan);
    uint32_t room = 0;
    uint8_t *buffer = ValueBufferTake(&scan.newest, size, &room, &status);
    uint32_t length = 0;
    if (status == HWDB_STATUS_SUCCESS)
        status = HwdbValueRead(&scan.newest, buffer, room, &length);
    const svrHandleT reply = ReplyCreate(status);
    hwdbSvrApiPt_g->messages.MsgAddBytes(reply, buffer, length);
    UtlFree(buffer);
    ReplyEnd(transaction, reply);
}

void HwdbRecordReadAtHandle(svrHandleT transaction, svrHandleT request)
{
    hwdbStatusT status = HWDB_STATUS_SUCCESS;
    valueT position = 0;
    valueT nameSize = 0;
    valueT size = 0;
    AreaTake(request, &status);
    ValueTake(request, &position, &status);
    ValueTake(request, &nameSize, &status);
    ValueTake(request, &size, &status);
    hwdbSvrApiPt_g->messages.MsgClose(request);
    if (status == HWDB_STATUS_SUCCESS && (position == 0 || nameSize == 0))
        status = HWDB_STATUS_INVALID_ARGUMENT;
    hwdbEntryT entry{};
    if (status == HWDB_STATUS_SUCCESS)
        status = HwdbRecordAt(position, &entry);
    uint32_t room = 0;
    uint8_t *buffer = ValueBufferTake(&entry, size, &room, &status);
    uint32_t length = 0;
    if (status == HWDB_STATUS_SUCCESS)
        status = HwdbValueRead(&entry, buffer, room, &length);
    // The name to the caller's size (with its NUL).
    const uint32_t nameLength = static_cast<uint32_t>(std::strlen(entry.key));
    if (nameLength > nameSize - 1) {
        entry.key[nameSize - 1] = '\0';
        if (status == HWDB_STATUS_SUCCESS)
            status = HWDB_STATUS_TRUNCATED;
    }
    const uint32_t state = entry.state == HWDB_STATE_LIVE      ? HWDB_RECORD_STATE_LIVE
                           : entry.state == HWDB_STATE_DELETED ? HWDB_RECORD_STATE_DELETED
                                                               : HWDB_RECORD_STATE_OTHER;
    const svrHandleT reply = ReplyCreate(status);
    hwdbSvrApiPt_g->messages.MsgAddString(reply, entry.key);
    hwdbSvrApiPt_g->messages.MsgAddValue(reply, state);
    hwdbSvrApiPt_g->messages.MsgAddBytes(reply, buffer, length);
    UtlFree(buffer);
    ReplyEnd(transaction, reply);
}

void HwdbRecordWriteHandle(svrHandleT transaction, svrHandleT request)
{
    char key[HWDB_NAME_SIZE] = "";
    valueT length = 0;
    hwdbStatusT status = KeyRequestTake(request, key, &length);
    void *data = nullptr;
    uint32_t carried = 0;
    if (status == HWDB_STATUS_SUCCESS &&
        (hwdbSvrApiPt_g->messages.MsgRemoveBytes(request, &data, &carried) != SVR_STATUS_SUCCESS ||
         carried != length))
        status = HWDB_STATUS_INVALID_ARGUMENT;
    hwdbSvrApiPt_g->messages.MsgClose(request);
    if (status == HWDB_STATUS_SUCCESS)
        status = HwdbStoreWrite(key, static_cast<const uint8_t *>(data), length);
    UtlFree(data);
    ReplyEnd(transaction, ReplyCreate(status));
}
