// Hostrec's rows: built once at start-up, in the order the tables list
// them, from the boards of the unit, its memory and its file devices.
#include "hostrec.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "file_interface.h"
#include "hostrec_int.h"
#include "mib_vek_sysinfo.h"
#include "shim_board_info_slot.h"
#include "shim_file.h"
#include "shim_nvs.h"
#include "sms_interface.h"
#include "sys_product.h"
#include "utlfree.h"

namespace {

constexpr uint32_t HR_DEVICE_TYPES[] = {1, 3, 6, 1, 2, 1, 25, 3, 1};
constexpr uint32_t HR_STORAGE_TYPES[] = {1, 3, 6, 1, 2, 1, 25, 2, 1};
constexpr uint32_t HR_STORAGE_RAM = 2;
constexpr uint32_t HR_STORAGE_FLASH_MEMORY = 9;
constexpr uint32_t BUFFER_SIZE = 2080;  // allocation unit of the buffer rows
constexpr uint32_t KB = 1024;

// Board classes by class code, as the board information names them.
constexpr const char *CLASS_NAMES[] = {"Base", "Expansion", "Engine", "GenericIO", "IO Module",
                                       "Switch"};
// Base boards: they carry the processor, memory, clock and the ports.
constexpr uint16_t BASE_BOARD_TYPES[] = {0xFF, 0x10E, 0x10F, 0x118};
constexpr uint32_t BASE_PROCESSOR = 7;
constexpr char BASE_PROCESSOR_NAME[] = "Motorola MPC8541 CPU";
constexpr uint32_t BASE_CLOCK_TYPE = 0;
constexpr uint16_t REVISION_PROTOTYPE = 0x8000;
constexpr uint16_t REVISION_NUMBER = 0x0FFF;

struct hrStateT {
    std::array<hrDeviceRowT *, HR_DEVICE_ROWS_MAX> devices;
    uint32_t deviceCount;
    std::array<hrStorageRowT *, HR_STORAGE_ROWS_MAX> storage;
    uint32_t storageCount;
    std::array<hrProcessorRowT *, HR_PROCESSOR_ROWS_MAX> processors;
    uint32_t processorCount;
    uint32_t ethCount;
    uint32_t asynCount;
    hrUnitSizesT sizes;
};

hrStateT state_f{};
utlFreeListT deviceFree_f{};
utlFreeListT storageFree_f{};
utlFreeListT processorFree_f{};
bool created_f = false;

void freeListsCreate()
{
    if (created_f)
        return;
    utlFreeListCreate(&deviceFree_f, sizeof(hrDeviceRowT));
    utlFreeListCreate(&storageFree_f, sizeof(hrStorageRowT));
    utlFreeListCreate(&processorFree_f, sizeof(hrProcessorRowT));
    created_f = true;
}

void rowsFree()
{
    for (uint32_t i = 0; i < state_f.deviceCount; ++i)
        utlFreeListPut(&deviceFree_f, state_f.devices[i]);
    for (uint32_t i = 0; i < state_f.storageCount; ++i)
        utlFreeListPut(&storageFree_f, state_f.storage[i]);
    for (uint32_t i = 0; i < state_f.processorCount; ++i)
        utlFreeListPut(&processorFree_f, state_f.processors[i]);
    state_f = {};
}

// Adds a device row with the next index; the device id is the board
// family's subtree followed by the two id numbers.
void deviceAdd(uint32_t type, const char *description, uint32_t idFirst, uint32_t idSecond)
{
    if (state_f.deviceCount == HR_DEVICE_ROWS_MAX)
        return;
    auto *row = static_cast<hrDeviceRowT *>(utlFreeListGetZeroed(&deviceFree_f));
    if (row == nullptr)
        return;
    row->index = state_f.deviceCount + 1;
    std::memcpy(row->type, HR_DEVICE_TYPES, sizeof HR_DEVICE_TYPES);
    row->type[HR_TYPE_OID_LENGTH - 1] = type;
    std::snprintf(row->description, sizeof row->description, "%s", description);
    row->idLength = sysinfoDeviceIdPrefixGet(row->id, HR_DEVICE_ID_MAX - 2);
    row->id[row->idLength++] = idFirst;
    row->id[row->idLength++] = idSecond;
    row->status = HR_DEVICE_RUNNING;
    state_f.devices[state_f.deviceCount++] = row;
}

bool isBaseBoard(uint16_t typeCode)
{
    for (const uint16_t base : BASE_BOARD_TYPES)
        if (base == typeCode)
            return true;
    return false;
}

// The board's own row, then for a base board what it carries.
void hrBoardDevicesAdd(const boardRecordT *board)
{
    char text[HR_DESCR_SIZE];
    const char *className =
        board->boardClass < std::size(CLASS_NAMES) ? CLASS_NAMES[board->boardClass] : "Unknown";
    const char *boardName = boardVendorText(board->typeCode);
    std::snprintf(text, sizeof text, "%s %s %s%u", className, boardName != nullptr ? boardName : "",
                  (board->revision & REVISION_PROTOTYPE) != 0 ? "P" : "M",
                  static_cast<uint32_t>(board->revision & REVISION_NUMBER) + 1);
    deviceAdd(HR_DEVICE_OTHER, text, 1, board->typeCode + 1u);
    if (!isBaseBoard(board->typeCode))
        return;

    deviceAdd(HR_DEVICE_PROCESSOR, BASE_PROCESSOR_NAME, 4, BASE_PROCESSOR);
    const uint32_t ramKb = static_cast<uint32_t>(state_f.sizes.ramBytes / KB);
    if (ramKb != 0) {
        std::snprintf(text, sizeof text, "%ukb RAM", ramKb);
        deviceAdd(HR_DEVICE_VOLATILE_MEMORY, text, 4, ramKb / KB + 30);
    }
    const uint32_t flashKb = static_cast<uint32_t>(state_f.sizes.flashBytes / KB);
    if (flashKb != 0) {
        std::snprintf(text, sizeof text, "%ukb Flash", flashKb);
        deviceAdd(HR_DEVICE_NON_VOLATILE_MEMORY, text, 4, flashKb / KB + 70);
    }
    std::snprintf(text, sizeof text, "Real Time Clock (Type %u)", BASE_CLOCK_TYPE);
    deviceAdd(HR_DEVICE_CLOCK, text, 4, BASE_CLOCK_TYPE + 20);
    std::snprintf(text, sizeof text, "eth%u", state_f.ethCount++);
    deviceAdd(HR_DEVICE_NETWORK, text, 3, 1);
    std::snprintf(text, sizeof text, "asyn%u", state_f.asynCount++);
    deviceAdd(HR_DEVICE_SERIAL_PORT, text, 3, 3);
}

void hrDeviceRowsBuild()
{
    state_f.ethCount = 0;
    state_f.asynCount = 0;
    for (uint32_t n = 0; n < BOARD_MAX; ++n) {
        const boardRecordT *board = boardRecordGet(n);
        if (board != nullptr)
            hrBoardDevicesAdd(board);
    }
}

void storageAdd(uint32_t kind, uint32_t type, const char *description, uint32_t units)
{
    if (state_f.storageCount == HR_STORAGE_ROWS_MAX)
        return;
    auto *row = static_cast<hrStorageRowT *>(utlFreeListGetZeroed(&storageFree_f));
    if (row == nullptr)
        return;
    row->index = state_f.storageCount + 1;
    std::memcpy(row->type, HR_STORAGE_TYPES, sizeof HR_STORAGE_TYPES);
    row->type[HR_TYPE_OID_LENGTH - 1] = type;
    std::snprintf(row->description, sizeof row->description, "%s", description);
    row->allocationUnits = units;
    row->kind = kind;
    state_f.storage[state_f.storageCount++] = row;
}

void hrStorageRowsBuild()
{
    char text[HR_DESCR_SIZE];
    storageAdd(HR_STORAGE_BUFFER_POOL, HR_STORAGE_RAM, "Buffer Pool", BUFFER_SIZE);
    if (state_f.sizes.nvsPresent) {
        std::snprintf(text, sizeof text, "%ukb BBR/NVS",
                      static_cast<uint32_t>(state_f.sizes.nvsBytes / KB));
        storageAdd(HR_STORAGE_NVS, HR_STORAGE_RAM, text, KB);
    }
    if (state_f.sizes.flashPresent) {
        std::snprintf(text, sizeof text, "%ukb Flash",
                      static_cast<uint32_t>(state_f.sizes.flashBytes / KB));
        storageAdd(HR_STORAGE_FLASH, HR_STORAGE_FLASH_MEMORY, text, KB);
    }
    storageAdd(HR_STORAGE_FAST_BUFFERS, HR_STORAGE_RAM, "Fast Buffers", BUFFER_SIZE);
}

void hrProcessorRowsBuild()
{
    for (uint32_t i = 0; i < state_f.deviceCount; ++i) {
        const hrDeviceRowT *device = state_f.devices[i];
        if (device->type[HR_TYPE_OID_LENGTH - 1] != HR_DEVICE_PROCESSOR ||
            state_f.processorCount == HR_PROCESSOR_ROWS_MAX)
            continue;
        auto *row = static_cast<hrProcessorRowT *>(utlFreeListGetZeroed(&processorFree_f));
        if (row == nullptr)
            return;
        row->deviceIndex = device->index;
        state_f.processors[state_f.processorCount++] = row;
    }
}

uint64_t deviceSize(const char *device)
{
    uint32_t error = 0;
    return FileIfaceDeviceSizeGet(device, &error);
}

}  // namespace

void hrRowsBuild(const hrUnitSizesT *sizes)
{
    freeListsCreate();
    rowsFree();
    state_f.sizes = *sizes;
    hrDeviceRowsBuild();
    hrStorageRowsBuild();
    hrProcessorRowsBuild();
}

void hrInit()
{
    hrUnitSizesT sizes{};
    smsMemoryInfoT memory{};
    if (SmsInterfaceIsInitialised() != FALSE && SmsMemoryInfoGet(&memory))
        sizes.ramBytes = static_cast<uint64_t>(memory.totalKb) * KB;
    sizes.nvsPresent = nvsIsPresent();
    sizes.flashPresent = fileFlashPresent();
    if (sizes.flashPresent)
        sizes.flashBytes = deviceSize(HR_DEVICE_FLASH);
    if (sizes.nvsPresent)
        sizes.nvsBytes = deviceSize(HR_DEVICE_NVS);
    hrRowsBuild(&sizes);
    sysinfoMibRegister();
}

const hrUnitSizesT *hrSizesGet() { return &state_f.sizes; }

uint32_t hrDeviceCountGet() { return state_f.deviceCount; }
uint32_t hrStorageCountGet() { return state_f.storageCount; }
uint32_t hrProcessorCountGet() { return state_f.processorCount; }

const hrDeviceRowT *hrDeviceRowGet(uint32_t n)
{
    return n >= 1 && n <= state_f.deviceCount ? state_f.devices[n - 1] : nullptr;
}

const hrStorageRowT *hrStorageRowGet(uint32_t n)
{
    return n >= 1 && n <= state_f.storageCount ? state_f.storage[n - 1] : nullptr;
}

const hrProcessorRowT *hrProcessorRowGet(uint32_t n)
{
    return n >= 1 && n <= state_f.processorCount ? state_f.processors[n - 1] : nullptr;
}
