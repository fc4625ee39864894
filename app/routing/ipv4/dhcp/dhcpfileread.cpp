// Restoring a range's bindings from its database file at range creation.
// Every byte is read into a buffer of its own size and checked before use:
// a file of another block, a bad header or a short record restores no more.
#include "dhcpint.h"
#include "ipgbytes.h"
#include "shim_file.h"
#include "shim_file_replace.h"
#include "sys.h"

namespace {

constexpr uint32_t OPEN_READ_f = FILE_OPEN_BINARY | FILE_OPEN_READ;

// Exactly `length` bytes, or false.
bool readExact_f(fileDescT *file, uint8_t *buffer, uint32_t length)
{
    uint32_t total = 0;
    while (total < length) {
        uint32_t count = 0;
        if (fileRead(buffer + total, length - total, &count, file) != FILE_OK || count == 0)
            return false;
        total += count;
    }
    return true;
}

void bindingRestore_f(dhcpRangeT *range, dhcpEntryT *entry, const uint8_t *record)
{
    dhcpEntryKeyT key{};
    dhcpEntryKeySet(&key, DHCP_KEY_ADDRESS, &entry->address, sizeof entry->address);
    utlListFindRemove(range->reclaimEntries, reinterpret_cast<uintptr_t>(&key));
    utlListFindRemove(range->freeEntries, reinterpret_cast<uintptr_t>(&key));
    entry->clientIdType = record[DHCP_FILE_RECORD_ID_TYPE];
    entry->clientIdLength = record[DHCP_FILE_RECORD_ID_LENGTH];
    for (uint32_t i = 0; i < DHCP_CLIENT_ID_MAX; ++i)
        entry->clientId[i] = record[DHCP_FILE_RECORD_ID + i];
    dhcpAdd(entry);
    entry->leaseTime = ipGet32(record + DHCP_FILE_RECORD_LEASE);
    utlTimerStop(&entry->timer);
    if (entry->leaseTime != DHCP_LEASE_INFINITE) {
        rtcDateTimeGet(&entry->leaseStart);
        utlTimerTimeoutSet(&entry->timer, entry->leaseTime);
        utlTimerStart(&entry->timer);
    }
    entry->state = DHCP_STATE_IN_USE;
}

// Restores records while entries and records remain; false on a short read.
bool recordsRead_f(fileDescT *file, dhcpRangeT *range, uint32_t records)
{
    utlListIterT walk{};
    utlListIterInit(&walk, range->entries);
    for (; records != 0; --records) {
        auto *entry = reinterpret_cast<dhcpEntryT *>(utlListIterNext(&walk));
        if (entry == nullptr)
            return true;
        uint8_t record[DHCP_FILE_RECORD_SIZE];
        if (!readExact_f(file, record, sizeof record))
            return false;
        const uint8_t length = record[DHCP_FILE_RECORD_ID_LENGTH];
        // A static entry is made by its command, not by the file; a length
        // no identifier has is a damaged record.
        if (ipGet16(record + DHCP_FILE_RECORD_TYPE) == DHCP_TYPE_STATIC || length == 0 ||
            length > DHCP_CLIENT_ID_MAX || entry->type == DHCP_TYPE_STATIC)
            continue;
        bindingRestore_f(range, entry, record);
    }
    return true;
}

}  // namespace

uint32_t dhcpRangeFileRead(dhcpRangeT *range)
{
    char name[DHCP_FILE_NAME_SIZE];
    dhcpRangeFileNameBuild(range, 0, name);
    fileReplaceRecover(name);
    fileDescT *file = nullptr;
    if (fileOpen(name, OPEN_READ_f, &file, 0) != FILE_OK)
        return 0;
    uint8_t header[DHCP_FILE_HEADER_SIZE];
    bool read = readExact_f(file, header, sizeof header);
    const uint32_t first = ipGet32(header);
    const uint32_t count = ipGet32(header + 4);
    read = read && first != 0 && first == range->firstAddress && count != 0 && count <= DHCP_RANGE_SIZE_MAX;
    if (read) {
        const uint32_t size = range->lastAddress - range->firstAddress + 1;
        read = recordsRead_f(file, range, count < size ? count : size);
    }
    fileClose(file);
    return read ? 1 : 0;
}
