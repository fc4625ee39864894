// Changing a key's description, owning module or address, and destroying a
// key.
#include <cstring>

#include "encokeyint.h"
#include "encomsg.h"
#include "shim_file.h"

void encoKeySet(uint32_t handle, const encoKeyArgsT *args)
{
    if (encoKeyFileExists(args->keyId, ENCO_KEY_DEVICE_FLASH) == 0) {
        encoMsgError(handle, ENCO_MSG_KEY_NOT_FOUND);
        return;
    }
    encoKeyRecordT *record = encoKeyRecordGet();
    bool good = encoUserKeyGet(args->keyId, record) != 0;
    if (good) {
        if (args->description != nullptr) {
            std::memset(record->description, 0, sizeof record->description);
            std::strncpy(record->description, args->description, ENCO_KEY_DESCRIPTION_MAX);
        }
        if (args->moduleGiven != 0)
            record->module = args->module;
        if (args->addressGiven != 0) {
            record->family = args->family;
            record->ipv4 = args->family == ENCO_KEY_FAMILY_IPV4 ? args->ipv4 : 0;
            std::memset(record->ipv6, 0, sizeof record->ipv6);
            if (args->family == ENCO_KEY_FAMILY_IPV6)
                std::memcpy(record->ipv6, args->ipv6, sizeof record->ipv6);
        }
        good = encoKeyFileWrite(args->keyId, ENCO_KEY_DEVICE_FLASH, record, handle) != 0;
    }
    if (good)
        encoMsgInfo(handle, ENCO_MSG_SUCCESS);
    else
        encoMsgError(handle, ENCO_MSG_KEY_FILE_ERROR);
    encoKeyRecordFree(record);
}

void encoKeyDestroy(uint32_t handle, uint32_t keyId)
{
    if (encoKeyFileExists(keyId, ENCO_KEY_DEVICE_FLASH) == 0) {
        encoMsgError(handle, ENCO_MSG_KEY_NOT_FOUND);
        return;
    }
    char name[ENCO_KEY_NAME_SIZE];
    encoKeyFileName(name, keyId, ENCO_KEY_DEVICE_FLASH);
    if (fileDelete(name) == FILE_OK)
        encoMsgInfo(handle, ENCO_MSG_SUCCESS);
    else
        encoMsgError(handle, ENCO_MSG_KEY_DELETE_ERROR);
}
