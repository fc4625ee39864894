// The driver's start, its counters, and the FAT layer's sector transfers.
#include <cstring>

#include "drsd_int.h"
#include "portkern.h"
#include "utl_wire.h"

drsdStateT &drsdState()
{
    static drsdStateT state{};
    return state;
}

BOOL sdConfigDecode(const uint8_t *bytes, uint32_t length, sdConfig *config)
{
    if (bytes == nullptr || config == nullptr || length < SD_CONFIG_SIZE)
        return FALSE;
    uint32_t words[SD_CONFIG_SIZE / 4] = {};
    for (uint32_t index = 0; index < SD_CONFIG_SIZE / 4; ++index)
        words[index] = UtlWireGetU32(bytes + index * 4);
    *config = {words[0], words[1], words[2], words[3], words[4],
               words[5], words[6], words[7], words[8]};
    return TRUE;
}

int32_t sdInitialise(const sdConfig *config, BOOL checkOption)
{
    drsdStateT &state = drsdState();
    const sdDriveEntryFindT find = state.driveEntryFind;
    state = {};
    state.driveEntryFind = find;
    if (config == nullptr || config->configSize < SD_CONFIG_SIZE ||
        config->configVersion != SD_CONFIG_VERSION || config->one != SD_CONFIG_ONE)
        return 1;
    state.config = *config;
    state.checkOption = checkOption ? TRUE : FALSE;
    state.lastCommand = SD_RECORD_UNSEEN;
    state.failedCommand = SD_RECORD_UNSEEN;
    drsdCardChanged();
    drsdChangedReset();
    state.initialised = TRUE;
    return 0;
}

void sdDriveEntryFindSet(sdDriveEntryFindT find)
{
    drsdState().driveEntryFind = find;
}

BOOL sdStatisticsGet(sdStatistics *statistics)
{
    const drsdStateT &state = drsdState();
    if (!state.initialised || statistics == nullptr || statistics->size != SD_STATISTICS_SIZE ||
        statistics->version != SD_STATISTICS_VERSION || statistics->one != 1)
        return FALSE;
    // Words 3 to 29: the counters, in the record's own layout.
    constexpr size_t first = offsetof(sdStatistics, identifications);
    constexpr size_t last = offsetof(sdStatistics, callerWord120);
    std::memcpy(reinterpret_cast<uint8_t *>(statistics) + first,
                reinterpret_cast<const uint8_t *>(&state.counters) + first, last - first);
    for (uint32_t field = 0; field < state.lastCommand.size(); ++field) {
        statistics->lastCommand[field] = state.lastCommand[field];
        statistics->failedCommand[field] = state.failedCommand[field];
    }
    return TRUE;
}

BOOL sdStatisticsReset()
{
    drsdStateT &state = drsdState();
    if (!state.initialised)
        return FALSE;
    state.counters = {};
    state.lastCommand = SD_RECORD_UNSEEN;
    state.failedCommand = SD_RECORD_UNSEEN;
    return TRUE;
}

// ---------------------------------------------------------------- sectors

// Adds count to a byte counter kept as a high and a low word.
static void drsdBytesCount(uint32_t *high, uint32_t *low, uint32_t count)
{
    const uint64_t total = (static_cast<uint64_t>(*high) << 32 | *low) + count;
    *high = static_cast<uint32_t>(total >> 32);
    *low = static_cast<uint32_t>(total);
}


// One attempt at a sector; a failure before the busy wait keeps the
// command that failed.
static BOOL drsdSectorReadOnce_f(uint32_t sector, uint8_t *data)
{
    if (!drsdCommandSend(17, sector * SD_SECTOR_SIZE) || !drsdResponseR1(nullptr) ||
        !drsdDataReceive(data, SD_SECTOR_SIZE)) {
        drsdCommandFailed();
        return FALSE;
    }
    drsdDummyBytes(SD_GAP_BYTES);
    return TRUE;
}

static BOOL drsdSectorWriteOnce_f(uint32_t sector, const uint8_t *data)
{
    if (!drsdCommandSend(24, sector * SD_SECTOR_SIZE) || !drsdResponseR1(nullptr)) {
        drsdCommandFailed();
        return FALSE;
    }
    drsdDummyBytes(1);
    if (!drsdDataSend(data)) {
        drsdCommandFailed();
        return FALSE;
    }
    drsdDummyBytes(SD_GAP_BYTES);
    return drsdBusyWait();
}

// A sector with its attempts, counted.
static BOOL drsdSectorTransfer_f(uint32_t sector, uint8_t *data, bool reading)
{
    sdStatistics &counters = drsdState().counters;
    for (uint32_t attempt = 0; attempt < SD_ATTEMPTS; ++attempt) {
        if (attempt > 0)
            ++(reading ? counters.readRetries : counters.writeRetries);
        const BOOL done = reading ? drsdSectorReadOnce_f(sector, data)
                                  : drsdSectorWriteOnce_f(sector, data);
        if (!done)
            continue;
        if (reading) {
            ++counters.sectorsRead;
            drsdBytesCount(&counters.bytesReadHigh, &counters.bytesReadLow, SD_SECTOR_SIZE);
        } else {
            ++counters.sectorsWritten;
            drsdBytesCount(&counters.bytesWrittenHigh, &counters.bytesWrittenLow, SD_SECTOR_SIZE);
        }
        return TRUE;
    }
    ++(reading ? counters.readFailures : counters.writeFailures);
    return FALSE;
}

BOOL drsdDriveFlags(int32_t driveNumber, uint32_t **flags)
{
    const drsdStateT &state = drsdState();
    uint32_t signature = 0;
    uint32_t *found = nullptr;
    if (!state.initialised || state.driveEntryFind == nullptr ||
        !state.driveEntryFind(driveNumber, &found, &signature) || found == nullptr ||
        signature != SD_SIGNATURE)
        return FALSE;
    if (flags != nullptr)
        *flags = found;
    return TRUE;
}

// The card's sectors: a run past them would wrap the byte address.
static bool drsdRunInside_f(uint32_t sector, uint32_t count)
{
    const drsdStateT &state = drsdState();
    const uint64_t total =
        static_cast<uint64_t>(state.blockCount) * state.blockLength / SD_SECTOR_SIZE;
    return static_cast<uint64_t>(sector) + count <= total;
}

bool sdIo(int32_t driveNumber, uint32_t sector, uint8_t *buffer, uint32_t count, bool reading)
{
    drsdStateT &state = drsdState();
    if (!drsdDriveFlags(driveNumber, nullptr) || count == 0 || buffer == nullptr)
        return false;
    ++(reading ? state.counters.readRequests : state.counters.writeRequests);
    drsdSelect();
    bool done = true;
    if (!reading && state.writeProtected) {
        ++state.counters.writeProtectedRefusals;
        done = false;
    } else if (!drsdRunInside_f(sector, count)) {
        ++state.counters.failedRequests;
        done = false;
    } else {
        for (uint32_t index = 0; index < count; ++index)
            if (!drsdSectorTransfer_f(sector + index, buffer + index * SD_SECTOR_SIZE, reading))
                done = false;
        if (!done)
            ++state.counters.failedRequests;
    }
    drsdDeselect();
    return done;
}
