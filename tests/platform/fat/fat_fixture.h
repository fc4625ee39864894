// File-backed drives for the FAT layer and the host tools that check their
// images (dosfstools and mtools).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "fat.h"

namespace fattest {

inline constexpr int32_t DRIVE_B = 1;
inline constexpr int32_t DRIVE_C = 2;
inline constexpr int32_t DRIVE_D = 3;
inline constexpr uint32_t NVS_SECTORS = 1019;
inline constexpr uint32_t FLASH_SECTORS = 16384;  // 8 MB
inline constexpr uint32_t CARD_TRACK = 32;
inline constexpr uint32_t CARD_HEADS = 2;

// One image file playing a drive: sectors are read and written with
// pread/pwrite; the medium's state is what the media check answers.
struct ImageT {
    int fd = -1;
    uint32_t sectors = 0;
    bool removable = false;
    int32_t mediaState = 0;
    bool warmStartFails = false;
    uint32_t formatRequests = 0;
    uint32_t flushRequests = 0;
    uint32_t sectorsWritten = 0;  // counted over every write
    uint32_t failingSector = 0;   // the write that takes this sector count past it fails (0: none)
};

inline std::array<ImageT, 26> images_g;

inline bool ImageIo(int32_t drive, uint32_t sector, uint8_t *buffer, uint32_t count, bool reading)
{
    ImageT &image = images_g.at(static_cast<size_t>(drive));
    if (image.fd < 0 || sector > image.sectors || count > image.sectors - sector) {
        return false;
    }
    if (!reading) {
        uint32_t before = image.sectorsWritten;
        image.sectorsWritten += count;
        if (image.failingSector > before && image.failingSector <= image.sectorsWritten) {
            return false;
        }
    }
    size_t bytes = static_cast<size_t>(count) * FAT_SECTOR_SIZE;
    off_t offset = static_cast<off_t>(sector) * FAT_SECTOR_SIZE;
    ssize_t done = reading ? ::pread(image.fd, buffer, bytes, offset)
                           : ::pwrite(image.fd, buffer, bytes, offset);
    return done == static_cast<ssize_t>(bytes);
}

inline int32_t ImageIoctl(int32_t drive, int32_t code, void *argument)
{
    ImageT &image = images_g.at(static_cast<size_t>(drive));
    fatDriveEntryT *entry = fatDriveEntryFind(drive);
    if (entry == nullptr) {
        return -1;
    }
    switch (code) {
    case FAT_IOCTL_MEDIA_CHECK: {
        // A change is reported once, as a card's latch is reset when read.
        int32_t state = image.mediaState;
        image.mediaState = state == 3 ? 0 : state;
        return state;
    }
    case FAT_IOCTL_WARM_START:
        if (image.warmStartFails) {
            return -1;
        }
        entry->flags |= FAT_DRIVE_VALID | (image.removable ? FAT_DRIVE_REMOVABLE : 0);
        return 0;
    case FAT_IOCTL_FORMAT:
        ++image.formatRequests;
        return 0;
    case FAT_IOCTL_GEOMETRY: {
        auto *geometry = static_cast<fatGeometryT *>(argument);
        *geometry = fatGeometryT{};
        if (image.removable) {
            geometry->heads = CARD_HEADS;
            geometry->sectorsPerTrack = CARD_TRACK;
            geometry->cylinders = image.sectors / (CARD_HEADS * CARD_TRACK);
            geometry->usableSectors = geometry->cylinders * CARD_HEADS * CARD_TRACK;
        } else {
            geometry->heads = 1;
            geometry->cylinders = image.sectors;
            geometry->sectorsPerTrack = 1;
        }
        return 0;
    }
    case FAT_IOCTL_FLUSH:
        ++image.flushRequests;
        return 0;
    case FAT_IOCTL_MEDIA_PRESENT:
        return image.mediaState == 0 ? 0 : 1;
    default:
        return 0;
    }
}

inline bool FixedDate(fatDateTimeT *now)
{
    now->date = static_cast<uint16_t>((2026 - 1980) << 9 | 12 << 5 | 17);
    now->time = static_cast<uint16_t>(12 << 11 | 34 << 5 | 28);
    return true;
}

// Output and exit status of a shell command.
struct RunT {
    int status;
    std::string output;
};

inline RunT Shell(const std::string &command)
{
    RunT result{-1, {}};
    std::string line = "MTOOLS_SKIP_CHECK=1 " + command + " 2>&1";
    FILE *pipe = ::popen(line.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    std::array<char, 512> buffer{};
    size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        result.output.append(buffer.data(), got);
    }
    int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class FatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/fat_test_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        directory_ = pattern;
        fatConfigT config{7, 20, 16, 128, 168, 168, 1, 2, FixedDate};
        ASSERT_TRUE(fatConfigure(config));
    }

    void TearDown() override
    {
        for (ImageT &image : images_g) {
            if (image.fd >= 0) {
                ::close(image.fd);
            }
            image = ImageT{};
        }
        std::filesystem::remove_all(directory_);
    }

    std::string ImagePath(int32_t drive) const
    {
        return directory_ + "/drive" + static_cast<char>('a' + drive) + ".img";
    }

    // Opens (or makes, all zeros) the image of a drive and registers it.
    void ImageAttach(int32_t drive, uint32_t sectors, bool removable = false)
    {
        std::string path = ImagePath(drive);
        ImageT &image = images_g.at(static_cast<size_t>(drive));
        image.fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
        ASSERT_GE(image.fd, 0);
        if (std::filesystem::file_size(path) == 0) {
            ASSERT_EQ(::ftruncate(image.fd, static_cast<off_t>(sectors) * FAT_SECTOR_SIZE), 0);
        }
        image.sectors = sectors;
        image.removable = removable;
        fatDriveEntryT entry{};
        std::snprintf(entry.name, sizeof entry.name, "drive%c", 'a' + drive);
        entry.driveNumber = drive;
        entry.io = ImageIo;
        entry.ioctl = ImageIoctl;
        ASSERT_TRUE(fatDriveRegister(static_cast<uint32_t>(drive), entry));
    }

    // A drive with a freshly formatted volume.
    void Formatted(int32_t drive, uint32_t sectors, bool removable = false)
    {
        ImageAttach(drive, sectors, removable);
        ASSERT_TRUE(fatDrivesMount());
        ASSERT_TRUE(fatDriveFormat(drive)) << fatErrorGet();
    }

    void FileWrite(const std::string &path, const std::vector<uint8_t> &bytes)
    {
        int32_t fd = fatOpen(path.c_str(), FAT_O_RDWR | FAT_O_CREAT | FAT_O_TRUNC,
                             FAT_S_IREAD | FAT_S_IWRITE);
        ASSERT_GE(fd, 0) << path << " error " << fatErrorGet();
        ASSERT_EQ(fatWrite(fd, bytes.data(), static_cast<uint32_t>(bytes.size())),
                  static_cast<int32_t>(bytes.size()));
        ASSERT_TRUE(fatClose(fd));
    }

    std::vector<uint8_t> FileRead(const std::string &path)
    {
        std::vector<uint8_t> bytes;
        int32_t fd = fatOpen(path.c_str(), FAT_O_RDONLY, 0);
        EXPECT_GE(fd, 0) << path << " error " << fatErrorGet();
        if (fd < 0) {
            return bytes;
        }
        std::array<uint8_t, 700> piece{};
        int32_t got = 0;
        while ((got = fatRead(fd, piece.data(), piece.size())) > 0) {
            bytes.insert(bytes.end(), piece.begin(), piece.begin() + got);
        }
        EXPECT_EQ(got, 0);
        EXPECT_TRUE(fatClose(fd));
        return bytes;
    }

    // fsck.fat -n on a drive's image: exit status 0 when it found nothing.
    RunT Fsck(int32_t drive)
    {
        return Shell("fsck.fat -n -v " + ImagePath(drive));
    }

    // What fsck.fat -n says of a drive's image besides its version and its
    // count of files: empty when it found nothing. Its exit status alone
    // does not tell, as some findings (a long-name piece out of order) leave
    // it 0.
    std::string FsckFindings(int32_t drive)
    {
        const std::string image = ImagePath(drive);
        const RunT run = Shell("fsck.fat -n " + image);
        std::istringstream lines(run.output);
        std::string findings = run.status == 0 ? "" : "exit status " + std::to_string(run.status) + "\n";
        for (std::string line; std::getline(lines, line);) {
            if (!line.starts_with("fsck.fat ") && !line.starts_with(image + ": ")) {
                findings += line + "\n";
            }
        }
        return findings;
    }

    std::string directory_;
};

inline std::vector<uint8_t> HostRead(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The parts of a FAT16 image that damage is written into.
struct ImageLayoutT {
    uint32_t fatStart;     // byte offset of the first FAT copy
    uint32_t fatBytes;     // of one copy
    uint32_t rootStart;    // byte offset of the root directory
    uint32_t dataStart;    // byte offset of cluster 2
    uint32_t clusterBytes;
};

// A formatted flash-sized FAT16 drive C whose image the test damages by hand.
class FatImageTest : public FatTest {
protected:
    void SetUp() override
    {
        FatTest::SetUp();
        Formatted(DRIVE_C, FLASH_SECTORS);
        std::array<uint8_t, 512> boot{};
        ASSERT_EQ(::pread(images_g[DRIVE_C].fd, boot.data(), boot.size(), 0), 512);
        uint32_t reserved = boot[14] | boot[15] << 8;
        uint32_t fatSectors = boot[22] | boot[23] << 8;
        uint32_t rootEntries = boot[17] | boot[18] << 8;
        layout_.fatStart = reserved * 512;
        layout_.fatBytes = fatSectors * 512;
        layout_.rootStart = layout_.fatStart + 2 * layout_.fatBytes;
        layout_.dataStart = layout_.rootStart + rootEntries * 32;
        layout_.clusterBytes = boot[13] * 512u;
    }

    void Poke(uint32_t offset, const void *bytes, size_t count)
    {
        ASSERT_EQ(::pwrite(images_g[DRIVE_C].fd, bytes, count, offset), static_cast<ssize_t>(count));
    }

    void Poke16(uint32_t offset, uint32_t value)
    {
        uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
        Poke(offset, bytes, 2);
    }

    void Poke32(uint32_t offset, uint32_t value)
    {
        Poke16(offset, value & 0xFFFF);
        Poke16(offset + 2, value >> 16);
    }

    uint32_t Peek16(uint32_t offset)
    {
        uint8_t bytes[2] = {};
        EXPECT_EQ(::pread(images_g[DRIVE_C].fd, bytes, 2, offset), 2);
        return bytes[0] | bytes[1] << 8;
    }

    // Sets a FAT entry in both copies.
    void FatSet(uint32_t cluster, uint32_t value)
    {
        Poke16(layout_.fatStart + cluster * 2, value);
        Poke16(layout_.fatStart + layout_.fatBytes + cluster * 2, value);
    }

    uint32_t ClusterOffset(uint32_t cluster) const
    {
        return layout_.dataStart + (cluster - 2) * layout_.clusterBytes;
    }

    // The byte offset of an entry with the given 11-character short name in
    // the root (cluster 0) or a subdirectory's first cluster.
    uint32_t EntryAt(const char *shortName, uint32_t cluster = 0)
    {
        uint32_t start = cluster == 0 ? layout_.rootStart : ClusterOffset(cluster);
        uint32_t count = cluster == 0 ? 512 : layout_.clusterBytes / 32;
        for (uint32_t i = 0; i < count; ++i) {
            char raw[32];
            EXPECT_EQ(::pread(images_g[DRIVE_C].fd, raw, 32, start + i * 32), 32);
            if (std::memcmp(raw, shortName, 11) == 0) {
                return start + i * 32;
            }
        }
        ADD_FAILURE() << shortName;
        return 0;
    }

    uint32_t RootEntry(const char *shortName) { return EntryAt(shortName); }

    // The first cluster an entry names.
    uint32_t FirstCluster(uint32_t entry) { return Peek16(entry + 26); }

    fatCheckReportT Check(bool repair)
    {
        fatCheckReportT report{};
        EXPECT_TRUE(fatCheck(DRIVE_C, repair, &report)) << fatErrorGet();
        return report;
    }

    ImageLayoutT layout_{};
};

inline std::vector<uint8_t> Bytes(size_t count, uint32_t seed)
{
    std::vector<uint8_t> bytes(count);
    uint32_t state = seed;
    for (uint8_t &byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}

}  // namespace fattest
