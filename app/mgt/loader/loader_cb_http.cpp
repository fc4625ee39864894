// The HTTP client's callback and the data it brings: the expected size,
// the body written to the destination or queued for the installer, and the
// client's failures mapped to the loader's messages.
#include "loaderint.h"
#include "mono.h"
#include "utlpkt.h"

namespace {

constexpr char HTTP_NAME_f[] = "HTTP";

uintptr_t path_f()
{
    return reinterpret_cast<uintptr_t>(loader_g.path);
}

// The final callbacks: the client releases the session after them, so the
// engine forgets it first and never closes it again. The engine's own close
// (HTTP_CLIENT_REASON_CLOSED) comes after the load has ended, so it is not
// the load's to hear.
void failure_f(uint32_t reason, uintptr_t data)
{
    loader_g.httpSession = nullptr;
    loader_g.httpFailure = reason;
    switch (reason) {
    case HTTP_CLIENT_REASON_OPEN_FAILED:
    case HTTP_CLIENT_REASON_OPEN_CLOSED:
        loaderLoadAbort(LOADER_MSG_NO_RESPONSE, reinterpret_cast<uintptr_t>(HTTP_NAME_f));
        return;
    case HTTP_CLIENT_REASON_FAILED:
        loaderLoadAbort(LOADER_MSG_HTTP_LOST);
        return;
    default:
        loaderLoadAbort(LOADER_MSG_ABORTED, data != 0 ? data : reinterpret_cast<uintptr_t>(""));
        return;
    }
}

void done_f()
{
    loader_g.httpSession = nullptr;
    // A body that stopped short of its Content-Length is no file.
    const uint32_t expected = loader_g.expectedSize;
    if (loader_g.directWrite != 0 && loader_g.countingOff == 0 && expected != 0 &&
        expected != HTTP_CLIENT_LENGTH_UNKNOWN && loader_g.byteCount != expected) {
        loaderLoadFail(LOADER_MSG_HTTP_LOST);
        return;
    }
    loaderDataReceive(nullptr, 0, 1);
}

}  // namespace

void loaderHttpCallback(httpClientSessionT *session, uint32_t reason, uintptr_t data)
{
    const bool mine = loader_g.status == LOADER_STATUS_LOADING && loader_g.upload == 0 &&
                      (loader_g.current.method == LOADER_METHOD_HTTP ||
                       loader_g.current.method == LOADER_METHOD_HTTPS) &&
                      (loader_g.httpSession == nullptr || loader_g.httpSession == session);
    if (reason == HTTP_CLIENT_REASON_BODY) {
        auto *chain = reinterpret_cast<switchPktT *>(data);
        for (const switchPktT *buffer = chain; mine && buffer != nullptr; buffer = buffer->nextBuffer) {
            if (loader_g.status != LOADER_STATUS_LOADING)
                break;
            loaderDataReceive(buffer->data, buffer->length, 0);
        }
        if (chain != nullptr)
            monoAppBufferChainFree(chain);
        return;
    }
    if (!mine)
        return;
    switch (reason) {
    case HTTP_CLIENT_REASON_HEADER_OK:
        loaderExpectedSizeSet(data == HTTP_CLIENT_LENGTH_UNKNOWN ? 0 : static_cast<uint32_t>(data));
        return;
    case HTTP_CLIENT_REASON_DONE:
        done_f();
        return;
    default:
        failure_f(reason, data);
        return;
    }
}

void loaderDataReceive(const uint8_t *data, uint32_t length, uint32_t last)
{
    if (loader_g.status != LOADER_STATUS_LOADING)
        return;
    if (loader_g.directWrite == 0) {
        if (loaderChunkQueue(data, length, last) != 0)
            loaderLoadFail(LOADER_MSG_NO_MEMORY);
        return;
    }
    if (loader_g.file == nullptr)
        return;
    if (loader_g.countingOff == 0)
        loader_g.byteCount += length;
    if (data != nullptr && length != 0) {
        const int32_t status = fileWrite(data, length, loader_g.file);
        if (status != FILE_OK) {
            loaderLoadFail(loaderFileStatusMessage(status), path_f());
            return;
        }
    }
    if (last == 0)
        return;
    fileDescT *file = loader_g.file;
    loader_g.file = nullptr;
    loader_g.fileWriting = 0;
    const int32_t status = fileClose(file);
    if (status != FILE_OK) {
        fileDelete(loader_g.path);
        loaderLoadFail(loaderFileStatusMessage(status), path_f());
        return;
    }
    loaderQueueEmpty();
    loader_g.status = LOADER_STATUS_COMPLETE;
    loaderReport(UTL_MSG_SEVERITY_INFO, LOADER_MSG_TRANSFER_OK);
}
