// The core dump of one exception, in the monitor's own format (every
// integer big-endian):
//   header   magic "QCOR", version, class, type, code, report kind,
//            AddressSpace id and name, fault address, thread count,
//            memory mode, memory start, memory length;
//   threads  one record each: id, name, faulting flag, register count and
//            the registers (only the faulting thread has any);
//   memory   the registered range of the process, as far as it could be
//            read and the area holds it.
#include <algorithm>
#include <cstring>

#include "tms_exception.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t dumpMagic_f = 0x51434F52;  // "QCOR"
constexpr uint32_t dumpVersion_f = 1;

constexpr uint32_t magicAt_f = 0;
constexpr uint32_t versionAt_f = 4;
constexpr uint32_t classAt_f = 8;
constexpr uint32_t typeAt_f = 12;
constexpr uint32_t codeAt_f = 16;
constexpr uint32_t reportKindAt_f = 20;
constexpr uint32_t addressSpaceIdAt_f = 24;
constexpr uint32_t addressSpaceNameAt_f = 28;
constexpr uint32_t faultAddressAt_f = 52;
constexpr uint32_t threadCountAt_f = 60;
constexpr uint32_t memoryModeAt_f = 64;
constexpr uint32_t memoryStartAt_f = 68;
constexpr uint32_t memoryLengthAt_f = 76;
constexpr uint32_t headerSize_f = 84;

constexpr uint32_t threadIdAt_f = 0;
constexpr uint32_t threadNameAt_f = 4;
constexpr uint32_t threadFaultingAt_f = 40;
constexpr uint32_t registerCountAt_f = 44;
constexpr uint32_t threadFixedSize_f = 48;
constexpr uint32_t registerSize_f = 8;

// The area still free behind what was written.
struct cursorT {
    std::span<uint8_t> area;
    size_t used;
    size_t Free() const { return area.size() - used; }
    uint8_t *At() { return area.data() + used; }
};

void headerWrite(const tmsDumpRequestT *request, uint8_t *at)
{
    const osExceptionReportT *report = request->report;
    std::memset(at, 0, headerSize_f);
    UtlWirePutU32(at + magicAt_f, dumpMagic_f);
    UtlWirePutU32(at + versionAt_f, dumpVersion_f);
    UtlWirePutU32(at + classAt_f, request->exceptionClass);
    UtlWirePutU32(at + typeAt_f, request->type);
    UtlWirePutU32(at + codeAt_f, report->code);
    UtlWirePutU32(at + reportKindAt_f, report->reportKind);
    UtlWirePutU32(at + addressSpaceIdAt_f, report->addressSpaceId);
    std::memcpy(at + addressSpaceNameAt_f, report->addressSpaceName,
                strnlen(report->addressSpaceName, TMS_ADDRESS_SPACE_NAME_SIZE - 1));
    UtlWirePutU64(at + faultAddressAt_f, report->address);
}

// One thread's record; FALSE when it does not fit.
BOOL threadWrite(cursorT *cursor, uint32_t taskUniqueId, const char *name,
                 std::span<const uint64_t> registers)
{
    const size_t size = threadFixedSize_f + registers.size() * registerSize_f;
    if (cursor->Free() < size)
        return FALSE;
    uint8_t *at = cursor->At();
    std::memset(at, 0, threadFixedSize_f);
    UtlWirePutU32(at + threadIdAt_f, taskUniqueId);
    std::memcpy(at + threadNameAt_f, name, strnlen(name, TMS_COMPONENT_NAME_SIZE - 1));
    UtlWirePutU32(at + threadFaultingAt_f, registers.empty() ? 0 : 1);
    UtlWirePutU32(at + registerCountAt_f, static_cast<uint32_t>(registers.size()));
    for (size_t index = 0; index < registers.size(); ++index)
        UtlWirePutU64(at + threadFixedSize_f + index * registerSize_f, registers[index]);
    cursor->used += size;
    return TRUE;
}

uint32_t threadsWrite(const tmsDumpRequestT *request, cursorT *cursor)
{
    const osExceptionReportT *report = request->report;
    const size_t registerCount =
        std::min<size_t>(report->registerCount, OS_EXCEPTION_REGISTERS_MAX);
    uint32_t written = 0;
    if (!threadWrite(cursor, report->taskUniqueId, report->taskName,
                     std::span<const uint64_t>(report->registers, registerCount)))
        return written;
    ++written;
    for (const tmsDumpThreadT &thread : request->otherThreads) {
        if (thread.taskUniqueId == report->taskUniqueId)
            continue;
        if (!threadWrite(cursor, thread.taskUniqueId, thread.name, {}))
            break;
        ++written;
    }
    return written;
}

// The range as far as the process lets it be read and the area holds it;
// the bytes copied (0 when the host refused the read).
size_t memoryWrite(const tmsDumpRequestT *request, cursorT *cursor)
{
    if (request->rangeEnd <= request->rangeStart)
        return 0;
    const size_t wanted =
        std::min<uint64_t>(request->rangeEnd - request->rangeStart, cursor->Free());
    size_t copied = 0;
    if (wanted == 0 || OsProcessMemoryRead(request->report->addressSpaceId, request->rangeStart,
                                           cursor->At(), wanted, &copied) != Success)
        return 0;
    copied = std::min(copied, wanted);
    cursor->used += copied;
    return copied;
}

}  // namespace

uint32_t TmsCoreDumpBuild(const tmsDumpRequestT *request, std::span<uint8_t> area)
{
    if (area.size() < headerSize_f)
        return 0;
    cursorT cursor{area, headerSize_f};
    uint8_t *header = area.data();
    headerWrite(request, header);
    UtlWirePutU32(header + threadCountAt_f, threadsWrite(request, &cursor));
    const size_t copied = memoryWrite(request, &cursor);
    UtlWirePutU32(header + memoryModeAt_f,
                  copied != 0 ? TMS_DUMP_MEMORY_RANGE : TMS_DUMP_MEMORY_NONE);
    UtlWirePutU64(header + memoryStartAt_f, copied != 0 ? request->rangeStart : 0);
    UtlWirePutU64(header + memoryLengthAt_f, copied);
    return static_cast<uint32_t>(cursor.used);
}
