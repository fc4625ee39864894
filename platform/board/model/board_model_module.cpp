// The expansion-module bays' registers of the board logic: presence and
// readiness from the board-state page, where the launcher plugs and pulls
// modules, the control bits kept there too, and each bay's identity
// register streaming the module's record.
#include "board_model_module.h"

#include <array>
#include <atomic>
#include <mutex>

#include "board_model_int.h"
#include "board_page.h"

static_assert(BOARD_MODULE_BAYS == BOARD_PAGE_MODULE_BAYS &&
              BOARD_MODULE_ID_SIZE == BOARD_PAGE_MODULE_ID_SIZE &&
              BOARD_MODULE_ID_TYPE == BOARD_PAGE_MODULE_ID_TYPE &&
              BOARD_MODULE_ID_REVISION == BOARD_PAGE_MODULE_ID_REVISION &&
              BOARD_MODULE_ID_SERIAL == BOARD_PAGE_MODULE_ID_SERIAL &&
              BOARD_MODULE_SERIAL_MAX == BOARD_PAGE_MODULE_SERIAL_MAX,
              "the bays' registers stream the record the board-state page holds");

namespace {

constexpr uint32_t MODULE_FIRST = BOARD_PLD_MODULE_STATUS;
constexpr uint32_t MODULE_LAST = BOARD_PLD_MODULE_ID_FIRST + BOARD_MODULE_BAYS - 1;
constexpr uint32_t MODULE_STATUS_OFFSET = BOARD_PLD_MODULE_STATUS - MODULE_FIRST;
constexpr uint32_t MODULE_CONTROL_OFFSET = BOARD_PLD_MODULE_CONTROL - MODULE_FIRST;
constexpr uint32_t MODULE_ID_OFFSET = BOARD_PLD_MODULE_ID_FIRST - MODULE_FIRST;
constexpr uint32_t MODULE_CONTROL_BITS = 0xF;
// A module is ready once powered, its buffers enabled and out of reset.
constexpr uint32_t MODULE_READY_BITS = BOARD_MODULE_CONTROL_POWER |
                                       BOARD_MODULE_CONTROL_BUFFER_ENABLE |
                                       BOARD_MODULE_CONTROL_RESET_RELEASE;
constexpr uint32_t MODULE_ID_NONE = 0xFF;

struct moduleBaysT {
    // Serialises a control write with the identity reads it may rewind.
    std::mutex lock;
    bool mapped = false;
    std::atomic<uint32_t> wired{0};
    // The next byte of each bay's record the identity register gives.
    std::array<uint32_t, BOARD_MODULE_BAYS> cursor{};
};

moduleBaysT moduleBays_s;

bool BayWired(uint32_t bay)
{
    return bay < moduleBays_s.wired.load();
}

bool BayOccupied(const boardPageT *page, uint32_t bay)
{
    return BayWired(bay) && page->modules[bay].present.load() != 0;
}

uint32_t StatusRead(const boardPageT *page)
{
    uint32_t status = 0;
    for (uint32_t bay = 0; bay < BOARD_MODULE_BAYS; ++bay) {
        if (!BayOccupied(page, bay))
            status |= BoardModuleStatusAbsentBit(bay);
        else if ((page->modules[bay].control.load() & MODULE_READY_BITS) == MODULE_READY_BITS)
            status |= BoardModuleStatusReadyBit(bay);
    }
    return status;
}

uint32_t ControlRead(const boardPageT *page)
{
    uint32_t control = 0;
    for (uint32_t bay = 0; bay < BOARD_MODULE_BAYS; ++bay)
        if (BayWired(bay))
            control |= (page->modules[bay].control.load() & MODULE_CONTROL_BITS)
                       << BoardModuleControlShift(bay);
    return control;
}

// Keeps each wired bay's bits; identity enable turning on rewinds the
// bay's record.
void ControlWrite(boardPageT *page, uint32_t value)
{
    std::lock_guard guard(moduleBays_s.lock);
    for (uint32_t bay = 0; bay < BOARD_MODULE_BAYS; ++bay) {
        if (!BayWired(bay))
            continue;
        const uint32_t bits = (value >> BoardModuleControlShift(bay)) & MODULE_CONTROL_BITS;
        const uint32_t old = page->modules[bay].control.exchange(bits);
        if ((old & BOARD_MODULE_CONTROL_ID_ENABLE) == 0 &&
            (bits & BOARD_MODULE_CONTROL_ID_ENABLE) != 0)
            moduleBays_s.cursor[bay] = 0;
    }
}

uint32_t IdentityRead(const boardPageT *page, uint32_t bay)
{
    std::lock_guard guard(moduleBays_s.lock);
    uint32_t &cursor = moduleBays_s.cursor[bay];
    if (!BayOccupied(page, bay) ||
        (page->modules[bay].control.load() & BOARD_MODULE_CONTROL_ID_ENABLE) == 0 ||
        cursor >= BOARD_MODULE_ID_SIZE)
        return MODULE_ID_NONE;
    return page->modules[bay].identity[cursor++].load();
}

// Byte registers only: a wider access reads all ones and writes nothing,
// and moves no record.
uint32_t ModuleRead(void *, uint32_t offset, uint32_t width)
{
    const boardPageT *page = BoardPageAttach();
    if (width != 1)
        return 0xFFFFFFFF;
    if (offset == MODULE_STATUS_OFFSET)
        return StatusRead(page);
    if (offset == MODULE_CONTROL_OFFSET)
        return ControlRead(page);
    return IdentityRead(page, offset - MODULE_ID_OFFSET);
}

void ModuleWrite(void *, uint32_t offset, uint32_t width, uint32_t value)
{
    if (width == 1 && offset == MODULE_CONTROL_OFFSET)
        ControlWrite(BoardPageAttach(), value);
}

}  // namespace

BOOL BoardModelModuleBaysAttach(uint32_t wiredBays)
{
    if (wiredBays > BOARD_MODULE_BAYS)
        return FALSE;
    std::lock_guard guard(moduleBays_s.lock);
    if (moduleBays_s.mapped)
        return TRUE;
    moduleBays_s.wired.store(wiredBays);
    const boardModelDeviceT device{"module-bays", MODULE_FIRST, MODULE_LAST,
                                   ModuleRead, ModuleWrite, nullptr};
    moduleBays_s.mapped = BoardBusDeviceAdd(&device) != FALSE;
    if (!moduleBays_s.mapped)
        moduleBays_s.wired.store(0);
    return moduleBays_s.mapped ? TRUE : FALSE;
}

BOOL BoardModelModuleInsert(uint32_t bay, uint16_t typeCode, uint16_t revision, const char *serial)
{
    return BoardPageModuleInsert(BoardPageAttach(), bay, typeCode, revision, serial) ? TRUE
                                                                                     : FALSE;
}

BOOL BoardModelModuleRemove(uint32_t bay)
{
    return BoardPageModuleRemove(BoardPageAttach(), bay) ? TRUE : FALSE;
}

uint32_t BoardModelModuleControlGet(uint32_t bay)
{
    if (bay >= BOARD_MODULE_BAYS)
        return 0;
    return BoardPageAttach()->modules[bay].control.load() & MODULE_CONTROL_BITS;
}
