// The memory-mapped bus: address ranges served by device models, and the
// register trace. Devices are only ever added, so a published entry never
// changes and look-ups need no lock; each model guards its own registers.
#include <array>
#include <atomic>
#include <mutex>

#include "board_model_int.h"

constexpr uint32_t BOARD_BUS_DEVICE_CAPACITY = 64;
constexpr uint32_t BOARD_BUS_TRACE_CAPACITY = 4096;

struct boardBusT {
    std::mutex addLock;
    std::array<boardModelDeviceT, BOARD_BUS_DEVICE_CAPACITY> devices;
    std::atomic<uint32_t> deviceCount;
    // By device index: the reader of many bytes, if the device has one.
    std::array<std::atomic<boardBusBytesReadT>, BOARD_BUS_DEVICE_CAPACITY> bytesReaders;
    // By device index: the writer of many units, if the device has one.
    std::array<std::atomic<boardBusUnitsWriteT>, BOARD_BUS_DEVICE_CAPACITY> unitsWriters;
    std::array<std::atomic<boardBusUnitsMatchT>, BOARD_BUS_DEVICE_CAPACITY> unitsMatchers;
    std::array<std::atomic<boardBusBuffersProgramT>, BOARD_BUS_DEVICE_CAPACITY> buffersProgrammers;
};

struct boardBusTraceT {
    std::mutex lock;
    std::atomic<bool> on;
    uint32_t first;
    uint32_t last;
    std::array<boardBusAccessT, BOARD_BUS_TRACE_CAPACITY> ring;
    uint32_t oldest;
    uint32_t count;
};

static boardBusT boardBus_s;
static boardBusTraceT boardBusTrace_s;

BOOL BoardBusDeviceAdd(const boardModelDeviceT *device)
{
    if (device == nullptr || device->first > device->last || device->read == nullptr ||
        device->write == nullptr)
        return FALSE;
    std::lock_guard guard(boardBus_s.addLock);
    const uint32_t count = boardBus_s.deviceCount.load();
    if (count == BOARD_BUS_DEVICE_CAPACITY)
        return FALSE;
    for (uint32_t index = 0; index < count; index++) {
        const boardModelDeviceT &mapped = boardBus_s.devices[index];
        if (device->first <= mapped.last && mapped.first <= device->last)
            return FALSE;
    }
    boardBus_s.devices[count] = *device;
    boardBus_s.deviceCount.store(count + 1);
    return TRUE;
}

// The device serving every byte of a naturally aligned access, or null.
// Each thread looks first at the device it found last (accesses come in
// runs on one device); a published entry never changes, so the index stays
// good.
static const boardModelDeviceT *boardBusDeviceFind_f(uint32_t address, uint32_t width)
{
    thread_local uint32_t lastFound_t = 0;
    if (address % width != 0)
        return nullptr;
    const uint32_t end = address + (width - 1);
    const uint32_t count = boardBus_s.deviceCount.load();
    if (lastFound_t < count) {
        const boardModelDeviceT &device = boardBus_s.devices[lastFound_t];
        if (device.first <= address && end <= device.last)
            return &device;
    }
    for (uint32_t index = 0; index < count; index++) {
        const boardModelDeviceT &device = boardBus_s.devices[index];
        if (device.first <= address && end <= device.last) {
            lastFound_t = index;
            return &device;
        }
    }
    return nullptr;
}

static uint32_t boardBusRead_f(uint32_t address, uint32_t width)
{
    const boardModelDeviceT *device = boardBusDeviceFind_f(address, width);
    const uint32_t allOnes = width == 4 ? 0xFFFFFFFFu : (1u << (width * 8)) - 1;
    const uint32_t value = device == nullptr
                               ? allOnes
                               : device->read(device->context, address - device->first, width) &
                                     allOnes;
    boardModelTraceRecord(address, value, width, FALSE);
    return value;
}

static void boardBusWrite_f(uint32_t address, uint32_t width, uint32_t value)
{
    const boardModelDeviceT *device = boardBusDeviceFind_f(address, width);
    if (device != nullptr)
        device->write(device->context, address - device->first, width, value);
    boardModelTraceRecord(address, value, width, TRUE);
}

BOOL BoardBusDeviceBytesReaderSet(uint32_t first, boardBusBytesReadT reader)
{
    const uint32_t count = boardBus_s.deviceCount.load();
    for (uint32_t index = 0; index < count; index++) {
        if (boardBus_s.devices[index].first == first) {
            boardBus_s.bytesReaders[index].store(reader);
            return TRUE;
        }
    }
    return FALSE;
}

// The index of the device mapped at first, or BOARD_BUS_DEVICE_CAPACITY.
static uint32_t boardBusDeviceIndexAt_f(uint32_t first)
{
    const uint32_t count = boardBus_s.deviceCount.load();
    for (uint32_t index = 0; index < count; index++)
        if (boardBus_s.devices[index].first == first)
            return index;
    return BOARD_BUS_DEVICE_CAPACITY;
}

// Sets the run routine of the device mapped at first in one of the tables.
template <typename routineT>
static BOOL boardBusRunRoutineSet_f(uint32_t first,
                                    std::array<std::atomic<routineT>, BOARD_BUS_DEVICE_CAPACITY> &table,
                                    routineT routine)
{
    const uint32_t index = boardBusDeviceIndexAt_f(first);
    if (index == BOARD_BUS_DEVICE_CAPACITY)
        return FALSE;
    table[index].store(routine);
    return TRUE;
}

BOOL BoardBusDeviceUnitsWriterSet(uint32_t first, boardBusUnitsWriteT writer)
{
    return boardBusRunRoutineSet_f(first, boardBus_s.unitsWriters, writer);
}

BOOL BoardBusDeviceUnitsMatcherSet(uint32_t first, boardBusUnitsMatchT matcher)
{
    return boardBusRunRoutineSet_f(first, boardBus_s.unitsMatchers, matcher);
}

BOOL BoardBusDeviceBuffersProgrammerSet(uint32_t first, boardBusBuffersProgramT programmer)
{
    return boardBusRunRoutineSet_f(first, boardBus_s.buffersProgrammers, programmer);
}

// The device serving all of count units of width from address while the
// trace is off (the trace keeps every single access), or null.
static const boardModelDeviceT *boardBusRunDevice_f(uint32_t address, uint32_t width,
                                                    uint32_t count)
{
    const boardModelDeviceT *device = boardBusDeviceFind_f(address, width);
    if (device == nullptr || boardBusTrace_s.on.load(std::memory_order_relaxed) ||
        uint64_t{count} * width - 1 > device->last - address)
        return nullptr;
    return device;
}

void BoardBusWriteUnits(uint32_t address, uint32_t width, const uint32_t *values, uint32_t count)
{
    if (count == 0)
        return;
    if (const boardModelDeviceT *device = boardBusRunDevice_f(address, width, count)) {
        const boardBusUnitsWriteT writer =
            boardBus_s.unitsWriters[static_cast<size_t>(device - boardBus_s.devices.data())].load();
        if (writer != nullptr &&
            writer(device->context, address - device->first, width, values, count))
            return;
    }
    for (uint32_t index = 0; index < count; index++)
        boardBusWrite_f(address + index * width, width, values[index]);
}

uint32_t BoardBusMatchUnits(uint32_t address, uint32_t width, uint32_t value, uint32_t count)
{
    if (count == 0)
        return 0;
    if (const boardModelDeviceT *device = boardBusRunDevice_f(address, width, count)) {
        const boardBusUnitsMatchT matcher =
            boardBus_s.unitsMatchers[static_cast<size_t>(device - boardBus_s.devices.data())].load();
        uint32_t matched = 0;
        if (matcher != nullptr &&
            matcher(device->context, address - device->first, width, value, count, &matched))
            return matched;
    }
    uint32_t matched = 0;
    while (matched < count && boardBusRead_f(address + matched * width, width) == value)
        matched++;
    return matched;
}

uint32_t BoardBusProgramBuffers(uint32_t address, uint32_t width, const uint8_t *source,
                                uint32_t length)
{
    if (length < width || length % width != 0)
        return 0;
    const boardModelDeviceT *device = boardBusRunDevice_f(address, width, length / width);
    if (device == nullptr)
        return 0;
    const boardBusBuffersProgramT programmer =
        boardBus_s.buffersProgrammers[static_cast<size_t>(device - boardBus_s.devices.data())].load();
    uint32_t programmed = 0;
    if (programmer == nullptr ||
        !programmer(device->context, address - device->first, width, source, length, &programmed))
        return 0;
    return programmed;
}

void BoardBusReadBytes(uint32_t address, uint8_t *destination, uint32_t length)
{
    if (length == 0)
        return;
    const boardModelDeviceT *device = boardBusDeviceFind_f(address, 1);
    if (device != nullptr && !boardBusTrace_s.on.load(std::memory_order_relaxed) &&
        length - 1 <= device->last - address) {
        const boardBusBytesReadT reader =
            boardBus_s.bytesReaders[static_cast<size_t>(device - boardBus_s.devices.data())].load();
        if (reader != nullptr &&
            reader(device->context, address - device->first, destination, length))
            return;
    }
    for (uint32_t index = 0; index < length; index++)
        destination[index] = BoardBusRead8(address + index);
}

uint8_t BoardBusRead8(uint32_t address)
{
    return static_cast<uint8_t>(boardBusRead_f(address, 1));
}

uint16_t BoardBusRead16(uint32_t address)
{
    return static_cast<uint16_t>(boardBusRead_f(address, 2));
}

uint32_t BoardBusRead32(uint32_t address)
{
    return boardBusRead_f(address, 4);
}

void BoardBusWrite8(uint32_t address, uint8_t value)
{
    boardBusWrite_f(address, 1, value);
}

void BoardBusWrite16(uint32_t address, uint16_t value)
{
    boardBusWrite_f(address, 2, value);
}

void BoardBusWrite32(uint32_t address, uint32_t value)
{
    boardBusWrite_f(address, 4, value);
}

// ---------------------------------------------------------------- trace

void boardModelTraceRecord(uint32_t address, uint32_t value, uint32_t width, BOOL write)
{
    boardBusTraceT &trace = boardBusTrace_s;
    if (!trace.on.load(std::memory_order_relaxed))
        return;
    std::lock_guard guard(trace.lock);
    if (!trace.on.load() || address < trace.first || address > trace.last)
        return;
    const boardBusAccessT access {address, value, static_cast<uint8_t>(width), write};
    if (trace.count == BOARD_BUS_TRACE_CAPACITY) {
        trace.ring[trace.oldest] = access;
        trace.oldest = (trace.oldest + 1) % BOARD_BUS_TRACE_CAPACITY;
        return;
    }
    trace.ring[(trace.oldest + trace.count) % BOARD_BUS_TRACE_CAPACITY] = access;
    trace.count++;
}

void BoardBusTraceStart(uint32_t first, uint32_t last)
{
    std::lock_guard guard(boardBusTrace_s.lock);
    boardBusTrace_s.first = first;
    boardBusTrace_s.last = last;
    boardBusTrace_s.oldest = 0;
    boardBusTrace_s.count = 0;
    boardBusTrace_s.on.store(true);
}

void BoardBusTraceStop()
{
    std::lock_guard guard(boardBusTrace_s.lock);
    boardBusTrace_s.on.store(false);
}

uint32_t BoardBusTraceGet(boardBusAccessT *accesses, uint32_t capacity)
{
    if (accesses == nullptr)
        return 0;
    std::lock_guard guard(boardBusTrace_s.lock);
    const uint32_t count = capacity < boardBusTrace_s.count ? capacity : boardBusTrace_s.count;
    for (uint32_t index = 0; index < count; index++)
        accesses[index] =
            boardBusTrace_s.ring[(boardBusTrace_s.oldest + index) % BOARD_BUS_TRACE_CAPACITY];
    return count;
}
