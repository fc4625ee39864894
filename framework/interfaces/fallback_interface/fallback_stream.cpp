// Reading and writing the area's file: one two-way transaction carrying the
// bytes in rounds of at most FALLBACK_CHUNK_SIZE. A round that moves less
// than its chunk, a status other than success or a failed send or receive
// (no trap inside the rounds) ends the transfer. What a reply claims is never
// trusted beyond the round's chunk: the caller's buffer and count bound
// every copy, and a reply that claims more is FALLBACK_STATUS_FAILURE.
#include <algorithm>

#include "fallback_interface_int.h"

namespace {

uint32_t ChunkOf(uint32_t remaining) { return std::min(remaining, FALLBACK_CHUNK_SIZE); }

// The reply of one round: its status and the count n, and for a read the n
// bytes into destination. *moved is what the round moved, at most chunk.
fallbackStatusT RoundReplyTake(svrHandleT reply, uint32_t chunk, uint8_t *destination,
                               uint32_t *moved)
{
    const svrMsgBlockV1T &messages = fallbackSvrIfaceApiPt_f->messages;
    *moved = 0;
    fallbackStatusT status = FallbackReplyStatusTake(reply);
    valueT count = 0;
    if (messages.MsgRemoveValue(reply, &count) != SVR_STATUS_SUCCESS)
        return status == FALLBACK_STATUS_SUCCESS ? FALLBACK_STATUS_FAILURE : status;
    if (count > chunk)
        status = FALLBACK_STATUS_FAILURE;
    if (destination == nullptr || count == 0) {
        *moved = std::min(count, chunk);
        return status;
    }
    // A missing bytes element leaves length 0: a round that moved nothing.
    uint32_t length = 0;
    messages.MsgRemoveBytesBounded(reply, destination, chunk, &length);
    *moved = std::min({length, count, chunk});
    if (length != count)
        status = FALLBACK_STATUS_FAILURE;
    return status;
}

// The checks a transfer begins with: FALSE, with the status to return,
// when nothing is to be sent.
BOOL TransferBegin(const void *buffer, uint32_t count, uint32_t *done, fallbackStatusT *status)
{
    if (!fallbackInitialised_f) {
        *status = FALLBACK_STATUS_FAILURE;
        return FALSE;
    }
    if (buffer == nullptr || done == nullptr) {
        *status = FALLBACK_STATUS_INVALID_ARGUMENT;
        return FALSE;
    }
    *done = 0;
    *status = FALLBACK_STATUS_SUCCESS;
    return count != 0 ? TRUE : FALSE;
}

}  // namespace

fallbackStatusT FallbackIfaceRead(fallbackHandleT handle, void *buffer, uint32_t count,
                                  uint32_t *done)
{
    fallbackStatusT status = FALLBACK_STATUS_SUCCESS;
    if (!TransferBegin(buffer, count, done, &status))
        return status;
    const svrClientApiV1T *api = fallbackSvrIfaceApiPt_f;
    const svrHandleT request = FallbackHandleRequestCreate(handle);
    api->messages.MsgAddValue(request, count);
    svrHandleT transaction = 0;
    if (FallbackTransactionStart(FALLBACK_PRIM_READ, request, &transaction) != SVR_STATUS_SUCCESS)
        return FALLBACK_STATUS_FAILURE;
    auto *bytes = static_cast<uint8_t *>(buffer);
    status = FALLBACK_STATUS_FAILURE;
    uint32_t moved = 0;
    if (api->MsgSend(transaction, request) == SVR_STATUS_SUCCESS) {
        for (;;) {
            svrHandleT reply = 0;
            if (api->MsgReceive(transaction, &reply) != SVR_STATUS_SUCCESS) {
                status = FALLBACK_STATUS_FAILURE;
                break;
            }
            const uint32_t chunk = ChunkOf(count - moved);
            uint32_t round = 0;
            status = RoundReplyTake(reply, chunk, bytes + moved, &round);
            api->messages.MsgClose(reply);
            moved += round;
            if (status != FALLBACK_STATUS_SUCCESS || round < chunk || moved == count)
                break;
        }
    }
    api->TransactionStop(transaction);
    *done = moved;
    return status;
}

fallbackStatusT FallbackIfaceWrite(fallbackHandleT handle, const void *buffer, uint32_t count,
                                   uint32_t *done)
{
    fallbackStatusT status = FALLBACK_STATUS_SUCCESS;
    if (!TransferBegin(buffer, count, done, &status))
        return status;
    const svrClientApiV1T *api = fallbackSvrIfaceApiPt_f;
    const auto *bytes = static_cast<const uint8_t *>(buffer);
    uint32_t chunk = ChunkOf(count);
    svrHandleT message = FallbackHandleRequestCreate(handle);
    api->messages.MsgAddValue(message, count);
    api->messages.MsgAddBytes(message, bytes, chunk);
    svrHandleT transaction = 0;
    if (FallbackTransactionStart(FALLBACK_PRIM_WRITE, message, &transaction) != SVR_STATUS_SUCCESS)
        return FALLBACK_STATUS_FAILURE;
    status = FALLBACK_STATUS_FAILURE;
    uint32_t moved = 0;
    for (;;) {
        const svrStatusT sent = api->MsgSend(transaction, message);
        message = 0;
        if (sent != SVR_STATUS_SUCCESS ||
            api->MsgReceive(transaction, &message) != SVR_STATUS_SUCCESS) {
            status = FALLBACK_STATUS_FAILURE;
            break;
        }
        uint32_t round = 0;
        status = RoundReplyTake(message, chunk, nullptr, &round);
        moved += round;
        if (status != FALLBACK_STATUS_SUCCESS || round < chunk || moved == count)
            break;
        chunk = ChunkOf(count - moved);
        api->messages.MsgClear(message);
        api->messages.MsgAddBytes(message, bytes + moved, chunk);
    }
    FallbackReplyClose(message);
    api->TransactionStop(transaction);
    *done = moved;
    return status;
}
