// The boot record's stored form: 32 bytes, big-endian; the build date is the
// 16-byte date record image at offset 16.
#include <algorithm>

#include "board_boot_int.h"
#include "time_interface.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t RECORD_MAJOR = 0;
constexpr uint32_t RECORD_MINOR = 4;
constexpr uint32_t RECORD_MAINTENANCE = 6;
constexpr uint32_t RECORD_BUILD = 8;
constexpr uint32_t RECORD_KIND = 12;
constexpr uint32_t RECORD_BUILT = 16;
static_assert(RECORD_BUILT + TIME_RECORD_SIZE == BOOT_RECORD_SIZE);

}  // namespace

void BootRecordEncode(const bootRecordT *record, uint8_t *bytes)
{
    UtlWirePutU32(bytes + RECORD_MAJOR, record->major);
    UtlWirePutU16(bytes + RECORD_MINOR, record->minor);
    UtlWirePutU16(bytes + RECORD_MAINTENANCE, record->maintenance);
    UtlWirePutU32(bytes + RECORD_BUILD, record->build);
    UtlWirePutU32(bytes + RECORD_KIND, record->kind);
    uint8_t built[TIME_RECORD_SIZE];
    TimeRecordEncode(&record->built, built);
    std::copy(std::begin(built), std::end(built), bytes + RECORD_BUILT);
}

void BootRecordDecode(const uint8_t *bytes, bootRecordT *record)
{
    *record = {};
    record->major = UtlWireGetU32(bytes + RECORD_MAJOR);
    record->minor = UtlWireGetU16(bytes + RECORD_MINOR);
    record->maintenance = UtlWireGetU16(bytes + RECORD_MAINTENANCE);
    record->build = UtlWireGetU32(bytes + RECORD_BUILD);
    record->kind = UtlWireGetU32(bytes + RECORD_KIND);
    uint8_t built[TIME_RECORD_SIZE];
    std::copy(bytes + RECORD_BUILT, bytes + BOOT_RECORD_SIZE, built);
    TimeRecordDecode(built, &record->built);
}
