// The core-dump region: the scratch area's work area, mapped into the
// thread monitor, with its 72-byte header. Mapping it also works out why
// the unit last restarted.
#include <algorithm>
#include <cstring>

#include "board_scratch.h"
#include "tms_exception_int.h"
#include "utl_trap.h"
#include "utl_wire.h"

static constexpr char utlSourceName_f[] = "tms_exception_area";

namespace {

constexpr uint32_t dumpSizeAt_f = 0;
constexpr uint32_t classAt_f = 4;
constexpr uint32_t typeAt_f = 8;
constexpr uint32_t threadNameAt_f = 12;
constexpr uint32_t addressSpaceNameAt_f = 48;
static_assert(addressSpaceNameAt_f + TMS_ADDRESS_SPACE_NAME_SIZE <= TMS_REGION_HEADER_SIZE);

std::span<uint8_t> region_f;
uint32_t restartCause_f = TMS_CAUSE_OTHER;

template <size_t size>
void textPut(uint8_t *at, const char (&text)[size])
{
    std::memset(at, 0, size);
    std::memcpy(at, text, strnlen(text, size - 1));
}

template <size_t size>
void textGet(const uint8_t *at, char (&text)[size])
{
    std::memcpy(text, at, size);
    text[size - 1] = '\0';
}

}  // namespace

void TmsRegionHeaderEncode(const tmsRegionHeaderT *header, uint8_t *bytes)
{
    std::memset(bytes, 0, TMS_REGION_HEADER_SIZE);
    UtlWirePutU32(bytes + dumpSizeAt_f, header->dumpSize);
    UtlWirePutU32(bytes + classAt_f, header->exceptionClass);
    UtlWirePutU32(bytes + typeAt_f, header->type);
    textPut(bytes + threadNameAt_f, header->threadName);
    textPut(bytes + addressSpaceNameAt_f, header->addressSpaceName);
}

void TmsRegionHeaderDecode(const uint8_t *bytes, tmsRegionHeaderT *header)
{
    header->dumpSize = UtlWireGetU32(bytes + dumpSizeAt_f);
    header->exceptionClass = UtlWireGetU32(bytes + classAt_f);
    header->type = UtlWireGetU32(bytes + typeAt_f);
    textGet(bytes + threadNameAt_f, header->threadName);
    textGet(bytes + addressSpaceNameAt_f, header->addressSpaceName);
}

std::span<uint8_t> TmsRegionGet() { return region_f; }

BOOL TmsRegionHeaderGet(tmsRegionHeaderT *header)
{
    if (region_f.size() < TMS_REGION_HEADER_SIZE)
        return FALSE;
    TmsRegionHeaderDecode(region_f.data(), header);
    return TRUE;
}

void TmsRegionHeaderSet(const tmsRegionHeaderT *header)
{
    if (region_f.size() >= TMS_REGION_HEADER_SIZE)
        TmsRegionHeaderEncode(header, region_f.data());
}

std::span<const uint8_t> TmsRegionDumpGet()
{
    tmsRegionHeaderT header{};
    if (!TmsRegionHeaderGet(&header))
        return {};
    // A size the region cannot hold (a header the RAM held at power-on) is
    // cut to the region.
    const std::span<const uint8_t> data = region_f.subspan(TMS_REGION_HEADER_SIZE);
    return data.first(std::min<size_t>(header.dumpSize, data.size()));
}

void TmsRegionClear()
{
    tmsRegionHeaderT header{};
    header.exceptionClass = TMS_CLASS_OTHER;
    TmsRegionHeaderSet(&header);
}

void TmsExceptionAreaInitialise()
{
    uintptr_t regionStart = 0;
    uintptr_t regionLast = 0;
    UTL_ASSERT_TRUE(SystemScratchAreaInitialiseInVirtualSpace(&regionStart, &regionLast));
    UTL_ASSERT_TRUE(SystemScratchAreaLockGet());
    tmsExceptionStateT *state = TmsExceptionStateGet();
    state->startupLockHeld = TRUE;
    BootRecordDecode(SystemScratchAreaBootRecordGet(), &state->release);
    const std::span<uint8_t> region(reinterpret_cast<uint8_t *>(regionStart),
                                    regionLast + 1 - regionStart);
    region_f = region.size() >= TMS_REGION_HEADER_SIZE ? region : std::span<uint8_t>{};
    restartCause_f = TmsRestartCauseOf(SystemScratchAreaRebootReasonGet());
    SystemScratchAreaRebootReasonSet(TMS_REASON_NONE);
    // Only a system exception leaves a dump behind; whatever else the
    // region holds (the RAM at power-on, the download area) is none.
    if (restartCause_f != TMS_CAUSE_SYSTEM_EXCEPTION)
        TmsRegionClear();
    state->areaInitialised = TRUE;
}

uint32_t TmsRestartCauseGet() { return restartCause_f; }
