// Encoding and delivery of exception reports.
#include "os_exception_wire.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>

#include "os_fd.h"
#include "os_unit_id.h"
#include "os_wire.h"

namespace {

constexpr uint32_t OS_EXCEPTION_WIRE_VERSION = 2;
constexpr size_t OS_EXCEPTION_WIRE_NAME_AS = 32;
constexpr size_t OS_EXCEPTION_WIRE_NAME_TASK = 36;
constexpr size_t OS_EXCEPTION_WIRE_NAME_AS_AT = 40;
constexpr size_t OS_EXCEPTION_WIRE_NAME_TASK_AT =
    OS_EXCEPTION_WIRE_NAME_AS_AT + OS_EXCEPTION_WIRE_NAME_AS;
constexpr size_t OS_EXCEPTION_WIRE_REGISTER_COUNT_AT =
    OS_EXCEPTION_WIRE_NAME_TASK_AT + OS_EXCEPTION_WIRE_NAME_TASK;
constexpr size_t OS_EXCEPTION_WIRE_REGISTERS_AT = OS_EXCEPTION_WIRE_REGISTER_COUNT_AT + 4;
constexpr size_t OS_EXCEPTION_WIRE_TEXT_LENGTH_AT =
    OS_EXCEPTION_WIRE_REGISTERS_AT + 8 * OS_EXCEPTION_REGISTERS_MAX;
constexpr const char *OS_EXCEPTION_SOCKET = "exceptions";

static_assert(OS_ADDRESS_SPACE_NAME_MAX + 1 == OS_EXCEPTION_WIRE_NAME_AS);
static_assert(OS_TASK_NAME_MAX + 1 == OS_EXCEPTION_WIRE_NAME_TASK);
static_assert(OS_EXCEPTION_WIRE_TEXT_LENGTH_AT + 4 == OS_EXCEPTION_WIRE_FIXED);

void PutU64(uint8_t *at, uint64_t value)
{
    OsPutU32(at, static_cast<uint32_t>(value >> 32));
    OsPutU32(at + 4, static_cast<uint32_t>(value));
}

uint64_t GetU64(const uint8_t *at)
{
    return static_cast<uint64_t>(OsGetU32(at)) << 32 | OsGetU32(at + 4);
}

void PutName(uint8_t *at, const char *name, size_t size)
{
    size_t length = ::strnlen(name, size - 1);
    std::memset(at, 0, size);
    std::memcpy(at, name, length);
}

void GetName(const uint8_t *at, char *name, size_t size)
{
    std::memcpy(name, at, size - 1);
    name[size - 1] = '\0';
}

}  // namespace

void OsExceptionReportRecordSet(osExceptionReportT *report, const osExceptionRecordT *record)
{
    report->record = record != nullptr ? *record : osExceptionRecordT{};
    size_t length = 0;
    if (record != nullptr && record->text != nullptr) {
        size_t limit = record->textLength < OS_EXCEPTION_TEXT_MAX ? record->textLength
                                                                  : OS_EXCEPTION_TEXT_MAX;
        length = ::strnlen(record->text, limit);
        std::memcpy(report->text, record->text, length);
    }
    report->text[length] = '\0';
    report->record.text = report->text;
    report->record.textLength = record != nullptr && record->text != nullptr
                                    ? static_cast<uint32_t>(length + 1)
                                    : 0;
}

size_t OsExceptionReportEncode(const osExceptionReportT &report,
                               uint8_t (&out)[OS_EXCEPTION_WIRE_MAX])
{
    OsPutU32(out, OS_EXCEPTION_WIRE_VERSION);
    OsPutU32(out + 4, report.reportKind);
    OsPutU32(out + 8, report.addressSpaceId);
    OsPutU32(out + 12, report.taskUniqueId);
    OsPutU32(out + 16, report.kind);
    OsPutU32(out + 20, report.code);
    OsPutU32(out + 24, report.record.kind);
    OsPutU32(out + 28, report.record.line);
    PutU64(out + 32, report.address);
    PutName(out + OS_EXCEPTION_WIRE_NAME_AS_AT, report.addressSpaceName, OS_EXCEPTION_WIRE_NAME_AS);
    PutName(out + OS_EXCEPTION_WIRE_NAME_TASK_AT, report.taskName, OS_EXCEPTION_WIRE_NAME_TASK);
    const uint32_t registerCount = report.registerCount < OS_EXCEPTION_REGISTERS_MAX
                                       ? report.registerCount
                                       : OS_EXCEPTION_REGISTERS_MAX;
    OsPutU32(out + OS_EXCEPTION_WIRE_REGISTER_COUNT_AT, registerCount);
    for (uint32_t i = 0; i < OS_EXCEPTION_REGISTERS_MAX; ++i) {
        PutU64(out + OS_EXCEPTION_WIRE_REGISTERS_AT + 8 * i,
               i < registerCount ? report.registers[i] : 0);
    }
    size_t textLength = 0;
    if (report.record.textLength != 0) {
        textLength = ::strnlen(report.text, OS_EXCEPTION_TEXT_MAX) + 1;
        std::memcpy(out + OS_EXCEPTION_WIRE_FIXED, report.text, textLength - 1);
        out[OS_EXCEPTION_WIRE_FIXED + textLength - 1] = 0;
    }
    OsPutU32(out + OS_EXCEPTION_WIRE_TEXT_LENGTH_AT, static_cast<uint32_t>(textLength));
    return OS_EXCEPTION_WIRE_FIXED + textLength;
}

osErrorT OsExceptionReportDecode(const uint8_t *in, size_t length, osExceptionReportT *report)
{
    if (length < OS_EXCEPTION_WIRE_FIXED || OsGetU32(in) != OS_EXCEPTION_WIRE_VERSION) {
        return FrameMalformed;
    }
    const uint32_t textLength = OsGetU32(in + OS_EXCEPTION_WIRE_TEXT_LENGTH_AT);
    const uint32_t registerCount = OsGetU32(in + OS_EXCEPTION_WIRE_REGISTER_COUNT_AT);
    if (textLength > OS_EXCEPTION_TEXT_MAX + 1 || length != OS_EXCEPTION_WIRE_FIXED + textLength ||
        registerCount > OS_EXCEPTION_REGISTERS_MAX) {
        return FrameMalformed;
    }
    *report = {};
    report->reportKind = OsGetU32(in + 4);
    report->addressSpaceId = OsGetU32(in + 8);
    report->taskUniqueId = OsGetU32(in + 12);
    report->kind = OsGetU32(in + 16);
    report->code = OsGetU32(in + 20);
    report->record.kind = OsGetU32(in + 24);
    report->record.line = OsGetU32(in + 28);
    report->address = GetU64(in + 32);
    GetName(in + OS_EXCEPTION_WIRE_NAME_AS_AT, report->addressSpaceName, OS_EXCEPTION_WIRE_NAME_AS);
    GetName(in + OS_EXCEPTION_WIRE_NAME_TASK_AT, report->taskName, OS_EXCEPTION_WIRE_NAME_TASK);
    report->registerCount = registerCount;
    for (uint32_t i = 0; i < registerCount; ++i) {
        report->registers[i] = GetU64(in + OS_EXCEPTION_WIRE_REGISTERS_AT + 8 * i);
    }
    if (textLength != 0) {
        std::memcpy(report->text, in + OS_EXCEPTION_WIRE_FIXED, textLength - 1);
        report->text[textLength - 1] = '\0';
    }
    report->record.text = report->text;
    report->record.textLength = textLength;
    return Success;
}

osErrorT OsExceptionReportDeliver(const osExceptionReportT &report, BOOL *resume)
{
    sockaddr_un address;
    socklen_t addressLength;
    if (OsUnitAddressMake(OsUnitIdGet(), OS_EXCEPTION_SOCKET, &address, &addressLength) !=
        Success) {
        return ResourceNotAvailable;
    }
    osFdT handler(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    if (!handler.Valid()) {
        return OsErrorFromErrno(errno);
    }
    int connected;
    do {
        connected = ::connect(handler.Get(), reinterpret_cast<sockaddr *>(&address), addressLength);
    } while (connected != 0 && errno == EINTR);
    if (connected != 0) {
        return ResourceNotAvailable;
    }
    uint8_t image[OS_EXCEPTION_WIRE_MAX];
    size_t length = OsExceptionReportEncode(report, image);
    ssize_t sent;
    do {
        sent = ::send(handler.Get(), image, length, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent < 0) {
        return ConnectionClosed;
    }
    uint8_t answer[OS_EXCEPTION_ANSWER_SIZE];
    ssize_t received;
    do {
        received = ::recv(handler.Get(), answer, sizeof answer, 0);
    } while (received < 0 && errno == EINTR);
    if (received != static_cast<ssize_t>(sizeof answer)) {
        return ConnectionClosed;
    }
    *resume = OsGetU32(answer) != 0 ? TRUE : FALSE;
    return Success;
}
