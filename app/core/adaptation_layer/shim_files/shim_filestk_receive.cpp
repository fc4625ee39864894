// Requests this unit sends: the request record, the fragments gathered in
// memory, and the file written under a temporary name, checked against the
// size and checksum its source announced and only then put in place of the
// old one, which is never lost on the way.
#include <cstring>

#include "file_interface.h"
#include "mono.h"
#include "shim_file_replace.h"
#include "shim_filestk_int.h"
#include "stkint.h"

namespace {

uint32_t fragmentsOf_f(uint32_t size)
{
    return (size + FILE_STK_FRAGMENT_MAX - 1) / FILE_STK_FRAGMENT_MAX;
}

uint32_t nextRequestId_f()
{
    const uint32_t id = stkApiOwnHostId() << FILE_STK_REQUEST_SHIFT | fileStk_g.requestCounter;
    fileStk_g.requestCounter = (fileStk_g.requestCounter + 1) & FILE_STK_REQUEST_MASK;
    return id;
}

fileStkReceiveT *byId_f(uint32_t requestId, uint32_t host)
{
    for (fileStkReceiveT &request : fileStk_g.receive)
        if (request.inUse != 0 && request.requestId == requestId && request.sourceHost == host)
            return &request;
    return nullptr;
}

bool writeAll_f(const char *name, const std::vector<uint8_t> &data)
{
    fileDescT *file = nullptr;
    if (fileOpen(name, FILE_OPEN_WRITE | FILE_OPEN_BINARY | FILE_OPEN_KEEP_EMPTY, &file, 0) != FILE_OK) {
        stkUtilTrace("fileStkCompleteRequest", "couldn't open file %s", reinterpret_cast<uintptr_t>(name));
        return false;
    }
    const bool written = data.empty() || fileWrite(data.data(), static_cast<uint32_t>(data.size()), file) == FILE_OK;
    const bool closed = fileClose(file) == FILE_OK;
    if (!written || !closed) {
        stkUtilTrace("fileStkCompleteRequest", "error writing file %s", reinterpret_cast<uintptr_t>(name));
        fileDelete(name);
        return false;
    }
    return true;
}

// What was written must read back as announced.
bool verified_f(const char *name, const fileStkInfoT &info)
{
    uint32_t checksum = 0;
    const uint64_t size = FileIfaceSizeGet(name, nullptr);
    if (size != info.size || !fileStkFileChecksum(name, &checksum) || checksum != info.checksum) {
        stkUtilTrace("fileStkCompleteRequest", "file %s size %u doesn't match expected %u",
                     reinterpret_cast<uintptr_t>(name), static_cast<uint32_t>(size), info.size);
        return false;
    }
    return true;
}

// Writes the gathered file; the request is destroyed whatever the outcome.
void complete_f(fileStkReceiveT *request)
{
    constexpr const char *FN = "fileStkCompleteRequest";
    utlTimerStop(&request->timer);
    stkUtilTrace(FN, "processing request ID %u for file %s, %u fragments", request->requestId,
                 reinterpret_cast<uintptr_t>(request->target), request->expected);
    fileReplaceT replace{};
    bool done = fileReplacePrepare(request->target, &replace) && writeAll_f(replace.temporary, request->data);
    if (done && !verified_f(replace.temporary, request->info)) {
        fileReplaceAbandon(&replace);
        done = false;
    }
    if (done && !fileReplaceCommit(&replace)) {
        stkUtilTrace(FN, "file %s exists, couldn't replace it", reinterpret_cast<uintptr_t>(request->target));
        done = false;
    }
    if (done) {
        stkUtilTrace(FN, "wrote and closed file %s, %u bytes written", reinterpret_cast<uintptr_t>(request->target),
                     request->info.size);
        if (request->copy != 0) {
            stkUtilTrace(FN, "Stack copy operation complete for host:%u", stkApiOwnHostId());
            ++fileStkCounters_g.copiesDone;
        }
        // Every unit learns what this one now holds; the copy's originator
        // takes it as the end of the copy to this unit.
        fileStkSendInfo(request->target);
        fileStkInfoT written{};
        if (request->copy != 0 && fileStkLocalInfo(request->target, &written))
            fileStkCopyInfoSeen(written, stkApiOwnHostId());
    }
    fileStkReceiveDestroy(request);
}

}  // namespace

fileStkReceiveT *fileStkReceiveFind(const char *target)
{
    for (fileStkReceiveT &request : fileStk_g.receive)
        if (request.inUse != 0 && fileStkNamesSame(request.target, target))
            return &request;
    return nullptr;
}

void fileStkReceiveDestroy(fileStkReceiveT *request)
{
    if (request->inUse == 0)
        return;
    stkUtilTrace("fileStkReceiveDestroy", "destroying request %y ID %u", reinterpret_cast<uintptr_t>(request),
                 request->requestId);
    utlTimerStop(&request->timer);
    request->inUse = 0;
    request->data = {};
    request->have = {};
}

bool fileStkSendRequest(const fileStkInfoT &info, const char *target, bool copy)
{
    constexpr const char *FN = "fileStkSendRequest";
    stkUtilTrace(FN, "file %s fileDevice %u checksum %u", reinterpret_cast<uintptr_t>(info.name), info.fileDevice,
                 info.checksum);
    if (info.size > FILE_STK_RECEIVE_SIZE_MAX || std::strlen(target) > FILE_STK_NAME_MAX) {
        stkUtilTrace(FN, "file %s size %u is too large", reinterpret_cast<uintptr_t>(info.name), info.size);
        return false;
    }
    fileStkReceiveT *request = nullptr;
    for (fileStkReceiveT &candidate : fileStk_g.receive)
        if (candidate.inUse == 0) {
            request = &candidate;
            break;
        }
    if (request == nullptr) {
        stkUtilTrace(FN, "no room for a request for %s", reinterpret_cast<uintptr_t>(info.name));
        return false;
    }
    request->inUse = 1;
    request->requestId = nextRequestId_f();
    request->sourceHost = info.host;
    request->info = info;
    std::memcpy(request->target, target, std::strlen(target) + 1);
    request->expected = fragmentsOf_f(info.size);
    request->received = 0;
    request->data.assign(info.size, 0);
    request->have.assign(request->expected, 0);
    request->copy = copy ? 1 : 0;
    // An empty file needs no fragment: it is written at once.
    if (request->expected == 0) {
        complete_f(request);
        return true;
    }
    fileStkRequestT wire{};
    wire.targetHost = info.host;
    wire.fileDevice = info.fileDevice;
    std::memcpy(wire.name, info.name, sizeof wire.name);
    uint8_t data[FILE_STK_REQUEST_SIZE];
    fileStkRequestEncode(wire, data);
    if (stkApiSdrAdd(FILE_STK_REQUEST_TYPE, request->requestId, 0, nullptr, data, sizeof data, true) == nullptr) {
        stkUtilTrace(FN, "Error adding SDR [%u,0] %y", request->requestId, reinterpret_cast<uintptr_t>(request));
        fileStkReceiveDestroy(request);
        return false;
    }
    ++fileStkCounters_g.requestsSent;
    stkUtilInfo(FN, "Request %s from host %u, request ID %u", reinterpret_cast<uintptr_t>(info.name), info.host,
                request->requestId);
    utlTimerTimeoutSet(&request->timer, FILE_STK_REQUEST_TIMEOUT);
    utlTimerStart(&request->timer);
    return true;
}

void fileStkRequestTimeout(uintptr_t argument)
{
    auto *request = reinterpret_cast<fileStkReceiveT *>(argument);
    if (request == nullptr || request->inUse == 0)
        return;
    stkUtilTrace(__func__, "only received %u of %u fragments for file %s", request->received, request->expected,
                 reinterpret_cast<uintptr_t>(request->target));
    fileStkReceiveDestroy(request);
}

void fileStkProcessFileFragment(stkSdrT *record)
{
    constexpr const char *FN = "fileStkProcessFileFragment";
    if (!fileStkRecordUsable(record, FILE_STK_DATA_TYPE, FN))
        return;
    fileStkFragmentT fragment{};
    if (fileStkFragmentDecode({record->data, record->dataLength}, &fragment) != fileStkDecodeT::OK ||
        fragment.sendingHost != record->header.host) {
        stkUtilError(FN, "Ptr [%y] magic number is invalid", reinterpret_cast<uintptr_t>(record));
        return;
    }
    if (fragment.targetHost != stkApiOwnHostId()) {
        stkUtilTrace(FN, "host %u sent file data reqId %u to host %u, ignoring data", fragment.sendingHost,
                     fragment.requestId, fragment.targetHost);
        return;
    }
    stkUtilTrace(FN, "host %u sent file data reqId %u fragment %u", fragment.sendingHost, fragment.requestId,
                 fragment.number);
    fileStkReceiveT *request = byId_f(fragment.requestId, fragment.sendingHost);
    if (request == nullptr) {
        stkUtilTrace(FN, "no request with ID %u, host %u", fragment.requestId, fragment.sendingHost);
        return;
    }
    if (monoAppBufferFreeCountGet() < 2 * monoAppBufferLevel1Get()) {
        stkUtilCounterIncrement(STK_CNT_DB_NO_MEMORY);
        fileStkReceiveDestroy(request);
        return;
    }
    // Every fragment but the last is full; the last holds the remainder.
    const uint32_t offset = (fragment.number - 1) * FILE_STK_FRAGMENT_MAX;
    const uint32_t expectedLength =
        fragment.number == request->expected ? request->info.size - offset : FILE_STK_FRAGMENT_MAX;
    if (fragment.number > request->expected || fragment.dataLength != expectedLength) {
        stkUtilError(FN, "fragment %u of %u length %u refused", fragment.number, request->expected,
                     fragment.dataLength);
        return;
    }
    if (request->have[fragment.number - 1] != 0) {
        stkUtilTrace(FN, "duplicate fragment %u ignored", fragment.number);
        return;
    }
    std::memcpy(&request->data[offset], fragment.data, fragment.dataLength);
    request->have[fragment.number - 1] = 1;
    ++request->received;
    ++fileStkCounters_g.fragmentsReceived;
    if (request->received == request->expected)
        complete_f(request);
}
