// The fallback server's request handlers: each takes its request's
// elements, runs the operation and answers with the status first. Reads and
// writes move their bytes in exchanges of at most FALLBACK_CHUNK_SIZE on
// the one transaction, stopping at the first exchange whose status is not
// success, that moves less than its chunk or whose send or receive fails.
#include <algorithm>

#include "fallback_server_int.h"
#include "storage_component.h"
#include "svr_communication.h"

static constexpr char utlSourceName_f[] = "fallback_server_trans";

namespace {

svrHandleT ReplyCreate(fallbackStatusT status)
{
    return StorageReplyCreate(fallbackSvrApiPt_g, status,
                              "fallbackSvrApiPt_g->MsgCreate( &messageHandle )", utlSourceName_f);
}

BOOL ReplySend(svrHandleT transaction, svrHandleT reply)
{
    return StorageReplySend(fallbackSvrApiPt_g, transaction, reply);
}

void ReplyEnd(svrHandleT transaction, svrHandleT reply)
{
    StorageReplyEnd(fallbackSvrApiPt_g, transaction, reply);
}

void RequestClose(svrHandleT request) { fallbackSvrApiPt_g->messages.MsgClose(request); }

// The next value of a request; FALLBACK_STATUS_INVALID_ARGUMENT when there is none.
fallbackStatusT ValueTake(svrHandleT request, valueT *value)
{
    return fallbackSvrApiPt_g->messages.MsgRemoveValue(request, value) == SVR_STATUS_SUCCESS
               ? FALLBACK_STATUS_SUCCESS
               : FALLBACK_STATUS_INVALID_ARGUMENT;
}

// The area a request begins with: only area 0 exists.
fallbackStatusT AreaTake(svrHandleT request)
{
    valueT area = FALLBACK_AREA;
    const fallbackStatusT status = ValueTake(request, &area);
    return status == FALLBACK_STATUS_SUCCESS && area != FALLBACK_AREA
               ? FALLBACK_STATUS_INVALID_ARGUMENT
               : status;
}

// The area and the size value after it.
fallbackStatusT AreaSizeTake(svrHandleT request, valueT *size)
{
    fallbackStatusT status = AreaTake(request);
    if (status == FALLBACK_STATUS_SUCCESS)
        status = ValueTake(request, size);
    return status;
}

// The handle a request begins with, which must name the open image.
fallbackStatusT HandleTake(svrHandleT request)
{
    uint8_t image[FALLBACK_HANDLE_SIZE];
    if (fallbackSvrApiPt_g->messages.MsgRemoveStructure(request, image, sizeof image) !=
        SVR_STATUS_SUCCESS)
        return FALLBACK_STATUS_INVALID_ARGUMENT;
    fallbackHandleT handle{};
    FallbackHandleDecode(image, &handle);
    return FallbackHandleValid(handle) ? FALLBACK_STATUS_SUCCESS : FALLBACK_STATUS_INVALID_ARGUMENT;
}

// The handle and the value after it.
fallbackStatusT HandleValueTake(svrHandleT request, valueT *value)
{
    fallbackStatusT status = HandleTake(request);
    if (status == FALLBACK_STATUS_SUCCESS)
        status = ValueTake(request, value);
    return status;
}

}  // namespace

void FallbackCapacityGetHandle(svrHandleT transaction, svrHandleT request)
{
    fallbackStatusT status = AreaTake(request);
    RequestClose(request);
    uint32_t capacity = 0;
    if (status == FALLBACK_STATUS_SUCCESS && !FallbackCapacityGet(&capacity))
        status = FALLBACK_STATUS_FAILURE;
    const svrHandleT reply = ReplyCreate(status);
    fallbackSvrApiPt_g->messages.MsgAddValue(reply, capacity);
    ReplyEnd(transaction, reply);
}

void FallbackInfoGetHandle(svrHandleT transaction, svrHandleT request)
{
    fallbackStatusT status = AreaTake(request);
    RequestClose(request);
    fallbackInfoT info{};
    if (status == FALLBACK_STATUS_SUCCESS)
        status = FallbackAreaInfoGet(&info);
    uint8_t image[FALLBACK_INFO_SIZE];
    FallbackInfoEncode(&info, image);
    const svrHandleT reply = ReplyCreate(status);
    fallbackSvrApiPt_g->messages.MsgAddStructure(reply, image, sizeof image);
    ReplyEnd(transaction, reply);
}

void FallbackAreaResizeHandle(svrHandleT transaction, svrHandleT request)
{
    valueT size = 0;
    fallbackStatusT status = AreaSizeTake(request, &size);
    RequestClose(request);
    if (status == FALLBACK_STATUS_SUCCESS)
        status = FallbackAreaResize(size);
    ReplyEnd(transaction, ReplyCreate(status));
}

void FallbackAreaResizeCheckHandle(svrHandleT transaction, svrHandleT request)
{
    valueT size = 0;
    fallbackStatusT status = AreaSizeTake(request, &size);
    RequestClose(request);
    BOOL fileSystemKept = FALSE;
    if (status == FALLBACK_STATUS_SUCCESS)
        status = FallbackAreaResizeCheck(size, &fileSystemKept);
    const svrHandleT reply = ReplyCreate(status);
    fallbackSvrApiPt_g->messages.MsgAddBoolean(reply, fileSystemKept);
    ReplyEnd(transaction, reply);
}

void FallbackOpenHandle(svrHandleT transaction, svrHandleT request)
{
    fallbackStatusT status = AreaTake(request);
    char name[FALLBACK_NAME_SIZE] = "";
    if (status == FALLBACK_STATUS_SUCCESS && fallbackSvrApiPt_g->messages.MsgRemoveStringBounded(
                                                 request, name, sizeof name) != SVR_STATUS_SUCCESS)
        status = FALLBACK_STATUS_INVALID_ARGUMENT;
    valueT mode = 0;
    if (status == FALLBACK_STATUS_SUCCESS)
        status = ValueTake(request, &mode);
    RequestClose(request);
    if (status == FALLBACK_STATUS_SUCCESS)
        status = FallbackImageOpen(name, mode);
    fallbackHandleT handle = FALLBACK_HANDLE_INVALID;
    if (status == FALLBACK_STATUS_SUCCESS) {
        handle.number = 0;
        SvrTransactionClientGet(transaction, &fallbackOpenImage_g.client);
    }
    uint8_t image[FALLBACK_HANDLE_SIZE];
    FallbackHandleEncode(&handle, image);
    const svrHandleT reply = ReplyCreate(status);
    fallbackSvrApiPt_g->messages.MsgAddStructure(reply, image, sizeof image);
    ReplyEnd(transaction, reply);
}

void FallbackCloseHandle(svrHandleT transaction, svrHandleT request)
{
    fallbackStatusT status = HandleTake(request);
    RequestClose(request);
    if (status == FALLBACK_STATUS_SUCCESS)
        status = FallbackImageClose();
    ReplyEnd(transaction, ReplyCreate(status));
}

void FallbackSeekHandle(svrHandleT transaction, svrHandleT request)
{
    valueT offset = 0;
    valueT origin = 0;
    fallbackStatusT status = HandleValueTake(request, &offset);
    if (status == FALLBACK_STATUS_SUCCESS)
        status = ValueTake(request, &origin);
    RequestClose(request);
    if (status == FALLBACK_STATUS_SUCCESS)
        status = FallbackImageSeek(static_cast<int32_t>(offset), origin);
    ReplyEnd(transaction, ReplyCreate(status));
}

void FallbackTellHandle(svrHandleT transaction, svrHandleT request)
{
    const fallbackStatusT status = HandleTake(request);
    RequestClose(request);
    const svrHandleT reply = ReplyCreate(status);
    fallbackSvrApiPt_g->messages.MsgAddValue(
        reply, status == FALLBACK_STATUS_SUCCESS ? fallbackOpenImage_g.position : 0);
    ReplyEnd(transaction, reply);
}

void FallbackReadHandle(svrHandleT transaction, svrHandleT request)
{
    valueT count = 0;
    fallbackStatusT status = HandleValueTake(request, &count);
    RequestClose(request);
    // Clients ask for at least one byte; nothing to send otherwise.
    if (status == FALLBACK_STATUS_SUCCESS && count == 0) {
        fallbackSvrApiPt_g->transactions.TransactionStop(transaction);
        return;
    }
    uint8_t chunk[FALLBACK_CHUNK_SIZE];
    uint32_t remaining = count;
    for (;;) {
        const uint32_t asked = std::min(remaining, FALLBACK_CHUNK_SIZE);
        uint32_t done = 0;
        if (status == FALLBACK_STATUS_SUCCESS)
            status = FallbackImageRead(chunk, asked, &done);
        const svrHandleT reply = ReplyCreate(status);
        fallbackSvrApiPt_g->messages.MsgAddValue(reply, done);
        if (done > 0)
            fallbackSvrApiPt_g->messages.MsgAddBytes(reply, chunk, done);
        if (!ReplySend(transaction, reply))
            break;
        remaining -= done;
        if (status != FALLBACK_STATUS_SUCCESS || done != asked || remaining == 0)
            break;
    }
    fallbackSvrApiPt_g->transactions.TransactionStop(transaction);
}

void FallbackWriteHandle(svrHandleT transaction, svrHandleT request)
{
    valueT count = 0;
    fallbackStatusT status = HandleValueTake(request, &count);
    if (status == FALLBACK_STATUS_SUCCESS && count == 0) {
        RequestClose(request);
        fallbackSvrApiPt_g->transactions.TransactionStop(transaction);
        return;
    }
    uint8_t chunk[FALLBACK_CHUNK_SIZE];
    uint32_t remaining = count;
    svrHandleT message = request;
    for (;;) {
        // Each exchange carries exactly the next chunk.
        const uint32_t expected = std::min(remaining, FALLBACK_CHUNK_SIZE);
        uint32_t length = 0;
        if (status == FALLBACK_STATUS_SUCCESS &&
            (fallbackSvrApiPt_g->messages.MsgRemoveBytesBounded(message, chunk, sizeof chunk,
                                                                &length) != SVR_STATUS_SUCCESS ||
             length != expected))
            status = FALLBACK_STATUS_INVALID_ARGUMENT;
        RequestClose(message);
        uint32_t done = 0;
        if (status == FALLBACK_STATUS_SUCCESS)
            status = FallbackImageWrite(chunk, expected, &done);
        const svrHandleT reply = ReplyCreate(status);
        fallbackSvrApiPt_g->messages.MsgAddValue(reply, done);
        if (!ReplySend(transaction, reply))
            break;
        remaining -= done;
        if (status != FALLBACK_STATUS_SUCCESS || done != expected || remaining == 0 ||
            fallbackSvrApiPt_g->MsgReceive(transaction, &message) != SVR_STATUS_SUCCESS)
            break;
    }
    fallbackSvrApiPt_g->transactions.TransactionStop(transaction);
}
