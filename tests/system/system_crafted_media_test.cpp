// Crafted media around one unit: a flash and an SD card whose long-name
// entries number a piece 0 after piece 1, and a boot configuration whose
// size is near 4 GB over a chain that loops on itself. The launcher starts,
// the start-up's volume check mends the boot configuration's chain and
// removes the flash's long-name pieces that name no entry (two faults of
// each run) before it runs and the start completes, the kernel lists the crafted
// directories, and the host tool lists them once the unit is off.
#include <gtest/gtest.h>

#include <strings.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "file_interface.h"
#include "system_client.h"
#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"

namespace {

using namespace std::chrono_literals;

constexpr auto CLIENT_LIMIT = 30s;
constexpr uint32_t ENTRY = 32;
constexpr uint32_t HUGE_SIZE = 0xFFFFFFF0;
constexpr char TARGET_SHORT[] = "TARGET  TXT";

int Shell(const std::string &command)
{
    const int status = std::system(("MTOOLS_SKIP_CHECK=1 " + command).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A FAT12/16 image file whose entries and table the test writes by hand.
class FatImage {
public:
    explicit FatImage(const std::string &path) : file_(path, std::ios::in | std::ios::out | std::ios::binary)
    {
        std::array<uint8_t, 64> boot{};
        Read(0, boot.data(), boot.size());
        const uint32_t sectorsPerCluster = boot[13];
        const uint32_t reserved = Get16(boot.data() + 14);
        fatCount_ = boot[16];
        const uint32_t rootEntries = Get16(boot.data() + 17);
        fatBytes_ = Get16(boot.data() + 22) * 512;
        fatStart_ = reserved * 512;
        rootStart_ = fatStart_ + fatCount_ * fatBytes_;
        dataStart_ = rootStart_ + rootEntries * ENTRY;
        clusterBytes_ = sectorsPerCluster * 512;
        fat16_ = std::string(reinterpret_cast<char *>(boot.data()) + 54, 5) == "FAT16";
    }

    // The byte offset of the entry with an 11-character short name in the
    // root (cluster 0) or in a subdirectory's first cluster; 0 when absent.
    uint32_t EntryFind(const char *shortName, uint32_t cluster = 0)
    {
        const uint32_t start = cluster == 0 ? rootStart_ : dataStart_ + (cluster - 2) * clusterBytes_;
        const uint32_t count = cluster == 0 ? (dataStart_ - rootStart_) / ENTRY : clusterBytes_ / ENTRY;
        for (uint32_t i = 0; i < count; ++i) {
            std::array<uint8_t, ENTRY> raw{};
            Read(start + i * ENTRY, raw.data(), ENTRY);
            if (std::string(reinterpret_cast<char *>(raw.data()), 11) == shortName)
                return start + i * ENTRY;
        }
        return 0;
    }

    uint32_t FirstCluster(uint32_t entry)
    {
        std::array<uint8_t, 2> bytes{};
        Read(entry + 26, bytes.data(), 2);
        return Get16(bytes.data());
    }

    // Puts a run of two long-name pieces before the entry, moving it on:
    // piece 1 marked last, then a piece numbered 0 with the same checksum.
    // The entries after it must be unused.
    ::testing::AssertionResult PieceZeroCraft(uint32_t entry)
    {
        std::array<uint8_t, ENTRY> shortEntry{};
        Read(entry, shortEntry.data(), ENTRY);
        for (uint32_t i = 1; i <= 3; ++i) {
            std::array<uint8_t, ENTRY> next{};
            Read(entry + i * ENTRY, next.data(), ENTRY);
            if (next[0] != 0)
                return ::testing::AssertionFailure() << "entry " << i << " after it is in use";
        }
        uint8_t sum = 0;
        for (uint32_t i = 0; i < 11; ++i)
            sum = static_cast<uint8_t>(((sum & 1) << 7) + (sum >> 1) + shortEntry[i]);
        std::array<uint8_t, ENTRY> piece{};
        piece[0] = 0x41;
        piece[11] = 0x0F;
        piece[13] = sum;
        const char name[] = "crafted name.";
        const uint32_t offsets[] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
        for (uint32_t i = 0; i < 13; ++i)
            piece[offsets[i]] = static_cast<uint8_t>(name[i]);
        Write(entry, piece.data(), ENTRY);
        piece[0] = 0x20;
        Write(entry + ENTRY, piece.data(), ENTRY);
        Write(entry + 2 * ENTRY, shortEntry.data(), ENTRY);
        return ::testing::AssertionSuccess();
    }

    // Gives the entry a size near 4 GB and makes its first cluster lead
    // back to itself.
    void LoopCraft(uint32_t entry)
    {
        const uint32_t cluster = FirstCluster(entry);
        const std::array<uint8_t, 4> size = {0xF0, 0xFF, 0xFF, 0xFF};
        static_assert(HUGE_SIZE == 0xFFFFFFF0);
        Write(entry + 28, size.data(), 4);
        for (uint32_t copy = 0; copy < fatCount_; ++copy) {
            const uint32_t table = fatStart_ + copy * fatBytes_;
            if (fat16_) {
                const std::array<uint8_t, 2> value = {static_cast<uint8_t>(cluster), static_cast<uint8_t>(cluster >> 8)};
                Write(table + cluster * 2, value.data(), 2);
                continue;
            }
            std::array<uint8_t, 2> pair{};
            Read(table + cluster * 3 / 2, pair.data(), 2);
            uint32_t word = Get16(pair.data());
            word = (cluster & 1) != 0 ? (word & 0x000F) | cluster << 4 : (word & 0xF000) | cluster;
            pair = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8)};
            Write(table + cluster * 3 / 2, pair.data(), 2);
        }
    }

    bool Good() const { return file_.good(); }

private:
    static uint32_t Get16(const uint8_t *bytes) { return bytes[0] | bytes[1] << 8; }
    void Read(uint32_t offset, uint8_t *bytes, uint32_t count)
    {
        file_.seekg(offset);
        file_.read(reinterpret_cast<char *>(bytes), count);
    }
    void Write(uint32_t offset, const uint8_t *bytes, uint32_t count)
    {
        file_.seekp(offset);
        file_.write(reinterpret_cast<const char *>(bytes), count);
    }

    std::fstream file_;
    uint32_t fatStart_ = 0;
    uint32_t fatBytes_ = 0;
    uint32_t fatCount_ = 0;
    uint32_t rootStart_ = 0;
    uint32_t dataStart_ = 0;
    uint32_t clusterBytes_ = 0;
    bool fat16_ = false;
};

// The names a directory of the unit lists through its file server.
std::vector<std::string> Listed(const std::string &pattern)
{
    std::vector<std::string> names;
    fileDirListT listing{};
    uint32_t error = 0;
    if (!FileIfaceDirOpen(pattern.c_str(), &listing, &error))
        return names;
    while (const fileDirEntryT *entry = FileIfaceDirRead(&listing, &error))
        names.emplace_back(entry->name);
    FileIfaceDirClose(&listing, &error);
    return names;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool Holds(const std::vector<std::string> &names, const std::string &name)
{
    for (const std::string &listed : names)
        if (strcasecmp(listed.c_str(), name.c_str()) == 0)
            return true;
    return false;
}

using SystemCraftedMediaTest = SystemBoardTest;

TEST_F(SystemCraftedMediaTest, CraftedFlashAndCardAreListedAndALoopingBootConfigurationIsMended)
{
    // No GUI resource file goes into the flash: the crafted entries below
    // need never-used directory entries after them, and with the file in
    // the root the files copied in land in freed entries before it.
    const std::vector<std::string> noGui = {"--gui", ""};
    systemProcessT *launcher = Boot(noGui);
    ASSERT_TRUE(SystemOutputWait(launcher, " Switch startup complete", BOOT_LIMIT)) << SystemOutputGet(launcher);
    PowerOff(launcher);

    // The flash: the crafted run in the root (which the launcher reads) and
    // in a subdirectory, and the looping boot configuration.
    const std::string flash = board_ + "/flash.bin";
    const std::string target = board_ + "/TARGET.TXT";
    const std::string config = board_ + "/boot.cfg";
    std::ofstream(target) << "target\n";
    std::ofstream(config) << "set time=10:00:00\n";
    ASSERT_EQ(Shell("mmd -i '" + flash + "' ::crafted"), 0);
    ASSERT_EQ(Shell("mcopy -i '" + flash + "' '" + target + "' ::crafted/TARGET.TXT"), 0);
    ASSERT_EQ(Shell("mcopy -i '" + flash + "' '" + config + "' ::boot.cfg"), 0);
    ASSERT_EQ(Shell("mcopy -i '" + flash + "' '" + target + "' ::TARGET.TXT"), 0);
    // The card: the crafted run in its root.
    const std::string card = board_ + "/sd-card.img";
    ASSERT_EQ(Shell("mkfs.fat -C '" + card + "' 16384 >/dev/null 2>&1"), 0);
    ASSERT_EQ(Shell("mcopy -i '" + card + "' '" + target + "' ::TARGET.TXT"), 0);
    {
        FatImage image(flash);
        const uint32_t crafted = image.FirstCluster(image.EntryFind("CRAFTED    "));
        ASSERT_NE(crafted, 0u);
        ASSERT_TRUE(image.PieceZeroCraft(image.EntryFind(TARGET_SHORT)));
        ASSERT_TRUE(image.PieceZeroCraft(image.EntryFind(TARGET_SHORT, crafted)));
        image.LoopCraft(image.EntryFind("BOOT    CFG"));
        FatImage cardImage(card);
        ASSERT_TRUE(cardImage.PieceZeroCraft(cardImage.EntryFind(TARGET_SHORT)));
        ASSERT_TRUE(image.Good() && cardImage.Good());
    }

    launcher = Boot(noGui);
    ASSERT_TRUE(SystemOutputWait(launcher, " Switch startup complete", BOOT_LIMIT)) << SystemOutputGet(launcher);
    // The start-up's volume check ends the loop, cuts the size to the chain
    // and removes the four pieces before the boot configuration runs.
    EXPECT_TRUE(SystemInOrder(SystemOutputGet(launcher),
                              {"flash: the volume check found 6 faults, mended",
                               " Executing configuration script <boot.cfg>", " Switch startup complete"}));
    const boardctlRunT inserted = Control({"card", "insert", card});
    ASSERT_EQ(inserted.status, 0) << inserted.reply;

    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    const std::string cardListing = SystemCommand(launcher, "show file=card:*.*");
    EXPECT_NE(Lower(cardListing).find("target.txt"), std::string::npos) << cardListing;
    const std::string flashListing = SystemCommand(launcher, "show file=flash:*.*");
    EXPECT_NE(Lower(flashListing).find("target.txt"), std::string::npos) << flashListing;
    EXPECT_EQ(SystemClientRun(
                  unitId_,
                  [] {
                      ASSERT_TRUE(FileInterfaceInitialise());
                      EXPECT_TRUE(Holds(Listed("flash:/crafted/*.*"), "TARGET.TXT"));
                      EXPECT_TRUE(Holds(Listed("card:/*.*"), "TARGET.TXT"));
                  },
                  CLIENT_LIMIT),
              0);
    PowerOff(launcher);

    const std::string listing = board_ + "/listing.txt";
    const int status = Shell(std::string(QUILLON_FILES_PATH) + " --board " + board_ + " ls flash:/crafted >'" +
                             listing + "' 2>&1");
    std::ifstream listed(listing);
    const std::string text{std::istreambuf_iterator<char>(listed), {}};
    EXPECT_EQ(status, 0) << text;
    EXPECT_NE(Lower(text).find("target.txt"), std::string::npos) << text;
}

}  // namespace
