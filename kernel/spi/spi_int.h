// Shared by the SPI driver's files: the controller device, the operations
// table of a controller type, and the CPM SPI's table.
#pragma once

#include <cstdint>

#include "spi.h"

// The fields of a class-9 record the driver uses.
struct spiConfigT {
    uint32_t registerBase;
    uint32_t inputClockKHz;
    uint32_t sleepThresholdUs;
    uint32_t parameterArea;
};

// The CPM SPI's working addresses, all bus addresses: parameter area, its
// two buffer descriptors and two buffers.
struct spiCpmStateT {
    uint32_t registerBase;
    uint32_t parameterArea;
    uint32_t receiveDescriptor;
    uint32_t transmitDescriptor;
    uint32_t receiveBuffer;
    uint32_t transmitBuffer;
};

struct spiDeviceT;

// The operations of a controller type, in slot order; each answers
// SPI_OK or SPI_FAILED.
struct spiOpsT {
    spiStatusT (*open)(spiDeviceT *device);
    spiStatusT (*close)(spiDeviceT *device);
    spiStatusT (*clockSet)(spiDeviceT *device, uint32_t kHz, uint32_t *actualKHz);
    spiStatusT (*select)(spiDeviceT *device, uint32_t mask);
    spiStatusT (*deselect)(spiDeviceT *device, uint32_t mask);
    spiStatusT (*write)(spiDeviceT *device, const uint8_t *data, uint32_t length);
    spiStatusT (*read)(spiDeviceT *device, uint8_t *buffer, uint32_t length);
};

struct spiDeviceT {
    spiConfigT config;
    BOOL stateValid;  // set by open, cleared by close
    spiCpmStateT state;
    const spiOpsT *ops;
    uint32_t clockKHz;
    uint32_t nsPerByte;  // 8,000,000 / clockKHz; 0 while the clock is 0
};

// The CPM SPI (controller type 1).
extern const spiOpsT spiCpmOps;

// CPM SPI register offsets from the configuration-register base, and the
// layout the driver gives the parameter area.
inline constexpr uint32_t SPI_CPM_DPRAM = 0x80000;
inline constexpr uint32_t SPI_CPM_DPRAM_SIZE = 0x10000;
inline constexpr uint32_t SPI_CPM_MODE = 0x91AA0;
inline constexpr uint32_t SPI_CPM_EVENT = 0x91AA6;
inline constexpr uint32_t SPI_CPM_COMMAND = 0x91AAD;
inline constexpr uint32_t SPI_CPM_CP_COMMAND = 0x919C0;
inline constexpr uint32_t SPI_CPM_PARAMETER_POINTER = 0x889FC;
inline constexpr uint32_t SPI_CPM_PORTD_DIRECTION = 0x90D60;
inline constexpr uint32_t SPI_CPM_PORTD_ASSIGNMENT = 0x90D64;
inline constexpr uint32_t SPI_CPM_PORTD_SPECIAL = 0x90D68;
inline constexpr uint32_t SPI_CPM_PORTD_OPEN_DRAIN = 0x90D6C;
inline constexpr uint32_t SPI_CPM_PORTD_DATA = 0x90D70;
inline constexpr uint32_t SPI_CPM_RX_DESCRIPTOR = 0x40;
inline constexpr uint32_t SPI_CPM_TX_DESCRIPTOR = 0x48;
inline constexpr uint32_t SPI_CPM_RX_BUFFER = 0x100;
inline constexpr uint32_t SPI_CPM_TX_BUFFER = 0x400;
inline constexpr uint32_t SPI_CPM_AREA_SIZE = SPI_CPM_TX_BUFFER + SPI_TRANSFER_MAX;

inline constexpr uint16_t SPI_MODE_DIV16 = 0x0800;
inline constexpr uint16_t SPI_MODE_ENABLE = 0x0100;
inline constexpr uint16_t SPI_MODE_PM = 0x000F;
inline constexpr uint8_t SPI_EVENT_ALL = 0x37;
inline constexpr uint8_t SPI_EVENT_TXE = 0x10;
inline constexpr uint8_t SPI_EVENT_BSY = 0x04;
inline constexpr uint8_t SPI_COMMAND_START = 0x80;
inline constexpr uint32_t SPI_PORTD_SELECT = 0x1000;

// Buffer descriptor: status, length, buffer address; the statuses the
// driver writes and the ready/empty bit it waits on.
inline constexpr uint32_t SPI_BD_LENGTH = 2;
inline constexpr uint32_t SPI_BD_POINTER = 4;
inline constexpr uint16_t SPI_BD_READY = 0x8000;
inline constexpr uint16_t SPI_BD_RX_EMPTY_WRAP = 0xA000;
inline constexpr uint16_t SPI_BD_TX_READY_WRAP_LAST = 0xA800;

// Transfers (spi_transfer.cpp): the CPM SPI's write and read slots.
spiStatusT spiCpmWrite(spiDeviceT *device, const uint8_t *data, uint32_t length);
spiStatusT spiCpmRead(spiDeviceT *device, uint8_t *buffer, uint32_t length);
