// The processor's PCI controllers as the board carries them: controller 0
// at BOARD_PCI_BASE with the host bridge and the two packet processors on
// its bus 0, controller 1 one block further with the module bays on its
// bus: the packet processor of a 10-gigabit module while one is in its bay. Each
// block has the configuration address and data window, the outbound and
// inbound address-translation windows, and the error detect and enable
// registers; a controller's error line (BOARD_VECTOR_PCI0 + controller)
// is asserted while (detect & enable) != 0. The board's unit information
// and the model take the packet processors' identity from here.
#pragma once

#include <cstdint>

#include "board_model.h"

inline constexpr uint32_t BOARD_PCI_CONTROLLERS = 2;
inline constexpr uint32_t BOARD_PCI_BLOCK_SIZE = 0x1000;
constexpr uint32_t BoardPciBase(uint32_t controller)
{
    return BOARD_PCI_BASE + controller * BOARD_PCI_BLOCK_SIZE;
}

// Register offsets in a controller's block (32-bit, big-endian).
// Outbound window n (1 or 2): translation, extended translation, base,
// attributes.
constexpr uint32_t BoardPciOutbound(uint32_t window) { return 0xC00 + 0x20 * window; }
inline constexpr uint32_t BOARD_PCI_OUTBOUND_TRANSLATION = 0x00;
inline constexpr uint32_t BOARD_PCI_OUTBOUND_EXTENDED = 0x04;
inline constexpr uint32_t BOARD_PCI_OUTBOUND_BASE = 0x08;
inline constexpr uint32_t BOARD_PCI_OUTBOUND_ATTRIBUTES = 0x10;
// Inbound windows 1 and 2: translation, base, extended base, attributes.
inline constexpr uint32_t BOARD_PCI_INBOUND1 = 0xDE0;
inline constexpr uint32_t BOARD_PCI_INBOUND2 = 0xDC0;
inline constexpr uint32_t BOARD_PCI_INBOUND_TRANSLATION = 0x00;
inline constexpr uint32_t BOARD_PCI_INBOUND_BASE = 0x08;
inline constexpr uint32_t BOARD_PCI_INBOUND_EXTENDED = 0x0C;
inline constexpr uint32_t BOARD_PCI_INBOUND_ATTRIBUTES = 0x10;
// Error detect (a write of 1 clears the bit) and error enable.
inline constexpr uint32_t BOARD_PCI_ERROR_DETECT = 0xE00;
inline constexpr uint32_t BOARD_PCI_ERROR_ENABLE = 0xE08;

// Configuration header fields the model gives meaning to.
// The host bridge's memory controller error byte: what the controller
// found (a write sets it, 0 clears it), with the errors a test keeps
// injecting (`boardctl memory error BYTE`) set again after every write.
inline constexpr uint32_t BOARD_PCI_MEMORY_ERROR_AT = 0xB8;
inline constexpr uint32_t BOARD_PCI_COMMAND_AT = 0x04;
inline constexpr uint32_t BOARD_PCI_STATUS_AT = 0x06;
// The status register's error flags, cleared by writing 1 to them: a
// detected parity error, a received master abort, a received target abort.
inline constexpr uint16_t BOARD_PCI_STATUS_PARITY_DETECTED = 0x8000;
inline constexpr uint16_t BOARD_PCI_STATUS_MASTER_ABORT = 0x2000;
inline constexpr uint16_t BOARD_PCI_STATUS_TARGET_ABORT = 0x1000;

// The packet processors: functions 0 of devices 1 and 2 on bus 0 of
// controller 0.
inline constexpr uint32_t BOARD_PCI_PACKET_PROCESSOR_VENDOR = 0x11AB;
inline constexpr uint32_t BOARD_PCI_PACKET_PROCESSOR_DEVICE = 0x00D1;
// The main boards 270 and 271 carry the later packet processor.
inline constexpr uint32_t BOARD_PCI_PACKET_PROCESSOR_DEVICE_LATER = 0x0111;
constexpr uint32_t BoardPciPacketProcessorDevice(uint32_t mainBoardType)
{
    return mainBoardType == 270 || mainBoardType == 271 ? BOARD_PCI_PACKET_PROCESSOR_DEVICE_LATER
                                                        : BOARD_PCI_PACKET_PROCESSOR_DEVICE;
}
inline constexpr uint32_t BOARD_PCI_PACKET_PROCESSORS = 2;
inline constexpr uint32_t BOARD_PCI_PACKET_PROCESSOR_NUMBERS[BOARD_PCI_PACKET_PROCESSORS] = {1, 2};

// The module bays' bus: the packet processor of the module in bay n (0 or
// 1) is function 0 of device n + 1 on bus 0 of controller 1.
inline constexpr uint32_t BOARD_PCI_BAY_CONTROLLER = 1;
constexpr uint32_t BoardPciBayDeviceNumber(uint32_t bay) { return bay + 1; }
// The 10-gigabit expansion modules carry a packet processor of their own
// (types 265 and 272); other modules none (0).
inline constexpr uint32_t BOARD_PCI_MODULE_PROCESSOR_10G = 0x01D1;
inline constexpr uint32_t BOARD_PCI_MODULE_PROCESSOR_10G_LATER = 0x0151;
constexpr uint32_t BoardPciModuleProcessorDevice(uint32_t moduleType)
{
    return moduleType == 265   ? BOARD_PCI_MODULE_PROCESSOR_10G
           : moduleType == 272 ? BOARD_PCI_MODULE_PROCESSOR_10G_LATER
                               : 0;
}

// The controller detects the errors of mask: their bits are set in its
// error detect register, the host bridge's status shows the flags of a
// master parity error (0x100), a master abort (0x040) and a target abort
// (0x020), and the error line follows. FALSE for a controller the board
// lacks. The kernel's model takes the board page's injected errors
// (`boardctl pci error`) to controller 0 this way.
BOOL BoardModelPciErrorInject(uint32_t controller, uint32_t mask);
