// Hostrec's handlers: the storage, device and processor tables answered
// from the rows, the number of users, and the write of the system date.
#include <algorithm>

#include "file_interface.h"
#include "hostrec_int.h"
#include "mib_ii.h"
#include "mib_vek_sysinfo_index.h"
#include "mono.h"
#include "shim_rtc.h"
#include "snmp_mib_tables.h"
#include "user.h"
#include "utldate.h"

namespace {

constexpr uint32_t ZERO_DOT_ZERO[] = {0, 0};
constexpr uint32_t DATE_LENGTH = 8;
// The NVS and flash rows count in allocation units of this many bytes.
constexpr uint64_t DEVICE_UNIT = 1024;

// Columns.
enum : uint32_t {
    STORAGE_INDEX = 1,
    STORAGE_TYPE,
    STORAGE_DESCR,
    STORAGE_UNITS,
    STORAGE_SIZE,
    STORAGE_USED,
    STORAGE_FAILURES,
};
enum : uint32_t {
    DEVICE_INDEX = 1,
    DEVICE_TYPE,
    DEVICE_DESCR,
    DEVICE_ID,
    DEVICE_STATUS,
    DEVICE_ERRORS,
};
enum : uint32_t { PROCESSOR_FRW_ID = 1, PROCESSOR_LOAD };

// A set of a read-only column is refused before any row is looked at.
bool refusesSet(const snmpMibObjectT *descriptor, uint32_t pduType)
{
    return pduType == SNMP_PDU_SET && (descriptor->access & SNMP_ACCESS_READ_WRITE) !=
                                          SNMP_ACCESS_READ_WRITE;
}

// Bytes as device allocation units, held to what the column can carry.
uint32_t deviceUnits(uint64_t bytes)
{
    return static_cast<uint32_t>(std::min<uint64_t>(bytes / DEVICE_UNIT, INT32_MAX));
}

// Used units of a device: size less free space, 0 when the free space
// cannot be had or exceeds the size.
uint32_t deviceUsed(const char *device, uint64_t size)
{
    uint32_t error = 0;
    const uint64_t free = FileIfaceDeviceFreeSpaceGet(device, &error);
    return error != 0 || free > size ? 0 : deviceUnits(size - free);
}

uint32_t storageSize(const hrStorageRowT *row)
{
    switch (row->kind) {
    case HR_STORAGE_BUFFER_POOL:
        return monoAppBufferPool_g.totalCount;
    case HR_STORAGE_NVS:
        return deviceUnits(hrSizesGet()->nvsBytes);
    case HR_STORAGE_FLASH:
        return deviceUnits(hrSizesGet()->flashBytes);
    default:
        // The pool keeps no total of the secondary list: its free buffers are its size.
        return monoAppBufferSecondaryFreeCountGet();
    }
}

uint32_t storageUsed(const hrStorageRowT *row)
{
    switch (row->kind) {
    case HR_STORAGE_BUFFER_POOL: {
        const uint32_t total = monoAppBufferPool_g.totalCount;
        const uint32_t free = monoAppBufferFreeCountGet();
        return free > total ? 0 : total - free;
    }
    case HR_STORAGE_NVS:
        return deviceUsed(HR_DEVICE_NVS, hrSizesGet()->nvsBytes);
    case HR_STORAGE_FLASH:
        return deviceUsed(HR_DEVICE_FLASH, hrSizesGet()->flashBytes);
    default:
        return 0;
    }
}

// Chooses the row of a single-index table with rows 1..count.
template <typename RowT>
const RowT *rowPick(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                    uint32_t mode, uint32_t count, const RowT *(*rowGet)(uint32_t),
                    uint32_t *result)
{
    sysinfoPickT pick;
    sysinfoPickStart(&pick, descriptor, binding, mode);
    for (uint32_t n = 1; n <= count; ++n)
        sysinfoPickOffer(&pick, &n, 1, rowGet(n));
    *result = sysinfoPickFinish(&pick, descriptor, binding, pduType);
    return static_cast<const RowT *>(pick.row);
}

// The date of an 8-octet hrSystemDate value; false when a field is out of range.
bool dateDecode(const snmpOctetsT &octets, utlDateTimeT *record)
{
    const uint8_t *v = octets.octets;
    const uint32_t year = static_cast<uint32_t>(v[0]) << 8 | v[1];
    // The clock keeps two-digit years: only a year that widens back to itself fits.
    const auto stored = static_cast<uint8_t>(year % 100);
    if (utlDateTimeFullYear(stored) != year)
        return false;
    *record = {};
    record->year = stored;
    record->month = v[2];
    record->day = v[3];
    record->hour = v[4];
    record->minute = v[5];
    record->second = v[6];
    record->kind = UTL_DATE_TIME_KIND_DATE_TIME;
    return utlDateTimeInRange(record) != 0 && record->month >= 1 && record->month <= 12 &&
           record->day >= 1 && record->day <= 31 && record->hour <= 23 &&
           record->minute <= 59 && record->second <= 59;
}

}  // namespace

uint32_t hrSystemNumUsersGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                             uint32_t pduType, uint32_t mode, snmpValueT *value)
{
    if (mode != SNMP_MODE_EXACT || !sysinfoScalarIs(descriptor, binding))
        return SNMP_HANDLER_NO_INSTANCE;
    if (pduType == SNMP_PDU_SET)
        return SNMP_HANDLER_NOT_WRITABLE;
    sysinfoUnsignedSet(value, SNMP_TYPE_GAUGE32, userLoginCount());
    return SNMP_HANDLER_OK;
}

uint32_t hrSystemDateSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                         const snmpValueT *value, uint32_t phase)
{
    (void)binding;
    if (phase != SNMP_SET_CHECK && phase != SNMP_SET_COMMIT)
        return SNMP_ERR_NONE;
    if (value->type != descriptor->type)
        return SNMP_ERR_WRONG_TYPE;
    if (value->u.string.length != DATE_LENGTH || value->u.string.octets == nullptr)
        return SNMP_ERR_WRONG_LENGTH;
    utlDateTimeT record;
    if (!dateDecode(value->u.string, &record))
        return SNMP_ERR_WRONG_VALUE;
    if (phase == SNMP_SET_CHECK)
        return SNMP_ERR_NONE;
    return rtcDateTimeSet(&record, TRUE, TRUE) == TIME_SUCCESS ? SNMP_ERR_NONE
                                                                : SNMP_ERR_COMMIT_FAILED;
}

uint32_t hrStorageHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                          uint32_t pduType, uint32_t mode, snmpValueT *value)
{
    if (refusesSet(descriptor, pduType))
        return SNMP_HANDLER_NOT_WRITABLE;
    uint32_t result = 0;
    const hrStorageRowT *row = rowPick(descriptor, binding, pduType, mode, hrStorageCountGet(),
                                       hrStorageRowGet, &result);
    if (row == nullptr)
        return result;
    switch (descriptor->tag) {
    case STORAGE_INDEX:
        sysinfoIntegerSet(value, static_cast<int32_t>(row->index));
        break;
    case STORAGE_TYPE:
        sysinfoOidSet(value, row->type, HR_TYPE_OID_LENGTH);
        break;
    case STORAGE_DESCR:
        sysinfoStringSet(value, row->description, HR_DESCR_SIZE);
        break;
    case STORAGE_UNITS:
        sysinfoIntegerSet(value, static_cast<int32_t>(row->allocationUnits));
        break;
    case STORAGE_SIZE:
        sysinfoIntegerSet(value, static_cast<int32_t>(storageSize(row)));
        break;
    case STORAGE_USED:
        sysinfoIntegerSet(value, static_cast<int32_t>(storageUsed(row)));
        break;
    default:
        sysinfoUnsignedSet(value, SNMP_TYPE_COUNTER32, 0);
        break;
    }
    return SNMP_HANDLER_OK;
}

uint32_t hrDeviceHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                         uint32_t pduType, uint32_t mode, snmpValueT *value)
{
    if (refusesSet(descriptor, pduType))
        return SNMP_HANDLER_NOT_WRITABLE;
    uint32_t result = 0;
    const hrDeviceRowT *row = rowPick(descriptor, binding, pduType, mode, hrDeviceCountGet(),
                                      hrDeviceRowGet, &result);
    if (row == nullptr)
        return result;
    switch (descriptor->tag) {
    case DEVICE_INDEX:
        sysinfoIntegerSet(value, static_cast<int32_t>(row->index));
        break;
    case DEVICE_TYPE:
        sysinfoOidSet(value, row->type, HR_TYPE_OID_LENGTH);
        break;
    case DEVICE_DESCR:
        sysinfoStringSet(value, row->description, HR_DESCR_SIZE);
        break;
    case DEVICE_ID:
        sysinfoOidSet(value, row->id, row->idLength);
        break;
    case DEVICE_STATUS:
        sysinfoIntegerSet(value, static_cast<int32_t>(row->status));
        break;
    default:
        sysinfoUnsignedSet(value, SNMP_TYPE_COUNTER32, row->errors);
        break;
    }
    return SNMP_HANDLER_OK;
}

uint32_t hrProcessorHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                            uint32_t pduType, uint32_t mode, snmpValueT *value)
{
    if (refusesSet(descriptor, pduType))
        return SNMP_HANDLER_NOT_WRITABLE;
    uint32_t result = 0;
    // The processor table is indexed by the device index of each processor.
    sysinfoPickT pick;
    sysinfoPickStart(&pick, descriptor, binding, mode);
    for (uint32_t n = 1; n <= hrProcessorCountGet(); ++n) {
        const hrProcessorRowT *row = hrProcessorRowGet(n);
        sysinfoPickOffer(&pick, &row->deviceIndex, 1, row);
    }
    result = sysinfoPickFinish(&pick, descriptor, binding, pduType);
    if (pick.row == nullptr)
        return result;
    if (descriptor->tag == PROCESSOR_FRW_ID)
        sysinfoOidSet(value, ZERO_DOT_ZERO, 2);
    else
        sysinfoIntegerSet(value, 0);
    return SNMP_HANDLER_OK;
}

namespace {
constexpr std::initializer_list<uint32_t> HR = {1, 3, 6, 1, 2, 1, 25};
constexpr std::initializer_list<uint32_t> STORAGE_ENTRY = {2, 3, 1};
constexpr std::initializer_list<uint32_t> DEVICE_ENTRY = {3, 2, 1};
constexpr std::initializer_list<uint32_t> PROCESSOR_ENTRY = {3, 3, 1};
constexpr uint8_t RO = SNMP_ACCESS_READ;
constexpr uint8_t RW = SNMP_ACCESS_READ_WRITE;
}  // namespace

const snmpMibObjectT mibHostObjects_g[] = {
    sysinfoNode(HR),
    sysinfoNode(HR, {1}),
    sysinfoNode(HR, {1, 2}),
    sysinfoDescriptor(HR, {1, 2, 0}, SNMP_TYPE_OCTET_STRING, RW, 0, 0, mibHrSystemDateGet,
                      hrSystemDateSet),
    sysinfoNode(HR, {1, 4}),
    sysinfoDescriptor(HR, {1, 4, 0}, SNMP_TYPE_OCTET_STRING, RO, 0, 0, mibHrInitialLoadGet),
    sysinfoNode(HR, {1, 5}),
    sysinfoDescriptor(HR, {1, 5, 0}, SNMP_TYPE_GAUGE32, RO, 0, 0, hrSystemNumUsersGet),
    sysinfoNode(HR, {2}),
    sysinfoNode(HR, {2, 3}),
    sysinfoNode(HR, STORAGE_ENTRY),
    sysinfoColumn(HR, STORAGE_ENTRY, STORAGE_INDEX, SNMP_TYPE_INTEGER, hrStorageHandler),
    sysinfoColumn(HR, STORAGE_ENTRY, STORAGE_TYPE, SNMP_TYPE_OID, hrStorageHandler),
    sysinfoColumn(HR, STORAGE_ENTRY, STORAGE_DESCR, SNMP_TYPE_OCTET_STRING, hrStorageHandler),
    sysinfoColumn(HR, STORAGE_ENTRY, STORAGE_UNITS, SNMP_TYPE_INTEGER, hrStorageHandler),
    sysinfoColumn(HR, STORAGE_ENTRY, STORAGE_SIZE, SNMP_TYPE_INTEGER, hrStorageHandler),
    sysinfoColumn(HR, STORAGE_ENTRY, STORAGE_USED, SNMP_TYPE_INTEGER, hrStorageHandler),
    sysinfoColumn(HR, STORAGE_ENTRY, STORAGE_FAILURES, SNMP_TYPE_COUNTER32, hrStorageHandler),
    sysinfoNode(HR, {3}),
    sysinfoNode(HR, {3, 2}),
    sysinfoNode(HR, DEVICE_ENTRY),
    sysinfoColumn(HR, DEVICE_ENTRY, DEVICE_INDEX, SNMP_TYPE_INTEGER, hrDeviceHandler),
    sysinfoColumn(HR, DEVICE_ENTRY, DEVICE_TYPE, SNMP_TYPE_OID, hrDeviceHandler),
    sysinfoColumn(HR, DEVICE_ENTRY, DEVICE_DESCR, SNMP_TYPE_OCTET_STRING, hrDeviceHandler),
    sysinfoColumn(HR, DEVICE_ENTRY, DEVICE_ID, SNMP_TYPE_OID, hrDeviceHandler),
    sysinfoColumn(HR, DEVICE_ENTRY, DEVICE_STATUS, SNMP_TYPE_INTEGER, hrDeviceHandler),
    sysinfoColumn(HR, DEVICE_ENTRY, DEVICE_ERRORS, SNMP_TYPE_COUNTER32, hrDeviceHandler),
    sysinfoNode(HR, {3, 3}),
    sysinfoNode(HR, PROCESSOR_ENTRY),
    sysinfoColumn(HR, PROCESSOR_ENTRY, PROCESSOR_FRW_ID, SNMP_TYPE_OID, hrProcessorHandler),
    sysinfoColumn(HR, PROCESSOR_ENTRY, PROCESSOR_LOAD, SNMP_TYPE_INTEGER, hrProcessorHandler),
    SYSINFO_TABLE_END,
};
