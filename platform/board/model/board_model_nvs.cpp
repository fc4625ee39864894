// The NVS model: the board directory's NVS file mapped shared into the
// kernel process, so every byte the firmware writes is in the file at once
// and a later kernel (or a host tool) sees it. A flusher thread writes the
// mapping through to the disk once the writes pause, and a move to another
// file writes the old one through first, so what the firmware stored also
// outlives the host going down.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "board_model_int.h"
#include "board_model_nvs.h"
#include "board_page_file.h"

// How long the writes must pause before the flusher writes the NVS
// through, and how many pauses it waits for at most while they go on.
static constexpr auto BOARD_NVS_FLUSH_PAUSE = std::chrono::milliseconds(50);
static constexpr uint32_t BOARD_NVS_FLUSH_ROUNDS = 20;
// What memory that kept nothing reads as, and a new NVS's blank bytes.
static constexpr uint8_t BOARD_NVS_LOST_BYTE = 0xFF;
static constexpr uint8_t BOARD_NVS_BLANK_BYTE = 0x00;

struct boardNvsT {
    std::mutex lock;
    std::condition_variable dirtied;  // signalled by the first write after a flush
    uint8_t *bytes;                   // the mapped file; null until one is attached
    BOOL onBus;
    BOOL flusherStarted;
    BOOL dirty;
    uint64_t writes;       // counts writes, so the flusher sees them pause
    uint32_t cutShortAt;   // what the last file held when it was cut short
};

// Never destroyed: the flusher waits on it until the process ends.
static boardNvsT &boardNvs_f()
{
    static boardNvsT *nvs = new boardNvsT{};
    return *nvs;
}

static uint32_t boardNvsRead_f(void *, uint32_t offset, uint32_t width)
{
    boardNvsT &nvs = boardNvs_f();
    std::lock_guard guard(nvs.lock);
    if (nvs.bytes == nullptr)
        return 0xFFFFFFFF;
    uint32_t value = 0;
    for (uint32_t index = 0; index < width; index++)
        value = (value << 8) | nvs.bytes[offset + index];
    return value;
}

static void boardNvsWrite_f(void *, uint32_t offset, uint32_t width, uint32_t value)
{
    boardNvsT &nvs = boardNvs_f();
    std::lock_guard guard(nvs.lock);
    if (nvs.bytes == nullptr)
        return;
    for (uint32_t index = width; index > 0; index--) {
        nvs.bytes[offset + index - 1] = static_cast<uint8_t>(value);
        value >>= 8;
    }
    ++nvs.writes;
    if (!nvs.dirty) {
        nvs.dirty = TRUE;
        nvs.dirtied.notify_one();
    }
}

// Waits for a write, then for the writes to pause, and writes the mapping
// through (without the lock, so the bus is not held up by the disk).
static void boardNvsFlusher_f(boardNvsT *nvs)
{
    std::unique_lock guard(nvs->lock);
    for (;;) {
        nvs->dirtied.wait(guard, [nvs] { return nvs->dirty != FALSE; });
        for (uint32_t round = 0; round < BOARD_NVS_FLUSH_ROUNDS; ++round) {
            const uint64_t seen = nvs->writes;
            nvs->dirtied.wait_for(guard, BOARD_NVS_FLUSH_PAUSE);
            if (nvs->writes == seen)
                break;
        }
        uint8_t *bytes = nvs->bytes;
        nvs->dirty = FALSE;
        guard.unlock();
        if (bytes != nullptr)
            msync(bytes, BOARD_NVS_SIZE, MS_SYNC);
        guard.lock();
    }
}

// Brings a file of `size` bytes to the NVS's size, every byte on the disk,
// so that no store through the mapping can meet a full disk. An empty
// (new) file becomes blank memory of zeros; a file cut short keeps its
// bytes and the rest reads as memory that kept nothing, all ones. FALSE,
// with errno saying why, for a file longer than the NVS (left untouched)
// or when it cannot be filled up (it is then cut back to its bytes).
static BOOL boardNvsFileFill_f(int fd, uint64_t size)
{
    if (size > BOARD_NVS_SIZE) {
        errno = EFBIG;
        return FALSE;
    }
    if (size == BOARD_NVS_SIZE)
        return BoardFileBlocksReserve(fd, BOARD_NVS_SIZE) ? TRUE : FALSE;
    const uint8_t fill = size == 0 ? BOARD_NVS_BLANK_BYTE : BOARD_NVS_LOST_BYTE;
    if (BoardFileFill(fd, static_cast<off_t>(size), BOARD_NVS_SIZE - size, fill) && fsync(fd) == 0)
        return TRUE;
    const int reason = errno;
    if (ftruncate(fd, static_cast<off_t>(size)) != 0)
        std::perror("nvs");
    errno = reason;
    return FALSE;
}

// Maps the file at path, sized to the NVS; null, with errno saying why,
// when that is not possible without losing what a file holds. *held is
// what the file held.
static uint8_t *boardNvsFileMap_f(const char *path, uint64_t *held)
{
    const int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, BOARD_FILE_MODE);
    if (fd < 0)
        return nullptr;
    struct stat status {};
    void *mapped = MAP_FAILED;
    if (fstat(fd, &status) == 0) {
        *held = static_cast<uint64_t>(status.st_size);
        if (boardNvsFileFill_f(fd, *held))
            mapped = mmap(nullptr, BOARD_NVS_SIZE, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    }
    const int reason = errno;
    close(fd);
    errno = reason;
    return mapped == MAP_FAILED ? nullptr : static_cast<uint8_t *>(mapped);
}

BOOL BoardModelNvsAttach(const char *path)
{
    if (path == nullptr) {
        errno = EINVAL;
        return FALSE;
    }
    uint64_t held = 0;
    uint8_t *bytes = boardNvsFileMap_f(path, &held);
    if (bytes == nullptr)
        return FALSE;
    boardNvsT &nvs = boardNvs_f();
    std::lock_guard guard(nvs.lock);
    if (!nvs.onBus) {
        const boardModelDeviceT device {"nvs", BOARD_NVS_BASE, BOARD_NVS_BASE + BOARD_NVS_SIZE - 1,
                                        boardNvsRead_f, boardNvsWrite_f, nullptr};
        if (!BoardBusDeviceAdd(&device)) {
            munmap(bytes, BOARD_NVS_SIZE);
            return FALSE;
        }
        nvs.onBus = TRUE;
    }
    if (!nvs.flusherStarted) {
        std::thread(boardNvsFlusher_f, &nvs).detach();
        nvs.flusherStarted = TRUE;
    }
    if (nvs.bytes != nullptr) {
        msync(nvs.bytes, BOARD_NVS_SIZE, MS_SYNC);
        munmap(nvs.bytes, BOARD_NVS_SIZE);
    }
    nvs.bytes = bytes;
    nvs.cutShortAt = held < BOARD_NVS_SIZE ? static_cast<uint32_t>(held) : 0;
    return TRUE;
}

uint32_t BoardModelNvsCutShortGet()
{
    boardNvsT &nvs = boardNvs_f();
    std::lock_guard guard(nvs.lock);
    return nvs.cutShortAt;
}
