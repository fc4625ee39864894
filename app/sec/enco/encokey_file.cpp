// User key files: their names, reading a file whole into a record and
// writing a record as a file, both through one checked image.
#include <cstdio>
#include <cstring>

#include "encokeyint.h"
#include "mono.h"
#include "shim_file.h"
#include "shim_file_replace.h"
#include "utlmsg.h"
#include "utlstr.h"

encoKeyStoreT encoKeyStore_g;

namespace {

constexpr uint32_t PIECE_BYTES = 1024;
constexpr char PREFIX[] = "enc";
constexpr uint32_t PREFIX_LENGTH = 3;
constexpr uint32_t ID_DIGITS_MAX = 5;

const char *deviceName_f(uint32_t device) { return device == ENCO_KEY_DEVICE_NVS ? "nvs" : "flash"; }

bool deviceValid_f(uint32_t device) { return device == ENCO_KEY_DEVICE_FLASH || device == ENCO_KEY_DEVICE_NVS; }

bool idValid_f(uint32_t keyId) { return keyId >= 1 && keyId <= ENCO_KEY_ID_MAX; }

// Reads exactly `length` bytes: true when all came.
bool readAll_f(fileDescT *file, uint8_t *buffer, uint32_t length)
{
    uint32_t done = 0;
    while (done < length) {
        const uint32_t piece = length - done < PIECE_BYTES ? length - done : PIECE_BYTES;
        uint32_t got = 0;
        if (fileRead(buffer + done, piece, &got, file) != FILE_OK || got == 0)
            return false;
        done += got;
    }
    return true;
}

bool writeAll_f(fileDescT *file, const uint8_t *buffer, uint32_t length)
{
    for (uint32_t done = 0; done < length; done += PIECE_BYTES) {
        const uint32_t piece = length - done < PIECE_BYTES ? length - done : PIECE_BYTES;
        if (fileWrite(buffer + done, piece, file) != FILE_OK)
            return false;
    }
    return true;
}

// The file's image into `image` (a pool buffer): its length, 0 when the file
// cannot be read or is larger than any key.
uint32_t imageRead_f(const char *name, uint8_t *image)
{
    fileDescT *file = nullptr;
    // A write cut short between its renames is put right first.
    if (!fileReplaceRecover(name) ||
        fileOpen(name, FILE_OPEN_READ | FILE_OPEN_BINARY, &file, ENCO_MODULE_ID) != FILE_OK)
        return 0;
    const uint32_t size = fileSizeGet(file);
    const bool read =
        size != 0 && size <= ENCO_KEY_FILE_MAX && size <= ENCO_BUFFER_BYTES && readAll_f(file, image, size);
    if (fileClose(file) != FILE_OK || !read)
        return 0;
    return size;
}

}  // namespace

encoKeyRecordT *encoKeyRecordGet()
{
    auto *record = static_cast<encoKeyRecordT *>(monoAppBufferGet());
    utlMemZero(record, sizeof *record);
    return record;
}

void encoKeyRecordFree(encoKeyRecordT *record)
{
    if (record == nullptr)
        return;
    utlMemZero(record, sizeof *record);
    monoAppBufferFree(record);
}

void encoKeyFileName(char *name, uint32_t keyId, uint32_t device)
{
    std::snprintf(name, ENCO_KEY_NAME_SIZE, "%s:%s%u.%s", deviceName_f(device), PREFIX, keyId, "ukf");
}

uint32_t encoKeyIdFromName(const char *name)
{
    const char *colon = std::strchr(name, ':');
    const char *base = colon != nullptr ? colon + 1 : name;
    if (*base == '/')
        ++base;
    if (utlMemCaseCmp(base, PREFIX, PREFIX_LENGTH) != 0)
        return 0;
    // Only the name the store writes for an id gives it: no leading zero and
    // nothing after ".ukf", so no key is listed under two names.
    const char *at = base + PREFIX_LENGTH;
    if (*at == '0')
        return 0;
    uint32_t id = 0;
    uint32_t digits = 0;
    for (; *at >= '0' && *at <= '9' && digits < ID_DIGITS_MAX; ++at, ++digits)
        id = id * 10 + static_cast<uint32_t>(*at - '0');
    return digits != 0 && idValid_f(id) && utlMemCaseCmp(at, ".ukf", 5) == 0 ? id : 0;
}

uint32_t encoKeyFileExists(uint32_t keyId, uint32_t device)
{
    if (!idValid_f(keyId) || !deviceValid_f(device))
        return 0;
    char name[ENCO_KEY_NAME_SIZE];
    encoKeyFileName(name, keyId, device);
    return fileReplaceRecover(name) ? 1 : 0;
}

uint32_t encoKeyFileRead(uint32_t keyId, uint32_t device, encoKeyRecordT *record, uint32_t headerOnly)
{
    utlMemZero(record, sizeof *record);
    if (!idValid_f(keyId) || !deviceValid_f(device))
        return 0;
    char name[ENCO_KEY_NAME_SIZE];
    encoKeyFileName(name, keyId, device);
    auto *image = static_cast<uint8_t *>(monoAppBufferGet());
    const uint32_t length = imageRead_f(name, image);
    const uint32_t decoded = length != 0 ? encoKeyImageDecode(image, length, record) : 0;
    utlMemZero(image, ENCO_BUFFER_BYTES);
    monoAppBufferFree(image);
    // A file whose header names another key is not this key's.
    if (decoded == 0 || record->keyId != keyId) {
        utlMemZero(record, sizeof *record);
        return 0;
    }
    const uint32_t header = record->version == 0 ? ENCO_KEY_HEADER_V0 : ENCO_KEY_HEADER_V1;
    if (headerOnly != 0) {
        utlMemZero(&record->body, sizeof record->body);
        return header - 4;
    }
    return length - 4;
}

uint32_t encoUserKeyGet(uint32_t keyId, encoKeyRecordT *record)
{
    return encoKeyFileRead(keyId, ENCO_KEY_DEVICE_FLASH, record, 0) != 0 ? 1 : 0;
}

uint32_t encoKeyFileWrite(uint32_t keyId, uint32_t device, const encoKeyRecordT *record, uint32_t printHandle)
{
    if (!idValid_f(keyId) || !deviceValid_f(device) || record->keyId != keyId)
        return 0;
    auto *image = static_cast<uint8_t *>(monoAppBufferGet());
    const uint32_t length = encoKeyImageEncode(record, image, ENCO_BUFFER_BYTES);
    char name[ENCO_KEY_NAME_SIZE];
    encoKeyFileName(name, keyId, device);
    // The new file is written beside the old one and takes its name only
    // when complete, so a failed write leaves the key as it was.
    fileReplaceT replace;
    bool written = false;
    if (length != 0 && fileReplacePrepare(name, &replace)) {
        fileDescT *file = nullptr;
        if (fileOpen(replace.temporary, FILE_OPEN_WRITE | FILE_OPEN_BINARY, &file, ENCO_MODULE_ID) == FILE_OK) {
            const bool all = writeAll_f(file, image, length);
            written = fileClose(file) == FILE_OK && all;
        }
        written = written && fileReplaceCommit(&replace);
        if (!written) {
            fileReplaceAbandon(&replace);
            if (printHandle != 0)
                fileMsgPrint(printHandle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_NOT_CREATED, name);
        }
    }
    utlMemZero(image, ENCO_BUFFER_BYTES);
    monoAppBufferFree(image);
    return written ? 1 : 0;
}
