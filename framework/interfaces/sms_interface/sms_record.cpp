// Wire images of the software manager's records, big-endian.
#include <cstring>

#include "sms_interface_int.h"
#include "utl_wire.h"

// Copies a text into a field of size bytes, the rest NULs.
static void smsTextPut_f(uint8_t *field, const char *text, uint32_t size)
{
    const size_t length = strnlen(text, size - 1);
    std::memcpy(field, text, length);
    std::memset(field + length, 0, size - length);
}

// Copies a field of size bytes into a text buffer of the same size, NUL-ended.
static void smsTextGet_f(const uint8_t *field, char *text, uint32_t size)
{
    std::memcpy(text, field, size - 1);
    text[size - 1] = '\0';
}

static void smsWordsPut_f(uint8_t *image, const uint32_t *words, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        UtlWirePutU32(image + 4 * i, words[i]);
}

static void smsWordsGet_f(const uint8_t *image, uint32_t *words, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        words[i] = UtlWireGetU32(image + 4 * i);
}

void SmsInstallInfoEncode(const smsInstallInfoT *record, uint8_t *image)
{
    UtlWirePutU32(image, record->firstWord);
    smsTextPut_f(image + 4, record->releaseFileName, SMS_FILE_NAME_SIZE);
    smsTextPut_f(image + 4 + SMS_FILE_NAME_SIZE, record->secondFileName, SMS_FILE_NAME_SIZE);
    smsTextPut_f(image + 4 + 2 * SMS_FILE_NAME_SIZE, record->guiFileName, SMS_FILE_NAME_SIZE);
    smsTextPut_f(image + 4 + 3 * SMS_FILE_NAME_SIZE, record->helpFileName, SMS_FILE_NAME_SIZE);
}

void SmsInstallInfoDecode(const uint8_t *image, smsInstallInfoT *record)
{
    record->firstWord = UtlWireGetU32(image);
    smsTextGet_f(image + 4, record->releaseFileName, SMS_FILE_NAME_SIZE);
    smsTextGet_f(image + 4 + SMS_FILE_NAME_SIZE, record->secondFileName, SMS_FILE_NAME_SIZE);
    smsTextGet_f(image + 4 + 2 * SMS_FILE_NAME_SIZE, record->guiFileName, SMS_FILE_NAME_SIZE);
    smsTextGet_f(image + 4 + 3 * SMS_FILE_NAME_SIZE, record->helpFileName, SMS_FILE_NAME_SIZE);
}

void SmsCpuUtilisationEncode(const smsCpuUtilisationT *record, uint8_t *image)
{
    const uint32_t words[] = {record->maximumSinceStart,   record->maximumLast5Minutes,
                              record->averageSinceStart,   record->averageLast5Minutes,
                              record->averageLastMinute,   record->averageLast10Seconds};
    smsWordsPut_f(image, words, 6);
}

void SmsCpuUtilisationDecode(const uint8_t *image, smsCpuUtilisationT *record)
{
    uint32_t words[6];
    smsWordsGet_f(image, words, 6);
    *record = {words[0], words[1], words[2], words[3], words[4], words[5]};
}

void SmsMemoryInfoEncode(const smsMemoryInfoT *record, uint8_t *image)
{
    const uint32_t words[] = {record->totalKb, record->partitionsInUse, record->partitionsSize};
    smsWordsPut_f(image, words, 3);
}

void SmsMemoryInfoDecode(const uint8_t *image, smsMemoryInfoT *record)
{
    uint32_t words[3];
    smsWordsGet_f(image, words, 3);
    *record = {words[0], words[1], words[2]};
}

void SmsPartitionInfoEncode(const smsPartitionInfoT *record, uint8_t *image)
{
    smsTextPut_f(image, record->name, SMS_PARTITION_NAME_SIZE);
    UtlWirePutU32(image + 24, record->memorySize);
    UtlWirePutU32(image + 28, record->memoryInUse);
    UtlWirePutU32(image + 32, 0);
}

void SmsPartitionInfoDecode(const uint8_t *image, smsPartitionInfoT *record)
{
    smsTextGet_f(image, record->name, SMS_PARTITION_NAME_SIZE);
    record->memorySize = UtlWireGetU32(image + 24);
    record->memoryInUse = UtlWireGetU32(image + 28);
}

void SmsThreadInfoEncode(const smsThreadInfoT *record, uint8_t *image)
{
    smsTextPut_f(image, record->name, SMS_THREAD_NAME_SIZE);
    smsTextPut_f(image + 36, record->state, SMS_THREAD_STATE_SIZE);
    const uint32_t words[] = {record->threadId,   record->stackSize, record->stackHighWater,
                              record->cpuPercent, record->priority,  0};
    smsWordsPut_f(image + 60, words, 6);
}

void SmsThreadInfoDecode(const uint8_t *image, smsThreadInfoT *record)
{
    smsTextGet_f(image, record->name, SMS_THREAD_NAME_SIZE);
    smsTextGet_f(image + 36, record->state, SMS_THREAD_STATE_SIZE);
    uint32_t words[5];
    smsWordsGet_f(image + 60, words, 5);
    record->threadId = words[0];
    record->stackSize = words[1];
    record->stackHighWater = words[2];
    record->cpuPercent = words[3];
    record->priority = words[4];
}
