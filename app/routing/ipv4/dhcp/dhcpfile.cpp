// The range database file: its name, and writing it whole or not at all.
// A file is written beside its name and takes the name only once complete,
// so a power cut or a full device leaves the older file as it was; the next
// change writes again. On flash, writes after changes are coalesced.
#include "dhcpint.h"
#include "ipgbytes.h"
#include "shim_file.h"
#include "shim_file_replace.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t OPEN_WRITE_f = FILE_OPEN_BINARY | FILE_OPEN_WRITE;
constexpr uint32_t NAME_DIGITS_f = 8;
constexpr char NVS_PREFIX_f[] = "nvs:";
// Records gathered before one write.
constexpr uint32_t CHUNK_RECORDS_f = 32;

struct writerT {
    fileDescT *file;
    uint8_t chunk[DHCP_FILE_HEADER_SIZE + CHUNK_RECORDS_f * DHCP_FILE_RECORD_SIZE];
    uint32_t used;
    bool failed;
};

void flush_f(writerT *writer)
{
    if (!writer->failed && writer->used != 0 && fileWrite(writer->chunk, writer->used, writer->file) != FILE_OK)
        writer->failed = true;
    writer->used = 0;
}

uint8_t *room_f(writerT *writer, uint32_t size)
{
    if (writer->used + size > sizeof writer->chunk)
        flush_f(writer);
    uint8_t *place = writer->chunk + writer->used;
    writer->used += size;
    return place;
}

void recordPut_f(writerT *writer, uint16_t type, const dhcpEntryT *bound, uint32_t lease)
{
    uint8_t *record = room_f(writer, DHCP_FILE_RECORD_SIZE);
    for (uint32_t i = 0; i < DHCP_FILE_RECORD_SIZE; ++i)
        record[i] = 0;
    ipPut16(record + DHCP_FILE_RECORD_TYPE, type);
    if (bound != nullptr) {
        record[DHCP_FILE_RECORD_ID_TYPE] = bound->clientIdType;
        record[DHCP_FILE_RECORD_ID_LENGTH] = bound->clientIdLength;
        for (uint32_t i = 0; i < bound->clientIdLength && i < DHCP_CLIENT_ID_MAX; ++i)
            record[DHCP_FILE_RECORD_ID + i] = bound->clientId[i];
        lease = bound->leaseTime;
    }
    ipPut32(record + DHCP_FILE_RECORD_LEASE, lease);
}

void recordsPut_f(writerT *writer, const dhcpRangeT *range, uint32_t count, uint32_t lease)
{
    if (range == nullptr) {
        const uint16_t type = lease == DHCP_LEASE_INFINITE ? DHCP_TYPE_PERMANENT : DHCP_TYPE_DYNAMIC;
        for (uint32_t n = 0; n < count; ++n)
            recordPut_f(writer, type, nullptr, lease);
        return;
    }
    utlListIterT walk{};
    utlListIterInit(&walk, range->entries);
    for (uint32_t n = 0; n < count; ++n) {
        const auto *entry = reinterpret_cast<const dhcpEntryT *>(utlListIterNext(&walk));
        if (entry == nullptr)
            break;
        recordPut_f(writer, entry->type, entry->state == DHCP_STATE_IN_USE ? entry : nullptr, 0);
    }
}

void writeTimerStart_f(dhcpRangeT *range)
{
    utlTimerTimeoutSet(&range->fileWriteTimer, DHCP_FILE_WRITE_SECONDS);
    utlTimerStart(&range->fileWriteTimer);
    range->fileWritePending = 1;
}

}  // namespace

void dhcpRangeFileNameBuild(const dhcpRangeT *range, uint32_t firstAddress, char *name)
{
    const uint32_t first = range != nullptr ? range->firstAddress : firstAddress;
    utlSprint(name, "%s%x.dhc", dhcp_g.storageDevice == DHCP_STORAGE_NVS ? NVS_PREFIX_f : "", first, NAME_DIGITS_f);
}

uint32_t dhcpRangeFileWrite(dhcpRangeT *range, uint32_t firstAddress, uint32_t count, uint32_t lease)
{
    if (range != nullptr && dhcp_g.storageDevice == DHCP_STORAGE_FLASH && fileFlashIsBusy()) {
        if (utlTimerIsRunning(&range->fileWriteTimer) == 0)
            writeTimerStart_f(range);
        range->fileWritePending = 1;
        return 1;
    }
    if (range != nullptr) {
        firstAddress = range->firstAddress;
        count = range->lastAddress - range->firstAddress + 1;
    }
    if (count == 0 || count > DHCP_RANGE_SIZE_MAX)
        return 0;
    char name[DHCP_FILE_NAME_SIZE];
    dhcpRangeFileNameBuild(range, firstAddress, name);
    fileReplaceT replace{};
    writerT writer{};
    if (!fileReplacePrepare(name, &replace) || fileOpen(replace.temporary, OPEN_WRITE_f, &writer.file, 0) != FILE_OK)
        return 0;
    uint8_t *header = room_f(&writer, DHCP_FILE_HEADER_SIZE);
    ipPut32(header, firstAddress);
    ipPut32(header + 4, count);
    recordsPut_f(&writer, range, count, lease);
    flush_f(&writer);
    if (writer.failed) {
        fileDiscard(writer.file);
        fileReplaceAbandon(&replace);
        return 0;
    }
    if (fileClose(writer.file) != FILE_OK || !fileReplaceCommit(&replace)) {
        fileReplaceAbandon(&replace);
        return 0;
    }
    return 1;
}

void dhcpRangeFileSave(dhcpRangeT *range)
{
    if (dhcp_g.storageDevice == DHCP_STORAGE_NVS || range->fileWritePending != 0) {
        dhcpRangeFileWrite(range, 0, 0, 0);
        return;
    }
    writeTimerStart_f(range);
}

void dhcpRangeFileTimeout(uintptr_t argument)
{
    auto *range = reinterpret_cast<dhcpRangeT *>(argument);
    if (range == nullptr || range->fileWritePending == 0)
        return;
    range->fileWritePending = 0;
    dhcpRangeFileWrite(range, 0, 0, 0);
}
