// Device control of the "card" drive: media check, warm start, format,
// geometry and media presence.
#include <cstring>

#include "drsd_int.h"

// No card: not ready, 1. A card changed (or a latch that cannot be read):
// not ready, 3, and the next check identifies it. A card already
// identified: 0. Otherwise it is identified now.
static int32_t drsdMediaCheck_f(uint32_t *flags)
{
    if (!drsdCardPresent()) {
        *flags &= ~SD_DRIVE_MEDIA_READY;
        return SD_MEDIA_ABSENT;
    }
    const BOOL changed = drsdCardChanged();
    drsdChangedReset();
    if (changed) {
        *flags &= ~SD_DRIVE_MEDIA_READY;
        return SD_MEDIA_CHANGED;
    }
    if ((*flags & SD_DRIVE_MEDIA_READY) != 0)
        return SD_MEDIA_READY;
    if (!drsdIdentify())
        return SD_MEDIA_ABSENT;
    *flags |= SD_DRIVE_MEDIA_READY;
    return SD_MEDIA_READY;
}

// The geometry of the card in the slot. A format may ask before any media
// check did, so the card is checked (and identified) first; without an
// identified card the record stays cleared, which the FAT layer reports as
// media it does not recognise.
static int32_t drsdGeometryFill_f(uint32_t *flags, void *argument)
{
    if (argument == nullptr)
        return -1;
    std::memset(argument, 0, SD_GEOMETRY_RECORD_SIZE);
    if (drsdMediaCheck_f(flags) == SD_MEDIA_CHANGED)
        drsdMediaCheck_f(flags);
    if ((*flags & SD_DRIVE_MEDIA_READY) == 0)
        return 0;
    const drsdStateT &state = drsdState();
    auto *words = static_cast<uint32_t *>(argument);
    words[0] = state.heads;
    words[1] = state.cylinders;
    words[2] = SD_SECTORS_PER_TRACK;
    words[3] = state.usableSectors;
    return 0;
}

int32_t sdDeviceControl(int32_t driveNumber, int32_t code, void *argument)
{
    uint32_t *flags = nullptr;
    if (!drsdDriveFlags(driveNumber, &flags))
        return -1;
    switch (code) {
    case SD_CONTROL_MEDIA_CHECK:
        return drsdMediaCheck_f(flags);
    case SD_CONTROL_WARM_START:
        *flags = (*flags | SD_DRIVE_VALID | SD_DRIVE_REMOVABLE) & ~SD_DRIVE_MEDIA_READY;
        return 0;
    case SD_CONTROL_FORMAT:
        ++drsdState().counters.formatRequests;
        return 0;
    case SD_CONTROL_GEOMETRY:
        return drsdGeometryFill_f(flags, argument);
    case SD_CONTROL_MEDIA_PRESENT:
        return drsdCardPresent() ? 0 : 1;
    default:
        return 0;
    }
}
