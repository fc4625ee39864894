// What a reset and a power cycle do to the scratch area: a reset keeps its
// bytes and the launcher reads the reason word the unit left there; a power
// cycle empties the file, and the next boot's board preparation makes it
// its full size again as a hole that reads as zeros.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "utl_wire.h"
#include "vornak_state.h"

namespace {

constexpr char SCRATCH_FILE_NAME[] = "scratch.bin";

std::string ScratchPath(const std::string &directory)
{
    return directory + "/" + SCRATCH_FILE_NAME;
}

}  // namespace

uint32_t VornakResetReasonFind(const std::string &directory)
{
    std::FILE *file = std::fopen(ScratchPath(directory).c_str(), "rb");
    if (file == nullptr)
        return 0;
    uint8_t word[sizeof(uint32_t)] = {};
    const bool whole = std::fread(word, 1, sizeof word, file) == sizeof word;
    std::fclose(file);
    return whole ? UtlWireGetU32(word) : 0;
}

bool VornakScratchForget(const std::string &directory, std::string *error)
{
    const std::string path = ScratchPath(directory);
    std::error_code failure;
    if (!std::filesystem::exists(path, failure) && !failure)
        return true;
    if (!failure)
        std::filesystem::resize_file(path, 0, failure);
    if (!failure)
        return true;
    *error = path + ": " + failure.message();
    return false;
}
