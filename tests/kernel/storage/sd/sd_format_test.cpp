// The card formatted through the FAT layer as the file server formats it:
// a partition table and, in its one partition, a FAT volume that
// dosfstools finds clean.
#include <cstdlib>
#include <fstream>

#include "fat.h"
#include "sd_test_board.h"
#include "utl_wire.h"

namespace {

constexpr uint64_t CARD_BYTES = 64 * SD_TEST_MEGABYTE;
constexpr uint32_t SECTOR = 512;
constexpr uint32_t PARTITION_ENTRY = 446;  // the first entry of the partition table
constexpr uint32_t PARTITION_START = 8;    // its first sector, little-endian
constexpr uint32_t PARTITION_SECTORS = 12;
// The card's removable-media flag, as the drive table registers it.
constexpr uint32_t CARD_REMOVABLE = 0x40;

// The driver reaches the card's flags through the FAT layer's entry.
BOOL CardEntry(int32_t driveNumber, uint32_t **flags, uint32_t *signature)
{
    fatDriveEntryT *entry = fatDriveEntryFind(driveNumber);
    if (entry == nullptr)
        return FALSE;
    *flags = &entry->flags;
    *signature = entry->signature;
    return TRUE;
}

uint32_t LittleEndian32(const std::vector<uint8_t> &bytes, size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<uint32_t>(bytes[at + 3]) << 24;
}

class SdFormat : public SdTestBoard {};

TEST_F(SdFormat, FormattedCardHoldsOneCleanFatPartition)
{
    CardInsert(CARD_BYTES);
    ASSERT_TRUE(fatConfigure({7, 20, 16, 128, 168, 168, 1, 2, nullptr}));
    fatDriveEntryT card{};
    std::snprintf(card.name, sizeof card.name, "card");
    card.driveNumber = SD_TEST_DRIVE;
    card.flags = CARD_REMOVABLE;
    card.signature = SD_SIGNATURE;
    card.io = sdIo;
    card.ioctl = sdDeviceControl;
    ASSERT_TRUE(fatDriveRegister(2, card));
    sdDriveEntryFindSet(CardEntry);
    ASSERT_EQ(sdInitialise(&SD_TEST_CONFIG, FALSE), 0);
    fatDrivesMount();
    ASSERT_TRUE(fatDriveFormat(SD_TEST_DRIVE)) << fatErrorGet();

    std::ifstream image(ImagePath(), std::ios::binary);
    std::vector<uint8_t> table(SECTOR);
    image.read(reinterpret_cast<char *>(table.data()), SECTOR);
    const uint32_t first = LittleEndian32(table, PARTITION_ENTRY + PARTITION_START);
    const uint32_t sectors = LittleEndian32(table, PARTITION_ENTRY + PARTITION_SECTORS);
    ASSERT_GT(first, 0u);
    ASSERT_GT(sectors, 0u);
    ASSERT_LE(static_cast<uint64_t>(first) + sectors, CARD_BYTES / SECTOR);
    // The partition alone, as a host tool sees a volume.
    std::vector<uint8_t> volume(static_cast<size_t>(sectors) * SECTOR);
    image.seekg(static_cast<std::streamoff>(first) * SECTOR);
    image.read(reinterpret_cast<char *>(volume.data()), static_cast<std::streamsize>(volume.size()));
    const std::string partition = (directory_ / "partition.img").string();
    std::ofstream(partition, std::ios::binary)
        .write(reinterpret_cast<const char *>(volume.data()),
               static_cast<std::streamsize>(volume.size()));
    const std::string check = "fsck.fat -n " + partition + " > /dev/null 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0);
}

}  // namespace
