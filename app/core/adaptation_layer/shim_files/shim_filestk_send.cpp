// Requests this unit serves: which files it gives at all, and the file in
// sets of at most 100 fragments, the next set once every fragment of the
// last has left the database.
#include <algorithm>
#include <cstring>

#include "file_interface.h"
#include "mono.h"
#include "shim_filestk_int.h"
#include "stkint.h"
#include "utl_string.h"

namespace {

// Key material never leaves the unit, whatever a peer asks for.
constexpr const char *KEY_EXTENSIONS_f[] = {"key", "ukf", "sec"};

bool isKeyFile_f(const char *name)
{
    fileNameT parts{};
    if (FileIfaceNameParse(name, &parts, nullptr) == FALSE)
        return true;
    for (const char *extension : KEY_EXTENSIONS_f)
        if (UtlStringCaseEqual(parts.extension, extension))
            return true;
    return false;
}

// Only the monitored files and the source of the copy under way are given
// to other units, and never a file its type keeps on the unit.
bool servable_f(const char *name)
{
    if (fileNameCheck(name) != 0 || isKeyFile_f(name) || !fileIsUploadable(name))
        return false;
    return fileStkIsMonitoredFile(name) || fileStkIsCopySource(name);
}

void closeFile_f(fileStkSendT *request)
{
    if (request->file != nullptr)
        fileClose(request->file);
    request->file = nullptr;
}

void drop_f(fileStkSendT *request)
{
    closeFile_f(request);
    if (request->inFlight == 0)
        request->inUse = 0;
}

// The next set of fragments; the file closes after its last one.
void sendFragments_f(fileStkSendT *request)
{
    constexpr const char *FN = "fileStkSendFileFragments";
    const uint32_t first = request->lastSent + 1;
    const uint32_t last = std::min(request->total, request->lastSent + FILE_STK_SET_MAX);
    stkUtilTrace(FN, "sending file %s fragments %u to %u", reinterpret_cast<uintptr_t>(request->name), first, last);
    uint8_t data[FILE_STK_DATA_SIZE];
    for (uint32_t number = first; number <= last; ++number) {
        const uint32_t offset = (number - 1) * FILE_STK_FRAGMENT_MAX;
        const uint32_t length = std::min(FILE_STK_FRAGMENT_MAX, request->size - offset);
        uint32_t count = 0;
        if (fileRead(data + FILE_STK_FRAGMENT_HEADER, length, &count, request->file) != FILE_OK || count != length) {
            stkUtilTrace(FN, "%u of %u bytes read, error %u", count, length, 0);
            drop_f(request);
            return;
        }
        fileStkFragmentT fragment{length, request->requestId, number, stkApiOwnHostId(), request->requestingHost,
                                  nullptr};
        fileStkFragmentEncode(fragment, std::span<uint8_t, FILE_STK_FRAGMENT_HEADER>(data, FILE_STK_FRAGMENT_HEADER));
        stkUtilTrace(FN, "target host %u, request %u, fragment %u", request->requestingHost, request->requestId,
                     number);
        if (stkApiSdrAdd(FILE_STK_DATA_TYPE, request->requestId, number, nullptr, data,
                         FILE_STK_FRAGMENT_HEADER + length, true) == nullptr) {
            stkUtilTrace(FN, "couldn't send file fragment %u", number);
            drop_f(request);
            return;
        }
        ++request->inFlight;
        request->lastSent = number;
        ++fileStkCounters_g.fragmentsSent;
    }
    if (request->lastSent == request->total) {
        stkUtilTrace(FN, "file %s has been sent, closing file", reinterpret_cast<uintptr_t>(request->name));
        drop_f(request);
    }
}

fileStkSendT *byId_f(uint32_t requestId)
{
    for (fileStkSendT &request : fileStk_g.send)
        if (request.inUse != 0 && request.requestId == requestId)
            return &request;
    return nullptr;
}

void serve_f(const fileStkRequestT &wire, uint32_t requestId, uint32_t host)
{
    constexpr const char *FN = "fileStkSendFile";
    fileStkInfoT local{};
    if (!fileStkLocalInfo(wire.name, &local)) {
        stkUtilTrace(FN, "don't have file %s, requested by host %u", reinterpret_cast<uintptr_t>(wire.name), host);
        return;
    }
    if (byId_f(requestId) != nullptr)
        return;
    fileStkSendT *request = nullptr;
    for (fileStkSendT &candidate : fileStk_g.send)
        if (candidate.inUse == 0) {
            request = &candidate;
            break;
        }
    if (request == nullptr) {
        stkUtilTrace(FN, "no room to serve %s for host %u", reinterpret_cast<uintptr_t>(wire.name), host);
        return;
    }
    *request = fileStkSendT{};
    request->requestId = requestId;
    request->requestingHost = host;
    request->size = local.size;
    request->total = (local.size + FILE_STK_FRAGMENT_MAX - 1) / FILE_STK_FRAGMENT_MAX;
    std::memcpy(request->name, local.name, sizeof request->name);
    stkUtilTrace(FN, "sending file %s to Stack host %u, request ID %u", reinterpret_cast<uintptr_t>(local.name), host,
                 requestId);
    if (request->total == 0)
        return;
    if (fileOpen(local.name, FILE_OPEN_READ | FILE_OPEN_BINARY, &request->file, 0) != FILE_OK) {
        stkUtilTrace(FN, "couldn't open %s, for host %u, error %u", reinterpret_cast<uintptr_t>(local.name), host, 0);
        request->file = nullptr;
        return;
    }
    request->inUse = 1;
    stkUtilTrace(FN, "sending file %s size %u in %u fragments", reinterpret_cast<uintptr_t>(local.name), local.size,
                 request->total);
    sendFragments_f(request);
}

}  // namespace

bool fileStkSendingInProgress()
{
    for (const fileStkSendT &request : fileStk_g.send)
        if (request.inUse != 0)
            return true;
    return false;
}

void fileStkSendDropAll()
{
    for (fileStkSendT &request : fileStk_g.send) {
        closeFile_f(&request);
        request.inUse = 0;
    }
}

void fileStkProcessRequest(stkSdrT *record)
{
    constexpr const char *FN = "fileStkProcessRequest";
    if (!fileStkRecordUsable(record, FILE_STK_REQUEST_TYPE, FN))
        return;
    fileStkRequestT wire{};
    if (fileStkRequestDecode({record->data, record->dataLength}, &wire) != fileStkDecodeT::OK) {
        stkUtilError(FN, "Ptr [%y] magic number is invalid", reinterpret_cast<uintptr_t>(record));
        return;
    }
    const uint32_t host = record->header.host;
    const uint32_t requestId = record->header.id0;
    if (wire.targetHost != stkApiOwnHostId()) {
        stkUtilTrace(FN, "host %u requests file %s from host %u, ignoring request", host,
                     reinterpret_cast<uintptr_t>(wire.name), wire.targetHost);
        return;
    }
    ++fileStkCounters_g.requestsReceived;
    stkUtilTrace(FN, "host %u requests file %s, requestId %u", host, reinterpret_cast<uintptr_t>(wire.name), requestId);
    // The id carries the requester's host id: a request in another's name
    // is not served.
    if (requestId >> FILE_STK_REQUEST_SHIFT != host) {
        stkUtilError(FN, "request ID %u not of host %u", requestId, host);
        return;
    }
    if (!servable_f(wire.name)) {
        stkUtilError(FN, "file %s is not served to host %u", reinterpret_cast<uintptr_t>(wire.name), host);
        return;
    }
    serve_f(wire, requestId, host);
}

void fileStkDeleteFileFragment(stkSdrT *record)
{
    constexpr const char *FN = "fileStkDeleteFileFragment";
    if (record == nullptr || record->magic != STK_MAGIC_SDR)
        return;
    if (record->header.host != stkApiOwnHostId()) {
        stkUtilTrace(FN, "sdrPt %y didn't come from us", reinterpret_cast<uintptr_t>(record));
        return;
    }
    fileStkSendT *request = byId_f(record->header.id0);
    if (request == nullptr) {
        stkUtilTrace(FN, "no request for fileDataPt [%y]", reinterpret_cast<uintptr_t>(record->data));
        return;
    }
    if (request->inFlight != 0)
        --request->inFlight;
    if (request->file == nullptr) {
        stkUtilTrace(FN, "%u fragments left in the database", request->inFlight);
        if (request->inFlight == 0)
            request->inUse = 0;
        return;
    }
    if (request->inFlight == 0) {
        stkUtilTrace(FN, "sending next set of file fragments");
        sendFragments_f(request);
    }
}
