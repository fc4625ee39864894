// Sector records: 512 data bytes and their big-endian 16-bit checksum,
// moved one byte at a time; and the FAT layer's sector input/output.
#include "board_model.h"
#include "drnvs_int.h"
#include "portkern.h"
#include "utl_wire.h"

// Digits of the checksums in the mismatch text.
inline constexpr uint32_t NVS_CHECKSUM_DIGITS = 4;

static uint32_t drnvsRecordAddress_f(uint32_t sector)
{
    return drnvsState().sectorZeroAddress + sector * NVS_SECTOR_RECORD_SIZE;
}

// Adds byte number index of the data to the sum of its big-endian words.
static uint16_t drnvsChecksumAdd_f(uint16_t sum, uint32_t index, uint8_t byte)
{
    return static_cast<uint16_t>(sum + ((index % 2 == 0) ? byte << 8 : byte));
}

void drnvsSectorWrite(uint32_t sector, const uint8_t *data)
{
    const uint32_t address = drnvsRecordAddress_f(sector);
    uint16_t sum = 0;
    for (uint32_t index = 0; index < NVS_SECTOR_DATA_SIZE; index++) {
        BoardBusWrite8(address + index, data[index]);
        sum = drnvsChecksumAdd_f(sum, index, data[index]);
    }
    uint8_t checksum[2];
    UtlWirePutU16(checksum, sum);
    BoardBusWrite8(address + NVS_SECTOR_DATA_SIZE, checksum[0]);
    BoardBusWrite8(address + NVS_SECTOR_DATA_SIZE + 1, checksum[1]);
}

// Copies sector n's data out (when data is given) while summing it; TRUE
// when the sum matches the stored checksum. *sum and *stored get both.
static BOOL drnvsSectorSum_f(uint32_t sector, uint8_t *data, uint16_t *sum, uint16_t *stored)
{
    const uint32_t address = drnvsRecordAddress_f(sector);
    *sum = 0;
    for (uint32_t index = 0; index < NVS_SECTOR_DATA_SIZE; index++) {
        const uint8_t byte = BoardBusRead8(address + index);
        if (data != nullptr)
            data[index] = byte;
        *sum = drnvsChecksumAdd_f(*sum, index, byte);
    }
    const uint8_t checksum[2] = {BoardBusRead8(address + NVS_SECTOR_DATA_SIZE),
                                 BoardBusRead8(address + NVS_SECTOR_DATA_SIZE + 1)};
    *stored = UtlWireGetU16(checksum);
    return *stored == *sum ? TRUE : FALSE;
}

// Every read compares the stored checksum, whatever the check option: a
// sector that does not match fails its read, so the FAT layer sees an I/O
// error of that sector instead of bytes the NVS did not keep.
BOOL drnvsSectorRead(uint32_t sector, uint8_t *data)
{
    uint16_t sum = 0;
    uint16_t stored = 0;
    if (drnvsSectorSum_f(sector, data, &sum, &stored))
        return TRUE;
    const uint32_t address = drnvsRecordAddress_f(sector);
    portPrint(NVS_CHECKSUM_ERROR_TEXT, sector, 0u, address, portHexDigits(address),
              static_cast<uint32_t>(sum), NVS_CHECKSUM_DIGITS, static_cast<uint32_t>(stored),
              NVS_CHECKSUM_DIGITS);
    return FALSE;
}

BOOL drnvsSectorIntact(uint32_t sector)
{
    uint16_t sum = 0;
    uint16_t stored = 0;
    return drnvsSectorSum_f(sector, nullptr, &sum, &stored);
}

bool nvsIo(int32_t, uint32_t sector, uint8_t *buffer, uint32_t count, bool reading)
{
    const drnvsStateT &state = drnvsState();
    if (!state.initialised)
        return false;
    if (count == 0)
        return true;
    if (buffer == nullptr || count > state.sectorCount || sector > state.sectorCount - count)
        return false;
    bool good = true;
    for (uint32_t index = 0; index < count; index++) {
        uint8_t *data = buffer + index * NVS_SECTOR_DATA_SIZE;
        if (reading)
            good = drnvsSectorRead(sector + index, data) && good;
        else
            drnvsSectorWrite(sector + index, data);
    }
    return good;
}
