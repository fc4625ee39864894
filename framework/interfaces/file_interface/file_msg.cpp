// The file interface's records as structure elements of a framework message.
#include <array>
#include <cstring>
#include <string>

#include "file_interface_prim.h"
#include "svr_message.h"
#include "utl_wire.h"

namespace {

template <uint32_t Size, typename RecordT, void (*Encode)(const RecordT *, uint8_t *)>
svrStatusT recordAdd(svrHandleT message, const RecordT *record)
{
    std::array<uint8_t, Size> image{};
    Encode(record, image.data());
    return MsgAddStructure(message, image.data(), Size);
}

// Removes the next structure into a zeroed image of the record's size and
// decodes it; only a cut element (15) keeps the bytes it brought.
template <uint32_t Size, typename RecordT, void (*Decode)(const uint8_t *, RecordT *)>
svrStatusT recordRemove(svrHandleT message, RecordT *record)
{
    std::array<uint8_t, Size> image{};
    const svrStatusT status = MsgRemoveStructure(message, image.data(), Size);
    if (status != SVR_STATUS_SUCCESS && status != SVR_STATUS_PARAMETER_SIZE_TOO_SMALL)
        image.fill(0);
    Decode(image.data(), record);
    return status;
}

void wordEncode(const uint32_t *value, uint8_t *image) { UtlWirePutU32(image, *value); }
void wordDecode(const uint8_t *image, uint32_t *value) { *value = UtlWireGetU32(image); }
void word64Encode(const uint64_t *value, uint8_t *image) { UtlWirePutU64(image, *value); }
void word64Decode(const uint8_t *image, uint64_t *value) { *value = UtlWireGetU64(image); }

// The attribute record of 0x27: {dir, attributes}.
struct attributeRecordT {
    uint32_t dir;
    uint32_t attributes;
};

void attributesEncode(const attributeRecordT *record, uint8_t *image)
{
    FileAttributesEncode(record->dir, record->attributes, image);
}

void attributesDecode(const uint8_t *image, attributeRecordT *record)
{
    FileAttributesDecode(image, &record->dir, &record->attributes);
}

}  // namespace

svrStatusT FileMsgStatusAdd(svrHandleT message, const fileStatusT *record)
{
    return recordAdd<FILE_STATUS_SIZE, fileStatusT, FileStatusEncode>(message, record);
}

svrStatusT FileMsgStatusRemove(svrHandleT message, fileStatusT *record)
{
    return recordRemove<FILE_STATUS_SIZE, fileStatusT, FileStatusDecode>(message, record);
}

svrStatusT FileMsgHandleAdd(svrHandleT message, const fileHandleT *record)
{
    return recordAdd<FILE_HANDLE_SIZE, fileHandleT, FileHandleEncode>(message, record);
}

svrStatusT FileMsgHandleRemove(svrHandleT message, fileHandleT *record)
{
    return recordRemove<FILE_HANDLE_SIZE, fileHandleT, FileHandleDecode>(message, record);
}

svrStatusT FileMsgRefAdd(svrHandleT message, const fileRefT *record)
{
    return recordAdd<FILE_REF_SIZE, fileRefT, FileRefEncode>(message, record);
}

svrStatusT FileMsgRefRemove(svrHandleT message, fileRefT *record)
{
    return recordRemove<FILE_REF_SIZE, fileRefT, FileRefDecode>(message, record);
}

svrStatusT FileMsgNameAdd(svrHandleT message, const fileNameT *record)
{
    return recordAdd<FILE_NAME_RECORD_SIZE, fileNameT, FileNameEncode>(message, record);
}

svrStatusT FileMsgNameRemove(svrHandleT message, fileNameT *record)
{
    return recordRemove<FILE_NAME_RECORD_SIZE, fileNameT, FileNameDecode>(message, record);
}

svrStatusT FileMsgSeekAdd(svrHandleT message, const fileSeekT *record)
{
    return recordAdd<FILE_SEEK_SIZE, fileSeekT, FileSeekEncode>(message, record);
}

svrStatusT FileMsgSeekRemove(svrHandleT message, fileSeekT *record)
{
    return recordRemove<FILE_SEEK_SIZE, fileSeekT, FileSeekDecode>(message, record);
}

svrStatusT FileMsgTimeAdd(svrHandleT message, const fileTimeT *record)
{
    return recordAdd<FILE_TIME_SIZE, fileTimeT, FileTimeEncode>(message, record);
}

svrStatusT FileMsgTimeRemove(svrHandleT message, fileTimeT *record)
{
    return recordRemove<FILE_TIME_SIZE, fileTimeT, FileTimeDecode>(message, record);
}

svrStatusT FileMsgDirEntryAdd(svrHandleT message, const fileDirEntryT *record)
{
    return recordAdd<FILE_DIR_ENTRY_SIZE, fileDirEntryT, FileDirEntryEncode>(message, record);
}

svrStatusT FileMsgDirEntryRemove(svrHandleT message, fileDirEntryT *record)
{
    return recordRemove<FILE_DIR_ENTRY_SIZE, fileDirEntryT, FileDirEntryDecode>(message, record);
}

svrStatusT FileMsgSelfTestOutputAdd(svrHandleT message, const fileSelfTestOutputT *record)
{
    return recordAdd<FILE_SELF_TEST_OUTPUT_SIZE, fileSelfTestOutputT, FileSelfTestOutputEncode>(
        message, record);
}

svrStatusT FileMsgSelfTestOutputRemove(svrHandleT message, fileSelfTestOutputT *record)
{
    return recordRemove<FILE_SELF_TEST_OUTPUT_SIZE, fileSelfTestOutputT,
                        FileSelfTestOutputDecode>(message, record);
}

svrStatusT FileMsgBlockRequestAdd(svrHandleT message, const fileBlockRequestT *record)
{
    return recordAdd<FILE_BLOCK_REQUEST_SIZE, fileBlockRequestT, FileBlockRequestEncode>(message,
                                                                                      record);
}

svrStatusT FileMsgBlockRequestRemove(svrHandleT message, fileBlockRequestT *record)
{
    return recordRemove<FILE_BLOCK_REQUEST_SIZE, fileBlockRequestT, FileBlockRequestDecode>(
        message, record);
}

svrStatusT FileMsgAttributesAdd(svrHandleT message, uint32_t dir, uint32_t attributes)
{
    const attributeRecordT record = {dir, attributes};
    return recordAdd<FILE_ATTRIBUTE_RECORD_SIZE, attributeRecordT, attributesEncode>(message,
                                                                                      &record);
}

svrStatusT FileMsgAttributesRemove(svrHandleT message, uint32_t *dir, uint32_t *attributes)
{
    attributeRecordT record = {};
    const svrStatusT status =
        recordRemove<FILE_ATTRIBUTE_RECORD_SIZE, attributeRecordT, attributesDecode>(message,
                                                                                     &record);
    *dir = record.dir;
    *attributes = record.attributes;
    return status;
}

svrStatusT FileMsgWordAdd(svrHandleT message, uint32_t value)
{
    return recordAdd<FILE_WORD_SIZE, uint32_t, wordEncode>(message, &value);
}

svrStatusT FileMsgWordRemove(svrHandleT message, uint32_t *value)
{
    return recordRemove<FILE_WORD_SIZE, uint32_t, wordDecode>(message, value);
}

svrStatusT FileMsgWord64Add(svrHandleT message, uint64_t value)
{
    return recordAdd<FILE_WORD64_SIZE, uint64_t, word64Encode>(message, &value);
}

svrStatusT FileMsgWord64Remove(svrHandleT message, uint64_t *value)
{
    return recordRemove<FILE_WORD64_SIZE, uint64_t, word64Decode>(message, value);
}

svrStatusT FileMsgTextAdd(svrHandleT message, const char *text, uint32_t limit)
{
    const std::string cut(text, strnlen(text, limit));
    return MsgAddStructure(message, cut.c_str(), static_cast<uint32_t>(cut.size()) + 1);
}

svrStatusT FileMsgTextRemove(svrHandleT message, char *buffer, uint32_t size)
{
    std::memset(buffer, 0, size);
    const svrStatusT status = MsgRemoveStructure(message, buffer, size);
    if (status != SVR_STATUS_SUCCESS && status != SVR_STATUS_PARAMETER_SIZE_TOO_SMALL)
        buffer[0] = '\0';
    buffer[size - 1] = '\0';
    return status;
}
