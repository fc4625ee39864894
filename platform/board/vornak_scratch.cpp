// The scratch area's backing file: the board's RAM region that survives a
// reset. Made sparse when missing, so a large area costs no disk until it
// is written; its contents are kept from one start of the kernel to the next.
#include <filesystem>
#include <system_error>

#include "board_page_file.h"
#include "vornak_board.h"

namespace {

constexpr char SCRATCH_FILE_NAME[] = "scratch.bin";

}  // namespace

bool VornakScratchPrepare(const std::string &directory, const vornakBoardT &board,
                          std::string *error)
{
    const std::string path = directory + "/" + SCRATCH_FILE_NAME;
    std::error_code failure;
    if (!std::filesystem::exists(path, failure)) {
        if (!BoardFileCreate(path, nullptr, 0, error))
            return false;
    }
    const uintmax_t size = std::filesystem::file_size(path, failure);
    if (!failure && size != board.scratchSize)
        std::filesystem::resize_file(path, board.scratchSize, failure);
    if (failure) {
        *error = path + ": " + failure.message();
        return false;
    }
    return true;
}
