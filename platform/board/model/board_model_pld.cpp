// The board logic's register file: one device over the whole window that
// keeps the plain byte registers in the board-state page, reads the
// constant and the page-driven ones as the launcher does (board_page_pld.h)
// and hands the lines of the module bays, the card slot and the 1-Wire line
// to their models. Every write but the 1-Wire line's bit timing is traced
// here for the kernel's tests; the writes to the reset registers also go,
// with the same time, to the page's ring, where the launcher reads them.
#include "board_model_pld.h"

#include <array>
#include <atomic>
#include <mutex>

#include "board_model.h"
#include "board_model_bay_irq.h"
#include "board_model_module.h"
#include "board_model_onewire.h"
#include "board_model_slot.h"
#include "board_page.h"
#include "board_page_led.h"
#include "board_page_pld.h"

static_assert(BOARD_PAGE_PLD_REGISTERS == 256, "one page byte per register of the window");
static_assert(BOARD_PAGE_PSU_PRESENT == BOARD_PLD_PSU_PRESENT_BIT &&
              BOARD_PAGE_PSU_FAN_FAIL == BOARD_PLD_PSU_FAN_FAIL_BIT &&
              BOARD_PAGE_PSU_OVER_TEMP == BOARD_PLD_PSU_OVER_TEMP_BIT &&
              BOARD_PAGE_PSU_POWER_GOOD == BOARD_PLD_PSU_POWER_GOOD_BIT &&
              BOARD_PAGE_PSU_BAY_SHIFT == BoardPldPsuShift(1) &&
              BOARD_PAGE_PSU_BAYS == 2,
              "the page's supply lines are the status register's bits");

namespace {

constexpr uint32_t PLD_TRACE_CAPACITY = 1024;
constexpr uint32_t PLD_MODULE_LAST = BOARD_PLD_MODULE_ID_FIRST + BOARD_MODULE_BAYS - 1;
constexpr uint8_t PLD_ALL_ONES = 0xFF;

// Who answers a register.
enum class pldServedT {
    Stored,     // the page's byte: reads what was last written
    ReadOnly,   // the page's byte, writes ignored
    Constant,   // the versions and the DIP switches
    PsuStatus,  // the supplies in the bays
    Card,       // the card slot's lines
    Module,     // the module bays (byte accesses only)
    OneWire,    // the 1-Wire line
    BayIrq,     // the bays' interrupt acknowledge: reads what was last written
};

pldServedT ServedBy(uint32_t address)
{
    switch (address) {
    case BOARD_PLD_VERSION_1:
    case BOARD_PLD_VERSION_2:
    case BOARD_PLD_DIP_SWITCHES:
        return pldServedT::Constant;
    case BOARD_PLD_PSU_STATUS:
    case BOARD_PLD_BAY_STATUS:
        return pldServedT::PsuStatus;
    case BOARD_PLD_CARD:
        return pldServedT::Card;
    case BOARD_PLD_STATUS_MISC:
        return pldServedT::ReadOnly;
    case BOARD_PLD_ONEWIRE_DRIVE:
    case BOARD_PLD_ONEWIRE_PROGRAM:
    case BOARD_PLD_ONEWIRE_SAMPLE:
    case BOARD_PLD_PPROM_SELECT:
        return pldServedT::OneWire;
    case BOARD_PLD_BAY_IRQ:
        return pldServedT::BayIrq;
    default:
        break;
    }
    if (address >= BOARD_PLD_MODULE_STATUS && address <= PLD_MODULE_LAST)
        return pldServedT::Module;
    return pldServedT::Stored;
}

struct pldWriteTraceT {
    // Guards the trace, and the stored registers' writes with their LED
    // notes.
    std::mutex lock;
    bool mapped = false;
    std::array<boardPldWriteT, PLD_TRACE_CAPACITY> ring{};
    uint32_t oldest = 0;
    uint32_t count = 0;
};

pldWriteTraceT pld_s;

std::atomic<uint8_t> &PageByte(boardPageT *page, uint32_t address)
{
    return page->pld[address % BOARD_PAGE_PLD_REGISTERS];
}

// One byte register as the bus reads it. A register its model answers is
// copied into the page, so the launcher sees what the kernel last read;
// the others read from the page as the launcher reads them.
uint8_t ByteRead(boardPageT *page, uint32_t address, bool wide)
{
    uint8_t value = 0;
    switch (ServedBy(address)) {
    case pldServedT::Module:
        // A wide access moves no identity record.
        if (wide)
            return PLD_ALL_ONES;
        value = static_cast<uint8_t>(BoardModelModuleRead(address));
        break;
    case pldServedT::OneWire:
        value = static_cast<uint8_t>(BoardModelOneWireRead(address));
        break;
    default:
        return BoardPagePldView(page, address);
    }
    PageByte(page, address).store(value);
    return value;
}

void TraceAppend(uint32_t address, uint8_t value)
{
    const uint64_t now = BoardModelMicrosecondsNow();
    std::lock_guard guard(pld_s.lock);
    const boardPldWriteT write{now, address, value};
    if (pld_s.count == PLD_TRACE_CAPACITY) {
        pld_s.ring[pld_s.oldest] = write;
        pld_s.oldest = (pld_s.oldest + 1) % PLD_TRACE_CAPACITY;
    } else {
        pld_s.ring[(pld_s.oldest + pld_s.count) % PLD_TRACE_CAPACITY] = write;
        ++pld_s.count;
    }
    if (address >= BOARD_PLD_RESETS_FIRST && address <= BOARD_PLD_RESETS_LAST)
        BoardPageResetTraceAppend(BoardPageAttach(), now, address, value);
}

// The 1-Wire line's drive and programming registers carry its bit timing,
// thousands of writes a memory read, which would flush the trace.
bool Traced(uint32_t address)
{
    return address != BOARD_PLD_ONEWIRE_DRIVE && address != BOARD_PLD_ONEWIRE_PROGRAM;
}

// One byte register as the bus writes it; every write but the 1-Wire
// line's bit timing is traced, whether the register takes it or not.
void ByteWrite(boardPageT *page, uint32_t address, uint8_t value, bool wide)
{
    const pldServedT served = ServedBy(address);
    if (Traced(address))
        TraceAppend(address, value);
    switch (served) {
    case pldServedT::Stored: {
        // The LEDs' registers are stored ones: every change of an element's
        // bit goes to the page's history. The write and its note are made
        // under the lock, so the history has one writer at a time and keeps
        // the changes in the order the registers took them.
        std::lock_guard guard(pld_s.lock);
        const uint8_t previous = PageByte(page, address).exchange(value);
        BoardPageLedWriteNote(page, BoardModelMicrosecondsNow(), address, previous, value);
        return;
    }
    case pldServedT::ReadOnly:
    case pldServedT::Constant:
    case pldServedT::PsuStatus:
        return;
    case pldServedT::Card:
        BoardModelSlotLineWrite(boardSlotLineT::ChangedReset,
                                (value & BOARD_PLD_CARD_CHANGED_RESET_BIT) != 0 ? 1 : 0);
        return;
    case pldServedT::Module:
        if (wide)
            return;
        BoardModelModuleWrite(address, value);
        // The control bits the bays kept; reading them moves nothing.
        if (address == BOARD_PLD_MODULE_CONTROL)
            PageByte(page, address).store(static_cast<uint8_t>(BoardModelModuleRead(address)));
        return;
    case pldServedT::OneWire:
        BoardModelOneWireWrite(address, value);
        PageByte(page, address).store(value);
        return;
    case pldServedT::BayIrq:
        PageByte(page, address).store(value);
        BoardModelBayInterruptAcknowledge();
        return;
    }
}

// A wider access covers consecutive byte registers, the most significant
// byte at the lowest address.
uint32_t PldRead(void *, uint32_t offset, uint32_t width)
{
    boardPageT *page = BoardPageAttach();
    uint32_t value = 0;
    for (uint32_t index = 0; index < width; ++index)
        value = value << 8 | ByteRead(page, BOARD_PLD_FIRST + offset + index, width != 1);
    return value;
}

void PldWrite(void *, uint32_t offset, uint32_t width, uint32_t value)
{
    boardPageT *page = BoardPageAttach();
    for (uint32_t index = 0; index < width; ++index) {
        const uint32_t shift = (width - 1 - index) * 8;
        ByteWrite(page, BOARD_PLD_FIRST + offset + index, static_cast<uint8_t>(value >> shift),
                  width != 1);
    }
}

}  // namespace

BOOL BoardModelPldAttach()
{
    std::lock_guard guard(pld_s.lock);
    if (!pld_s.mapped) {
        const boardModelDeviceT device{"board-logic", BOARD_PLD_FIRST, BOARD_PLD_LAST,
                                       PldRead,       PldWrite,        nullptr};
        pld_s.mapped = BoardBusDeviceAdd(&device) != FALSE;
    }
    return pld_s.mapped ? TRUE : FALSE;
}

uint32_t BoardModelPldTraceGet(uint32_t first, uint32_t last, boardPldWriteT *writes,
                               uint32_t capacity)
{
    if (writes == nullptr)
        return 0;
    std::lock_guard guard(pld_s.lock);
    uint32_t taken = 0;
    for (uint32_t index = 0; index < pld_s.count && taken < capacity; ++index) {
        const boardPldWriteT &write = pld_s.ring[(pld_s.oldest + index) % PLD_TRACE_CAPACITY];
        if (write.address >= first && write.address <= last)
            writes[taken++] = write;
    }
    return taken;
}

void BoardModelPldTraceClear()
{
    std::lock_guard guard(pld_s.lock);
    pld_s.oldest = 0;
    pld_s.count = 0;
}
