// DMA channel 0 of the host processor's DMA controller, as the model plays
// it beside the processor's configuration register block ("ccsrbar"). The
// block is plain memory in the application, so the channel's registers are
// written through SwitchKitDmaRegisterWrite: a write of the start bit to the
// mode register runs the transfer at once (or leaves the channel busy while
// a test holds it). Source and destination are physical addresses: the PCI
// window 0x80000000-0x9FFFFFFF names packet-processor space (the register
// window each device's phase 1 gave the kit), anything else is host memory
// found through the host table's physical-to-virtual translation.
#pragma once

#include <cstdint>

// Offsets of the channel's registers in the block, and their bits.
constexpr uint32_t SWITCHKIT_DMA_MODE = 0x21100;
constexpr uint32_t SWITCHKIT_DMA_STATUS = 0x21104;
constexpr uint32_t SWITCHKIT_DMA_SOURCE_ATTRIBUTES = 0x21110;
constexpr uint32_t SWITCHKIT_DMA_SOURCE = 0x21114;
constexpr uint32_t SWITCHKIT_DMA_DESTINATION_ATTRIBUTES = 0x21118;
constexpr uint32_t SWITCHKIT_DMA_DESTINATION = 0x2111C;
constexpr uint32_t SWITCHKIT_DMA_BYTE_COUNT = 0x21120;
constexpr uint32_t SWITCHKIT_DMA_MODE_START = 0x1;
constexpr uint32_t SWITCHKIT_DMA_STATUS_BUSY = 0x4;
// A source or destination the channel cannot reach: nothing was copied.
constexpr uint32_t SWITCHKIT_DMA_STATUS_TRANSFER_ERROR = 0x80;
// Room the block must have for the channel's registers.
constexpr uint32_t SWITCHKIT_DMA_BLOCK_MIN_SIZE = SWITCHKIT_DMA_BYTE_COUNT + 4;

// The PCI window and the size of one packet processor's register window in
// it: window offset o is the device's own address o.
constexpr uint32_t SWITCHKIT_PCI_WINDOW_FIRST = 0x80000000;
constexpr uint32_t SWITCHKIT_PCI_WINDOW_LAST = 0x9FFFFFFF;
constexpr uint32_t SWITCHKIT_PP_WINDOW_SIZE = 0x04000000;

// A register of the channel in the block at `block`; a write of the mode
// register with the start bit set starts the transfer the other registers
// describe.
void SwitchKitDmaRegisterWrite(uint8_t *block, uint32_t offset, uint32_t value);
uint32_t SwitchKitDmaRegisterRead(const uint8_t *block, uint32_t offset);

// The packet processor and its own address behind a PCI-window address;
// false when no created device's register window holds it.
bool SwitchKitPciWindowResolve(uint32_t address, uint8_t *device, uint32_t *deviceAddress);

// Tests: the channel stays busy (a transfer started meanwhile waits) until
// the hold ends, when the waiting transfer runs. Transfers run so far.
void SwitchKitTestDmaHoldBusy(bool hold);
uint32_t SwitchKitTestDmaTransfers();
