// The NVS image's sector records, its raw FAT view, and the image a new
// board starts with.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <vector>

#include "board_directory.h"
#include "board_model_nvs.h"
#include "drnvs_header.h"
#include "quillon_files_int.h"

namespace {

// Creates path (never replacing a file) holding the NVS as the unit's own
// format leaves it before the FAT volume goes on: the header, then every
// sector record zeroed (zero data sums to a zero checksum).
bool NvsImageCreate(const std::string &path, std::string *error)
{
    std::vector<uint8_t> image(BOARD_NVS_SIZE, 0);
    const nvsHeaderT header = nvsHeaderOf(BOARD_NVS_SIZE);
    std::copy(header.begin(), header.end(), image.begin());
    return BoardFileCreate(path, image.data(), image.size(), error);
}

}  // namespace

uint32_t QfilesNvsSectorOffset(uint32_t sector)
{
    return NVS_HEADER_SIZE + sector * NVS_SECTOR_RECORD_SIZE;
}

uint32_t QfilesNvsSectorCount(uint64_t fileSize)
{
    return fileSize >= NVS_HEADER_SIZE + NVS_SECTOR_RECORD_SIZE && fileSize <= UINT32_MAX
               ? nvsGeometryOf(static_cast<uint32_t>(fileSize)).sectorCount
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

bool QfilesNvsProvision(const std::string &board, bool *made, std::string *error)
{
    *made = false;
    const std::string path = board + "/" + BOARD_NVS_FILE_NAME;
    struct stat status {};
    if (lstat(path.c_str(), &status) == 0)
        return true;
    if (errno != ENOENT) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    if (QfilesState().open) {
        *error = "a volume is open already";
        return false;
    }
    if (!NvsImageCreate(path, error))
        return false;
    std::string closing;
    bool done = QfilesVolumeOpen(board, qfilesVolumeT::Nvs, true, error) && QfilesFormat("", error);
    if (!QfilesVolumeClose(&closing) && done) {
        *error = closing;
        done = false;
    }
    if (!done) {
        *error = path + ": " + *error;
        std::remove(path.c_str());
        return false;
    }
    *made = true;
    return true;
}
