// Reads the boot information the launcher wrote into the board directory.
#include <cstdio>
#include <string>

#include "board_boot_int.h"
#include "os.h"

BOOL bootInfoFileRead(bootInfoBlockT *block)
{
    block->fill(0);
    const char *directory = nullptr;
    if (OsBoardDirectoryGet(&directory) != Success)
        return FALSE;
    const std::string path = std::string(directory) + "/" + BOOT_INFO_FILE_NAME;
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return FALSE;
    const size_t count = std::fread(block->data(), 1, block->size(), file);
    std::fclose(file);
    if (count != block->size()) {
        block->fill(0);
        return FALSE;
    }
    return TRUE;
}
