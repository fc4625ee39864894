// The print engine: pending output per handle in pool buffers, the output
// queue in the order of the last print to each handle, chunking at 1000
// characters and the flush.
#include "utlprint.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "mono.h"
#include "utlfmt.h"
#include "utlprintint.h"

utlPrintRecordT *utlPrintPending_g[UTL_PRINT_HANDLE_LIMIT];
utlQueueT utlPrintQueue_g = {&utlPrintQueue_g, &utlPrintQueue_g};
bool utlPrintRunning_g = false;

static_assert(offsetof(utlPrintRecordT, links) == 0, "a queue element is its record");
static_assert(sizeof(utlPrintRecordT) <= MONO_APP_BUFFER_USER_SIZE, "a record is one pool buffer");

namespace {

// The record one print call is filling, neither queued nor pending meanwhile.
struct printFill_f {
    utlPrintHandleT handle;
    utlPrintRecordT *record;
};

// RAII holder of the interrupt lock.
class printLock_f {
public:
    printLock_f() { monoAppIntLock(); }
    ~printLock_f() { monoAppIntUnlock(); }
    printLock_f(const printLock_f &) = delete;
    printLock_f &operator=(const printLock_f &) = delete;
};

// A fresh record, or null when the pool has none left: the output is then
// dropped rather than the unit stopped.
utlPrintRecordT *recordNew_f(utlPrintHandleT handle)
{
    auto *record = static_cast<utlPrintRecordT *>(monoAppBufferTryGet());
    if (record == nullptr)
        return nullptr;
    record->links = {nullptr, nullptr};
    record->handle = handle;
    record->ttyLength = 0;
    record->ttyFlags = 0;
    record->ttyData = nullptr;
    record->length = 0;
    return record;
}

// Takes the handle's pending record out of the pending table and the queue,
// or starts a new one.
utlPrintRecordT *recordTake_f(utlPrintHandleT handle)
{
    utlPrintRecordT *record = nullptr;
    {
        printLock_f hold;
        record = utlPrintPending_g[handle];
        if (record != nullptr) {
            utlPrintPending_g[handle] = nullptr;
            utlQueueRemove(&record->links);
        }
    }
    return record != nullptr ? record : recordNew_f(handle);
}

// Queues the record as its handle's pending record; when another print made
// a pending record for the handle meanwhile, this one goes out at once so
// the handle's output keeps its order as far as the callers allow.
void recordPut_f(utlPrintRecordT *record)
{
    {
        printLock_f hold;
        if (utlPrintPending_g[record->handle] == nullptr) {
            utlQueueAppend(&utlPrintQueue_g, &record->links);
            utlPrintPending_g[record->handle] = record;
            return;
        }
    }
    if (record->length == 0)
        monoAppBufferFree(record);
    else
        utlPrintDeliver(record);
}

// A full record goes out at once; the handle continues in a new buffer.
void utlPrintRecordFlush(printFill_f *fill)
{
    utlPrintDeliver(fill->record);
    fill->record = recordNew_f(fill->handle);
}

void fillWrite_f(void *context, const char *text, uint32_t length)
{
    auto *fill = static_cast<printFill_f *>(context);
    while (length > 0) {
        utlPrintRecordT *record = fill->record;
        if (record == nullptr)
            return;
        const uint32_t used = static_cast<uint32_t>(record->length);
        const uint32_t take = std::min(length, UTL_PRINT_CHUNK_SIZE - used);
        std::memcpy(record->text + used, text, take);
        record->length = static_cast<int16_t>(used + take);
        text += take;
        length -= take;
        if (static_cast<uint32_t>(record->length) == UTL_PRINT_CHUNK_SIZE)
            utlPrintRecordFlush(fill);
    }
}

void captureWrite_f(void *context, const char *text, uint32_t length)
{
    utlPrintCaptureAppend(*static_cast<const utlPrintHandleT *>(context), text, length);
}

// The shared path of every print: the gate, the handle's record, the text
// produced by `produce`, and the record back in the queue.
template <typename ProduceT>
uint32_t printTo_f(utlPrintHandleT handle, ProduceT produce)
{
    if (handle >= UTL_PRINT_HANDLE_LIMIT)
        return 0;
    if (!utlPrintRunning_g) {
        const utlFmtSinkT sink = {captureWrite_f, &handle};
        return produce(&sink);
    }
    if (!utlPrintAllowed())
        return 0;
    printFill_f fill = {handle, recordTake_f(handle)};
    const utlFmtSinkT sink = {fillWrite_f, &fill};
    const uint32_t produced = produce(&sink);
    if (fill.record != nullptr)
        recordPut_f(fill.record);
    return produced;
}

}  // namespace

void utlPrintInit()
{
    std::fill(std::begin(utlPrintPending_g), std::end(utlPrintPending_g), nullptr);
    utlQueueInit(&utlPrintQueue_g);
    utlPrintLogTailClear();
    utlPrintRunning_g = true;
}

uint32_t utlPrintV(utlPrintHandleT handle, const char *format, va_list arguments)
{
    if (format == nullptr)
        return 0;
    return printTo_f(handle, [&](const utlFmtSinkT *sink) { return utlFmtV(sink, format, arguments); });
}

uint32_t utlPrint(utlPrintHandleT handle, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const uint32_t length = utlPrintV(handle, format, arguments);
    va_end(arguments);
    return length;
}

uint32_t utlPrintCb(void *, utlPrintHandleT handle, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const uint32_t length = utlPrintV(handle, format, arguments);
    va_end(arguments);
    return length;
}

uint32_t utlPrintString(utlPrintHandleT handle, const char *text)
{
    if (text == nullptr)
        return 0;
    return printTo_f(handle, [&](const utlFmtSinkT *sink) {
        const auto length = static_cast<uint32_t>(std::strlen(text));
        sink->write(sink->context, text, length);
        return length;
    });
}

void utlPrintFlush()
{
    if (!utlPrintRunning_g)
        return;
    monoAppIntLock();
    while (utlPrintQueue_g.next != &utlPrintQueue_g) {
        auto *record = reinterpret_cast<utlPrintRecordT *>(utlPrintQueue_g.next);
        utlQueueRemove(&record->links);
        if (record->handle >= UTL_PRINT_HANDLE_LIMIT) {
            monoAppBufferFree(record);
            continue;
        }
        utlPrintPending_g[record->handle] = nullptr;
        monoAppIntUnlock();
        if (record->length == 0)
            monoAppBufferFree(record);
        else
            utlPrintDeliver(record);
        monoAppIntLock();
    }
    monoAppIntUnlock();
}

bool utlPrintQueued()
{
    const printLock_f hold;
    return utlPrintQueue_g.next != &utlPrintQueue_g;
}
