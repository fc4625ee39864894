// SNMP between the units of a stack: the record types, and which unit is the
// SNMP host, elected as the lowest valid host id or configured and announced
// in an "SnmpInfo" record.
#include "snmpstk.h"

#include "snmpstk_int.h"
#include "stkint.h"
#include "sysmod.h"

namespace {

constexpr uint32_t ELECTED_f = 0;
constexpr uint32_t CONFIGURED_f = 1;
constexpr uint32_t INFO_LIFETIME_f = 1800;
constexpr uint32_t FRAGMENT_LIFETIME_f = 5;

void processInfo_f(stkSdrT *record) { snmpStkProcessInfo(record); }
void deleteInfo_f(stkSdrT *record) { snmpStkDeleteInfo(record); }
void processFragment_f(stkSdrT *record) { snmpStkProcessSdrMessageFragment(record); }

constexpr stkSdrTypeT infoType_f{
    STK_SDR_TYPE_SNMP_INFO, 1, 1, INFO_LIFETIME_f, 0, 1, SNMP_STK_INFO_SIZE,
    deleteInfo_f, processInfo_f, processInfo_f, snmpStkRefreshInfo, nullptr, nullptr,
    snmpStkSdrShow, "SnmpInfo", {}, STK_MAGIC_TYPE,
};
constexpr stkSdrTypeT requestType_f{
    STK_SDR_TYPE_SNMP_REQUEST, 0, 1, FRAGMENT_LIFETIME_f, 0, 1, SNMP_STK_FRAGMENT_SIZE,
    nullptr, processFragment_f, nullptr, nullptr, nullptr, nullptr,
    snmpStkSdrShow, "SnmpRequest", {}, STK_MAGIC_TYPE,
};
constexpr stkSdrTypeT responseType_f{
    STK_SDR_TYPE_SNMP_RESPONSE, 0, 1, FRAGMENT_LIFETIME_f, 0, 1, SNMP_STK_FRAGMENT_SIZE,
    nullptr, processFragment_f, nullptr, nullptr, nullptr, nullptr,
    snmpStkSdrShow, "SnmpResponse", {}, STK_MAGIC_TYPE,
};

void electDefaultSnmpHost_f()
{
    if (!stkApiIsEnabled()) {
        stkUtilTrace("snmpStkElectDefaultSnmpHost", "snmpStkElectDefaultSnmpHost - stacking disabled, no election needed");
        return;
    }
    for (uint32_t host = 1; host <= STK_HOST_MAX; ++host) {
        if (stkApiIsHostValid(host)) {
            stkApiSetSnmpHost(host, ELECTED_f);
            stkUtilTrace("snmpStkElectDefaultSnmpHost", "new default SNMP host %u", host);
            return;
        }
    }
    stkUtilError("snmpStkElectDefaultSnmpHost", "no valid hosts found");
}

// The record data's tag and the stack record's own: false (reported) when
// either is wrong or the data is not an SnmpInfo's.
bool infoValid_f(const stkSdrT *record, const char *function)
{
    if (record == nullptr || record->magic != STK_MAGIC_SDR || record->data == nullptr ||
        record->dataLength != SNMP_STK_INFO_SIZE ||
        snmpStkGet32(record->data + SNMP_STK_INFO_TAG_AT) != SNMP_STK_TAG) {
        stkUtilError(function, "Ptr [%x] magic number is invalid", reinterpret_cast<uintptr_t>(record), 8);
        return false;
    }
    return true;
}

// Withdraws a live SnmpInfo record that another unit originated.
bool withdrawOthers_f(stkSdrT *record, uintptr_t)
{
    const stkSdrHeaderT &h = record->header;
    if (h.type == STK_SDR_TYPE_SNMP_INFO && h.host != sysHostIdGet() && h.age != STK_SDR_MAX_AGE) {
        stkUtilTrace("snmpStkSendInfo", "aging out SDR %x", reinterpret_cast<uintptr_t>(record), 8);
        stkApiSdrDoMaxAge(record);
    }
    return false;
}

bool otherThan_f(const uint8_t *data, uintptr_t record)
{
    return record == 0 || data != reinterpret_cast<const stkSdrT *>(record)->data;
}

// The host a live SnmpInfo record other than `except` names, 0 when none.
uint32_t announcedHost_f(const stkSdrT *except)
{
    const stkSdrT *record = stkApiSdrCustomFind(STK_SDR_TYPE_SNMP_INFO, otherThan_f, reinterpret_cast<uintptr_t>(except));
    if (record == nullptr || record->dataLength != SNMP_STK_INFO_SIZE ||
        snmpStkGet32(record->data + SNMP_STK_INFO_TAG_AT) != SNMP_STK_TAG)
        return 0;
    return snmpStkGet32(record->data);
}

// Takes the host an SnmpInfo record (other than `except`) names when it is
// a member; else elects the default.
void chooseSnmpHost_f(const stkSdrT *except)
{
    const uint32_t announced = announcedHost_f(except);
    if (announced != 0 && announced <= STK_HOST_MAX && stkApiIsHostValid(announced)) {
        stkUtilTrace("snmpStkReElectDefaultSnmpHost", "current SNMP host was selected");
        stkApiSetSnmpHost(announced, CONFIGURED_f);
        return;
    }
    stkUtilTrace("snmpStkReElectDefaultSnmpHost", "electing new default SNMP host");
    electDefaultSnmpHost_f();
}

uint32_t sendInfo_f(uint32_t host)
{
    constexpr const char *FN = "snmpStkSendInfo";
    if (host == 0 || host > STK_HOST_MAX) {
        stkUtilError(FN, "newSnmpHost %u invalid", host);
        return 0;
    }
    stkUtilTrace(FN, "newSnmpHost %u", host);
    // Other units' announcements are withdrawn; this unit's own is
    // re-originated below with the new host, which replaces it everywhere.
    stkApiSdrWalk(withdrawOthers_f, 0);
    uint8_t data[SNMP_STK_INFO_SIZE] = {};
    snmpStkPut32(data, host);
    snmpStkPut32(data + SNMP_STK_INFO_TAG_AT, SNMP_STK_TAG);
    const stkSdrT *added = stkApiSdrAdd(STK_SDR_TYPE_SNMP_INFO, 0, 0, nullptr, data, sizeof data, true);
    // A record re-originated less than 2 s ago is kept as it was.
    if (added == nullptr || added->header.age == STK_SDR_MAX_AGE || added->dataLength != sizeof data ||
        snmpStkGet32(added->data) != host) {
        stkUtilError(FN, "couldn't add SDR");
        return 0;
    }
    return 1;
}

}  // namespace

uint32_t snmpStkInit()
{
    snmpStkMessageIdReset();
    snmpStkReassemblyInit();
    for (const stkSdrTypeT *type : {&infoType_f, &requestType_f, &responseType_f})
        if (!stkApiSdrTypeAttach(type))
            return 0;
    return 1;
}

uint32_t snmpStkIsSnmpHost()
{
    if (!stkApiIsEnabled())
        return 1;
    // Until the stack has elected a host (just after ENABLE STACK, before
    // the unit's own board record is in), the unit answers for itself
    // rather than hand its requests to no one.
    const uint32_t host = stkApiGetSnmpHostId();
    return host == 0 || host == sysHostIdGet() ? 1 : 0;
}

void snmpStkReElectDefaultSnmpHost()
{
    chooseSnmpHost_f(nullptr);
}

void snmpStkHostDeleted(uint32_t host)
{
    constexpr const char *FN = "snmpStkHostDeleted";
    snmpStkPendingDropHost(host);
    const uint32_t current = stkApiGetSnmpHostId();
    if (host != current) {
        stkUtilTrace(FN, "deleted host %u was not the SNMP host %u", host, current);
        return;
    }
    stkUtilTrace(FN, "deleted host %u was the SNMP host", host);
    if (stkApiSnmpHostFlagGet() == CONFIGURED_f) {
        if (stkSdrT *mine = stkApiSdrFind(STK_SDR_TYPE_SNMP_INFO, 0, 0, sysHostIdGet());
            mine != nullptr && mine->header.age != STK_SDR_MAX_AGE) {
            stkUtilTrace(FN, "aging out SDR %x", reinterpret_cast<uintptr_t>(mine), 8);
            stkApiSdrDoMaxAge(mine);
        }
    }
    // The host that left is no member any more, so a record that still
    // names it is passed over.
    chooseSnmpHost_f(nullptr);
}

uint32_t snmpStkSetSnmpHost(uint32_t host)
{
    if (host == 0 || host > STK_HOST_MAX || !stkApiIsHostValid(host)) {
        stkUtilTrace(__func__, "newSnmpHost %u is invalid", host);
        return 0;
    }
    if (stkApiSnmpHostFlagGet() == CONFIGURED_f && stkApiGetSnmpHostId() == host)
        return 1;
    return sendInfo_f(host);
}

uint32_t snmpStkProcessInfo(stkSdrT *record)
{
    constexpr const char *FN = "snmpStkProcessInfo";
    stkUtilTrace(FN, "SDR 0x%x", reinterpret_cast<uintptr_t>(record), 8);
    if (record == nullptr || record->magic != STK_MAGIC_SDR) {
        stkUtilError(FN, "Ptr [%x] magic number is invalid", reinterpret_cast<uintptr_t>(record), 8);
        return 0;
    }
    if (record->header.age == STK_SDR_MAX_AGE) {
        stkUtilTrace(FN, "ignoring max aged SDR");
        return 1;
    }
    if (!infoValid_f(record, FN))
        return 0;
    const uint32_t host = snmpStkGet32(record->data);
    stkUtilTrace(FN, "new SNMP host is %u", host);
    return stkApiSetSnmpHost(host, CONFIGURED_f) ? 1 : 0;
}

uint32_t snmpStkDeleteInfo(stkSdrT *record)
{
    constexpr const char *FN = "snmpStkDeleteInfo";
    stkUtilTrace(FN, "SDR 0x%x", reinterpret_cast<uintptr_t>(record), 8);
    if (!infoValid_f(record, FN))
        return 0;
    // A newer announcement from another unit may still be live: it holds.
    if (announcedHost_f(record) != 0) {
        chooseSnmpHost_f(record);
        return 1;
    }
    if (stkApiSnmpHostFlagGet() == CONFIGURED_f && snmpStkGet32(record->data) == stkApiGetSnmpHostId()) {
        stkUtilTrace(FN, "Elect Default Snmp Host");
        electDefaultSnmpHost_f();
    }
    return 1;
}

void snmpStkRefreshInfo(stkSdrT *record)
{
    if (!infoValid_f(record, "snmpStkRefreshInfo"))
        return;
    stkApiSdrAdd(STK_SDR_TYPE_SNMP_INFO, 0, 0, nullptr, record->data, record->dataLength, true);
}
