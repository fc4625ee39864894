// The unit's exception log "exception.log" on the default device: a
// 16-byte header {next slot, logged count, offset of the next entry} and
// at most 100 entries of 348 bytes, written round from slot 1 to 100.
#include <algorithm>
#include <cstring>
#include <new>

#include "file_interface.h"
#include "tms_exception_int.h"
#include "utl_wire.h"

namespace {

constexpr char logName_f[] = "exception.log";
constexpr uint64_t firstEntryAt_f = TMS_LOG_HEADER_SIZE;

constexpr uint32_t nextSlotAt_f = 0;
constexpr uint32_t countAt_f = 4;
constexpr uint32_t offsetAt_f = 8;

uint64_t slotOffset(uint32_t slot)
{
    return firstEntryAt_f + uint64_t{slot - 1} * TMS_EXCEPTION_RECORD_SIZE;
}

constexpr tmsLogHeaderT newHeader_f = {1, 0, firstEntryAt_f};

// A header is usable when its slot is 1..100 and its offset that slot's.
BOOL headerValid(const tmsLogHeaderT &header)
{
    return header.nextSlot >= 1 && header.nextSlot <= TMS_LOG_SLOTS &&
                   header.offset == slotOffset(header.nextSlot)
               ? TRUE
               : FALSE;
}

BOOL headerReadFrom(fileHandleT file, tmsLogHeaderT *header)
{
    uint8_t bytes[TMS_LOG_HEADER_SIZE];
    if (FileIfaceReadAt(file, 0, bytes, sizeof(bytes), nullptr) != sizeof(bytes))
        return FALSE;
    header->nextSlot = UtlWireGetU32(bytes + nextSlotAt_f);
    header->count = UtlWireGetU32(bytes + countAt_f);
    header->offset = UtlWireGetU64(bytes + offsetAt_f);
    return TRUE;
}

BOOL headerWriteTo(fileHandleT file, const tmsLogHeaderT &header)
{
    uint8_t bytes[TMS_LOG_HEADER_SIZE];
    UtlWirePutU32(bytes + nextSlotAt_f, header.nextSlot);
    UtlWirePutU32(bytes + countAt_f, header.count);
    UtlWirePutU64(bytes + offsetAt_f, header.offset);
    return FileIfaceWriteAt(file, 0, bytes, sizeof(bytes), nullptr) == sizeof(bytes) ? TRUE
                                                                                     : FALSE;
}

BOOL entryReadFrom(fileHandleT file, uint64_t offset, tmsExceptionRecordT *entry)
{
    uint8_t image[TMS_EXCEPTION_RECORD_SIZE];
    if (FileIfaceReadAt(file, static_cast<int64_t>(offset), image, sizeof(image), nullptr) !=
        sizeof(image))
        return FALSE;
    TmsExceptionRecordDecode(image, entry);
    return TRUE;
}

BOOL logExists() { return FileIfaceExists(logName_f, nullptr); }

// Opens the log for writing with a usable header: a missing log is
// created, an invalid one deleted and started again.
fileHandleT logOpenForAppend(tmsLogHeaderT *header)
{
    if (logExists()) {
        fileHandleT file = FileIfaceOpen(logName_f, FILE_MODE_READ | FILE_MODE_WRITE, nullptr);
        if (FileIfaceHandleIsInvalid(file))
            return file;
        if (headerReadFrom(file, header) && headerValid(*header))
            return file;
        FileIfaceClose(file, nullptr);
        FileIfaceDelete(logName_f, nullptr);
        TmsExceptionLogMirrorsRefresh();
    }
    fileHandleT file =
        FileIfaceOpen(logName_f, FILE_MODE_READ | FILE_MODE_WRITE | FILE_MODE_CREATE, nullptr);
    if (FileIfaceHandleIsInvalid(file))
        return file;
    *header = newHeader_f;
    if (!headerWriteTo(file, *header)) {
        FileIfaceClose(file, nullptr);
        return FILE_HANDLE_INVALID;
    }
    return file;
}

BOOL entryAppend(fileHandleT file, tmsLogHeaderT *header, tmsExceptionRecordT *entry)
{
    entry->sequenceKey = header->count + 1;
    uint8_t image[TMS_EXCEPTION_RECORD_SIZE];
    TmsExceptionRecordEncode(entry, image);
    if (FileIfaceWriteAt(file, static_cast<int64_t>(header->offset), image, sizeof(image),
                         nullptr) != sizeof(image))
        return FALSE;
    ++header->count;
    if (header->nextSlot == TMS_LOG_SLOTS) {
        header->nextSlot = 1;
        header->offset = firstEntryAt_f;
    } else {
        ++header->nextSlot;
        header->offset += TMS_EXCEPTION_RECORD_SIZE;
    }
    return headerWriteTo(file, *header);
}

}  // namespace

BOOL TmsExceptionLogHeaderRead(tmsLogHeaderT *header)
{
    const fileHandleT file = FileIfaceOpen(logName_f, FILE_MODE_READ, nullptr);
    if (FileIfaceHandleIsInvalid(file))
        return FALSE;
    const BOOL read = headerReadFrom(file, header) && headerValid(*header);
    FileIfaceClose(file, nullptr);
    return read;
}

uint32_t TmsExceptionLogRead(std::vector<tmsExceptionRecordT> *entries)
{
    entries->clear();
    if (!logExists())
        return TMS_LOG_STATUS_SUCCESS;
    const fileHandleT file = FileIfaceOpen(logName_f, FILE_MODE_READ, nullptr);
    if (FileIfaceHandleIsInvalid(file))
        return TMS_LOG_STATUS_FAILURE;
    tmsLogHeaderT header{};
    uint32_t status = headerReadFrom(file, &header) ? TMS_LOG_STATUS_SUCCESS
                                                     : TMS_LOG_STATUS_FAILURE;
    const uint64_t size = FileIfaceSizeGet(logName_f, nullptr);
    const uint64_t stored = size > firstEntryAt_f ? size - firstEntryAt_f : 0;
    if (stored % TMS_EXCEPTION_RECORD_SIZE != 0 ||
        stored / TMS_EXCEPTION_RECORD_SIZE > TMS_LOG_SLOTS)
        status = TMS_LOG_STATUS_FAILURE;
    for (uint32_t slot = 1; status == TMS_LOG_STATUS_SUCCESS &&
                            slot <= stored / TMS_EXCEPTION_RECORD_SIZE;
         ++slot) {
        tmsExceptionRecordT entry{};
        if (!entryReadFrom(file, slotOffset(slot), &entry)) {
            status = TMS_LOG_STATUS_FAILURE;
        } else {
            try {
                entries->push_back(entry);
            } catch (const std::bad_alloc &) {
                status = TMS_LOG_STATUS_NO_MEMORY;
            }
        }
    }
    FileIfaceClose(file, nullptr);
    if (status != TMS_LOG_STATUS_SUCCESS) {
        entries->clear();
        return status;
    }
    std::ranges::sort(*entries, {}, &tmsExceptionRecordT::sequenceKey);
    return TMS_LOG_STATUS_SUCCESS;
}

BOOL TmsExceptionLogAppend(tmsExceptionRecordT *entry)
{
    tmsLogHeaderT header{};
    const fileHandleT file = logOpenForAppend(&header);
    BOOL appended = FALSE;
    if (!FileIfaceHandleIsInvalid(file)) {
        appended = entryAppend(file, &header, entry);
        if (!FileIfaceClose(file, nullptr))
            appended = FALSE;
    }
    // A log that cannot be written is dropped, so the next logging starts
    // a fresh one.
    if (!appended)
        FileIfaceDelete(logName_f, nullptr);
    TmsExceptionLogMirrorsRefresh();
    return appended;
}

BOOL TmsExceptionLogLastRead(tmsExceptionRecordT *entry)
{
    const fileHandleT file = FileIfaceOpen(logName_f, FILE_MODE_READ, nullptr);
    if (FileIfaceHandleIsInvalid(file))
        return FALSE;
    tmsLogHeaderT header{};
    BOOL read = headerReadFrom(file, &header) && headerValid(header) && header.count != 0;
    if (read) {
        const uint32_t slot = header.nextSlot == 1 ? TMS_LOG_SLOTS : header.nextSlot - 1;
        read = entryReadFrom(file, slotOffset(slot), entry);
    }
    FileIfaceClose(file, nullptr);
    return read;
}
