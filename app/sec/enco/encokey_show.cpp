// SHOW ENCO KEY: the list of every key file by id range, and one key, whose
// secret value is never shown.
#include "encokeyint.h"
#include "encomsg.h"
#include "mono.h"
#include "utlprint.h"
#include "utlstr.h"

namespace {

constexpr uint32_t RULE_WIDTH = 75;
constexpr uint32_t RANGE_COUNT = 5;
// The five passes of the list: ids of one digit, two, ... five.
constexpr uint32_t RANGE_LOW[RANGE_COUNT] = {1, 10, 100, 1000, 10000};
constexpr uint32_t RANGE_HIGH[RANGE_COUNT] = {9, 99, 999, 9999, ENCO_KEY_ID_MAX};

struct moduleNameT {
    uint32_t module;
    const char *name;
};
const moduleNameT modules_f[] = {
    {3, "PPP  "}, {2, "FR   "}, {38, "MIOX "}, {18, "TEST "}, {62, "SA   "},
    {75, "SSH  "}, {81, "IPSEC"}, {82, "IKMP "},
};

const char *moduleName_f(uint32_t module)
{
    for (const moduleNameT &entry : modules_f)
        if (entry.module == module)
            return entry.name;
    return "-    ";
}

struct listT {
    uint32_t handle;
    uint32_t low;
    uint32_t high;
    uint32_t printed;
};

uint32_t line_f(const encoKeyRecordT *record, uint32_t, void *context)
{
    auto *list = static_cast<listT *>(context);
    if (record->keyId < list->low || record->keyId > list->high)
        return 0;
    const char *name = encoKeyTypeName(record->type);
    const char *description = record->description[0] != 0 ? record->description : "-";
    utlPrint(list->handle, "%U  %s %U %X %w %s ", record->keyId, 5, name != nullptr ? name : "UNKNOWN    ",
             record->keyLength, 4, record->digest, 8, description, 24, moduleName_f(record->module));
    if (record->family == ENCO_KEY_FAMILY_IPV4 && record->ipv4 != 0)
        utlPrint(list->handle, "%I\r\n", record->ipv4, 15);
    else if (record->family == ENCO_KEY_FAMILY_IPV6)
        utlPrint(list->handle, "\r\n");
    else
        utlPrint(list->handle, "-\r\n");
    ++list->printed;
    return 0;
}

void address_f(uint32_t handle, const encoKeyRecordT *record)
{
    utlPrint(handle, "\r\nIP Address:\r\n");
    if (record->family == ENCO_KEY_FAMILY_IPV4 && record->ipv4 != 0)
        utlPrint(handle, "%I\r\n", record->ipv4, 15);
    else if (record->family != ENCO_KEY_FAMILY_IPV6)
        utlPrint(handle, "-\r\n");
}

}  // namespace

void encoKeyList(uint32_t handle)
{
    utlPrint(handle, "\r\n   ID  Type      Length Digest   Description              Mod   IP\r\n");
    utlPrint(handle, "   %r\r\n", '-', RULE_WIDTH);
    listT list{handle, 0, 0, 0};
    for (uint32_t range = 0; range < RANGE_COUNT; ++range) {
        list.low = RANGE_LOW[range];
        list.high = RANGE_HIGH[range];
        encoKeyFilesWalk(line_f, &list);
    }
    if (list.printed == 0)
        utlPrint(handle, "\r\n\r\nNo user key files found\r\n");
    if (encoKeyStore_g.creating != 0)
        utlPrint(handle, "\r\n\r\nCurrently generating a %s key with keyid %U\r\n",
                 encoKeyTypeName(encoKeyStore_g.type), encoKeyStore_g.keyId, 5);
}

void encoKeyShow(uint32_t handle, uint32_t keyId)
{
    if (encoKeyFileExists(keyId, ENCO_KEY_DEVICE_FLASH) == 0) {
        encoMsgError(handle, ENCO_MSG_KEY_NOT_FOUND);
        return;
    }
    encoKeyRecordT *record = encoKeyRecordGet();
    if (encoUserKeyGet(keyId, record) == 0) {
        encoMsgError(handle, ENCO_MSG_KEY_FILE_ERROR);
        encoKeyRecordFree(record);
        return;
    }
    const uint32_t type = record->type;
    if (type == ENCO_KEY_TYPE_RSA_PUBLIC || type == ENCO_KEY_TYPE_RSA_PRIVATE) {
        // Only the public part: the text of the "HEX" format.
        auto *text = static_cast<uint8_t *>(monoAppBufferGet());
        const uint32_t length =
            encoKeyTextFormat(&record->body.rsa, ENCO_KEY_FORMAT_HEX, 1, text, ENCO_BUFFER_BYTES - 1);
        text[length] = 0;
        utlPrint(handle, "%s", reinterpret_cast<const char *>(text));
        utlMemZero(text, ENCO_BUFFER_BYTES);
        monoAppBufferFree(text);
    } else if (type >= ENCO_KEY_TYPE_AES128) {
        encoMsgError(handle, ENCO_MSG_KEY_TYPE);
        encoKeyRecordFree(record);
        return;
    }
    address_f(handle, record);
    encoKeyRecordFree(record);
}
