// Copies of the exception log on other devices, chosen by a mask: bit
// value 2 the NVS (device 2), 4 device 3, 8 device 4.
#include <atomic>

#include "file_interface.h"
#include "tms_exception_int.h"
#include "utl_format.h"

namespace {

constexpr char logName_f[] = "exception.log";
constexpr uint32_t deviceNameSize_f = 7;
constexpr uint32_t pathSize_f = 32;
// The file layer's general code that has a status of its own: device name
// not recognised (a card slot without a card).
constexpr uint32_t fileCodeNoDevice_f = 23;

struct mirrorT {
    uint32_t bit;
    uint32_t device;
};

constexpr mirrorT mirrors_f[] = {{2, 2}, {4, 3}, {8, 4}};

std::atomic<uint32_t> mask_f{TMS_MIRROR_MASK_DEFAULT};

uint32_t failureStatus()
{
    return FileIfaceLastStatusCodeGet() == fileCodeNoDevice_f ? TMS_LOG_STATUS_FILE_23
                                                              : TMS_LOG_STATUS_FAILURE;
}

// "<device>:/exception.log" of the mirror; FALSE when the device is unknown.
BOOL mirrorPath(const mirrorT &mirror, char (&path)[pathSize_f])
{
    char device[deviceNameSize_f] = "";
    uint32_t error = 0;
    FileIfaceDeviceNameGet(mirror.device, device, sizeof(device) - 1, &error);
    if (error != 0 || device[0] == '\0')
        return FALSE;
    UtlStringPrintf(path, sizeof(path) - 1, "%s:/%s", device, logName_f);
    return TRUE;
}

uint32_t mirrorDelete(const mirrorT &mirror)
{
    char path[pathSize_f];
    if (!mirrorPath(mirror, path))
        return TMS_LOG_STATUS_FAILURE;
    if (!FileIfaceExists(path, nullptr) || FileIfaceDelete(path, nullptr))
        return TMS_LOG_STATUS_SUCCESS;
    return failureStatus();
}

uint32_t mirrorRefresh(const mirrorT &mirror)
{
    const uint32_t status = mirrorDelete(mirror);
    if (status != TMS_LOG_STATUS_SUCCESS)
        return status;
    char path[pathSize_f];
    mirrorPath(mirror, path);
    if (!FileIfaceExists(logName_f, nullptr) || FileIfaceCopy(logName_f, path, nullptr))
        return TMS_LOG_STATUS_SUCCESS;
    return failureStatus();
}

void keepFirst(uint32_t *result, uint32_t status)
{
    if (*result == TMS_LOG_STATUS_SUCCESS)
        *result = status;
}

}  // namespace

uint32_t TmsExceptionLogMirrorsRefresh()
{
    const uint32_t mask = mask_f.load();
    uint32_t result = TMS_LOG_STATUS_SUCCESS;
    for (const mirrorT &mirror : mirrors_f)
        if ((mask & mirror.bit) != 0)
            keepFirst(&result, mirrorRefresh(mirror));
    return result;
}

uint32_t TmsExceptionLogMirrorSet(uint32_t mask)
{
    const uint32_t cleared = mask_f.exchange(mask) & ~mask;
    uint32_t result = TMS_LOG_STATUS_SUCCESS;
    for (const mirrorT &mirror : mirrors_f)
        if ((cleared & mirror.bit) != 0)
            keepFirst(&result, mirrorDelete(mirror));
    keepFirst(&result, TmsExceptionLogMirrorsRefresh());
    return result;
}

uint32_t TmsExceptionLogMirrorGet() { return mask_f.load(); }
