// The service's trace buffer: a ring of the latest requests, completions
// and route writes, kept while the trace level is not 0. The buffer exists
// from the first time the trace is switched on.
#include <array>
#include <memory>

#include "char_session.h"
#include "i2c_server_int.h"

namespace {

constexpr uint32_t traceSize_f = 64;

// Printed until the trace is first switched on: before that no buffer
// exists (the words are the dump's fixed text, whatever the build).
constexpr char notEnabled_f[] = "I2C tracing is not enabled in this build.\r\n";
constexpr char lineBreak_f[] = "\r\n";
constexpr char header_f[] = "I2C trace: %u entries\r\n";
constexpr char requestLine_f[] = " device %u: write %u, read %u\r\n";
constexpr char completionLine_f[] = " device %u: status %u, %u bytes read\r\n";
constexpr char routeLine_f[] = " route: register %u <- %u\r\n";

enum class entryKindT { request, completion, routeWrite };

struct entryT {
    entryKindT kind = entryKindT::request;
    uint32_t first = 0;
    uint32_t second = 0;
    uint32_t third = 0;
};

struct traceBufferT {
    std::array<entryT, traceSize_f> entries{};
    uint32_t added = 0;  // since the buffer was cleared
};

// Touched only by the service's thread.
uint32_t level_f = 0;
std::unique_ptr<traceBufferT> buffer_f;

void entryAdd(const entryT &entry)
{
    if (level_f == 0 || buffer_f == nullptr)
        return;
    buffer_f->entries[buffer_f->added % traceSize_f] = entry;
    ++buffer_f->added;
}

void entryPrint(uint32_t session, const entryT &entry)
{
    switch (entry.kind) {
    case entryKindT::request:
        CharSessionPrintf(session, requestLine_f, entry.first, entry.second, entry.third);
        break;
    case entryKindT::completion:
        CharSessionPrintf(session, completionLine_f, entry.first, entry.second, entry.third);
        break;
    case entryKindT::routeWrite:
        CharSessionPrintf(session, routeLine_f, entry.first, entry.second);
        break;
    }
}

}  // namespace

void I2cTraceLevelSet(uint32_t level)
{
    level_f = level;
    if (level == 0)
        return;
    if (buffer_f == nullptr)
        buffer_f = std::make_unique<traceBufferT>();
    buffer_f->added = 0;
}

void I2cTraceRequest(uint32_t device, uint32_t writeLength, uint32_t readLength)
{
    entryAdd({entryKindT::request, device, writeLength, readLength});
}

void I2cTraceCompletion(uint32_t device, uint32_t status, uint32_t readCount)
{
    entryAdd({entryKindT::completion, device, status, readCount});
}

void I2cTraceRouteWrite(uint32_t registerIndex, uint32_t value)
{
    entryAdd({entryKindT::routeWrite, registerIndex, value, 0});
}

BOOL I2cTraceDump(uint32_t session)
{
    if (buffer_f == nullptr) {
        CharSessionPrintf(session, notEnabled_f);
        return FALSE;
    }
    CharSessionPrintf(session, lineBreak_f);
    const uint32_t added = buffer_f->added;
    const uint32_t kept = added < traceSize_f ? added : traceSize_f;
    CharSessionPrintf(session, header_f, kept);
    for (uint32_t at = added - kept; at < added; ++at)
        entryPrint(session, buffer_f->entries[at % traceSize_f]);
    return TRUE;
}
