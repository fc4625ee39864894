// Host resources (module "Hostrec", 69): the storage, device and processor
// rows built once at start-up from the boards, memory and file devices, and
// the handlers that answer the host-resources objects from them.
#pragma once

#include <cstdint>

#include "snmp_mib.h"

inline constexpr uint32_t HR_TYPE_OID_LENGTH = 10;  // hrDeviceTypes.n, hrStorageTypes.n
inline constexpr uint32_t HR_DEVICE_ID_MAX = 16;
inline constexpr uint32_t HR_DESCR_SIZE = 65;       // 64 characters and the NUL
inline constexpr uint32_t HR_DEVICE_ROWS_MAX = 256;
inline constexpr uint32_t HR_STORAGE_ROWS_MAX = 4;
inline constexpr uint32_t HR_PROCESSOR_ROWS_MAX = 32;

// Device types (hrDeviceTypes.n) and statuses.
inline constexpr uint32_t HR_DEVICE_OTHER = 1;
inline constexpr uint32_t HR_DEVICE_PROCESSOR = 3;
inline constexpr uint32_t HR_DEVICE_NETWORK = 4;
inline constexpr uint32_t HR_DEVICE_SERIAL_PORT = 17;
inline constexpr uint32_t HR_DEVICE_CLOCK = 19;
inline constexpr uint32_t HR_DEVICE_VOLATILE_MEMORY = 20;
inline constexpr uint32_t HR_DEVICE_NON_VOLATILE_MEMORY = 21;
inline constexpr uint32_t HR_DEVICE_RUNNING = 2;

// Storage kinds.
inline constexpr uint32_t HR_STORAGE_BUFFER_POOL = 1;
inline constexpr uint32_t HR_STORAGE_NVS = 2;
inline constexpr uint32_t HR_STORAGE_FLASH = 3;
inline constexpr uint32_t HR_STORAGE_FAST_BUFFERS = 4;

struct hrDeviceRowT {
    uint32_t index;
    uint32_t type[HR_TYPE_OID_LENGTH];
    char description[HR_DESCR_SIZE];
    uint32_t id[HR_DEVICE_ID_MAX];
    uint32_t idLength;
    uint32_t status;
    uint32_t errors;
};

struct hrStorageRowT {
    uint32_t index;
    uint32_t type[HR_TYPE_OID_LENGTH];
    char description[HR_DESCR_SIZE];
    uint32_t allocationUnits;
    uint32_t size;
    uint32_t kind;  // HR_STORAGE_*
};

struct hrProcessorRowT {
    uint32_t deviceIndex;
};

// What the rows are built from: the unit's memory sizes in bytes (0 when
// unknown) and which devices are present.
struct hrUnitSizesT {
    uint64_t ramBytes;
    uint64_t flashBytes;
    uint64_t nvsBytes;
    bool nvsPresent;
    bool flashPresent;
};

// Module 69's initialiser: reads the sizes from the software manager and
// the file service, builds the rows and registers the system-information
// tables served under the three enterprise subtrees.
void hrInit();
// Builds the rows from the given sizes (the rows of an earlier build are
// freed first).
void hrRowsBuild(const hrUnitSizesT *sizes);

uint32_t hrDeviceCountGet();
uint32_t hrStorageCountGet();
uint32_t hrProcessorCountGet();
// Row n (1..count), or nullptr.
const hrDeviceRowT *hrDeviceRowGet(uint32_t n);
const hrStorageRowT *hrStorageRowGet(uint32_t n);
const hrProcessorRowT *hrProcessorRowGet(uint32_t n);

// Handlers and set functions of the host-resources objects.
uint32_t hrSystemNumUsersGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                             uint32_t pduType, uint32_t mode, snmpValueT *value);
uint32_t hrSystemDateSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                         const snmpValueT *value, uint32_t phase);
uint32_t hrStorageHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                          uint32_t pduType, uint32_t mode, snmpValueT *value);
uint32_t hrDeviceHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                         uint32_t pduType, uint32_t mode, snmpValueT *value);
uint32_t hrProcessorHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                            uint32_t pduType, uint32_t mode, snmpValueT *value);
