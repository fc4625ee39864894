// The board-state page: created by the launcher as a shared memory file,
// mapped by the kernel from the descriptor it inherits.
#include "board_page.h"
#include "board_page_ring.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "os_futex.h"

// Maps BOARD_PAGE_SIZE bytes of fd shared; null when the host refused.
static boardPageT *boardPageMap_f(int fd)
{
    void *memory = mmap(nullptr, BOARD_PAGE_SIZE, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED)
        return nullptr;
    return static_cast<boardPageT *>(memory);
}

// Starts the page's fields as atomics in fresh, zeroed shared memory.
static boardPageT *boardPageConstruct_f(void *memory)
{
    boardPageT *page = new (memory) boardPageT{};
    for (boardPageSerialT &serial : page->serial)
        serial.inputs.store(BOARD_PAGE_SERIAL_INPUTS_DEFAULT);
    page->magic.store(BOARD_PAGE_MAGIC);
    return page;
}

bool BoardPageCreate(boardPageT **page, int *fd)
{
    if (page == nullptr || fd == nullptr)
        return false;
    // Not close-on-exec: the kernel the launcher starts inherits it.
    const int memoryFd = memfd_create("board-page", 0);
    if (memoryFd < 0)
        return false;
    if (ftruncate(memoryFd, BOARD_PAGE_SIZE) != 0) {
        close(memoryFd);
        return false;
    }
    boardPageT *mapped = boardPageMap_f(memoryFd);
    if (mapped == nullptr) {
        close(memoryFd);
        return false;
    }
    *page = boardPageConstruct_f(mapped);
    *fd = memoryFd;
    return true;
}

// The page whose descriptor the environment names, or null when there is
// none or the descriptor holds no page of the launcher's (checked: a
// number, a file of at least a page, the magic in place).
static boardPageT *boardPageInherited_f()
{
    const char *text = getenv(BOARD_PAGE_FD_VARIABLE);
    if (text == nullptr)
        return nullptr;
    char *end = nullptr;
    errno = 0;
    const long number = strtol(text, &end, 10);
    struct stat status {};
    if (errno != 0 || end == text || *end != '\0' || number < 0 || number > INT32_MAX ||
        fstat(static_cast<int>(number), &status) != 0 || status.st_size < BOARD_PAGE_SIZE) {
        fprintf(stderr, "board page: %s=\"%s\" names no page; using a private one\n",
                BOARD_PAGE_FD_VARIABLE, text);
        return nullptr;
    }
    const int fd = static_cast<int>(number);
    boardPageT *page = boardPageMap_f(fd);
    if (page == nullptr || page->magic.load() != BOARD_PAGE_MAGIC) {
        if (page != nullptr)
            munmap(page, BOARD_PAGE_SIZE);
        fprintf(stderr, "board page: descriptor %d holds no board page; using a private one\n",
                fd);
        return nullptr;
    }
    // The kernel's own children (the thread monitor) must not keep it.
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    return page;
}

// A zeroed page of this process alone (shared with children it forks).
static boardPageT *boardPagePrivate_f()
{
    void *memory = mmap(nullptr, BOARD_PAGE_SIZE, PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        // Without a page of its own the process has no board at all.
        fprintf(stderr, "board page: no memory for the board page\n");
        abort();
    }
    return boardPageConstruct_f(memory);
}

boardPageT *BoardPageAttach()
{
    static boardPageT *page = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        page = boardPageInherited_f();
        if (page == nullptr)
            page = boardPagePrivate_f();
    });
    return page;
}

void BoardPageReset(boardPageT *page)
{
    page->tcr.store(0);
    page->tsr.store(0);
    page->clearedAtNs.store(0);
    page->clears.store(0);
    page->interruptLines.store(0);
    for (boardPageSerialT &serial : page->serial) {
        serial.lcr.store(0);
        serial.mcr.store(0);
        serial.speed.store(0);
    }
    for (boardPageModuleT &module : page->modules)
        module.control.store(0);
    for (std::atomic<uint8_t> &reg : page->pld)
        reg.store(0);
    page->resetTraceWrites.store(0);
    for (boardPageRegisterWriteT &write : page->resetTrace) {
        write.microseconds.store(0);
        write.address.store(0);
        write.value.store(0);
    }
}

void BoardPageInterruptRaise(boardPageT *page, uint32_t lines)
{
    page->interruptLines.fetch_or(lines);
    OsFutexWakeAll(&page->interruptLines, true);
}

uint32_t BoardPageInterruptWait(boardPageT *page)
{
    for (;;) {
        const uint32_t lines = page->interruptLines.exchange(0);
        if (lines != 0)
            return lines;
        OsFutexWait(&page->interruptLines, 0, true);
    }
}

void BoardPageWatchdogClear(boardPageT *page)
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    page->clearedAtNs.store(static_cast<uint64_t>(now.tv_sec) * 1000000000u +
                            static_cast<uint64_t>(now.tv_nsec));
    page->clears.fetch_add(1);
}

namespace {

std::atomic<uint32_t> *FlashFailures(boardPageT *page, boardPageFlashOpT operation)
{
    return operation == boardPageFlashOpT::Erase ? page->flashEraseFailures
                                                 : page->flashProgramFailures;
}

}  // namespace

bool BoardPageFlashFailSet(boardPageT *page, boardPageFlashOpT operation, uint32_t block)
{
    if (block >= BOARD_PAGE_FLASH_BLOCKS)
        return false;
    FlashFailures(page, operation)[block / 32].fetch_or(1u << (block % 32));
    return true;
}

void BoardPageFlashFaultsClear(boardPageT *page)
{
    for (uint32_t word = 0; word < BOARD_PAGE_FLASH_WORDS; ++word) {
        page->flashEraseFailures[word].store(0);
        page->flashProgramFailures[word].store(0);
    }
}

bool BoardPageFlashFailing(const boardPageT *page, boardPageFlashOpT operation, uint32_t block)
{
    const std::atomic<uint32_t> *failures =
        FlashFailures(const_cast<boardPageT *>(page), operation);
    return block < BOARD_PAGE_FLASH_BLOCKS &&
           (failures[block / 32].load() & (1u << (block % 32))) != 0;
}

// Sets or clears lines, then the changed latch when a card came or went.
static void boardPageCardLinesChange_f(boardPageT *page, uint32_t set, uint32_t clear, bool moved)
{
    uint32_t old = page->cardLines.load();
    uint32_t lines = 0;
    do {
        lines = (old | set) & ~clear;
        if (moved && (lines & BOARD_PAGE_CARD_CHANGE_RESET) == 0)
            lines |= BOARD_PAGE_CARD_CHANGED;
    } while (!page->cardLines.compare_exchange_weak(old, lines));
}

bool BoardPageCardInsert(boardPageT *page, const char *path)
{
    const char *image = path != nullptr ? path : "";
    const size_t length = std::strlen(image);
    if (length >= BOARD_PAGE_CARD_PATH_MAX)
        return false;
    std::memcpy(page->cardImage, image, length + 1);
    page->cardInsertions.fetch_add(1);
    boardPageCardLinesChange_f(page, BOARD_PAGE_CARD_PRESENT, 0, true);
    return true;
}

void BoardPageCardRemove(boardPageT *page)
{
    boardPageCardLinesChange_f(page, 0, BOARD_PAGE_CARD_PRESENT, true);
}

void BoardPageCardWriteProtectSet(boardPageT *page, bool on)
{
    boardPageCardLinesChange_f(page, on ? BOARD_PAGE_CARD_WRITE_PROTECT : 0,
                               on ? 0 : BOARD_PAGE_CARD_WRITE_PROTECT, false);
}

void BoardPageCardChangeResetSet(boardPageT *page, bool held)
{
    boardPageCardLinesChange_f(page, held ? BOARD_PAGE_CARD_CHANGE_RESET : 0,
                               held ? BOARD_PAGE_CARD_CHANGED : BOARD_PAGE_CARD_CHANGE_RESET,
                               false);
}

// A change counter of the page: moving it wakes every waiter; waiting
// returns its value once it differs from seen.
static void boardPageCounterBump_f(std::atomic<uint32_t> *counter)
{
    counter->fetch_add(1);
    OsFutexWakeAll(counter, true);
}

static uint32_t boardPageCounterWait_f(std::atomic<uint32_t> *counter, uint32_t seen)
{
    for (;;) {
        const uint32_t now = counter->load();
        if (now != seen)
            return now;
        OsFutexWait(counter, seen, true);
    }
}

// The change count of counted input `index` in an `inputs` word.
static uint32_t boardPageSerialCountOf_f(uint32_t word, size_t index)
{
    return (word >> (8 * (index + 1))) & 0xFF;
}

bool BoardPageSerialInputsSet(boardPageT *page, uint32_t port, uint32_t inputs)
{
    if (port >= BOARD_PAGE_SERIAL_PORTS)
        return false;
    std::atomic<uint32_t> &word = page->serial[port].inputs;
    uint32_t before = word.load();
    uint32_t after;
    do {
        after = inputs & BOARD_PAGE_SERIAL_LEVELS;
        for (size_t index = 0; index < std::size(BOARD_PAGE_SERIAL_COUNTED); index++) {
            const uint32_t changed = ((before ^ after) & BOARD_PAGE_SERIAL_COUNTED[index]) != 0;
            after |= ((boardPageSerialCountOf_f(before, index) + changed) & 0xFF) << (8 * (index + 1));
        }
    } while (!word.compare_exchange_weak(before, after));
    boardPageCounterBump_f(&page->serialChanges);
    return true;
}

uint32_t BoardPageSerialLevelsBetween(uint32_t seen, uint32_t now)
{
    uint32_t between = now & BOARD_PAGE_SERIAL_LEVELS;
    for (size_t index = 0; index < std::size(BOARD_PAGE_SERIAL_COUNTED); index++) {
        const uint32_t input = BOARD_PAGE_SERIAL_COUNTED[index];
        if (boardPageSerialCountOf_f(seen, index) != boardPageSerialCountOf_f(now, index) &&
            ((seen ^ now) & input) == 0)
            between ^= input;
    }
    return between;
}

bool BoardPageSerialPeerSpeedSet(boardPageT *page, uint32_t port, uint32_t speed)
{
    if (port >= BOARD_PAGE_SERIAL_PORTS)
        return false;
    page->serial[port].peerSpeed.store(speed);
    boardPageCounterBump_f(&page->serialChanges);
    return true;
}

bool BoardPageSerialLoopbackSet(boardPageT *page, uint32_t port, bool on)
{
    if (port >= BOARD_PAGE_SERIAL_PORTS)
        return false;
    page->serial[port].loopback.store(on ? 1 : 0);
    boardPageCounterBump_f(&page->serialChanges);
    return true;
}

bool BoardPageSerialBreakSend(boardPageT *page, uint32_t port)
{
    if (port >= BOARD_PAGE_SERIAL_PORTS)
        return false;
    page->serial[port].breaks.fetch_add(1);
    boardPageCounterBump_f(&page->serialChanges);
    return true;
}

bool BoardPageSerialRing(boardPageT *page, uint32_t port)
{
    if (port >= BOARD_PAGE_SERIAL_PORTS)
        return false;
    page->serial[port].rings.fetch_add(1);
    boardPageCounterBump_f(&page->serialChanges);
    return true;
}

uint32_t BoardPageSerialChangeWait(boardPageT *page, uint32_t seen)
{
    return boardPageCounterWait_f(&page->serialChanges, seen);
}

bool BoardPageModuleInsert(boardPageT *page, uint32_t bay, uint16_t typeCode, uint16_t revision,
                           const char *serial)
{
    if (bay >= BOARD_PAGE_MODULE_BAYS || serial == nullptr)
        return false;
    const size_t length = std::strlen(serial);
    if (length > BOARD_PAGE_MODULE_SERIAL_MAX)
        return false;
    uint8_t record[BOARD_PAGE_MODULE_ID_SIZE] = {};
    record[BOARD_PAGE_MODULE_ID_TYPE] = static_cast<uint8_t>(typeCode >> 8);
    record[BOARD_PAGE_MODULE_ID_TYPE + 1] = static_cast<uint8_t>(typeCode);
    record[BOARD_PAGE_MODULE_ID_REVISION] = static_cast<uint8_t>(revision >> 8);
    record[BOARD_PAGE_MODULE_ID_REVISION + 1] = static_cast<uint8_t>(revision);
    std::memcpy(record + BOARD_PAGE_MODULE_ID_SERIAL, serial, length);
    // The bay is empty while its record changes.
    boardPageModuleT &module = page->modules[bay];
    module.present.store(0);
    for (uint32_t index = 0; index < BOARD_PAGE_MODULE_ID_SIZE; ++index)
        module.identity[index].store(record[index]);
    module.present.store(1);
    return true;
}

bool BoardPageModuleRemove(boardPageT *page, uint32_t bay)
{
    if (bay >= BOARD_PAGE_MODULE_BAYS)
        return false;
    page->modules[bay].present.store(0);
    return true;
}

bool BoardPageModuleGet(const boardPageT *page, uint32_t bay, boardPageModuleIdT *module)
{
    if (bay >= BOARD_PAGE_MODULE_BAYS || page->modules[bay].present.load() == 0)
        return false;
    const boardPageModuleT &slot = page->modules[bay];
    const auto byte = [&slot](uint32_t index) {
        return static_cast<uint16_t>(slot.identity[index].load());
    };
    module->typeCode = static_cast<uint16_t>(byte(BOARD_PAGE_MODULE_ID_TYPE) << 8 |
                                             byte(BOARD_PAGE_MODULE_ID_TYPE + 1));
    module->revision = static_cast<uint16_t>(byte(BOARD_PAGE_MODULE_ID_REVISION) << 8 |
                                             byte(BOARD_PAGE_MODULE_ID_REVISION + 1));
    for (uint32_t index = 0; index < BOARD_PAGE_MODULE_SERIAL_MAX; ++index)
        module->serial[index] = static_cast<char>(byte(BOARD_PAGE_MODULE_ID_SERIAL + index));
    module->serial[BOARD_PAGE_MODULE_SERIAL_MAX] = '\0';
    return true;
}

// The lines a supply drives besides present.
static constexpr uint32_t boardPagePsuFaultLines_f =
    BOARD_PAGE_PSU_FAN_FAIL | BOARD_PAGE_PSU_OVER_TEMP | BOARD_PAGE_PSU_POWER_GOOD;

bool BoardPagePsuInsert(boardPageT *page, uint32_t bay, uint32_t lines)
{
    if (bay >= BOARD_PAGE_PSU_BAYS)
        return false;
    page->psu[bay].lines.store(BOARD_PAGE_PSU_PRESENT | (lines & boardPagePsuFaultLines_f));
    page->psu[bay].present.store(1);
    BoardPageHardwareChanged(page);
    return true;
}

bool BoardPagePsuRemove(boardPageT *page, uint32_t bay)
{
    if (bay >= BOARD_PAGE_PSU_BAYS)
        return false;
    page->psu[bay].present.store(0);
    page->psu[bay].lines.store(0);
    BoardPageHardwareChanged(page);
    return true;
}

uint8_t BoardPagePsuStatus(const boardPageT *page)
{
    constexpr uint32_t bayLines = (1u << BOARD_PAGE_PSU_BAY_SHIFT) - 1;
    uint32_t status = 0;
    for (uint32_t bay = 0; bay < BOARD_PAGE_PSU_BAYS; ++bay) {
        if (page->psu[bay].present.load() == 0)
            continue;
        const uint32_t lines = (page->psu[bay].lines.load() | BOARD_PAGE_PSU_PRESENT) & bayLines;
        status |= lines << (bay * BOARD_PAGE_PSU_BAY_SHIFT);
    }
    return static_cast<uint8_t>(status);
}

bool BoardPageModuleReadyAfterSet(boardPageT *page, uint32_t bay, uint32_t milliseconds)
{
    if (bay >= BOARD_PAGE_MODULE_BAYS)
        return false;
    page->moduleReadyAfterMs[bay].store(milliseconds);
    return true;
}

void BoardPageResetTraceAppend(boardPageT *page, uint64_t microseconds, uint32_t address,
                               uint32_t value)
{
    BoardPageRingAppend(page->resetTrace, page->resetTraceWrites,
                        [&](boardPageRegisterWriteT &slot) {
                            slot.microseconds.store(microseconds);
                            slot.address.store(address);
                            slot.value.store(value);
                        });
}

uint32_t BoardPageResetTraceGet(const boardPageT *page, boardPageResetWriteT *writes,
                                uint32_t capacity)
{
    return BoardPageRingCopy(page->resetTrace, page->resetTraceWrites, writes, capacity,
                             [](const boardPageRegisterWriteT &slot) {
                                 return boardPageResetWriteT{slot.microseconds.load(),
                                                             slot.address.load(),
                                                             slot.value.load()};
                             });
}

bool BoardPagePsuLinesSet(boardPageT *page, uint32_t bay, uint32_t lines)
{
    if (bay >= BOARD_PAGE_PSU_BAYS || page->psu[bay].present.load() == 0)
        return false;
    page->psu[bay].lines.store(BOARD_PAGE_PSU_PRESENT | (lines & boardPagePsuFaultLines_f));
    BoardPageHardwareChanged(page);
    return true;
}

void BoardPageHardwareChanged(boardPageT *page)
{
    boardPageCounterBump_f(&page->hardwareChanges);
}

uint32_t BoardPageHardwareChangeWait(boardPageT *page, uint32_t seen)
{
    return boardPageCounterWait_f(&page->hardwareChanges, seen);
}
