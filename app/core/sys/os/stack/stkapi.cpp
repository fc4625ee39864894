// The entry points other modules call: record types and the type table,
// adding, finding and flushing records, the record header's wire form and
// checksum, the host table, the masters and the SNMP host.
#include <cstring>

#include "mono.h"
#include "stkint.h"
#include "sysmod.h"

stkSdrTypeT stkSdrTypeTable_g[STK_SDR_TYPE_SLOTS];
stkHostEntryT stkHostTable_g[STK_HOST_MAX + 1];

namespace {

constexpr uint32_t DEFAULT_REFRESH_TIME = 1800;
constexpr uint32_t FREE_ENTRY_BYTES = 2052;
constexpr uint32_t CHECKSUM_PLACE = 19;  // 1-based, counted from the options byte

void put16_f(uint8_t *at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}
void put32_f(uint8_t *at, uint32_t value)
{
    put16_f(at, value >> 16);
    put16_f(at + 2, value);
}
uint32_t get16_f(const uint8_t *at) { return static_cast<uint32_t>(at[0]) << 8 | at[1]; }
uint32_t get32_f(const uint8_t *at) { return get16_f(at) << 16 | get16_f(at + 2); }

bool poolLow_f() { return monoAppBufferFreeCountGet() < 2 * monoAppBufferLevel1Get(); }

const char *yesNo_f(bool flag) { return flag ? "YES" : "NO"; }

}  // namespace

void stkSdrHeaderEncode(const stkSdrHeaderT &header, uint8_t *out)
{
    put16_f(out, header.age);
    out[2] = header.options;
    out[3] = header.type;
    put32_f(out + 4, header.id0);
    put32_f(out + 8, header.id1);
    put32_f(out + 12, header.host);
    put32_f(out + 16, static_cast<uint32_t>(header.sequence));
    put16_f(out + 20, header.checksum);
    put16_f(out + 22, header.length);
}

stkSdrHeaderT stkSdrHeaderDecode(const uint8_t *in)
{
    stkSdrHeaderT header{};
    header.age = static_cast<uint16_t>(get16_f(in));
    header.options = in[2];
    header.type = in[3];
    header.id0 = get32_f(in + 4);
    header.id1 = get32_f(in + 8);
    header.host = get32_f(in + 12);
    header.sequence = static_cast<int32_t>(get32_f(in + 16));
    header.checksum = static_cast<uint16_t>(get16_f(in + 20));
    header.length = static_cast<uint16_t>(get16_f(in + 22));
    return header;
}

uint32_t stkSdrImage(const stkSdrT *record, uint8_t *out, uint32_t size)
{
    const uint32_t length = STK_SDR_HEADER_SIZE + record->dataLength;
    if (length > size)
        return 0;
    stkSdrHeaderEncode(record->header, out);
    if (record->dataLength != 0)
        std::memcpy(out + STK_SDR_HEADER_SIZE, record->data, record->dataLength);
    return length;
}

void stkSdrChecksumSet(stkSdrT *record)
{
    uint8_t image[STK_SDR_HEADER_SIZE + STK_PKT_BUFFER_SIZE];
    const uint32_t length = stkSdrImage(record, image, sizeof image);
    if (length == 0)
        return;
    record->header.checksum = stkUtilFletcherChecksum(image + 2, length - 2, CHECKSUM_PLACE);
}

bool stkSdrChecksumValid(const uint8_t *image, uint32_t length)
{
    if (length < STK_SDR_HEADER_SIZE || length > STK_SDR_HEADER_SIZE + STK_PKT_BUFFER_SIZE)
        return false;
    uint8_t copy[STK_SDR_HEADER_SIZE + STK_PKT_BUFFER_SIZE];
    std::memcpy(copy, image, length);
    return stkUtilFletcherChecksum(copy + 2, length - 2, 0) == 0;
}

// ---------------------------------------------------------------- record types

void stkApiSdrTypeTableInit()
{
    for (uint32_t slot = 0; slot < STK_SDR_TYPE_SLOTS; ++slot)
        stkSdrTypeTable_g[slot] = stkSdrTypeT{};
    for (uint32_t slot = 0; slot < STK_SDR_TYPE_MAX; ++slot) {
        stkSdrTypeTable_g[slot].delayedAck = 1;
        stkSdrTypeTable_g[slot].refreshTime = DEFAULT_REFRESH_TIME;
        stkSdrTypeTable_g[slot].magic = STK_MAGIC_TYPE;
    }
}

bool stkUtilSdrTypeIsAttached(uint32_t type)
{
    return type >= 1 && type < STK_SDR_TYPE_MAX && stkSdrTypeTable_g[type].typeId == type &&
           stkSdrTypeTable_g[type].magic == STK_MAGIC_TYPE;
}

bool stkApiSdrTypeAttach(const stkSdrTypeT *descriptor)
{
    constexpr const char *FN = "stkApiSdrTypeAttach";
    if (descriptor == nullptr || descriptor->magic != STK_MAGIC_TYPE) {
        stkUtilError(FN, "Ptr [%x] magic number is invalid", reinterpret_cast<uintptr_t>(descriptor), 8);
        return false;
    }
    const uint32_t type = descriptor->typeId;
    stkUtilInfo(FN, "Attach SDR type:%u", type);
    if (type == 0 || type > STK_SDR_TYPE_MAX) {
        stkUtilError(FN, "type:%u invalid", type);
        return false;
    }
    stkSdrTypeT &slot = stkSdrTypeTable_g[type];
    if (slot.refreshTime == 0) {
        stkUtilError(FN, "type:%u refreshTimer set to 0", type);
        return false;
    }
    if (slot.typeId == type) {
        stkUtilError(FN, "type:%u not attached", type);
        return false;
    }
    slot = *descriptor;
    for (uint32_t &counter : slot.counters)
        counter = 0;
    return true;
}

bool stkApiSdrTypeUpdate(const stkSdrTypeT *descriptor)
{
    constexpr const char *FN = "stkApiSdrTypeUpdate";
    if (descriptor == nullptr || descriptor->magic != STK_MAGIC_TYPE) {
        stkUtilError(FN, "Ptr [%x] magic number is invalid", reinterpret_cast<uintptr_t>(descriptor), 8);
        return false;
    }
    const uint32_t type = descriptor->typeId;
    if (!stkUtilSdrTypeIsAttached(type)) {
        stkUtilError(FN, "SDR Type:%u not attached", type);
        return false;
    }
    if (descriptor->refreshTime == 0) {
        stkUtilError(FN, "SDR type:%u refreshTimer cannot be 0", type);
        return false;
    }
    stkUtilInfo(FN, "Update SDR type:%u", type);
    uint32_t counters[STK_TYPE_COUNTERS];
    std::memcpy(counters, stkSdrTypeTable_g[type].counters, sizeof counters);
    stkSdrTypeTable_g[type] = *descriptor;
    std::memcpy(stkSdrTypeTable_g[type].counters, counters, sizeof counters);
    return true;
}

bool stkApiSdrTypeAttached(uint32_t type)
{
    if (stkUtilSdrTypeIsAttached(type))
        return true;
    stkUtilError("stkApiSdrTypeAttached", "SDR Type:%u not attached", type);
    return false;
}

const stkSdrTypeT *stkApiSdrTypeGet(uint32_t type)
{
    return stkUtilSdrTypeIsAttached(type) ? &stkSdrTypeTable_g[type] : nullptr;
}

uint32_t stkApiGetNumFreeDbEntries(uint32_t type)
{
    uint32_t entries = 0;
    const uint32_t free = monoAppBufferFreeCountGet();
    const uint32_t floor = 3 * monoAppBufferLevel1Get();
    if (stkApiSdrTypeAttached(type) && free > floor && stkSdrTypeTable_g[type].maxDataSize != 0)
        entries = FREE_ENTRY_BYTES / stkSdrTypeTable_g[type].maxDataSize * (free - floor);
    stkUtilTrace("stkApiGetNumFreeDbEntries", "stkApiGetNumFreeDbEntries - SDR Type:%u Free Entries:%u", type,
                 entries);
    return entries;
}

// ---------------------------------------------------------------- records

stkSdrT *stkApiSdrAdd(uint32_t type, uint32_t id0, uint32_t id1, const stkSdrHeaderT *header, const uint8_t *data,
                      uint32_t dataLength, bool flood)
{
    constexpr const char *FN = "stkApiSdrAdd";
    stkUtilTrace(FN, "SDR Type:%u [%u,%u]", type, id0, id1);
    stkUtilTrace(FN, "dataPt %x, flood=%s", reinterpret_cast<uintptr_t>(data), 8,
                 reinterpret_cast<uintptr_t>(yesNo_f(flood)));
    if (!stkApiSdrTypeAttached(type))
        return nullptr;
    if (stkMain_g.enabled == 0) {
        stkUtilError(FN, "Stacking must be enabled to add SDR type:%u Id:%u block:%u", type, id0, id1);
        return nullptr;
    }
    if (poolLow_f()) {
        stkUtilCounterIncrement(STK_CNT_DB_NO_MEMORY);
        return nullptr;
    }
    const stkSdrTypeT &descriptor = stkSdrTypeTable_g[type];
    if (data == nullptr || dataLength == 0 || dataLength > descriptor.maxDataSize) {
        stkUtilError(FN, "Type:%u failed to add SDR len:%u", type, dataLength);
        return nullptr;
    }
    // The too-young rules are about re-originating this unit's own records;
    // a record installed under a given header replaces its instance at once.
    stkSdrT *current = stkDbSdrFind(type, id0, id1, stkMain_g.ownHostId);
    const bool young = header == nullptr && current != nullptr && current->localAge < STK_SDR_YOUNG_AGE;
    if (young && descriptor.earlyAdd == 0) {
        stkUtilTrace(FN, "SDR Type:%u [%u,%u] too young to re-add", type, id0, id1);
        stkUtilCounterIncrement(STK_CNT_DB_EARLY_ADDS);
        return current;
    }
    stkSdrT *record = stkDbSdrListGet(type);
    if (record == nullptr) {
        stkUtilError(FN, "Type:%u failed to allocate SDR memory len:%u", type, dataLength);
        return nullptr;
    }
    std::memcpy(record->data, data, dataLength);
    record->dataLength = dataLength;
    if (header == nullptr) {
        int32_t sequence = STK_SDR_SEQUENCE_FIRST;
        if (current != nullptr) {
            if (current->header.sequence == STK_SDR_SEQUENCE_MAX) {
                stkUtilTrace(FN, "Sequence Number too large - removing SDR seq:%u",
                             static_cast<uint32_t>(current->header.sequence));
                stkDbSdrListPut(record);
                stkDbSdrDoMaxAge(current);
                return nullptr;
            }
            stkUtilTrace(FN, "SDR refreshed Type:%u [%u,%u]", type, id0, id1);
            sequence = current->header.sequence + 1;
        }
        record->header = stkSdrHeaderT{0, 0, static_cast<uint8_t>(type), id0, id1, stkMain_g.ownHostId,
                                       sequence, 0, static_cast<uint16_t>(dataLength + STK_SDR_HEADER_SIZE)};
        stkSdrChecksumSet(record);
    } else {
        record->header = *header;
    }
    record->refreshCountdown = descriptor.refreshTime;
    if (young && descriptor.earlyAdd != 0) {
        stkDbEarlyAddListAdd(record);
        stkUtilTrace(FN, "SDR Type:%u [%u,%u] added to early add queue", type, id0, id1);
        return record;
    }
    if (!stkDbSdrAdd(record)) {
        stkDbSdrListPut(record);
        return nullptr;
    }
    if (flood)
        stkDbSdrFlood(nullptr, record, nullptr);
    return record;
}

stkSdrT *stkApiSdrFind(uint32_t type, uint32_t id0, uint32_t id1, uint32_t host)
{
    stkUtilTrace("stkApiSdrFind", "Find SDR type:%u, stackId0%u stackId1:%u", type, id0, id1);
    return stkDbSdrFind(type, id0, id1, host);
}

stkSdrT *stkApiSdrCustomFind(uint32_t type, stkSdrMatchT match, uintptr_t argument)
{
    stkUtilTrace("stkApiSdrCustomFind", "Find SDR type:%u, match routine %x", type,
                 reinterpret_cast<uintptr_t>(match), 8);
    return stkDbSdrCustomFind(type, match, argument);
}

void stkApiSdrDoMaxAge(stkSdrT *record)
{
    if (record == nullptr || record->magic != STK_MAGIC_SDR) {
        stkUtilError("stkApiSdrDoMaxAge", "Ptr [%x] magic number is invalid", reinterpret_cast<uintptr_t>(record), 8);
        return;
    }
    stkUtilTrace("stkApiSdrDoMaxAge", "Age out SDR type:%u", record->header.type);
    stkDbSdrDoMaxAge(record);
}

void stkApiMaxAgeSdrsByType(uint32_t type, const char *caller)
{
    while (stkSdrT *record = stkDbSdrCustomFind(type, nullptr, 0)) {
        stkUtilTrace("stkApiMaxAgeSdrsByType", "%s - max age SDR Type:%u host: %u",
                     reinterpret_cast<uintptr_t>(caller != nullptr ? caller : ""), type, record->header.host);
        stkDbSdrDoMaxAge(record);
    }
}

void stkApiSdrWalk(stkSdrVisitT visit, uintptr_t argument)
{
    for (stkSdrT *record : stkDbSnapshot())
        if (visit(record, argument))
            return;
}

// ---------------------------------------------------------------- hosts and masters

bool stkApiIsHostValid(uint32_t host)
{
    if (host > STK_HOST_MAX) {
        stkUtilError("stkApiIsHostValid", "illegal hostId %u out of range", host);
        return false;
    }
    return stkHostTable_g[host].valid != 0;
}

uint32_t stkApiGetHostCount()
{
    uint32_t count = 0;
    for (uint32_t host = 1; host <= STK_HOST_MAX; ++host)
        count += stkHostTable_g[host].valid != 0 ? 1 : 0;
    return count;
}

stkHostEntryT *stkApiGetHostEntry(uint32_t host)
{
    if (host > STK_HOST_MAX) {
        stkUtilError("stkApiGetHostEntry", "illegal hostId %u out of range", host);
        return nullptr;
    }
    return &stkHostTable_g[host];
}

uint32_t stkApiGetHostId(uint32_t host)
{
    if (host > STK_HOST_MAX) {
        stkUtilError("stkApiGetHostId", "illegal hostId %u out of range", host);
        return 0;
    }
    return stkHostTable_g[host].hostId;
}

uint32_t stkApiGetHostIdByHostEntryPt(const stkHostEntryT *entry)
{
    if (entry == nullptr) {
        stkUtilError("stkApiGetHostIdByHostEntryPt", "invalid hostEntryPt");
        return 0;
    }
    return entry->hostId;
}

void stkApiSetHostId(uint32_t host, uint32_t id)
{
    if (host > STK_HOST_MAX || id > STK_HOST_MAX) {
        stkUtilError("stkApiSetHostId", "illegal hostToSet %u out of range", host);
        return;
    }
    stkHostTable_g[host].hostId = id;
}

void stkApiSetHostValid(uint32_t host, uint32_t flag)
{
    if (host <= STK_HOST_MAX)
        stkHostTable_g[host].valid = flag != 0 ? 1 : 0;
}

namespace {

const stkInterfaceT *masterInterface_f(const char *function)
{
    if (stkMain_g.interface == nullptr)
        stkUtilError(function, "No stacking interface");
    return stkMain_g.interface;
}

}  // namespace

bool stkApiIsDesignatedMaster()
{
    const stkInterfaceT *interface = masterInterface_f("stkApiIsDesignatedMaster");
    return interface != nullptr && interface->dm != 0 && interface->dm == interface->ownHostId;
}

bool stkApiIsBackupMaster()
{
    const stkInterfaceT *interface = masterInterface_f("stkApiIsBackupMaster");
    return interface != nullptr && interface->bdm != 0 && interface->bdm == interface->ownHostId;
}

bool stkApiIsAdjacency()
{
    const stkInterfaceT *interface = masterInterface_f("stkApiIsAdjacency");
    return interface != nullptr && interface->dm != interface->ownHostId && interface->bdm != interface->ownHostId;
}

uint32_t stkApiGetDesignatedMaster()
{
    const stkInterfaceT *interface = masterInterface_f("stkApiGetDesignatedMaster");
    return interface != nullptr ? interface->dm : 0;
}

uint32_t stkApiGetBackupMaster()
{
    const stkInterfaceT *interface = masterInterface_f("stkApiGetBackupMaster");
    return interface != nullptr ? interface->bdm : 0;
}

uint32_t stkApiOwnHostId() { return stkMain_g.enabled != 0 ? stkMain_g.ownHostId : 0; }

void stkApiStartupCompleteFlagSet(uint32_t value)
{
    stkMain_g.startupComplete = value != 0 ? 1 : 0;
}

void stkApiStartupCompleteRestart()
{
    stkApiStartupCompleteFlagSet(0);
    stkTimerStart(&stkMain_g.startupTimer, stkMain_g.ownHostId + STK_STARTUP_TICKS_BASE);
}

uint32_t stkApiStartupCompleteFlagGet()
{
    return stkMain_g.startupComplete;
}

uint32_t stkApiStackIdGet() { return stkMain_g.stackId; }

bool stkApiIsEnabled() { return stkMain_g.enabled != 0; }

void stkApiEnabledSet(bool enabled) { stkMain_g.enabled = enabled ? 1 : 0; }

uint32_t stkApiStackVlanGet()
{
    return stkMain_g.interface != nullptr ? stkMain_g.interface->vid : stkMain_g.testVlan;
}

void stkApiStackVlanSet(uint32_t vid) { stkMain_g.testVlan = vid; }

// ---------------------------------------------------------------- SNMP host

bool stkApiSetSnmpHost(uint32_t host, uint32_t flag)
{
    if (host > STK_HOST_MAX || stkHostTable_g[host].valid == 0) {
        stkUtilTrace("stkApiSetSnmpHost", "host %u is not valid", host);
        return false;
    }
    stkMain_g.snmpHost = host;
    stkMain_g.snmpFlag = flag;
    stkUtilTrace("stkApiSetSnmpHost", "new SNMP host is %u", host);
    return true;
}

uint32_t stkApiGetSnmpHostId() { return stkMain_g.snmpHost; }

uint32_t stkApiSnmpHostFlagGet() { return stkMain_g.snmpFlag; }
