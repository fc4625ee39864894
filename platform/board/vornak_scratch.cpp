// The scratch area's backing file: the board's RAM region that survives a
// reset. Made sparse when missing, so a large area costs no disk until it
// is written; its contents are kept from one start of the kernel to the next.
// A reset the launcher makes as the board's watchdog leaves its reason word
// there when the unit left none, or in place of the unit's when the
// watchdog expired with nothing serving it.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "board_page_file.h"
#include "utl_wire.h"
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

bool VornakResetReasonRecord(const std::string &directory, uint32_t reason, bool replace,
                             std::string *error)
{
    const std::string path = directory + "/" + SCRATCH_FILE_NAME;
    std::FILE *file = std::fopen(path.c_str(), "r+b");
    if (file == nullptr)
        return true;
    uint8_t word[sizeof(uint32_t)] = {};
    bool recorded = true;
    if (std::fread(word, 1, sizeof word, file) == sizeof word &&
        (replace || UtlWireGetU32(word) == 0)) {
        UtlWirePutU32(word, reason);
        recorded = std::fseek(file, 0, SEEK_SET) == 0 &&
                   std::fwrite(word, 1, sizeof word, file) == sizeof word;
    }
    if (std::fclose(file) != 0)
        recorded = false;
    if (!recorded)
        *error = path + ": the reason word cannot be written";
    return recorded;
}
