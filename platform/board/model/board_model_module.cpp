// The expansion-module bays' registers of the board logic: presence and
// readiness from the board-state page, where the launcher plugs and pulls
// modules, the control bits kept there too, and each bay's identity
// register streaming the module's record. The register file serves them.
#include "board_model_module.h"

#include <array>
#include <atomic>
#include <mutex>

#include "board_model.h"
#include "board_model_pld.h"
#include "board_page.h"

static_assert(BOARD_MODULE_BAYS == BOARD_PAGE_MODULE_BAYS &&
              BOARD_MODULE_ID_SIZE == BOARD_PAGE_MODULE_ID_SIZE &&
              BOARD_MODULE_ID_TYPE == BOARD_PAGE_MODULE_ID_TYPE &&
              BOARD_MODULE_ID_REVISION == BOARD_PAGE_MODULE_ID_REVISION &&
              BOARD_MODULE_ID_SERIAL == BOARD_PAGE_MODULE_ID_SERIAL &&
              BOARD_MODULE_SERIAL_MAX == BOARD_PAGE_MODULE_SERIAL_MAX,
              "the bays' registers stream the record the board-state page holds");

namespace {

constexpr uint32_t MODULE_CONTROL_BITS = 0xF;
constexpr uint32_t MODULE_ID_NONE = 0xFF;
constexpr uint64_t MICROSECONDS_PER_MS = 1000;

struct moduleBaysT {
    // Serialises a control write with the identity reads it may rewind.
    std::mutex lock;
    bool attached = false;
    std::atomic<uint32_t> wired{0};
    // The next byte of each bay's record the identity register gives.
    std::array<uint32_t, BOARD_MODULE_BAYS> cursor{};
    // When the kernel last switched each bay's power on (model time).
    std::array<std::atomic<uint64_t>, BOARD_MODULE_BAYS> poweredSince{};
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

// Readiness follows power alone: the kernel waits for it with the module
// still cut off from the bus by its buffers.
bool BayReady(const boardPageT *page, uint32_t bay)
{
    if ((page->modules[bay].control.load() & BOARD_MODULE_CONTROL_POWER) == 0)
        return false;
    const uint64_t delay = page->moduleReadyAfterMs[bay].load() * MICROSECONDS_PER_MS;
    if (delay == 0)
        return true;
    // Threads' clocks differ by their virtual parts: a reader behind the
    // writer sees the module not ready yet, never a wrapped difference.
    const int64_t elapsed = static_cast<int64_t>(BoardModelMicrosecondsNow() -
                                                 moduleBays_s.poweredSince[bay].load());
    return elapsed >= static_cast<int64_t>(delay);
}

uint32_t StatusRead(const boardPageT *page)
{
    uint32_t status = 0;
    for (uint32_t bay = 0; bay < BOARD_MODULE_BAYS; ++bay) {
        if (!BayOccupied(page, bay))
            status |= BoardModuleStatusAbsentBit(bay);
        else if (BayReady(page, bay))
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
// bay's record, power turning on starts the module's ready-after.
void ControlWrite(boardPageT *page, uint32_t value)
{
    std::lock_guard guard(moduleBays_s.lock);
    for (uint32_t bay = 0; bay < BOARD_MODULE_BAYS; ++bay) {
        if (!BayWired(bay))
            continue;
        const uint32_t bits = (value >> BoardModuleControlShift(bay)) & MODULE_CONTROL_BITS;
        const uint32_t old = page->modules[bay].control.load();
        if ((old & BOARD_MODULE_CONTROL_POWER) == 0 && (bits & BOARD_MODULE_CONTROL_POWER) != 0)
            moduleBays_s.poweredSince[bay].store(BoardModelMicrosecondsNow());
        page->modules[bay].control.store(bits);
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

}  // namespace

uint32_t BoardModelModuleRead(uint32_t address)
{
    const boardPageT *page = BoardPageAttach();
    if (address == BOARD_PLD_MODULE_STATUS)
        return StatusRead(page);
    if (address == BOARD_PLD_MODULE_CONTROL)
        return ControlRead(page);
    if (address >= BOARD_PLD_MODULE_ID_FIRST && address < BOARD_PLD_MODULE_ID_FIRST + BOARD_MODULE_BAYS)
        return IdentityRead(page, address - BOARD_PLD_MODULE_ID_FIRST);
    return MODULE_ID_NONE;
}

void BoardModelModuleWrite(uint32_t address, uint32_t value)
{
    if (address == BOARD_PLD_MODULE_CONTROL)
        ControlWrite(BoardPageAttach(), value);
}

BOOL BoardModelModuleBaysAttach(uint32_t wiredBays)
{
    if (wiredBays > BOARD_MODULE_BAYS)
        return FALSE;
    {
        std::lock_guard guard(moduleBays_s.lock);
        if (!moduleBays_s.attached)
            moduleBays_s.wired.store(wiredBays);
        moduleBays_s.attached = true;
    }
    return BoardModelPldAttach();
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

uint32_t BoardModelModuleTypeGet(uint32_t bay)
{
    const boardPageT *page = BoardPageAttach();
    boardPageModuleIdT module{};
    if (bay >= BOARD_MODULE_BAYS || !BayOccupied(page, bay) || !BoardPageModuleGet(page, bay, &module))
        return 0;
    return module.typeCode;
}
