// The NVS model: the board directory's NVS file mapped shared into the
// kernel process, so every byte the firmware writes is in the file at once
// and a later kernel (or a host tool) sees it.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

#include "board_model_int.h"
#include "board_model_nvs.h"
#include "board_page_file.h"

struct boardNvsT {
    std::mutex lock;
    uint8_t *bytes;  // the mapped file; null until one is attached
    BOOL onBus;
};

static boardNvsT boardNvs_s;

static uint32_t boardNvsRead_f(void *, uint32_t offset, uint32_t width)
{
    std::lock_guard guard(boardNvs_s.lock);
    if (boardNvs_s.bytes == nullptr)
        return 0xFFFFFFFF;
    uint32_t value = 0;
    for (uint32_t index = 0; index < width; index++)
        value = (value << 8) | boardNvs_s.bytes[offset + index];
    return value;
}

static void boardNvsWrite_f(void *, uint32_t offset, uint32_t width, uint32_t value)
{
    std::lock_guard guard(boardNvs_s.lock);
    if (boardNvs_s.bytes == nullptr)
        return;
    for (uint32_t index = width; index > 0; index--) {
        boardNvs_s.bytes[offset + index - 1] = static_cast<uint8_t>(value);
        value >>= 8;
    }
}

// Maps the file at path, sized to the NVS; null when that is not possible
// without changing a file that holds something else.
static uint8_t *boardNvsFileMap_f(const char *path)
{
    const int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, BOARD_FILE_MODE);
    if (fd < 0)
        return nullptr;
    struct stat status {};
    void *mapped = MAP_FAILED;
    if (fstat(fd, &status) == 0 &&
        (static_cast<uint64_t>(status.st_size) == BOARD_NVS_SIZE ||
         (status.st_size == 0 && ftruncate(fd, BOARD_NVS_SIZE) == 0)))
        mapped = mmap(nullptr, BOARD_NVS_SIZE, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    return mapped == MAP_FAILED ? nullptr : static_cast<uint8_t *>(mapped);
}

BOOL BoardModelNvsAttach(const char *path)
{
    if (path == nullptr)
        return FALSE;
    uint8_t *bytes = boardNvsFileMap_f(path);
    if (bytes == nullptr)
        return FALSE;
    std::lock_guard guard(boardNvs_s.lock);
    if (!boardNvs_s.onBus) {
        const boardModelDeviceT device {"nvs", BOARD_NVS_BASE, BOARD_NVS_BASE + BOARD_NVS_SIZE - 1,
                                        boardNvsRead_f, boardNvsWrite_f, nullptr};
        if (!BoardBusDeviceAdd(&device)) {
            munmap(bytes, BOARD_NVS_SIZE);
            return FALSE;
        }
        boardNvs_s.onBus = TRUE;
    }
    if (boardNvs_s.bytes != nullptr)
        munmap(boardNvs_s.bytes, BOARD_NVS_SIZE);
    boardNvs_s.bytes = bytes;
    return TRUE;
}
