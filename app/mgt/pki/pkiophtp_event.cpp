// PKI operations over HTTP: the HTTP client's events. The body is gathered
// into the operation's own chain of pool buffers and handed on whole when
// the transfer is complete; any failure ends the operation as failed.
#include <algorithm>
#include <cstring>

#include "pki.h"
#include "pkiopint.h"
#include "utlfree.h"

namespace {

// Data bytes one buffer of an object holds: its data area follows its
// packet record inside the buffer.
constexpr uint32_t BUFFER_DATA =
    std::min<uint32_t>(PKI_OP_HTTP_BUFFER_DATA, MONO_APP_BUFFER_USER_SIZE - sizeof(switchPktT));
constexpr uint32_t TRACE_BYTES = 8;

uint32_t sessionMatch_f(uintptr_t key, uintptr_t item)
{
    return reinterpret_cast<uintptr_t>(reinterpret_cast<const pkiophtpRequestT *>(item)->session) == key
               ? UTL_LIST_MATCH
               : 0;
}

// A fresh, empty buffer of an object chain. Bodies come from outside, so
// the buffer is taken only while the pool stays above its record floor.
switchPktT *bufferNew_f()
{
    auto *buffer = static_cast<switchPktT *>(monoAppBufferGetAbove(monoAppBufferRecordFloorGet(), false));
    if (buffer == nullptr)
        return nullptr;
    std::memset(buffer, 0, sizeof *buffer);
    buffer->data = reinterpret_cast<uint8_t *>(buffer + 1);
    return buffer;
}

// Appends the bytes to the request's object; 0 when no buffer could be had.
uint32_t append_f(pkiophtpRequestT *request, const uint8_t *bytes, uint32_t count)
{
    if (count == 0)
        return 1;
    if (request->object == nullptr && (request->object = bufferNew_f()) == nullptr)
        return 0;
    switchPktT *last = request->object;
    while (last->nextBuffer != nullptr)
        last = last->nextBuffer;
    while (count > 0) {
        if (last->length == BUFFER_DATA) {
            if ((last->nextBuffer = bufferNew_f()) == nullptr)
                return 0;
            last = last->nextBuffer;
        }
        const uint32_t take = std::min(count, BUFFER_DATA - last->length);
        std::memcpy(last->data + last->length, bytes, take);
        last->length = static_cast<uint16_t>(last->length + take);
        request->object->totalLength += take;
        bytes += take;
        count -= take;
    }
    return 1;
}

// Bytes of the body held so far.
uint32_t heldLength_f(const pkiophtpRequestT *request)
{
    return request->object != nullptr ? request->object->totalLength : 0;
}

void bodyReceived_f(pkiophtpRequestT *request, switchPktT *chain)
{
    uint32_t stored = 1;
    for (const switchPktT *buffer = chain; buffer != nullptr && stored != 0; buffer = buffer->nextBuffer) {
        if (buffer->length > PKI_OP_HTTP_OBJECT_MAX - heldLength_f(request)) {
            pkiophtpTrace("\r\npkiOPHttpCallback: object longer than %u bytes", PKI_OP_HTTP_OBJECT_MAX);
            stored = 0;
            break;
        }
        stored = append_f(request, buffer->data, buffer->length);
    }
    if (chain != nullptr)
        monoAppBufferChainFree(chain);
    if (stored == 0) {
        // Too long, or out of buffers: the operation cannot hold its object.
        httpClientSessionT *session = request->session;
        request->session = nullptr;
        pkiopTransports_g.httpClose(session);
        pkiophtpFail(request);
        return;
    }
    if (request->object != nullptr)
        pkiophtpTrace("\r\npkiOPHttpCallback: received object, length %u: %H...", request->object->totalLength,
                      request->object->data, std::min<uint32_t>(TRACE_BYTES, request->object->length));
}

}  // namespace

void pkiOPHttpCallback(httpClientSessionT *session, uint32_t event, uintptr_t data)
{
    if (event == HTTP_CLIENT_REASON_HEADER_OK)
        return;
    auto *request = pkiophtpList_g == nullptr
                        ? nullptr
                        : reinterpret_cast<pkiophtpRequestT *>(utlListFindByFunc(
                              pkiophtpList_g, reinterpret_cast<uintptr_t>(session), sessionMatch_f));
    if (request == nullptr || session == nullptr) {
        if (event == HTTP_CLIENT_REASON_BODY && data != 0)
            monoAppBufferChainFree(reinterpret_cast<switchPktT *>(data));
        pkiophtpTrace("\r\npkiOPHttpCallback:Did not find pkiRequest with this httpSessionID");
        return;
    }
    switch (event) {
    case HTTP_CLIENT_REASON_BODY:
        bodyReceived_f(request, reinterpret_cast<switchPktT *>(data));
        return;
    case HTTP_CLIENT_REASON_DONE: {
        pkiophtpTrace("\r\npkiOPHttpCallback: Passing received object to handler...");
        utlListFindRemove(pkiophtpList_g, reinterpret_cast<uintptr_t>(request));
        switchPktT *object = request->object;
        request->object = nullptr;
        if (object != nullptr)
            pkiOPResultDeliver(request->operationId, PKI_OP_STATUS_OBJECT | PKI_OP_STATUS_DONE,
                               request->objectType, object, nullptr);
        else
            pkiOPResultDeliver(request->operationId, PKI_OP_STATUS_FAILED, request->objectType, nullptr, nullptr);
        pkiophtpRequestFree(request);
        return;
    }
    default:
        // A status other than 200 or one of the client's own failures: the
        // session is the client's to end, the operation is over.
        pkiophtpTrace("\r\npkiOPHttpCallback: HTTP module indicates failure.");
        pkiophtpFail(request);
        return;
    }
}
