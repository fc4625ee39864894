// Wire images of the file interface's records: every field written and read
// big-endian at its offset, texts always ending inside their fields.
#include <cstring>

#include "file_interface_prim.h"
#include "utl_wire.h"

namespace {

// Record layouts (byte offsets).
constexpr uint32_t refAtHandle_f = 4;
constexpr uint32_t seekAtHandle_f = 4;
constexpr uint32_t seekAtOffset_f = 16;
constexpr uint32_t seekAtOrigin_f = 24;
constexpr uint32_t entryAtKind_f = 0;
constexpr uint32_t entryAtReadOnly_f = 4;
constexpr uint32_t entryAtSize_f = 8;
constexpr uint32_t entryAtTime_f = 16;
constexpr uint32_t entryAtName_f = 40;

// Copies a text into its field of size bytes, NUL-padded (the last byte is
// always a NUL).
void textEncode(const char *text, uint8_t *field, uint32_t size)
{
    std::memset(field, 0, size);
    const size_t length = strnlen(text, size - 1);
    std::memcpy(field, text, length);
}

void textDecode(const uint8_t *field, char *text, uint32_t size)
{
    std::memcpy(text, field, size - 1);
    text[size - 1] = '\0';
}

}  // namespace

void FileStatusEncode(const fileStatusT *record, uint8_t *image)
{
    UtlWirePutU32(image, record->code);
    UtlWirePutU32(image + 4, record->detail);
}

void FileStatusDecode(const uint8_t *image, fileStatusT *record)
{
    record->code = UtlWireGetU32(image);
    record->detail = UtlWireGetU32(image + 4);
}

void FileHandleEncode(const fileHandleT *record, uint8_t *image)
{
    UtlWirePutU32(image, record->tag);
    UtlWirePutU32(image + 4, record->number);
}

void FileHandleDecode(const uint8_t *image, fileHandleT *record)
{
    record->tag = UtlWireGetU32(image);
    record->number = UtlWireGetU32(image + 4);
}

void FileRefEncode(const fileRefT *record, uint8_t *image)
{
    UtlWirePutU32(image, record->kind);
    FileHandleEncode(&record->handle, image + refAtHandle_f);
}

void FileRefDecode(const uint8_t *image, fileRefT *record)
{
    record->kind = UtlWireGetU32(image);
    FileHandleDecode(image + refAtHandle_f, &record->handle);
}

void FileNameEncode(const fileNameT *record, uint8_t *image)
{
    uint8_t *at = image;
    textEncode(record->unit, at, sizeof(record->unit));
    at += sizeof(record->unit);
    textEncode(record->device, at, sizeof(record->device));
    at += sizeof(record->device);
    textEncode(record->path, at, sizeof(record->path));
    at += sizeof(record->path);
    textEncode(record->base, at, sizeof(record->base));
    at += sizeof(record->base);
    textEncode(record->extension, at, sizeof(record->extension));
}

void FileNameDecode(const uint8_t *image, fileNameT *record)
{
    const uint8_t *at = image;
    textDecode(at, record->unit, sizeof(record->unit));
    at += sizeof(record->unit);
    textDecode(at, record->device, sizeof(record->device));
    at += sizeof(record->device);
    textDecode(at, record->path, sizeof(record->path));
    at += sizeof(record->path);
    textDecode(at, record->base, sizeof(record->base));
    at += sizeof(record->base);
    textDecode(at, record->extension, sizeof(record->extension));
}

void FileSeekEncode(const fileSeekT *record, uint8_t *image)
{
    std::memset(image, 0, FILE_SEEK_SIZE);
    UtlWirePutU32(image, record->kind);
    FileHandleEncode(&record->handle, image + seekAtHandle_f);
    UtlWirePutU64(image + seekAtOffset_f, static_cast<uint64_t>(record->offset));
    UtlWirePutU32(image + seekAtOrigin_f, record->origin);
}

void FileSeekDecode(const uint8_t *image, fileSeekT *record)
{
    record->kind = UtlWireGetU32(image);
    FileHandleDecode(image + seekAtHandle_f, &record->handle);
    record->offset = static_cast<int64_t>(UtlWireGetU64(image + seekAtOffset_f));
    record->origin = UtlWireGetU32(image + seekAtOrigin_f);
}

void FileTimeEncode(const fileTimeT *record, uint8_t *image)
{
    const int32_t fields[] = {record->year, record->month,  record->day,
                              record->hour, record->minute, record->second};
    for (const int32_t field : fields) {
        UtlWirePutU32(image, static_cast<uint32_t>(field));
        image += FILE_WORD_SIZE;
    }
}

void FileTimeDecode(const uint8_t *image, fileTimeT *record)
{
    int32_t *fields[] = {&record->year, &record->month,  &record->day,
                         &record->hour, &record->minute, &record->second};
    for (int32_t *field : fields) {
        *field = static_cast<int32_t>(UtlWireGetU32(image));
        image += FILE_WORD_SIZE;
    }
}

// The full-name word at offset 76 stays 0: the full name travels as the
// string element after the entry.
void FileDirEntryEncode(const fileDirEntryT *record, uint8_t *image)
{
    std::memset(image, 0, FILE_DIR_ENTRY_SIZE);
    UtlWirePutU32(image + entryAtKind_f, record->kind);
    UtlWirePutU32(image + entryAtReadOnly_f, record->readOnly);
    UtlWirePutU64(image + entryAtSize_f, record->size);
    FileTimeEncode(&record->time, image + entryAtTime_f);
    textEncode(record->name, image + entryAtName_f, sizeof(record->name));
}

void FileDirEntryDecode(const uint8_t *image, fileDirEntryT *record)
{
    record->kind = UtlWireGetU32(image + entryAtKind_f);
    record->readOnly = UtlWireGetU32(image + entryAtReadOnly_f);
    record->size = UtlWireGetU64(image + entryAtSize_f);
    FileTimeDecode(image + entryAtTime_f, &record->time);
    textDecode(image + entryAtName_f, record->name, sizeof(record->name));
    record->fullName = nullptr;
}

void FileSelfTestOutputEncode(const fileSelfTestOutputT *record, uint8_t *image)
{
    UtlWirePutU32(image, record->first);
    UtlWirePutU32(image + 4, record->session);
}

void FileSelfTestOutputDecode(const uint8_t *image, fileSelfTestOutputT *record)
{
    record->first = UtlWireGetU32(image);
    record->session = UtlWireGetU32(image + 4);
}

// The block request's last two words carry nothing.
void FileBlockRequestEncode(const fileBlockRequestT *record, uint8_t *image)
{
    std::memset(image, 0, FILE_BLOCK_REQUEST_SIZE);
    const uint32_t fields[] = {record->count, record->a, record->b, record->size};
    for (const uint32_t field : fields) {
        UtlWirePutU32(image, field);
        image += FILE_WORD_SIZE;
    }
}

void FileBlockRequestDecode(const uint8_t *image, fileBlockRequestT *record)
{
    uint32_t *fields[] = {&record->count, &record->a, &record->b, &record->size};
    for (uint32_t *field : fields) {
        *field = UtlWireGetU32(image);
        image += FILE_WORD_SIZE;
    }
}

void FileAttributesEncode(uint32_t dir, uint32_t attributes, uint8_t *image)
{
    UtlWirePutU32(image, dir);
    UtlWirePutU32(image + FILE_WORD_SIZE, attributes);
}

void FileAttributesDecode(const uint8_t *image, uint32_t *dir, uint32_t *attributes)
{
    *dir = UtlWireGetU32(image);
    *attributes = UtlWireGetU32(image + FILE_WORD_SIZE);
}
