// The PCI controllers' register blocks. The configuration address register
// selects a function and a dword of its configuration space; the data
// window shows that dword little-endian: window byte n is configuration
// byte (register & 0xFC) + n, and a wider access gathers the window's bytes
// in bus (big-endian) order, so a 32-bit read gives the dword byte-swapped.
// A place without a function reads all ones and takes no write; the
// module bays' functions follow the bays at every access. The
// error detect register clears where a 1 is written; the other registers
// of the block keep what is written. Errors injected through the board
// page (`boardctl pci error`) reach controller 0 from a watcher thread; a
// BAR fault of the page (`boardctl pci bar`) drops writes to that BAR of
// the packet processors.
#include <pthread.h>

#include <array>
#include <map>
#include <mutex>
#include <thread>

#include "board_model_int.h"
#include "board_model_pci_int.h"
#include "board_page.h"

namespace {

constexpr uint32_t addressAt_f = 0x000;
constexpr uint32_t windowAt_f = 0x004;
constexpr uint32_t windowSize_f = 4;
constexpr uint32_t addressEnable_f = 0x80000000;
constexpr uint32_t placeMask_f = 0x00FFFF00;  // bus, device, function
constexpr uint32_t registerMask_f = 0xFC;
constexpr uint32_t allOnes_f = 0xFFFFFFFF;

struct boardPciControllerT {
    std::mutex lock;
    uint32_t index = 0;
    uint32_t configAddress = 0;
    std::vector<boardPciFunctionT> functions;
    // Every other register of the block by its offset.
    std::map<uint32_t, uint32_t> registers;
};

std::array<boardPciControllerT, BOARD_PCI_CONTROLLERS> controllers_f;

uint32_t registerGet_f(const boardPciControllerT &controller, uint32_t offset)
{
    const auto found = controller.registers.find(offset);
    return found == controller.registers.end() ? 0 : found->second;
}

// The error line follows detect & enable; called under the controller's lock.
void errorLineUpdate_f(const boardPciControllerT &controller)
{
    const uint32_t pending = registerGet_f(controller, BOARD_PCI_ERROR_DETECT) &
                             registerGet_f(controller, BOARD_PCI_ERROR_ENABLE);
    BoardInterruptLineSet(BOARD_VECTOR_PCI0 + controller.index, pending != 0 ? TRUE : FALSE);
}

// The function and its first byte the window shows; nullptr when the
// address register selects no function.
boardPciFunctionT *windowFunction_f(boardPciControllerT *controller, uint32_t *reg)
{
    const uint32_t address = controller->configAddress;
    if ((address & addressEnable_f) == 0)
        return nullptr;
    *reg = address & registerMask_f;
    if (controller->index == BOARD_PCI_BAY_CONTROLLER)
        boardPciBayFunctionsUpdate(&controller->functions);
    return boardPciFunctionFind(&controller->functions, address & placeMask_f);
}

uint32_t windowRead_f(boardPciControllerT *controller, uint32_t offset, uint32_t width)
{
    uint32_t reg = 0;
    const boardPciFunctionT *function = windowFunction_f(controller, &reg);
    if (function == nullptr)
        return allOnes_f;
    uint32_t value = 0;
    for (uint32_t index = 0; index < width; index++)
        value = (value << 8) | function->space[reg + offset - windowAt_f + index];
    return value;
}

// Whether the page's BAR fault drops this write to register `reg` of the
// function at `place`; a once fault is used up by it.
bool barWriteDropped_f(uint32_t place, uint32_t reg)
{
    if (place == 0)  // the host bridge
        return false;
    std::atomic<uint32_t> &fault = BoardPageAttach()->pciBarFault;
    uint32_t seen = fault.load();
    if (seen == 0 || (seen & BOARD_PAGE_PCI_BAR_REGISTER) != reg)
        return false;
    if ((seen & BOARD_PAGE_PCI_BAR_ALWAYS) != 0)
        return true;
    return fault.compare_exchange_strong(seen, 0);
}

// The host bridge's error byte as the memory controller holds it after a
// write of `byte`: the injected errors come back at once.
uint8_t memoryErrorByte_f(uint8_t byte)
{
    return static_cast<uint8_t>(byte | BoardPageAttach()->memoryErrorByte.load());
}

void windowWrite_f(boardPciControllerT *controller, uint32_t offset, uint32_t width,
                   uint32_t value)
{
    uint32_t reg = 0;
    boardPciFunctionT *function = windowFunction_f(controller, &reg);
    if (function == nullptr || barWriteDropped_f(function->place, reg))
        return;
    for (uint32_t index = 0; index < width; index++) {
        const uint32_t at = reg + offset - windowAt_f + index;
        const auto byte = static_cast<uint8_t>(value >> (8 * (width - 1 - index)));
        if (function->place == 0 && at == BOARD_PCI_MEMORY_ERROR_AT)
            function->space[at] = memoryErrorByte_f(byte);
        else
            boardPciSpaceWrite(function, at, byte);
    }
}

uint32_t blockRead_f(void *context, uint32_t offset, uint32_t width)
{
    auto *controller = static_cast<boardPciControllerT *>(context);
    std::lock_guard guard(controller->lock);
    if (offset >= windowAt_f && offset < windowAt_f + windowSize_f)
        return windowRead_f(controller, offset, width);
    const boardModelLaneT lane = boardModelLaneOf(offset, width);
    const uint32_t word = lane.word == addressAt_f ? controller->configAddress
                                                   : registerGet_f(*controller, lane.word);
    return (word & lane.mask) >> lane.shift;
}

void blockWrite_f(void *context, uint32_t offset, uint32_t width, uint32_t value)
{
    auto *controller = static_cast<boardPciControllerT *>(context);
    std::lock_guard guard(controller->lock);
    if (offset >= windowAt_f && offset < windowAt_f + windowSize_f) {
        windowWrite_f(controller, offset, width, value);
        return;
    }
    const boardModelLaneT lane = boardModelLaneOf(offset, width);
    const uint32_t bits = (value << lane.shift) & lane.mask;
    if (lane.word == addressAt_f) {
        controller->configAddress = (controller->configAddress & ~lane.mask) | bits;
        return;
    }
    uint32_t &word = controller->registers[lane.word];
    word = lane.word == BOARD_PCI_ERROR_DETECT ? word & ~bits : (word & ~lane.mask) | bits;
    if (lane.word == BOARD_PCI_ERROR_DETECT || lane.word == BOARD_PCI_ERROR_ENABLE)
        errorLineUpdate_f(*controller);
}

// The memory controller's injected errors show in its error byte.
void memoryErrorsFollow_f()
{
    boardPciControllerT &controller = controllers_f[0];
    std::lock_guard guard(controller.lock);
    boardPciFunctionT *hostBridge = boardPciFunctionFind(&controller.functions, 0);
    if (hostBridge != nullptr)
        hostBridge->space[BOARD_PCI_MEMORY_ERROR_AT] = memoryErrorByte_f(hostBridge->space[BOARD_PCI_MEMORY_ERROR_AT]);
}

// Takes the errors `boardctl pci error` leaves in the board page to
// controller 0, once at start and after every change of the page.
[[noreturn]] void injectedErrorsFollow_f(boardPageT *page)
{
    pthread_setname_np(pthread_self(), "pcierrors");
    uint32_t seen = page->hardwareChanges.load();
    for (;;) {
        const uint32_t mask = page->pciErrorInject.exchange(0);
        if (mask != 0)
            BoardModelPciErrorInject(0, mask);
        memoryErrorsFollow_f();
        seen = BoardPageHardwareChangeWait(page, seen);
    }
}

}  // namespace

BOOL BoardModelPciErrorInject(uint32_t controller, uint32_t mask)
{
    if (controller >= BOARD_PCI_CONTROLLERS)
        return FALSE;
    boardPciControllerT &state = controllers_f[controller];
    std::lock_guard guard(state.lock);
    state.registers[BOARD_PCI_ERROR_DETECT] |= mask;
    boardPciFunctionT *hostBridge = boardPciFunctionFind(&state.functions, 0);
    if (hostBridge != nullptr)
        boardPciStatusFlagsRaise(hostBridge, mask);
    errorLineUpdate_f(state);
    return TRUE;
}

BOOL boardModelPciMap()
{
    for (uint32_t index = 0; index < BOARD_PCI_CONTROLLERS; ++index) {
        boardPciControllerT &controller = controllers_f[index];
        {
            std::lock_guard guard(controller.lock);
            controller.index = index;
            controller.functions = boardPciFunctionsMake(index);
        }
        const uint32_t base = BoardPciBase(index);
        const boardModelDeviceT device{"pci", base, base + BOARD_PCI_BLOCK_SIZE - 1, blockRead_f,
                                       blockWrite_f, &controller};
        if (!BoardBusDeviceAdd(&device))
            return FALSE;
    }
    // Watches the page for the life of the process.
    std::thread(injectedErrorsFollow_f, BoardPageAttach()).detach();
    return TRUE;
}
