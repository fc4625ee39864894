// The FAT layer on a damaged volume: the first byte chooses the image, raw
// (the input is the drive from sector 0, zeros after it) or one of three
// built-in volumes made by the layer's own format and filled with files, a
// long name and nested directories (FAT12, FAT16, FAT12 in a partition),
// onto which the rest of the input is patched as records of a 3-byte offset,
// a count and that many bytes. The volume is mounted, walked, every file
// read, changed (a directory, a file written past its end and cut, rename,
// delete, deltree, the layer's self-test), checked and repaired; a repaired
// volume must then check clean.
//
// Runs are cheap, so that a campaign explores much: each volume is as small
// as its kind allows (a check visits every cluster, several times), every
// drive is made once and held flat in memory, and a run puts back only the
// sectors it changed.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fat.h"

namespace {

constexpr int32_t DRIVE = 2;  // C:
// The raw drive holds a FAT16 volume of one sector per cluster or larger.
constexpr uint32_t RAW_SECTORS = 8192;
constexpr uint32_t WALK_DEPTH_MAX = 8;
constexpr uint32_t DIRECTORY_ENTRIES_MAX = 65536;
constexpr uint32_t WALK_NAMES_MAX = 256;  // of one directory
constexpr size_t CHANGED_MAX = 16;        // files appended to
constexpr uint32_t MBR_FIRST_START = 446 + 8;  // the first partition's start sector
constexpr uint32_t BPB_TYPE = 54;              // the volume's "FAT12   " or "FAT16   "

struct DriveT {
    uint32_t sectors = 0;
    bool removable = false;
    std::vector<uint8_t> bytes;      // what the run sees
    std::vector<uint8_t> start;      // what every run starts from
    std::vector<uint8_t> changed;    // per sector: written since the run began
    std::vector<uint32_t> changedList;
};

DriveT *drive_g = nullptr;

void DriveMake(DriveT *drive, uint32_t sectors, bool removable)
{
    drive->sectors = sectors;
    drive->removable = removable;
    drive->bytes.assign(static_cast<size_t>(sectors) * FAT_SECTOR_SIZE, 0);
    drive->start = drive->bytes;
    drive->changed.assign(sectors, 0);
    drive->changedList.reserve(sectors);
}

// A sector about to be written, noted so that the run's end puts it back.
uint8_t *SectorChange(DriveT &drive, uint32_t sector)
{
    if (drive.changed[sector] == 0) {
        drive.changed[sector] = 1;
        drive.changedList.push_back(sector);
    }
    return drive.bytes.data() + static_cast<size_t>(sector) * FAT_SECTOR_SIZE;
}

void DriveReset(DriveT &drive)
{
    for (uint32_t sector : drive.changedList) {
        const size_t at = static_cast<size_t>(sector) * FAT_SECTOR_SIZE;
        std::memcpy(drive.bytes.data() + at, drive.start.data() + at, FAT_SECTOR_SIZE);
        drive.changed[sector] = 0;
    }
    drive.changedList.clear();
}

// What the drive holds now becomes what every run starts from.
void DriveKeep(DriveT &drive)
{
    drive.start = drive.bytes;
    DriveReset(drive);
}

bool DriveIo(int32_t, uint32_t sector, uint8_t *buffer, uint32_t count, bool reading)
{
    DriveT &drive = *drive_g;
    if (sector > drive.sectors || count > drive.sectors - sector) {
        return false;
    }
    if (reading) {
        std::memcpy(buffer, drive.bytes.data() + static_cast<size_t>(sector) * FAT_SECTOR_SIZE,
                    static_cast<size_t>(count) * FAT_SECTOR_SIZE);
        return true;
    }
    for (uint32_t i = 0; i < count; ++i, buffer += FAT_SECTOR_SIZE) {
        std::memcpy(SectorChange(drive, sector + i), buffer, FAT_SECTOR_SIZE);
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
        entry->flags |= FAT_DRIVE_VALID | (drive_g->removable ? FAT_DRIVE_REMOVABLE : 0);
    } else if (code == FAT_IOCTL_GEOMETRY) {
        auto *geometry = static_cast<fatGeometryT *>(argument);
        *geometry = fatGeometryT{};
        geometry->heads = drive_g->removable ? 2 : 1;
        geometry->sectorsPerTrack = drive_g->removable ? 32 : 1;
        geometry->cylinders = drive_g->sectors / (geometry->heads * geometry->sectorsPerTrack);
    }
    return 0;
}

fatDriveEntryT Entry()
{
    fatDriveEntryT entry{};
    std::snprintf(entry.name, sizeof entry.name, "fuzz");
    entry.driveNumber = DRIVE;
    entry.io = DriveIo;
    entry.ioctl = DriveIoctl;
    return entry;
}

// A fresh layer each run, so that no run sees what an earlier one left.
bool Mount()
{
    fatConfigT config{1, 8, 8, 16, 16, 16, 1, 2, nullptr};
    return fatConfigure(config) && fatDriveRegister(0, Entry()) && fatDrivesMount();
}

// Registering the drive again closes its volume: the layer then holds no
// memory the run took, and the engine has no cause to run the input again
// looking for a leak.
void Unmount()
{
    fatDriveRegister(0, Entry());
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

struct BuiltT {
    uint32_t sectors;
    bool removable;
    const char *type;  // as the boot sector names it
};

// FAT12 with a table of two sectors (an entry spans them); FAT16 with the
// fewest clusters it may have; FAT12 after a partition table.
constexpr std::array<BuiltT, 3> BUILT = {
    BuiltT{400, false, "FAT12   "},
    BuiltT{4160, false, "FAT16   "},
    BuiltT{256, true, "FAT12   "},
};

[[noreturn]] void BuiltFail(const BuiltT &built, const char *why)
{
    std::fprintf(stderr, "fat_fuzz: the built-in volume of %u sectors %s\n", built.sectors, why);
    std::abort();
}

// A built-in volume: the layer's format on an empty drive, then a few files.
void Built(const BuiltT &built, DriveT *drive)
{
    DriveMake(drive, built.sectors, built.removable);
    drive_g = drive;
    if (!Mount() || !fatDriveFormat(DRIVE)) {
        BuiltFail(built, "cannot be made");
    }
    FileWrite("C:\\README.TXT", 300, FAT_O_CREAT);
    FileWrite("C:\\A file with a long name.text", 5000, FAT_O_CREAT);
    fatMkdir("C:\\SUB");
    fatMkdir("C:\\SUB\\Deeper directory");
    FileWrite("C:\\SUB\\DATA.BIN", 1500, FAT_O_CREAT);
    FileWrite("C:\\SUB\\Deeper directory\\inner file name.txt", 40, FAT_O_CREAT);
    fatAttributesSet("C:\\SUB\\DATA.BIN", FAT_ATTR_READ_ONLY);
    fatDriveFlush(DRIVE);
    Unmount();
    const uint8_t *first = drive->bytes.data();
    const uint32_t bpbSector = built.removable ? first[MBR_FIRST_START] | first[MBR_FIRST_START + 1] << 8 : 0;
    if (bpbSector >= built.sectors ||
        std::memcmp(first + static_cast<size_t>(bpbSector) * FAT_SECTOR_SIZE + BPB_TYPE, built.type, 8) != 0) {
        BuiltFail(built, "is not of its kind");
    }
    DriveKeep(*drive);
}

// The drives, made in place at the first run: the raw one first, then the
// built ones.
std::array<DriveT, 4> &Drives()
{
    static std::array<DriveT, 4> drives;
    static const bool made = [] {
        DriveMake(&drives[0], RAW_SECTORS, false);
        for (size_t i = 0; i < BUILT.size(); ++i) {
            Built(BUILT[i], &drives[i + 1]);
        }
        return true;
    }();
    static_cast<void>(made);
    return drives;
}

void ImagePatch(DriveT &drive, const uint8_t *data, size_t size)
{
    const uint32_t bytes = drive.sectors * FAT_SECTOR_SIZE;
    size_t at = 0;
    while (at + 4 <= size) {
        uint32_t offset = (data[at] | data[at + 1] << 8 | data[at + 2] << 16) % bytes;
        size_t count = data[at + 3];
        at += 4;
        for (size_t i = 0; i < count && at < size; ++i, ++at, offset = (offset + 1) % bytes) {
            SectorChange(drive, offset / FAT_SECTOR_SIZE)[offset % FAT_SECTOR_SIZE] = data[at];
        }
    }
}

void ImageRaw(DriveT &drive, const uint8_t *data, size_t size)
{
    size = std::min<size_t>(size, static_cast<size_t>(drive.sectors) * FAT_SECTOR_SIZE);
    for (size_t at = 0; at < size; at += FAT_SECTOR_SIZE) {
        std::memcpy(SectorChange(drive, static_cast<uint32_t>(at / FAT_SECTOR_SIZE)), data + at,
                    std::min<size_t>(FAT_SECTOR_SIZE, size - at));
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
        fatLseek(fd, 4000, FAT_SEEK_SET);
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
}

// A mounted volume is walked, changed, checked and repaired; a repaired
// volume must check clean.
void VolumeExercise()
{
    FoundT found;
    Walk("C:", 0, &found);
    Change(found);
    fatCheckReportT report{};
    fatCheck(DRIVE, false, &report);
    if (!fatCheck(DRIVE, true, &report)) {
        return;
    }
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const uint32_t kind = data[0] % 4;
    DriveT &drive = Drives()[kind];
    drive_g = &drive;
    if (kind == 0) {
        ImageRaw(drive, data + 1, size - 1);
    } else {
        ImagePatch(drive, data + 1, size - 1);
    }
    if (Mount() && fatDriveIsMounted(DRIVE)) {
        VolumeExercise();
    }
    Unmount();
    DriveReset(drive);
    return 0;
}
