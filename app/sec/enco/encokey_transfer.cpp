// RSA public keys to and from text files on flash: the export of a stored
// key's public part and the import of a public key as a new key.
#include <cstdio>
#include <cstring>

#include "encokeyint.h"
#include "encomsg.h"
#include "mono.h"
#include "shim_file.h"
#include "utlmsg.h"
#include "utlstr.h"

namespace {

constexpr uint32_t PIECE_BYTES = 1024;
constexpr uint32_t FILE_NAME_SIZE = FILE_NAME_MAX + 1;

bool rsaType_f(uint32_t type) { return type == ENCO_KEY_TYPE_RSA_PUBLIC || type == ENCO_KEY_TYPE_RSA_PRIVATE; }

// "flash:" + the name, when it fits.
bool flashName_f(char *out, const char *name, uint32_t nameLength)
{
    return nameLength != 0 && std::snprintf(out, FILE_NAME_SIZE, "flash:%.*s", static_cast<int>(nameLength), name) <
                                  static_cast<int>(FILE_NAME_SIZE);
}

// The text file whole into `text` (a pool buffer): its length, or 0 when it
// cannot be read or holds more than one buffer.
uint32_t textRead_f(const char *name, uint8_t *text)
{
    fileDescT *file = nullptr;
    if (fileOpen(name, FILE_OPEN_READ | FILE_OPEN_BINARY, &file, ENCO_MODULE_ID) != FILE_OK)
        return 0;
    uint32_t length = 0;
    bool good = true;
    for (;;) {
        uint8_t piece[PIECE_BYTES];
        uint32_t got = 0;
        const int32_t status = fileRead(piece, PIECE_BYTES, &got, file);
        if (status == FILE_END || (status == FILE_OK && got == 0))
            break;
        if (status != FILE_OK || got > ENCO_BUFFER_BYTES - length) {
            good = false;
            break;
        }
        std::memcpy(text + length, piece, got);
        length += got;
        if (got < PIECE_BYTES)
            break;
    }
    if (fileClose(file) != FILE_OK)
        good = false;
    return good ? length : 0;
}

void export_f(uint32_t handle, const encoKeyArgsT *args, const encoKeyRecordT *record)
{
    const auto nameLength = static_cast<uint32_t>(std::strlen(args->fileName));
    const uint32_t format = args->format != 0 ? args->format : ENCO_KEY_FORMAT_HEX;
    if (encoKeyTextWrite(0, record, args->fileName, nameLength, format, 1, handle) != 0)
        encoMsgInfo(handle, ENCO_MSG_KEY_TEXT_CREATED, args->fileName, nameLength);
    else
        encoMsgError(handle, ENCO_MSG_KEY_TEXT_EXISTS, args->fileName, nameLength);
}

void import_f(uint32_t handle, const encoKeyArgsT *args)
{
    const auto nameLength = static_cast<uint32_t>(std::strlen(args->fileName));
    char name[FILE_NAME_SIZE];
    if (!flashName_f(name, args->fileName, nameLength) || !fileExists(name)) {
        encoMsgError(handle, ENCO_MSG_KEY_NO_TEXT_FILE, args->fileName, nameLength);
        return;
    }
    auto *text = static_cast<uint8_t *>(monoAppBufferGet());
    encoKeyRecordT *record = encoKeyRecordGet();
    const uint32_t length = textRead_f(name, text);
    const uint32_t format = args->format != 0 ? args->format : ENCO_KEY_FORMAT_HEX;
    if (length == 0 || encoKeyTextParse(text, length, format, &record->body.rsa) == 0) {
        encoMsgError(handle, ENCO_MSG_KEY_TEXT_FORMAT);
    } else {
        encoKeyHeaderFill(record, args, ENCO_KEY_TYPE_RSA_PUBLIC);
        record->keyLength = record->body.rsa.nCount * 32;
        encoKeyCreatedWrite(handle, record);
    }
    encoKeyRecordFree(record);
    utlMemZero(text, ENCO_BUFFER_BYTES);
    monoAppBufferFree(text);
}

}  // namespace

uint32_t encoKeyTextWrite(uint32_t overwrite, const encoKeyRecordT *record, const char *name, uint32_t nameLength,
                          uint32_t format, uint32_t publicOnly, uint32_t printHandle)
{
    char fileName[FILE_NAME_SIZE];
    if (!rsaType_f(record->type) || !flashName_f(fileName, name, nameLength) ||
        (overwrite == 0 && fileExists(fileName)))
        return 0;
    const uint32_t privateForm = publicOnly == 0 && record->type == ENCO_KEY_TYPE_RSA_PRIVATE ? 0 : 1;
    auto *text = static_cast<uint8_t *>(monoAppBufferGet());
    const uint32_t length = encoKeyTextFormat(&record->body.rsa, format, privateForm, text, ENCO_BUFFER_BYTES);
    bool written = false;
    fileDescT *file = nullptr;
    if (length != 0 && fileOpen(fileName, FILE_OPEN_WRITE | FILE_OPEN_BINARY, &file, ENCO_MODULE_ID) == FILE_OK) {
        written = fileWrite(text, length, file) == FILE_OK;
        if (!written)
            fileDiscard(file);
        else
            written = fileClose(file) == FILE_OK;
        if (!written && printHandle != 0)
            fileMsgPrint(printHandle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_NOT_CREATED, fileName);
    }
    utlMemZero(text, ENCO_BUFFER_BYTES);
    monoAppBufferFree(text);
    return written ? 1 : 0;
}

void encoKeyTextTransfer(uint32_t handle, const encoKeyArgsT *args)
{
    if (args->fileName == nullptr)
        return;
    if (encoKeyFileExists(args->keyId, ENCO_KEY_DEVICE_FLASH) == 0) {
        if (encoKeyCreateRefused(handle, args->keyId) == 0)
            import_f(handle, args);
        return;
    }
    encoKeyRecordT *record = encoKeyRecordGet();
    if (encoUserKeyGet(args->keyId, record) == 0)
        encoMsgError(handle, ENCO_MSG_KEY_FILE_ERROR);
    else if (!rsaType_f(record->type))
        encoMsgError(handle, ENCO_MSG_KEY_TYPE);
    else
        export_f(handle, args, record);
    encoKeyRecordFree(record);
}
