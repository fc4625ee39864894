// The board model's start: the board-state page, the time base and every
// core device model; and the board directory the models keep files in.
#include <atomic>
#include <mutex>

#include "board_model_int.h"
#include "board_page.h"
#include "os.h"

namespace {

std::atomic<uint32_t> mainBoardType_f{255};

}  // namespace

uint32_t BoardModelMainBoardTypeGet()
{
    return mainBoardType_f.load();
}

BOOL BoardModelDirectoryGet(std::string *directory)
{
    const char *path = nullptr;
    if (directory == nullptr || OsBoardDirectoryGet(&path) != Success || path == nullptr)
        return FALSE;
    *directory = path;
    return TRUE;
}

BOOL BoardModelInitialise(const boardModelConfigT *config)
{
    static std::mutex lock;
    static BOOL initialised = FALSE;
    if (config == nullptr)
        return FALSE;
    std::lock_guard guard(lock);
    if (initialised)
        return TRUE;
    mainBoardType_f.store(config->mainBoardType);
    const uint32_t timeBaseHz = boardModelPlatformClockOf(config->pllRatio) / 8;
    BoardPageAttach()->timeBaseHz.store(timeBaseHz);
    boardModelTimeBaseStart(timeBaseHz);
    initialised = boardModelPllMap(config->pllRatio) && boardModelDuartMap(boardModelPlatformClockOf(config->pllRatio)) &&
                  boardModelL2Map() && boardModelI2cMap() && boardModelPciMap() &&
                  boardModelPicMap() && boardModelRamMap();
    return initialised;
}
