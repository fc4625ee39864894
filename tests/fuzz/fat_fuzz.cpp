// The FAT layer on a damaged volume: the first byte chooses the image, raw
// (the input is the drive from sector 0, zeros after it) or one of three
// built-in volumes made by the layer's own format and filled with files, a
// long name and nested directories (FAT12, FAT16, FAT12 in a partition;
// each as small as its kind allows, since a check visits every cluster),
// onto which the rest of the input is patched as records of a 3-byte offset,
// a count and that many bytes. The volume is mounted, walked, every file
// read, changed (a directory, a file written past its end and cut, rename,
// delete, deltree, the layer's self-test), checked and repaired; a repaired
// volume must then check clean.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "fat.h"

namespace {

constexpr int32_t DRIVE = 2;  // C:
// Small drives, so that each run costs little: the raw drive still holds a
// FAT16 volume of one sector per cluster.
constexpr uint32_t RAW_SECTORS = 8192;
constexpr uint32_t WALK_DEPTH_MAX = 8;
constexpr uint32_t DIRECTORY_ENTRIES_MAX = 65536;
constexpr uint32_t WALK_NAMES_MAX = 256;  // of one directory
constexpr size_t CHANGED_MAX = 16;        // files appended to

using SectorT = std::array<uint8_t, FAT_SECTOR_SIZE>;
using ImageT = std::unordered_map<uint32_t, SectorT>;  // absent sectors hold zeros

struct DriveT {
    ImageT image;
    uint32_t sectors = 0;
    bool removable = false;
};

DriveT drive_g;

bool DriveIo(int32_t, uint32_t sector, uint8_t *buffer, uint32_t count, bool reading)
{
    if (sector > drive_g.sectors || count > drive_g.sectors - sector) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i, buffer += FAT_SECTOR_SIZE) {
        auto found = drive_g.image.find(sector + i);
        if (reading) {
            if (found == drive_g.image.end()) {
                std::memset(buffer, 0, FAT_SECTOR_SIZE);
            } else {
                std::memcpy(buffer, found->second.data(), FAT_SECTOR_SIZE);
            }
            continue;
        }
        SectorT &stored = drive_g.image[sector + i];
        std::memcpy(stored.data(), buffer, FAT_SECTOR_SIZE);
    }
    return true;
}

int32_t DriveIoctl(int32_t driveNumber, int32_t code, void *argument)
{
    fatDriveEntryT *entry = fatDriveEntryFind(driveNumber);
    if (entry == nullptr) {
        return -1;
    }
    if (code == FAT_IOCTL_WARM_START) {
        entry->flags |= FAT_DRIVE_VALID | (drive_g.removable ? FAT_DRIVE_REMOVABLE : 0);
    } else if (code == FAT_IOCTL_GEOMETRY) {
        auto *geometry = static_cast<fatGeometryT *>(argument);
        *geometry = fatGeometryT{};
        geometry->heads = drive_g.removable ? 2 : 1;
        geometry->sectorsPerTrack = drive_g.removable ? 32 : 1;
        geometry->cylinders = drive_g.sectors / (geometry->heads * geometry->sectorsPerTrack);
    }
    return 0;
}

bool Mount()
{
    fatConfigT config{1, 8, 8, 16, 16, 16, 1, 2, nullptr};
    if (!fatConfigure(config)) {
        return false;
    }
    fatDriveEntryT entry{};
    std::snprintf(entry.name, sizeof entry.name, "fuzz");
    entry.driveNumber = DRIVE;
    entry.io = DriveIo;
    entry.ioctl = DriveIoctl;
    return fatDriveRegister(0, entry) && fatDrivesMount();
}

void FileWrite(const char *path, uint32_t bytes, uint32_t flags)
{
    int32_t fd = fatOpen(path, FAT_O_RDWR | flags, FAT_S_IREAD | FAT_S_IWRITE);
    if (fd < 0) {
        return;
    }
    std::array<uint8_t, 512> piece{};
    for (uint32_t done = 0; done < bytes; done += piece.size()) {
        piece.fill(static_cast<uint8_t>('a' + done / piece.size() % 26));
        if (fatWrite(fd, piece.data(), piece.size()) != static_cast<int32_t>(piece.size())) {
            break;
        }
    }
    fatClose(fd);
}

// A built-in volume: the layer's format on an empty drive, then a few files.
ImageT Built(uint32_t sectors, bool removable)
{
    drive_g = DriveT{{}, sectors, removable};
    if (!Mount() || !fatDriveFormat(DRIVE)) {
        std::fprintf(stderr, "fat_fuzz: the built-in volume of %u sectors cannot be made\n", sectors);
        std::abort();
    }
    FileWrite("C:\\README.TXT", 300, FAT_O_CREAT);
    FileWrite("C:\\A file with a long name.text", 5000, FAT_O_CREAT);
    fatMkdir("C:\\SUB");
    fatMkdir("C:\\SUB\\Deeper directory");
    FileWrite("C:\\SUB\\DATA.BIN", 1500, FAT_O_CREAT);
    FileWrite("C:\\SUB\\Deeper directory\\inner file name.txt", 40, FAT_O_CREAT);
    fatAttributesSet("C:\\SUB\\DATA.BIN", FAT_ATTR_READ_ONLY);
    fatDriveFlush(DRIVE);
    return drive_g.image;
}

struct BuiltT {
    ImageT image;
    uint32_t sectors;
    bool removable;
};

const std::array<BuiltT, 3> &BuiltImages()
{
    static const std::array<BuiltT, 3> images = {
        BuiltT{Built(2048, false), 2048, false},     // FAT12
        BuiltT{Built(4608, false), 4608, false},     // FAT16, one sector per cluster
        BuiltT{Built(4096, true), 4096, true},       // FAT12 after a partition table
    };
    return images;
}

void ImagePatch(const uint8_t *data, size_t size)
{
    const uint32_t bytes = drive_g.sectors * FAT_SECTOR_SIZE;
    size_t at = 0;
    while (at + 4 <= size) {
        uint32_t offset = (data[at] | data[at + 1] << 8 | data[at + 2] << 16) % bytes;
        size_t count = data[at + 3];
        at += 4;
        for (size_t i = 0; i < count && at < size; ++i, ++at, offset = (offset + 1) % bytes) {
            SectorT &sector = drive_g.image[offset / FAT_SECTOR_SIZE];
            sector[offset % FAT_SECTOR_SIZE] = data[at];
        }
    }
}

void ImageRaw(const uint8_t *data, size_t size)
{
    drive_g = DriveT{{}, RAW_SECTORS, false};
    for (size_t at = 0; at < size; at += FAT_SECTOR_SIZE) {
        SectorT &sector = drive_g.image[static_cast<uint32_t>(at / FAT_SECTOR_SIZE)];
        std::memcpy(sector.data(), data + at, std::min<size_t>(FAT_SECTOR_SIZE, size - at));
    }
}

// What the walk found to change afterwards.
struct FoundT {
    std::vector<std::string> files;
    std::vector<std::string> directories;
};

void FileReadAll(const std::string &path)
{
    int32_t fd = fatOpen(path.c_str(), FAT_O_RDONLY, 0);
    if (fd < 0) {
        return;
    }
    std::array<uint8_t, 4096> piece{};
    while (fatRead(fd, piece.data(), piece.size()) > 0) {
    }
    fatStatT status{};
    fatStat(path.c_str(), &status);
    fatClose(fd);
}

// Lists a directory whole, then reads its files and walks its directories
// (each name once). A FAT directory holds at most 65536 entries: a listing
// longer than that runs round a looping chain.
void Walk(const std::string &directory, uint32_t depth, FoundT *found)
{
    fatFindT find{};
    std::string pattern = directory + "\\*.*";
    if (depth > WALK_DEPTH_MAX || pattern.size() > FAT_PATH_MAX || !fatFindFirst(&find, pattern.c_str())) {
        return;
    }
    std::map<std::string, bool> entries;  // name: a directory
    uint32_t listed = 0;
    do {
        if (++listed > DIRECTORY_ENTRIES_MAX) {
            std::fprintf(stderr, "fat_fuzz: %s lists more than %u entries\n", directory.c_str(),
                         DIRECTORY_ENTRIES_MAX);
            std::abort();
        }
        const std::string name = find.name;
        if (name != "." && name != ".." && (find.attributes & FAT_ATTR_VOLUME) == 0 &&
            entries.size() < WALK_NAMES_MAX) {
            entries.emplace(name, (find.attributes & FAT_ATTR_DIRECTORY) != 0);
        }
    } while (fatFindNext(&find));
    fatFindDone(&find);
    for (const auto &[name, isDirectory] : entries) {
        const std::string path = directory + "\\" + name;
        if (path.size() > FAT_PATH_MAX) {
            continue;
        }
        if (isDirectory) {
            found->directories.push_back(path);
            Walk(path, depth + 1, found);
        } else {
            found->files.push_back(path);
            FileReadAll(path);
        }
    }
}

void Change(const FoundT &found)
{
    fatMkdir("C:\\FUZZ");
    FileWrite("C:\\FUZZ\\Made by the fuzzer.txt", 2000, FAT_O_CREAT | FAT_O_TRUNC);
    // A write beyond the end (the gap filled with zeros), then a cut.
    int32_t fd = fatOpen("C:\\FUZZ\\Made by the fuzzer.txt", FAT_O_RDWR, 0);
    if (fd >= 0) {
        const uint8_t byte = 'z';
        fatLseek(fd, 9000, FAT_SEEK_SET);
        fatWrite(fd, &byte, 1);
        fatLseek(fd, 100, FAT_SEEK_SET);
        fatTruncate(fd);
        fatClose(fd);
    }
    for (size_t i = 0; i < found.files.size() && i < CHANGED_MAX; ++i) {
        FileWrite(found.files[i].c_str(), 700, FAT_O_APPEND);
    }
    if (!found.files.empty()) {
        fatRename(found.files.front().c_str(), "C:\\FUZZ\\moved file");
        fatUnlink("C:\\FUZZ\\moved file");
        fatUnlink(found.files.back().c_str());
    }
    if (!found.directories.empty()) {
        fatRename(found.directories.front().c_str(), "C:\\FUZZ\\moved directory");
        fatDeltree("C:\\FUZZ\\moved directory");
        fatDeltree(found.directories.back().c_str());
    }
    fatRmdir("C:\\FUZZ");
    fatSelfTest(DRIVE);
    uint32_t total = 0;
    uint32_t free = 0;
    fatFreeSpace(DRIVE, &total, &free);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const uint32_t kind = data[0] % 4;
    if (kind == 0) {
        ImageRaw(data + 1, size - 1);
    } else {
        const BuiltT &built = BuiltImages()[kind - 1];
        drive_g = DriveT{built.image, built.sectors, built.removable};
        ImagePatch(data + 1, size - 1);
    }
    if (!Mount() || !fatDriveIsMounted(DRIVE)) {
        drive_g = DriveT{};
        return 0;
    }
    FoundT found;
    Walk("C:", 0, &found);
    Change(found);
    fatCheckReportT report{};
    fatCheck(DRIVE, false, &report);
    if (fatCheck(DRIVE, true, &report)) {
        fatCheckReportT after{};
        if (fatCheck(DRIVE, false, &after) && after.errors != 0) {
            std::fprintf(stderr,
                         "fat_fuzz: the repaired volume still has %u faults: lost chains %u, cross-links %u, "
                         "bad chains %u, bad sizes %u, bad tables %u\n",
                         after.errors, after.lostChains, after.crossLinks, after.badChains, after.badSizes,
                         after.badTables);
            std::abort();
        }
    }
    // The run frees what it made: the engine then has no cause to run the
    // input again looking for a leak.
    drive_g = DriveT{};
    return 0;
}
