// Card identification: reset, leave idle, switch CRCs on, read the CSD and
// CID, and size the card from a version-1 CSD.
#include "drsd_int.h"
#include "portkern.h"

namespace {

constexpr uint32_t SD_RESET_BYTES = 17;
constexpr uint32_t SD_IDLE_ATTEMPTS = 101;
constexpr uint32_t SD_IDLE_WAIT_US = 10000;
// CSD_STRUCTURE (byte 0, bits 7-6): only version 1 is sized by bytes.
constexpr uint8_t SD_CSD_STRUCTURE_MASK = 0xC0;
constexpr uint8_t SD_CSD_VERSION_1 = 0x00;
// CSD byte 14: permanent and temporary write protection.
constexpr uint8_t SD_CSD_WRITE_PROTECT = 0x30;

// Steps 2 to 6 of one attempt, on a selected card at the slow clock.
BOOL RegistersRead()
{
    drsdStateT &state = drsdState();
    if (!drsdCommandSend(0, 0))
        return FALSE;
    drsdDummyBytes(SD_RESET_BYTES);

    BOOL idle = TRUE;
    for (uint32_t attempt = 0; attempt < SD_IDLE_ATTEMPTS && idle; ++attempt) {
        if (!drsdCommandSend(1, 0) || !drsdResponseR1(&idle))
            return FALSE;
        drsdDummyBytes(SD_GAP_BYTES);
        portDelayUs(SD_IDLE_WAIT_US);
    }
    if (idle) {
        ++state.counters.idleTimeouts;
        return FALSE;
    }
    if (!drsdCommandSend(59, 1) || !drsdResponseR1(nullptr))
        return FALSE;
    drsdDummyBytes(SD_GAP_BYTES);
    if (!drsdCommandSend(9, 0) || !drsdResponseR1(nullptr) ||
        !drsdDataReceive(state.csd.data(), SD_REGISTER_SIZE))
        return FALSE;
    drsdDummyBytes(SD_GAP_BYTES);
    if (!drsdCommandSend(10, 0) || !drsdResponseR1(nullptr) ||
        !drsdDataReceive(state.cid.data(), SD_REGISTER_SIZE))
        return FALSE;
    drsdDummyBytes(SD_GAP_BYTES);
    return TRUE;
}

// The size and geometry from a version-1 CSD; FALSE for any other version
// (its fields sit elsewhere, and such cards are addressed by block).
BOOL GeometryFromCsd()
{
    drsdStateT &state = drsdState();
    const auto &csd = state.csd;
    if ((csd[0] & SD_CSD_STRUCTURE_MASK) != SD_CSD_VERSION_1)
        return FALSE;
    const uint32_t readBlockLength = csd[5] & 0x0F;
    const uint32_t cSize = (static_cast<uint32_t>(csd[6] & 3) << 10) |
                           (static_cast<uint32_t>(csd[7]) << 2) | (csd[8] >> 6);
    const uint32_t cSizeMult = (static_cast<uint32_t>(csd[9] & 3) << 1) | (csd[10] >> 7);
    // A block shorter than a sector, or so long that the sector count
    // overflows, is no card this driver can size.
    if (readBlockLength < 9 || readBlockLength > 11)
        return FALSE;
    state.blockLength = 1u << readBlockLength;
    state.blockCount = (cSize + 1) << (cSizeMult + 2);
    const uint32_t total = state.blockCount * (state.blockLength / SD_SECTOR_SIZE);
    if (total <= SD_RESERVED_SECTORS + SD_SECTORS_PER_TRACK)
        return FALSE;
    const uint32_t sectors = total - SD_RESERVED_SECTORS;
    constexpr uint32_t headSectors = SD_SECTORS_PER_TRACK * SD_CYLINDERS_MAX;
    state.heads = (sectors + headSectors - 1) / headSectors;
    state.cylinders = sectors / (state.heads * SD_SECTORS_PER_TRACK);
    state.usableSectors = state.cylinders * state.heads * SD_SECTORS_PER_TRACK;
    return TRUE;
}

// One attempt of the identification; the card is deselected afterwards.
BOOL IdentifyOnce()
{
    drsdStateT &state = drsdState();
    BOOL identified = drsdDeselect() && drsdClockSet(SD_CLOCK_IDENTIFY_KHZ);
    if (identified) {
        drsdDummyBytes(SD_WAKE_BYTES);
        identified = drsdSelect() && RegistersRead();
    }
    if (!identified)
        drsdCommandFailed();
    drsdDeselect();
    if (identified)
        identified = drsdClockSet(SD_CLOCK_DATA_KHZ) && GeometryFromCsd();
    state.writeProtected = drsdSwitchWriteProtected();
    if (identified && (state.csd[14] & SD_CSD_WRITE_PROTECT) != 0)
        state.writeProtected = TRUE;
    return identified;
}

}  // namespace

BOOL drsdIdentify()
{
    sdStatistics &counters = drsdState().counters;
    for (uint32_t attempt = 0; attempt < SD_ATTEMPTS; ++attempt) {
        if (attempt > 0)
            ++counters.identificationRetries;
        if (IdentifyOnce()) {
            ++counters.identifications;
            return TRUE;
        }
    }
    ++counters.identificationFailures;
    ++counters.failedRequests;
    return FALSE;
}
