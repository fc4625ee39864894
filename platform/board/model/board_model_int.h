// Shared by the board model's files: the models' set-up calls, the
// register-lane arithmetic of a big-endian bus and its byte-array registers.
#pragma once

#include <atomic>
#include <cstdint>

#include "board_model.h"

// Where an access of `width` bytes at `offset` lies in the 32-bit register
// that holds it: the register's offset, the shift of the access's lowest
// byte and the mask of its bytes. The bus is big-endian and accesses are
// naturally aligned, so the access never leaves its register.
struct boardModelLaneT {
    uint32_t word;
    uint32_t shift;
    uint32_t mask;
};
constexpr boardModelLaneT boardModelLaneOf(uint32_t offset, uint32_t width)
{
    const uint32_t shift = (4 - (offset & 3) - width) * 8;
    const uint32_t bits = width >= 4 ? 0xFFFFFFFFu : (1u << (width * 8)) - 1;
    return {offset & ~3u, shift, bits << shift};
}

// The value an access in lane reads from reg; 0 where there is no register.
inline uint32_t boardModelLaneLoad(const std::atomic<uint32_t> *reg, boardModelLaneT lane)
{
    return reg == nullptr ? 0 : (reg->load() & lane.mask) >> lane.shift;
}

// Replaces the bytes of reg that an access in lane writes with value;
// nothing where there is no register.
inline void boardModelLaneStore(std::atomic<uint32_t> *reg, boardModelLaneT lane, uint32_t value)
{
    if (reg == nullptr)
        return;
    const uint32_t bits = (value << lane.shift) & lane.mask;
    uint32_t old = reg->load();
    while (!reg->compare_exchange_weak(old, (old & ~lane.mask) | bits)) {
    }
}

// The big-endian value of the width bytes at bytes, and writing value there:
// the registers a model keeps as byte arrays.
inline uint32_t boardModelBytesLoad(const uint8_t *bytes, uint32_t width)
{
    uint32_t value = 0;
    for (uint32_t index = 0; index < width; ++index)
        value = value << 8 | bytes[index];
    return value;
}

inline void boardModelBytesStore(uint8_t *bytes, uint32_t width, uint32_t value)
{
    for (uint32_t index = width; index > 0; --index) {
        bytes[index - 1] = static_cast<uint8_t>(value);
        value >>= 8;
    }
}

// Records one access in the trace when it falls inside the trace window.
void boardModelTraceRecord(uint32_t address, uint32_t value, uint32_t width, BOOL write);

// The platform clock in Hz for a PLL ratio; 0 for a ratio the board lacks.
uint32_t boardModelPlatformClockOf(uint32_t ratio);

// Each model's set-up: maps its registers on the bus; FALSE when that failed.
BOOL boardModelPllMap(uint32_t ratio);
// The DUART takes the platform clock its divisors divide.
BOOL boardModelDuartMap(uint32_t clockHz);
BOOL boardModelL2Map();
BOOL boardModelI2cMap();
BOOL boardModelPciMap();
BOOL boardModelPicMap();
BOOL boardModelRamMap();

// The interrupt controller's register of `vector` was written: its service
// thread, if any, looks at the vector again.
void boardModelInterruptMaskChanged(uint32_t vector);

// Starts the time base at hz from now.
void boardModelTimeBaseStart(uint32_t hz);
