// The NVS image's sector records and its raw FAT view.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "board_directory.h"
#include "board_model_nvs.h"
#include "drnvs.h"
#include "quillon_files.h"

uint32_t QfilesNvsSectorOffset(uint32_t sector)
{
    return NVS_HEADER_SIZE + sector * NVS_SECTOR_RECORD_SIZE;
}

uint32_t QfilesNvsSectorCount(uint64_t fileSize)
{
    return fileSize > NVS_HEADER_SIZE
               ? static_cast<uint32_t>((fileSize - NVS_HEADER_SIZE) / NVS_SECTOR_RECORD_SIZE)
               : 0;
}

bool QfilesNvsExport(const std::string &nvsPath, const std::string &outPath, std::string *error)
{
    std::FILE *image = std::fopen(nvsPath.c_str(), "rb");
    if (image == nullptr) {
        *error = nvsPath + ": " + std::strerror(errno);
        return false;
    }
    std::vector<uint8_t> nvs(BOARD_NVS_SIZE + 1);
    const size_t size = std::fread(nvs.data(), 1, nvs.size(), image);
    const bool readFailed = std::ferror(image) != 0;
    std::fclose(image);
    if (readFailed || size != BOARD_NVS_SIZE) {
        *error = nvsPath + (readFailed ? ": read failed" : ": not an image of the board's NVS");
        return false;
    }
    const uint32_t count = QfilesNvsSectorCount(size);
    std::vector<uint8_t> view(static_cast<size_t>(count) * NVS_SECTOR_DATA_SIZE);
    for (uint32_t sector = 0; sector < count; ++sector)
        std::memcpy(view.data() + static_cast<size_t>(sector) * NVS_SECTOR_DATA_SIZE,
                    nvs.data() + QfilesNvsSectorOffset(sector), NVS_SECTOR_DATA_SIZE);
    return BoardFileReplace(outPath, view.data(), view.size(), error);
}
