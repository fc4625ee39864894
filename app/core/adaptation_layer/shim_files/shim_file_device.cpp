// Device names: composing a name on a device, the full text form of a name,
// the class of a name's device, and the flash device's state.
#include <array>

#include "shim_file_int.h"
#include "shim_nvs.h"
#include "utl_string.h"

namespace {

constexpr uint32_t NAME_OK = 0;
constexpr uint32_t NAME_BAD = 2;
constexpr char DEVICE_SEPARATOR[] = ":";
constexpr char FLASH_DEVICE[] = "flash";
constexpr char NVS_DEVICE_WORD[] = "nvs";

// The devices a name is composed on, by shim device number.
constexpr std::array<const char *, FILE_DEVICE_CF + 1> composeDevices_f = {
    "*", "flash", "nvs", "boot", "cf",
};

struct deviceClassT {
    const char *device;
    uint32_t deviceClass;
};
constexpr std::array<deviceClassT, 4> deviceClasses_f = {{
    {"flash", FILE_CLASS_FLASH},
    {"nvs", FILE_CLASS_NVS},
    {"card", FILE_CLASS_CARD},
    {"cf", FILE_CLASS_CARD},
}};

// Whether the device part holds the word, without regard to case.
bool deviceHolds_f(const char *device, const char *word)
{
    char lower[FILE_NAME_MAX + 1] = "";
    uint32_t at = 0;
    for (; device[at] != '\0' && at < FILE_NAME_MAX; ++at) {
        const char c = device[at];
        lower[at] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    lower[at] = '\0';
    return UtlStringFind(lower, word) != nullptr;
}

}  // namespace

uint32_t fileNameDeviceClassGet(const char *name, uint32_t *device)
{
    if (name == nullptr || device == nullptr || fileNameCheck(name) != NAME_OK)
        return NAME_BAD;
    const char *separator = UtlStringFindChar(name, DEVICE_SEPARATOR[0]);
    if (separator == nullptr) {
        *device = FILE_DEVICE_FLASH;
        return NAME_OK;
    }
    char part[FILE_NAME_MAX + 1] = "";
    UtlStringCopyBounded(part, name, static_cast<uint32_t>(separator - name));
    if (deviceHolds_f(part, FLASH_DEVICE)) {
        *device = FILE_DEVICE_FLASH;
        return NAME_OK;
    }
    if (deviceHolds_f(part, NVS_DEVICE_WORD) && nvsIsPresent()) {
        *device = FILE_DEVICE_NVS;
        return NAME_OK;
    }
    return NAME_BAD;
}

uint32_t fileNameDeviceCompose(char *text, const char *name, uint32_t device)
{
    if (text == nullptr || device > FILE_DEVICE_CF || fileNameCheck(name) != NAME_OK)
        return NAME_BAD;
    if (UtlStringFindChar(name, DEVICE_SEPARATOR[0]) != nullptr) {
        UtlStringCopyBounded(text, name, FILE_NAME_MAX);
        return NAME_OK;
    }
    UtlStringCopy(text, composeDevices_f[device]);
    UtlStringAppend(text, DEVICE_SEPARATOR);
    return UtlStringAppendBounded(text, name, FILE_NAME_MAX + 1) == 0 ? NAME_OK : NAME_BAD;
}

uint32_t fileNameToText(const char *name, char *text)
{
    if (name == nullptr || text == nullptr)
        return NAME_BAD;
    uint32_t error = 0;
    FileIfaceNameExpand(name, text, FILE_NAME_MAX + 1, &error);
    return error == 0 ? NAME_OK : NAME_BAD;
}

uint32_t fileNameDeviceClass(const char *name)
{
    fileNameT parts{};
    if (name == nullptr || FileIfaceNameParse(name, &parts, nullptr) == FALSE)
        return FILE_CLASS_NONE;
    for (const deviceClassT &entry : deviceClasses_f) {
        if (UtlStringCaseEqual(parts.device, entry.device) != FALSE)
            return entry.deviceClass;
    }
    return FILE_CLASS_NONE;
}

uint32_t fileFlashFreeSpaceGet()
{
    uint32_t error = 0;
    const uint64_t free = FileIfaceDeviceFreeSpaceGet(FLASH_DEVICE, &error);
    return error == 0 ? static_cast<uint32_t>(free) : 0;
}

bool fileFlashPresent()
{
    return FileIfaceDevicePresent(FLASH_DEVICE, nullptr) != FALSE;
}

bool fileFlashIsBusy()
{
    return false;
}
