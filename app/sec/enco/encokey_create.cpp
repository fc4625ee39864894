// Creating a key from a typed value, and the start of the store: at most
// one creation at a time.
#include <cstring>

#include "encokeyint.h"
#include "encomsg.h"
#include "shim_file.h"
#include "utlstr.h"

namespace {

constexpr uint32_t HEX_GENERAL_DIGITS_MIN = 4;

}  // namespace

uint32_t encoKeySecretLength(uint32_t type)
{
    switch (type) {
    case ENCO_KEY_TYPE_DES:
        return 8;
    case ENCO_KEY_TYPE_3DES2KEY:
        return 16;
    case ENCO_KEY_TYPE_3DESINNER:
    case ENCO_KEY_TYPE_3DESOUTER:
        return 24;
    default:
        return 0;
    }
}

namespace {

bool isHex_f(const encoKeyArgsT *args)
{
    return args->valueLength >= 2 && args->value[0] == '0' && (args->value[1] == 'x' || args->value[1] == 'X');
}

// Digits of a hex value after "0x", line breaks left out.
uint32_t hexDigits_f(const encoKeyArgsT *args)
{
    uint32_t digits = 0;
    for (uint32_t at = 2; at < args->valueLength; ++at)
        if (args->value[at] != '\r' && args->value[at] != '\n')
            ++digits;
    return digits;
}

// The value into the record's body: 0 on success, else the message.
uint32_t valueParse_f(const encoKeyArgsT *args, encoKeyRecordT *record)
{
    uint32_t count = 0;
    const uint32_t wanted = encoKeySecretLength(args->type);
    if (args->value == nullptr)
        return ENCO_MSG_KEY_LENGTH;
    if (args->type == ENCO_KEY_TYPE_GENERAL) {
        if (isHex_f(args)) {
            const uint32_t digits = hexDigits_f(args);
            if (digits < HEX_GENERAL_DIGITS_MIN || digits > ENCO_KEY_HEX_DIGITS_MAX)
                return ENCO_MSG_KEY_LENGTH;
            if (encoKeyHexValueParse(args->value, args->valueLength, record->body.bytes, &count) == 0)
                return ENCO_MSG_KEY_CORRUPTED;
        } else {
            if (args->valueLength < ENCO_KEY_GENERAL_MIN || args->valueLength > ENCO_KEY_GENERAL_MAX)
                return ENCO_MSG_KEY_LENGTH;
            std::memcpy(record->body.bytes, args->value, args->valueLength);
            count = args->valueLength;
        }
        record->keyLength = count;
        return 0;
    }
    if (isHex_f(args)) {
        const uint32_t digits = hexDigits_f(args);
        if (digits != wanted * 2)
            return ENCO_MSG_KEY_LENGTH;
        if (encoKeyHexValueParse(args->value, args->valueLength, record->body.bytes, &count) == 0)
            return ENCO_MSG_KEY_CORRUPTED;
    } else {
        if (args->valueLength != wanted / 8 * ENCO_KEY_GROUP_CHARS)
            return ENCO_MSG_KEY_LENGTH;
        if (encoKeyGroupParse(args->value, args->valueLength, record->body.bytes, wanted, &count) == 0)
            return ENCO_MSG_KEY_CORRUPTED;
    }
    record->keyLength = count;
    return 0;
}

}  // namespace

void encoKeyStart()
{
    // The module's messages come with the store, their first user.
    encoMsgInit();
    encoKeyRecordFree(encoKeyStore_g.record);
    encoKeyStore_g = {};
}

uint32_t encoKeyCreateRefused(uint32_t handle, uint32_t keyId)
{
    if (encoKeyFileExists(keyId, ENCO_KEY_DEVICE_FLASH) != 0) {
        encoMsgError(handle, ENCO_MSG_KEY_EXISTS);
        return 1;
    }
    if (encoKeyStore_g.creating != 0) {
        encoMsgError(handle, ENCO_MSG_KEY_BUSY);
        return 1;
    }
    return 0;
}

void encoKeyHeaderFill(encoKeyRecordT *record, const encoKeyArgsT *args, uint32_t type)
{
    record->version = 1;
    record->keyId = args->keyId;
    record->type = type;
    if (args->description != nullptr)
        std::strncpy(record->description, args->description, ENCO_KEY_DESCRIPTION_MAX);
    record->module = args->moduleGiven != 0 ? args->module : 0;
    record->family = ENCO_KEY_FAMILY_IPV4;
    if (args->addressGiven != 0) {
        record->family = args->family;
        record->ipv4 = args->family == ENCO_KEY_FAMILY_IPV4 ? args->ipv4 : 0;
        if (args->family == ENCO_KEY_FAMILY_IPV6)
            std::memcpy(record->ipv6, args->ipv6, sizeof record->ipv6);
    }
}

void encoKeyCreatedWrite(uint32_t handle, encoKeyRecordT *record)
{
    record->digest = encoKeyDigest(record);
    if (!fileFlashPresent()) {
        encoMsgError(handle, ENCO_MSG_KEY_NO_FLASH);
        return;
    }
    if (encoKeyFileWrite(record->keyId, ENCO_KEY_DEVICE_FLASH, record, handle) != 0)
        encoMsgInfo(handle, ENCO_MSG_SUCCESS);
    else
        encoMsgError(handle, ENCO_MSG_KEY_CREATE_ERROR);
}

void encoKeyCreate(uint32_t handle, const encoKeyArgsT *args)
{
    if (encoKeyCreateRefused(handle, args->keyId) != 0)
        return;
    const bool known = args->type == ENCO_KEY_TYPE_GENERAL || encoKeySecretLength(args->type) != 0;
    if (!known) {
        encoMsgError(handle, ENCO_MSG_KEY_TYPE);
        return;
    }
    encoKeyRecordT *record = encoKeyRecordGet();
    encoKeyHeaderFill(record, args, args->type);
    const uint32_t refusal = valueParse_f(args, record);
    if (refusal != 0)
        encoMsgError(handle, refusal);
    else
        encoKeyCreatedWrite(handle, record);
    encoKeyRecordFree(record);
}
