// The engine record, the engine-ID registration and the engine file.
#include "snmp_engine.h"

#include <cstring>
#include <iterator>

#include "if_table.h"
#include "log.h"
#include "mib_ii.h"
#include "shim_file.h"
#include "shim_file_replace.h"
#include "snmp_v3tab_user.h"
#include "sys.h"
#include "sys_product.h"

namespace {

struct engineT {
    uint8_t id[SNMP_ENGINE_ID_MAX];
    uint32_t idLength;
    uint32_t boots;
    uint32_t bootsKept;  // the boots last read from or written to the file; 0: none
    uint32_t startTime;  // uptime in seconds at the last (re)start
};
engineT engine_f{};

struct registrationT {
    uint8_t id[SNMP_ENGINE_ID_MAX];
    uint32_t length;  // 0: empty
    uint32_t bits;
};
registrationT registration_f{};

// The file's layout: length octet, 32 ID octets, 3 reserved, boots.
constexpr uint32_t FILE_ID_AT_f = 1;
constexpr uint32_t FILE_BOOTS_AT_f = 36;
constexpr uint32_t OPEN_READ_f = FILE_OPEN_BINARY | FILE_OPEN_READ;
constexpr uint32_t OPEN_WRITE_f = FILE_OPEN_BINARY | FILE_OPEN_WRITE;
constexpr uint32_t LOG_ERROR_f = 1;
constexpr char TEXT_WRITE_FAILED_f[] = "SNMP - engine file %s not written\r\n";
constexpr char TEXT_BOOTS_LATCHED_f[] =
    "SNMP - engine boot not kept in %s: snmpEngineBoots held at 2147483647\r\n";

// The PDU-type bits by the low four bits of the tag (types 0..9).
constexpr uint32_t PDU_BITS_f[] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x00, 0x40, 0x80, 0x00};

uint32_t uptimeSeconds_f()
{
    return sysUptimeTicksGet() / 100;
}

void defaultIdSet_f()
{
    const uint32_t enterprise = SYS_ENTERPRISE_E1 | 0x80000000u;
    engine_f.id[0] = static_cast<uint8_t>(enterprise >> 24);
    engine_f.id[1] = static_cast<uint8_t>(enterprise >> 16);
    engine_f.id[2] = static_cast<uint8_t>(enterprise >> 8);
    engine_f.id[3] = static_cast<uint8_t>(enterprise);
    engine_f.id[4] = 3;  // format: a MAC address follows
    uint8_t mac[IF_PHYS_ADDRESS_MAX] = {};
    uint32_t length = 0;
    if (!ifFirstEthernetAddressGet(mac, &length) || length < 6)
        std::memset(mac, 0, sizeof mac);
    std::memcpy(engine_f.id + 5, mac, 6);
    engine_f.idLength = SNMP_ENGINE_ID_DEFAULT_LENGTH;
}

bool sameId_f(const uint8_t *a, uint32_t aLength, const uint8_t *b, uint32_t bLength)
{
    return aLength == bLength && std::memcmp(a, b, aLength) == 0;
}

}  // namespace

void snmpEngineIdInit()
{
    registration_f = registrationT{};
    engine_f = engineT{};
    defaultIdSet_f();
}

void snmpEngineFileRead()
{
    // A write cut short between its renames leaves the file under another name.
    fileReplaceRecover(SNMP_ENGINE_FILE);
    if (!fileExists(SNMP_ENGINE_FILE))
        return;
    fileDescT *file = nullptr;
    if (fileOpen(SNMP_ENGINE_FILE, OPEN_READ_f, &file, 0) != FILE_OK)
        return;
    // One octet more than the record: a longer file is as invalid as a short one.
    uint8_t record[SNMP_ENGINE_FILE_SIZE + 1];
    uint32_t total = 0;
    while (total < sizeof record) {
        uint32_t got = 0;
        if (fileRead(record + total, sizeof record - total, &got, file) != FILE_OK || got == 0)
            break;
        total += got;
    }
    fileClose(file);
    if (total != SNMP_ENGINE_FILE_SIZE || record[0] > SNMP_ENGINE_ID_MAX)
        return;
    engine_f.idLength = record[0];
    std::memcpy(engine_f.id, record + FILE_ID_AT_f, SNMP_ENGINE_ID_MAX);
    const uint8_t *boots = record + FILE_BOOTS_AT_f;
    engine_f.boots = static_cast<uint32_t>(boots[0]) << 24 | static_cast<uint32_t>(boots[1]) << 16 |
                     static_cast<uint32_t>(boots[2]) << 8 | boots[3];
    engine_f.bootsKept = engine_f.boots;
}

namespace {

// The record of this ID and boots through a temporary file that takes the
// engine file's name only when complete; a failure is logged.
bool recordWrite_f(const uint8_t *id, uint32_t idLength, uint32_t boots)
{
    uint8_t record[SNMP_ENGINE_FILE_SIZE] = {};
    record[0] = static_cast<uint8_t>(idLength);
    std::memcpy(record + FILE_ID_AT_f, id, idLength);
    for (uint32_t i = 0; i < 4; ++i)
        record[FILE_BOOTS_AT_f + i] = static_cast<uint8_t>(boots >> (24 - 8 * i));
    fileReplaceT replace{};
    fileDescT *file = nullptr;
    if (!fileReplacePrepare(SNMP_ENGINE_FILE, &replace) ||
        fileOpen(replace.temporary, OPEN_WRITE_f, &file, 0) != FILE_OK) {
        logTextGenerate(LOG_ERROR_f, TEXT_WRITE_FAILED_f, SNMP_ENGINE_FILE);
        return false;
    }
    if (fileWrite(record, sizeof record, file) != FILE_OK) {
        fileDiscard(file);
        logTextGenerate(LOG_ERROR_f, TEXT_WRITE_FAILED_f, SNMP_ENGINE_FILE);
        return false;
    }
    if (fileClose(file) != FILE_OK || !fileReplaceCommit(&replace)) {
        fileReplaceAbandon(&replace);
        logTextGenerate(LOG_ERROR_f, TEXT_WRITE_FAILED_f, SNMP_ENGINE_FILE);
        return false;
    }
    return true;
}

}  // namespace

uint32_t snmpEngineFileWrite()
{
    // The latched value in the file would latch every later start.
    if (engine_f.boots == SNMP_ENGINE_BOOTS_LATCHED ||
        !recordWrite_f(engine_f.id, engine_f.idLength, engine_f.boots))
        return 0;
    engine_f.bootsKept = engine_f.boots;
    return 1;
}

void snmpEngineEnable()
{
    snmpEngineFileRead();
    // A latch that no file replaced comes from a boot that could not be
    // written, and no message used that boot's count: count on from the
    // last boot kept.
    if (engine_f.boots == SNMP_ENGINE_BOOTS_LATCHED)
        engine_f.boots = engine_f.bootsKept;
    if (engine_f.boots < SNMP_ENGINE_BOOTS_LATCHED)
        ++engine_f.boots;
    // The file still holds the previous count: using this one would use it
    // again at the next start.
    if (snmpEngineFileWrite() == 0) {
        engine_f.boots = SNMP_ENGINE_BOOTS_LATCHED;
        logTextGenerate(LOG_ERROR_f, TEXT_BOOTS_LATCHED_f, SNMP_ENGINE_FILE);
    }
    snmpEngineIdSlotSet(engine_f.id, engine_f.idLength, SNMP_ENGINE_LOCAL_PDUS);
    engine_f.startTime = uptimeSeconds_f();
}

void snmpEngineDisable()
{
    snmpEngineIdSlotClear(engine_f.id, engine_f.idLength, 0xFFFFFFFF);
}

uint32_t snmpEngineIdGet(const uint8_t **id, uint32_t *length)
{
    if (id == nullptr || length == nullptr)
        return SNMP_ENGINE_GEN_ERR;
    *id = engine_f.id;
    *length = engine_f.idLength;
    return 0;
}

void snmpEngineIdCopy(uint8_t *buffer, uint32_t *length)
{
    if (buffer == nullptr || length == nullptr)
        return;
    std::memcpy(buffer, engine_f.id, engine_f.idLength);
    *length = engine_f.idLength;
}

uint32_t snmpEngineIdIsLocal(const uint8_t *id, uint32_t length)
{
    return id != nullptr && sameId_f(id, length, engine_f.id, engine_f.idLength) ? 1 : 0;
}

uint32_t snmpEngineBootsGet()
{
    return engine_f.boots;
}

uint32_t snmpEngineTimeGet()
{
    return uptimeSeconds_f() - engine_f.startTime;
}

uint32_t snmpEngineMaxMsgSizeGet()
{
    return SNMP_ENGINE_MAX_MESSAGE;
}

uint32_t snmpEngineIdIsReserved(const uint8_t *id, uint32_t length)
{
    if (id == nullptr || length == 0)
        return 0;
    bool zeros = true;
    bool ones = true;
    for (uint32_t i = 0; i < length; ++i) {
        zeros = zeros && id[i] == 0x00;
        ones = ones && id[i] == 0xFF;
    }
    return zeros || ones ? 1 : 0;
}

uint32_t snmpEngineIdSet(const uint8_t *id, uint32_t length)
{
    if (id == nullptr || id == engine_f.id)
        return SNMP_ENGINE_GEN_ERR;
    if (length < SNMP_ENGINE_ID_MIN || length > SNMP_ENGINE_ID_MAX)
        return SNMP_ENGINE_WRONG_LENGTH;
    if (snmpEngineIdIsReserved(id, length) != 0)
        return SNMP_ENGINE_INCONSISTENT_VALUE;
    if (sameId_f(id, length, engine_f.id, engine_f.idLength))
        return 0;
    // Every user's keys are localised to the old ID: none would work.
    usmUserDeleteAll();
    snmpEngineIdSlotClear(engine_f.id, engine_f.idLength, 0xFFFFFFFF);
    snmpEngineIdSlotSet(id, length, SNMP_ENGINE_LOCAL_PDUS);
    std::memset(engine_f.id, 0, sizeof engine_f.id);
    std::memcpy(engine_f.id, id, length);
    engine_f.idLength = length;
    engine_f.boots = 1;
    snmpEngineFileWrite();
    engine_f.startTime = uptimeSeconds_f();
    return 0;
}

uint32_t snmpEngineIdStore(const uint8_t *id, uint32_t length)
{
    // What snmpEngineIdSet refuses or leaves as it is needs no file.
    if (id == nullptr || id == engine_f.id || length < SNMP_ENGINE_ID_MIN || length > SNMP_ENGINE_ID_MAX ||
        snmpEngineIdIsReserved(id, length) != 0 || sameId_f(id, length, engine_f.id, engine_f.idLength))
        return 1;
    return recordWrite_f(id, length, 1) ? 1 : 0;
}

void snmpEngineIdSlotSet(const uint8_t *id, uint32_t length, uint32_t bits)
{
    if (id == nullptr || length == 0 || length > SNMP_ENGINE_ID_MAX)
        return;
    if (registration_f.length == 0) {
        std::memcpy(registration_f.id, id, length);
        registration_f.length = length;
        registration_f.bits = bits;
    } else if (sameId_f(id, length, registration_f.id, registration_f.length)) {
        registration_f.bits |= bits;
    }
}

void snmpEngineIdSlotClear(const uint8_t *id, uint32_t length, uint32_t bits)
{
    if (id == nullptr || registration_f.length == 0 ||
        !sameId_f(id, length, registration_f.id, registration_f.length))
        return;
    registration_f.bits &= ~bits;
    if (registration_f.bits == 0)
        registration_f = registrationT{};
}

uint32_t snmpEngineIdSlotCheck(const uint8_t *id, uint32_t length, uint32_t pduTag)
{
    const uint32_t type = pduTag & 0x0F;
    if (type >= std::size(PDU_BITS_f) || id == nullptr || registration_f.length == 0 ||
        !sameId_f(id, length, registration_f.id, registration_f.length))
        return 0;
    return (registration_f.bits & PDU_BITS_f[type]) != 0 ? 1 : 0;
}
