// The switch boot options: the 336-byte record of "switch.ins", read and
// written whole, in NVS when the unit has it, else in flash.
#include <cstring>

#include "shim_file.h"
#include "shim_file_replace.h"
#include "shim_nvs.h"
#include "swi.h"
#include "switrace.h"

switchBootOptionsT switchBootOptions_g{};

namespace {

constexpr char NVS_FILE[] = "nvs:switch.ins";
constexpr char FLASH_FILE[] = "flash:switch.ins";
constexpr uint32_t ACCEL_MODE_DEFAULT = 1;

bool (*presence_f)() = nvsIsPresent;

int32_t readAll_f(const char *name, uint8_t *buffer, uint32_t size, uint32_t *length)
{
    fileDescT *descriptor = nullptr;
    if (fileOpen(name, FILE_OPEN_READ | FILE_OPEN_BINARY, &descriptor, SWITCH_MODULE_ID) != FILE_OK)
        return SWITCH_ERR_GENERAL;
    uint32_t total = 0;
    int32_t status = FILE_OK;
    while (total < size) {
        uint32_t count = 0;
        status = fileRead(buffer + total, size - total, &count, descriptor);
        if (status != FILE_OK || count == 0)
            break;
        total += count;
    }
    fileClose(descriptor);
    *length = total;
    return status == FILE_OK || status == FILE_END ? SWITCH_OK : SWITCH_ERR_GENERAL;
}

}  // namespace

uint32_t switchBootWordGet(const switchBootOptionsT *record, uint32_t offset)
{
    const uint8_t *b = &record->image[offset];
    return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
           static_cast<uint32_t>(b[2]) << 8 | b[3];
}

void switchBootWordSet(switchBootOptionsT *record, uint32_t offset, uint32_t value)
{
    uint8_t *b = &record->image[offset];
    b[0] = static_cast<uint8_t>(value >> 24);
    b[1] = static_cast<uint8_t>(value >> 16);
    b[2] = static_cast<uint8_t>(value >> 8);
    b[3] = static_cast<uint8_t>(value);
}

void switchBootOptionsDefaults(switchBootOptionsT *record)
{
    *record = switchBootOptionsT{};
    switchBootWordSet(record, SWITCH_BOOT_ACCEL_MODE, ACCEL_MODE_DEFAULT);
    switchBootWordSet(record, SWITCH_BOOT_ACCEL_DEVICE, SWITCH_CONSOLE);
    switchBootWordSet(record, SWITCH_BOOT_DEBUG_DEVICE, SWITCH_CONSOLE);
}

void switchBootNvsPresenceSet(bool (*present)())
{
    presence_f = present != nullptr ? present : nvsIsPresent;
}

const char *switchBootOptionsFileName()
{
    return presence_f() ? NVS_FILE : FLASH_FILE;
}

int32_t switchBootOptionsRead(switchBootOptionsT *record, uint32_t *length)
{
    switchBootOptionsDefaults(record);
    *length = 0;
    const char *name = switchBootOptionsFileName();
    fileReplaceRecover(name);
    if (!fileExists(name))
        return 1;
    return readAll_f(name, record->image, sizeof(record->image), length);
}

int32_t switchBootOptionsWrite(const switchBootOptionsT *record)
{
    const char *name = switchBootOptionsFileName();
    static uint8_t scratch[SWITCH_BOOT_FILE_MAX + 1];
    uint32_t length = 0;
    if (fileExists(name) && readAll_f(name, scratch, sizeof(scratch), &length) < 0)
        return SWITCH_ERR_GENERAL;
    if (length > SWITCH_BOOT_FILE_MAX) {
        switchTraceError("switchBootOptionsWrite: %s is longer than %u bytes, not rewritten\r\n", name,
                         SWITCH_BOOT_FILE_MAX);
        return SWITCH_ERR_GENERAL;
    }
    std::memcpy(scratch, record->image, sizeof(record->image));
    const uint32_t total = length > sizeof(record->image) ? length : sizeof(record->image);
    fileReplaceT replace{};
    if (!fileReplacePrepare(name, &replace))
        return SWITCH_ERR_GENERAL;
    fileDescT *descriptor = nullptr;
    if (fileOpen(replace.temporary, FILE_OPEN_WRITE | FILE_OPEN_BINARY, &descriptor, SWITCH_MODULE_ID) != FILE_OK)
        return SWITCH_ERR_GENERAL;
    const int32_t written = fileWrite(scratch, total, descriptor);
    const int32_t closed = fileClose(descriptor);
    if (written != FILE_OK || closed != FILE_OK || !fileReplaceCommit(&replace)) {
        fileReplaceAbandon(&replace);
        return SWITCH_ERR_GENERAL;
    }
    return SWITCH_OK;
}

void switchBootOptionsLoad()
{
    uint32_t length = 0;
    switchBootOptionsRead(&switchBootOptions_g, &length);
}

int32_t switchBootOptionsSave()
{
    return switchBootOptionsWrite(&switchBootOptions_g);
}
