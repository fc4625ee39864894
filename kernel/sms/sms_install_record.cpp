// The four installation records, their files and the changes made to them.
#include <cstring>

#include "board_boot.h"
#include "file_interface.h"
#include "sms_install_int.h"

namespace {

smsInstallInfoT records_f[SMS_INSTALL_INDEX_COUNT] = {
    {SMS_INSTALL_TEMPORARY, {}, {}, {}, {}},
    {SMS_INSTALL_PREFERRED, {}, {}, {}, {}},
    {SMS_INSTALL_FALLBACK, {}, {}, {}, {}},
    {SMS_INSTALL_CURRENT, {}, {}, {}, {}},
};

const smsInstallFileOpsT *fileOps_f = &smsInstallFileClientOps_g;
const smsInstallReleaseOpsT *releaseOps_f = &smsInstallPackageReleaseOps_g;

// The installation file of records 0 and 1; nullptr for the others.
const char *fileNameOf_f(uint32_t index)
{
    if (index == SMS_INSTALL_TEMPORARY)
        return SMS_TEMP_INSTALL_FILE;
    if (index == SMS_INSTALL_PREFERRED)
        return SMS_PREFERRED_INSTALL_FILE;
    return nullptr;
}

// The field of a flag bit, in a record.
char *fieldOf_f(smsInstallInfoT *record, uint32_t flag)
{
    switch (flag) {
    case SMS_INSTALL_FIELD_RELEASE: return record->releaseFileName;
    case SMS_INSTALL_FIELD_PATCH: return record->secondFileName;
    case SMS_INSTALL_FIELD_GUI: return record->guiFileName;
    default: return record->helpFileName;
    }
}

void recordClear_f(smsInstallInfoT *record, uint32_t kind)
{
    *record = {};
    record->firstWord = kind;
}

BOOL recordEmpty_f(const smsInstallInfoT *record)
{
    return record->releaseFileName[0] == '\0' && record->secondFileName[0] == '\0' &&
                   record->guiFileName[0] == '\0' && record->helpFileName[0] == '\0'
               ? TRUE
               : FALSE;
}

uint32_t fallbackRecordLoad_f(smsInstallInfoT *record)
{
    recordClear_f(record, SMS_INSTALL_FALLBACK);
    char name[BOOT_INFO_FALLBACK_NAME_SIZE] = {};
    BootInfoFallbackNameGet(name);
    FileIfaceNameFallbackMake(name, record->releaseFileName, SMS_FILE_NAME_SIZE);
    return SMS_STATUS_SUCCESS;
}

// A patch fits when the record is not the fallback record and the release
// descriptions of release and patch tell the same major version.
BOOL patchFits_f(uint32_t index, const smsInstallInfoT *record)
{
    if (index == SMS_INSTALL_FALLBACK ||
        FileIfaceNameIsFallback(record->releaseFileName))
        return FALSE;
    uint32_t releaseMajor = 0;
    uint32_t patchMajor = 0;
    return releaseOps_f->MajorGet(record->releaseFileName, &releaseMajor) == SMS_STATUS_SUCCESS &&
                   releaseOps_f->MajorGet(record->secondFileName, &patchMajor) ==
                       SMS_STATUS_SUCCESS &&
                   releaseMajor == patchMajor
               ? TRUE
               : FALSE;
}

// One flagged field takes its new value; the status.
uint32_t fieldChange_f(uint32_t index, smsInstallInfoT *record, uint32_t flag, const char *value)
{
    char *field = fieldOf_f(record, flag);
    if (value[0] == '\0') {
        std::memset(field, 0, SMS_FILE_NAME_SIZE);
        return SMS_STATUS_SUCCESS;
    }
    if (!fileOps_f->Exists(value))
        return SMS_INSTALL_STATUS_NO_FILE;
    SmsInstallNameCopy(field, value);
    if (flag == SMS_INSTALL_FIELD_PATCH && !patchFits_f(index, record))
        return SMS_INSTALL_STATUS_PATCH;
    return SMS_STATUS_SUCCESS;
}

// Deletes or writes the record's file; records without a file keep no set field.
uint32_t recordStore_f(uint32_t index, const smsInstallInfoT *record)
{
    const char *fileName = fileNameOf_f(index);
    if (recordEmpty_f(record)) {
        if (fileName == nullptr)
            return SMS_STATUS_SUCCESS;
        const uint32_t status = fileOps_f->Delete(fileName);
        return status == SMS_INSTALL_STATUS_NO_FILE ? SMS_STATUS_SUCCESS : status;
    }
    if (fileName == nullptr)
        return SMS_INSTALL_STATUS_FILE;
    return SmsInstallFileWrite(fileName, record);
}

}  // namespace

void SmsInstallNameCopy(char *field, const char *name)
{
    const size_t length = strnlen(name, SMS_FILE_NAME_SIZE - 1);
    std::memcpy(field, name, length);
    std::memset(field + length, 0, SMS_FILE_NAME_SIZE - length);
}

void SmsInstallFileOpsSet(const smsInstallFileOpsT *ops)
{
    fileOps_f = ops != nullptr ? ops : &smsInstallFileClientOps_g;
}

void SmsInstallReleaseOpsSet(const smsInstallReleaseOpsT *ops)
{
    releaseOps_f = ops != nullptr ? ops : &smsInstallPackageReleaseOps_g;
}

const smsInstallFileOpsT *SmsInstallFileOps() { return fileOps_f; }

const smsInstallReleaseOpsT *SmsInstallReleaseOps() { return releaseOps_f; }

uint32_t SmsInstallFileRead(const char *fileName, smsInstallInfoT *record)
{
    // One byte more than a record, so that a longer file shows.
    uint8_t image[SMS_INSTALL_RECORD_SIZE + 1];
    uint32_t length = 0;
    const uint32_t status = fileOps_f->Read(fileName, image, sizeof image, &length);
    if (status != SMS_STATUS_SUCCESS)
        return status;
    if (length != SMS_INSTALL_RECORD_SIZE)
        return SMS_INSTALL_STATUS_FILE;
    SmsInstallInfoDecode(image, record);
    return SMS_STATUS_SUCCESS;
}

uint32_t SmsInstallFileWrite(const char *fileName, const smsInstallInfoT *record)
{
    uint8_t image[SMS_INSTALL_RECORD_SIZE];
    SmsInstallInfoEncode(record, image);
    return fileOps_f->Write(fileName, image, sizeof image);
}

smsInstallInfoT *SmsInstallRecordGet(uint32_t index)
{
    return index < SMS_INSTALL_INDEX_COUNT ? &records_f[index] : nullptr;
}

uint32_t SmsInstallRecordLoad(uint32_t index, smsInstallInfoT *record)
{
    if (index == SMS_INSTALL_FALLBACK)
        return fallbackRecordLoad_f(record);
    const char *fileName = fileNameOf_f(index);
    if (fileName == nullptr)
        return SMS_INSTALL_STATUS_FILE;
    recordClear_f(record, index);
    smsInstallInfoT read{};
    const uint32_t status = SmsInstallFileRead(fileName, &read);
    if (status != SMS_STATUS_SUCCESS)
        return status;
    if (read.firstWord != index)
        return SMS_INSTALL_STATUS_WRONG_KIND;
    *record = read;
    return SMS_STATUS_SUCCESS;
}

uint32_t SmsInstallRecordSet(uint32_t index, const smsInstallInfoT *values, uint32_t flags,
                             uint32_t *failedField)
{
    *failedField = 0;
    smsInstallInfoT *record = SmsInstallRecordGet(index);
    if (record == nullptr)
        return SMS_INSTALL_STATUS_FILE;
    const smsInstallInfoT saved = *record;
    smsInstallInfoT given = *values;
    for (uint32_t flag = SMS_INSTALL_FIELD_RELEASE; flag <= SMS_INSTALL_FIELD_HELP; flag <<= 1) {
        char *value = fieldOf_f(&given, flag);
        value[SMS_FILE_NAME_SIZE - 1] = '\0';
        if ((flags & flag) == 0)
            continue;
        const uint32_t status = fieldChange_f(index, record, flag, value);
        if (status != SMS_STATUS_SUCCESS) {
            *failedField = flag;
            *record = saved;
            return status;
        }
    }
    const uint32_t status = recordStore_f(index, record);
    if (status != SMS_STATUS_SUCCESS)
        *record = saved;
    return status;
}
