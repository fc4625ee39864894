// The PCI host controller's configuration window: the configuration
// address register, and the data window through which the addressed
// function's configuration space is read and written. Configuration space
// is little-endian: window byte n is configuration byte (register & 0xFC)
// + n, and a wider access gathers the window's bytes in bus (big-endian)
// order, so a 32-bit read gives the configuration dword byte-swapped.
// Bus 0 holds the host bridge alone; other functions are absent and read
// all ones.
#include <array>
#include <mutex>

#include "board_model_int.h"

constexpr uint32_t BOARD_PCI_WINDOW = BOARD_PCI_CONFIG_DATA - BOARD_PCI_BASE;
constexpr uint32_t BOARD_PCI_WINDOW_SIZE = 4;
constexpr uint32_t BOARD_PCI_ENABLE = 0x80000000;
constexpr uint32_t BOARD_PCI_FUNCTION_MASK = 0x00FFFF00;  // bus, device, function
constexpr uint32_t BOARD_PCI_REGISTER_MASK = 0xFC;
constexpr uint32_t BOARD_PCI_HOST_BRIDGE = 0x00000000;  // bus 0, device 0, function 0
constexpr uint32_t BOARD_PCI_SPACE_SIZE = 256;

// The host bridge's configuration space at reset.
constexpr uint32_t BOARD_PCI_VENDOR = 0x1057;
constexpr uint32_t BOARD_PCI_DEVICE = 0x0008;
constexpr uint32_t BOARD_PCI_CLASS_CODE = 0x0B2000;  // processor, PowerPC
// Where the fields are in configuration space.
constexpr uint32_t BOARD_PCI_VENDOR_AT = 0x00;
constexpr uint32_t BOARD_PCI_DEVICE_AT = 0x02;
constexpr uint32_t BOARD_PCI_CLASS_CODE_AT = 0x09;
constexpr uint32_t BOARD_PCI_LATENCY_TIMER_AT = 0x0D;
constexpr uint32_t BOARD_PCI_BAR0_AT = 0x10;

struct boardPciT {
    std::mutex lock;
    uint32_t configAddress;
    std::array<uint8_t, BOARD_PCI_SPACE_SIZE> hostBridge;
};

static boardPciT boardPci_s;

// Stores value little-endian in count bytes of the host bridge's space.
static void boardPciSpaceSet_f(uint32_t reg, uint32_t value, uint32_t count)
{
    for (uint32_t index = 0; index < count; index++)
        boardPci_s.hostBridge[reg + index] = static_cast<uint8_t>(value >> (8 * index));
}

static bool boardPciWritable_f(uint32_t reg)
{
    return reg == BOARD_PCI_LATENCY_TIMER_AT || (reg >= BOARD_PCI_BAR0_AT && reg < BOARD_PCI_BAR0_AT + 4);
}

// The first host-bridge byte the window shows; false when the address
// register selects no present function.
static bool boardPciWindowBase_f(uint32_t *reg)
{
    const uint32_t address = boardPci_s.configAddress;
    if ((address & BOARD_PCI_ENABLE) == 0 ||
        (address & BOARD_PCI_FUNCTION_MASK) != BOARD_PCI_HOST_BRIDGE)
        return false;
    *reg = address & BOARD_PCI_REGISTER_MASK;
    return true;
}

static uint32_t boardPciRead_f(void *, uint32_t offset, uint32_t width)
{
    std::lock_guard guard(boardPci_s.lock);
    if (offset < BOARD_PCI_WINDOW) {
        const boardModelLaneT lane = boardModelLaneOf(offset, width);
        return (boardPci_s.configAddress & lane.mask) >> lane.shift;
    }
    uint32_t reg = 0;
    if (!boardPciWindowBase_f(&reg))
        return 0xFFFFFFFF;
    uint32_t value = 0;
    for (uint32_t index = 0; index < width; index++)
        value = (value << 8) | boardPci_s.hostBridge[reg + offset - BOARD_PCI_WINDOW + index];
    return value;
}

static void boardPciWrite_f(void *, uint32_t offset, uint32_t width, uint32_t value)
{
    std::lock_guard guard(boardPci_s.lock);
    if (offset < BOARD_PCI_WINDOW) {
        const boardModelLaneT lane = boardModelLaneOf(offset, width);
        boardPci_s.configAddress =
            (boardPci_s.configAddress & ~lane.mask) | ((value << lane.shift) & lane.mask);
        return;
    }
    uint32_t reg = 0;
    if (!boardPciWindowBase_f(&reg))
        return;
    for (uint32_t index = 0; index < width; index++) {
        const uint32_t target = reg + offset - BOARD_PCI_WINDOW + index;
        const auto byte = static_cast<uint8_t>(value >> (8 * (width - 1 - index)));
        if (boardPciWritable_f(target))
            boardPci_s.hostBridge[target] = byte;
    }
}

BOOL boardModelPciMap()
{
    {
        std::lock_guard guard(boardPci_s.lock);
        boardPciSpaceSet_f(BOARD_PCI_VENDOR_AT, BOARD_PCI_VENDOR, 2);
        boardPciSpaceSet_f(BOARD_PCI_DEVICE_AT, BOARD_PCI_DEVICE, 2);
        boardPciSpaceSet_f(BOARD_PCI_CLASS_CODE_AT, BOARD_PCI_CLASS_CODE, 3);
    }
    const boardModelDeviceT device {"pci-config", BOARD_PCI_BASE,
                                    BOARD_PCI_CONFIG_DATA + BOARD_PCI_WINDOW_SIZE - 1,
                                    boardPciRead_f, boardPciWrite_f, nullptr};
    return BoardBusDeviceAdd(&device);
}
