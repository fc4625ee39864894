// The host file tool on a generated board: files put in through the FAT
// layer read back with mtools and the other way round, the volumes pass
// fsck.fat, the NVS keeps its sector checksums, and bad media, a running
// unit, a missing file or a full volume each give a clear error and leave
// nothing half-written. A new board's NVS made here is the one the unit's
// own format leaves, so the driver finds nothing to format.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board_directory.h"
#include "board_generator.h"
#include "drnvs_test_board.h"
#include "quillon_files.h"
#include "utl_wire.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t NVS_SIZE = 0x80000;
constexpr uint32_t NVS_SECTORS = 1019;
constexpr uint32_t NVS_HEADER_WORDS[] = {0x5A3C0002, 1, 0x80000, 40, 514, 512, 1019, 1, 1019, 1};
constexpr char MTOOLS[] = "MTOOLS_SKIP_CHECK=1 ";

std::vector<uint8_t> Pattern(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (uint8_t &byte : bytes) {
        seed = seed * 1664525 + 1013904223;
        byte = static_cast<uint8_t>(seed >> 24);
    }
    return bytes;
}

void FileWrite(const fs::path &path, const std::vector<uint8_t> &bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> FileRead(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

int Shell(const std::string &command)
{
    return std::system((command + " >/dev/null 2>&1").c_str());
}

class QuillonFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "quillon-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        board_ = pattern;
        std::string error;
        boardGeneratorFlashT request;
        request.unitId = "files-test";
        ASSERT_TRUE(BoardGeneratorFlashWrite(Flash(), request, &error)) << error;
    }
    void TearDown() override
    {
        std::string ignored;
        QfilesVolumeClose(&ignored);
        fs::remove_all(board_);
    }

    std::string Flash() const { return (board_ / "flash.bin").string(); }
    std::string Nvs() const { return (board_ / "nvs.bin").string(); }

    void Open(qfilesVolumeT volume, bool forFormat = false)
    {
        std::string error;
        ASSERT_TRUE(QfilesVolumeOpen(board_.string(), volume, forFormat, &error)) << error;
    }
    void Close()
    {
        std::string error;
        ASSERT_TRUE(QfilesVolumeClose(&error)) << error;
    }
    void FormatFlash()
    {
        Open(qfilesVolumeT::Flash, true);
        std::string error;
        ASSERT_TRUE(QfilesFormat("QUILLON", &error)) << error;
        Close();
    }
    // An NVS as the unit leaves it after its format: the header, then each
    // sector of a FAT12 volume (made by mkfs.fat) with its checksum.
    void NvsMake()
    {
        const fs::path volume = board_ / "nvs-volume.img";
        FileWrite(volume, std::vector<uint8_t>(NVS_SECTORS * 512, 0));
        ASSERT_EQ(Shell("mkfs.fat -F 12 " + volume.string()), 0);
        const std::vector<uint8_t> fat = FileRead(volume);
        std::vector<uint8_t> nvs(NVS_SIZE, 0);
        for (uint32_t index = 0; index < std::size(NVS_HEADER_WORDS); ++index)
            UtlWirePutU32(nvs.data() + index * 4, NVS_HEADER_WORDS[index]);
        for (uint32_t sector = 0; sector < NVS_SECTORS; ++sector) {
            uint8_t *record = nvs.data() + 40 + sector * 514;
            std::copy_n(fat.begin() + sector * 512, 512, record);
            UtlWirePutU16(record + 512, Checksum(record));
        }
        FileWrite(Nvs(), nvs);
    }
    static uint16_t Checksum(const uint8_t *data)
    {
        uint16_t sum = 0;
        for (uint32_t index = 0; index < 512; index += 2)
            sum = static_cast<uint16_t>(sum + UtlWireGetU16(data + index));
        return sum;
    }
    void Put(const std::string &path, const std::vector<uint8_t> &bytes)
    {
        const fs::path host = board_ / "put.tmp";
        FileWrite(host, bytes);
        std::string error;
        ASSERT_TRUE(QfilesPut(path, host.string(), &error)) << error;
    }
    std::vector<uint8_t> Get(const std::string &path)
    {
        const fs::path host = board_ / "got";
        std::string error;
        EXPECT_TRUE(QfilesGet(path, host.string(), &error)) << error;
        return FileRead(host);
    }

    fs::path board_;
};

TEST_F(QuillonFilesTest, FilesPutOnTheFlashReadBackWithMtoolsAndTheOtherWayRound)
{
    FormatFlash();
    const std::vector<uint8_t> prefer = Pattern(70000, 1);
    Open(qfilesVolumeT::Flash);
    Put("tempconfig.ins", Pattern(100, 2));
    Put("no_diag_console.txt", {});
    Put("/Prefer.INS", prefer);
    Put("Prefer.INS", prefer);  // replaced whole
    std::vector<std::string> lines;
    std::string error;
    ASSERT_TRUE(QfilesList("", &lines, &error)) << error;
    EXPECT_EQ(lines.size(), 3u);
    Close();

    EXPECT_EQ(Shell("fsck.fat -n " + Flash()), 0);
    const std::string mdir = board_.string() + "/mdir.txt";
    ASSERT_EQ(std::system((MTOOLS + std::string("mdir -i ") + Flash() + " :: >" + mdir).c_str()), 0);
    const std::vector<uint8_t> listing = FileRead(mdir);
    const std::string text(listing.begin(), listing.end());
    for (const char *name : {"tempconfig.ins", "no_diag_console.txt", "Prefer.INS"})
        EXPECT_NE(text.find(name), std::string::npos) << name << " in\n" << text;
    const fs::path copied = board_ / "copied";
    ASSERT_EQ(Shell(MTOOLS + std::string("mcopy -i ") + Flash() + " ::/prefer.ins " +
                    copied.string()),
              0);
    EXPECT_EQ(FileRead(copied), prefer);

    const std::vector<uint8_t> seeded = Pattern(5000, 3);
    FileWrite(board_ / "seeded", seeded);
    ASSERT_EQ(Shell(MTOOLS + std::string("mmd -i ") + Flash() + " ::/Config"), 0);
    ASSERT_EQ(Shell(MTOOLS + std::string("mcopy -i ") + Flash() + " " +
                    (board_ / "seeded").string() + " ::/Config/Seeded.TXT"),
              0);
    Open(qfilesVolumeT::Flash);
    EXPECT_EQ(Get("config/SEEDED.txt"), seeded);
    ASSERT_TRUE(QfilesList("CONFIG", &lines, &error)) << error;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("5000  Seeded.TXT"), std::string::npos) << lines[0];
}

TEST_F(QuillonFilesTest, TheNvsKeepsItsChecksumsAndItsExportPassesTheCheck)
{
    NvsMake();
    const std::vector<uint8_t> config = Pattern(3000, 4);
    Open(qfilesVolumeT::Nvs);
    Put("tempconfig.ins", config);
    Close();
    // Every sector record still carries the sum of its data.
    const std::vector<uint8_t> nvs = FileRead(Nvs());
    for (uint32_t sector = 0; sector < NVS_SECTORS; ++sector)
        ASSERT_EQ(UtlWireGetU16(nvs.data() + 40 + sector * 514 + 512),
                  Checksum(nvs.data() + 40 + sector * 514))
            << "sector " << sector;

    const fs::path view = board_ / "nvs-view.img";
    std::string error;
    ASSERT_TRUE(QfilesNvsExport(Nvs(), view.string(), &error)) << error;
    EXPECT_EQ(fs::file_size(view), NVS_SECTORS * 512u);
    EXPECT_EQ(Shell("fsck.fat -n " + view.string()), 0);
    const fs::path copied = board_ / "copied";
    ASSERT_EQ(Shell(MTOOLS + std::string("mcopy -i ") + view.string() + " ::/TEMPCONFIG.INS " +
                    copied.string()),
              0);
    EXPECT_EQ(FileRead(copied), config);
}

TEST_F(QuillonFilesTest, AFullVolumeOrAMissingFileLosesNothing)
{
    NvsMake();
    Open(qfilesVolumeT::Nvs);
    Put("keep.txt", Pattern(1000, 5));
    const fs::path big = board_ / "big";
    FileWrite(big, Pattern(600 * 1024, 6));
    std::string error;
    EXPECT_FALSE(QfilesPut("keep.txt", big.string(), &error));
    EXPECT_NE(error.find("error 7"), std::string::npos) << error;
    EXPECT_EQ(Get("keep.txt"), Pattern(1000, 5));
    std::vector<std::string> lines;
    ASSERT_TRUE(QfilesList("", &lines, &error)) << error;
    EXPECT_EQ(lines.size(), 1u);  // no temporary file left behind

    const fs::path host = board_ / "absent";
    EXPECT_FALSE(QfilesGet("absent.txt", host.string(), &error));
    EXPECT_NE(error.find("error 6"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(host));
    EXPECT_FALSE(fs::exists(host.string() + ".tmp"));
    Close();

    const fs::path view = board_ / "nvs-view.img";
    ASSERT_TRUE(QfilesNvsExport(Nvs(), view.string(), &error)) << error;
    EXPECT_EQ(Shell("fsck.fat -n " + view.string()), 0);
}

// A get writes its host file through an exclusive temporary beside it: a
// link planted at the old temporary name is not followed, and a host name
// that is a link or a special file is refused with what it names intact.
TEST_F(QuillonFilesTest, AGetNeverWritesThroughALinkOrOverASpecialFile)
{
    FormatFlash();
    Open(qfilesVolumeT::Flash);
    Put("boot.cfg", Pattern(300, 9));
    const fs::path victim = board_ / "victim";
    FileWrite(victim, Pattern(10, 10));
    const fs::path host = board_ / "got";
    fs::create_symlink(victim, host.string() + ".tmp");
    EXPECT_EQ(Get("boot.cfg"), Pattern(300, 9));
    EXPECT_TRUE(fs::is_symlink(host.string() + ".tmp"));
    EXPECT_EQ(FileRead(victim), Pattern(10, 10));

    const fs::path link = board_ / "link";
    const fs::path fifo = board_ / "fifo";
    fs::create_symlink(victim, link);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const fs::path &target : {link, fifo}) {
        std::string error;
        EXPECT_FALSE(QfilesGet("boot.cfg", target.string(), &error)) << target;
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(FileRead(victim), Pattern(10, 10));
    for (const fs::directory_entry &entry : fs::directory_iterator(board_))
        EXPECT_EQ(entry.path().filename().string().find("tmp."), std::string::npos)
            << entry.path() << " left behind";
}

// A volume the FAT layer cannot mount while its area holds data is not one
// the unit may format: opening it says so, and so does the check the
// launcher makes before each boot; a blank area passes.
TEST_F(QuillonFilesTest, AnUnmountableVolumeThatHoldsDataIsNotTheUnitsToFormat)
{
    std::string error;
    EXPECT_TRUE(QfilesVolumesCheck(board_.string(), &error)) << error;
    FormatFlash();
    Open(qfilesVolumeT::Flash);
    Put("boot.cfg", Pattern(300, 11));
    Close();
    std::vector<uint8_t> flash = FileRead(Flash());
    flash[510] = 0;
    FileWrite(Flash(), flash);
    EXPECT_FALSE(QfilesVolumeOpen(board_.string(), qfilesVolumeT::Flash, false, &error));
    EXPECT_NE(error.find("holds data but no FAT volume"), std::string::npos) << error;
    EXPECT_EQ(error.find("the unit formats it"), std::string::npos) << error;
    EXPECT_FALSE(QfilesVolumesCheck(board_.string(), &error));
    EXPECT_NE(error.find("format flash"), std::string::npos) << error;
    EXPECT_EQ(FileRead(Flash()), flash);
}

TEST_F(QuillonFilesTest, BlankOrForeignMediaAndARunningUnitAreRefused)
{
    std::string error;
    // The generated flash has no volume yet; nvs.bin does not exist.
    EXPECT_FALSE(QfilesVolumeOpen(board_.string(), qfilesVolumeT::Flash, false, &error));
    EXPECT_NE(error.find("no FAT volume"), std::string::npos) << error;
    EXPECT_FALSE(QfilesVolumeOpen(board_.string(), qfilesVolumeT::Nvs, false, &error));
    FileWrite(Nvs(), std::vector<uint8_t>(NVS_SIZE, 0));
    EXPECT_FALSE(QfilesVolumeOpen(board_.string(), qfilesVolumeT::Nvs, false, &error));
    EXPECT_NE(error.find("no NVS volume"), std::string::npos) << error;
    FileWrite(Nvs(), std::vector<uint8_t>(100, 0));
    EXPECT_FALSE(QfilesVolumeOpen(board_.string(), qfilesVolumeT::Nvs, false, &error));
    EXPECT_NE(error.find("size 100"), std::string::npos) << error;
    const fs::path view = board_ / "view";
    EXPECT_FALSE(QfilesNvsExport(Nvs(), view.string(), &error));
    EXPECT_FALSE(fs::exists(view));

    // A flash whose frame is damaged has no known file-system area.
    std::vector<uint8_t> flash = FileRead(Flash());
    flash[0x01F9FFFF] = 0;
    FileWrite(Flash(), flash);
    EXPECT_FALSE(QfilesVolumeOpen(board_.string(), qfilesVolumeT::Flash, true, &error));
    EXPECT_NE(error.find("fallback frame"), std::string::npos) << error;

    // A launcher answering on the control socket means the unit runs.
    EXPECT_FALSE(BoardLauncherAnswers(board_.string()));
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (board_ / "control.sock").string();
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    EXPECT_TRUE(BoardLauncherAnswers(board_.string()));
    close(listener);
}

// The tool reads an NVS as the unit does: a damaged header (not a blank
// one) still gives the volume, and a sector whose checksum fails is a read
// error, not data.
TEST_F(QuillonFilesTest, ADamagedNvsHeaderKeepsTheVolumeAndABadChecksumFailsTheRead)
{
    NvsMake();
    Open(qfilesVolumeT::Nvs);
    Put("keep.txt", Pattern(700, 3));
    Close();
    std::vector<uint8_t> nvs = FileRead(Nvs());
    nvs[5] ^= 0x40;
    FileWrite(Nvs(), nvs);
    Open(qfilesVolumeT::Nvs);
    EXPECT_EQ(Get("keep.txt"), Pattern(700, 3));
    Close();

    // The file's first data sector is the last one written: the one whose
    // record differs from the fresh volume's.
    const std::vector<uint8_t> written = FileRead(Nvs());
    NvsMake();
    const std::vector<uint8_t> fresh = FileRead(Nvs());
    uint32_t data = NVS_SECTORS;
    for (uint32_t sector = NVS_SECTORS; sector-- > 0;)
        if (!std::equal(written.begin() + 40 + sector * 514, written.begin() + 40 + sector * 514 + 512,
                        fresh.begin() + 40 + sector * 514)) {
            data = sector;
            break;
        }
    ASSERT_LT(data, NVS_SECTORS);
    std::vector<uint8_t> damaged = written;
    damaged[40 + data * 514 + 512] ^= 1;
    FileWrite(Nvs(), damaged);
    Open(qfilesVolumeT::Nvs);
    std::string error;
    EXPECT_FALSE(QfilesGet("keep.txt", (board_ / "got").string(), &error));
    Close();
}

TEST_F(QuillonFilesTest, ANewBoardGetsAFormattedNvsOnceAndAForeignOneIsKept)
{
    bool made = false;
    std::string error;
    ASSERT_TRUE(QfilesNvsProvision(board_.string(), &made, &error)) << error;
    EXPECT_TRUE(made);
    const std::vector<uint8_t> nvs = FileRead(Nvs());
    ASSERT_EQ(nvs.size(), NVS_SIZE);
    for (uint32_t index = 0; index < std::size(NVS_HEADER_WORDS); ++index)
        EXPECT_EQ(UtlWireGetU32(nvs.data() + index * 4), NVS_HEADER_WORDS[index]) << index;
    for (uint32_t sector = 0; sector < NVS_SECTORS; ++sector)
        ASSERT_EQ(UtlWireGetU16(nvs.data() + 40 + sector * 514 + 512),
                  Checksum(nvs.data() + 40 + sector * 514))
            << "sector " << sector;
    const fs::path view = board_ / "nvs-view.img";
    ASSERT_TRUE(QfilesNvsExport(Nvs(), view.string(), &error)) << error;
    EXPECT_EQ(Shell("fsck.fat -n " + view.string()), 0);

    // Mounted as it is: files go in and are listed.
    Open(qfilesVolumeT::Nvs);
    std::vector<std::string> lines;
    ASSERT_TRUE(QfilesList("", &lines, &error)) << error;
    EXPECT_TRUE(lines.empty());
    Put("tempconfig.ins", Pattern(2000, 7));
    ASSERT_TRUE(QfilesList("", &lines, &error)) << error;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("2000  tempconfig.ins"), std::string::npos) << lines[0];
    // Provisioning needs the tool's volume free, and makes nothing then.
    fs::create_directory(board_ / "other");
    EXPECT_FALSE(QfilesNvsProvision((board_ / "other").string(), &made, &error));
    EXPECT_FALSE(made);
    EXPECT_FALSE(fs::exists(board_ / "other" / "nvs.bin"));
    EXPECT_EQ(Get("tempconfig.ins"), Pattern(2000, 7)) << "the open volume stays open";
    Close();

    // A second call, or one on any nvs.bin already there, leaves it alone.
    const std::vector<uint8_t> filled = FileRead(Nvs());
    ASSERT_TRUE(QfilesNvsProvision(board_.string(), &made, &error)) << error;
    EXPECT_FALSE(made);
    EXPECT_EQ(FileRead(Nvs()), filled);
    for (const size_t size : {size_t{0}, size_t{100}, size_t{NVS_SIZE}}) {
        const std::vector<uint8_t> foreign = Pattern(size, 8);
        FileWrite(Nvs(), foreign);
        ASSERT_TRUE(QfilesNvsProvision(board_.string(), &made, &error)) << error;
        EXPECT_FALSE(made) << size;
        EXPECT_EQ(FileRead(Nvs()), foreign) << size;
    }
    // A board directory that is not there: the reason names the file.
    EXPECT_FALSE(QfilesNvsProvision((board_ / "absent").string(), &made, &error));
    EXPECT_NE(error.find("absent/nvs.bin"), std::string::npos) << error;
}

// The NVS driver on a provisioned image: the header is the one it composes
// itself for the board's NVS, its warm start asks for no format, and every
// sector passes its checksum check.
using QuillonFilesNvsDriverTest = NvsTestBoard;

TEST_F(QuillonFilesNvsDriverTest, TheDriverTakesAProvisionedNvsAsItsOwn)
{
    ASSERT_EQ(nvsDeviceControl(NVS_TEST_DRIVE, NVS_CONTROL_FORMAT, nullptr), 0);
    const std::vector<uint8_t> formatted = NvsImage();
    const fs::path board = directory_ / "board";
    fs::create_directory(board);
    bool made = false;
    std::string error;
    ASSERT_TRUE(QfilesNvsProvision(board.string(), &made, &error)) << error;
    ASSERT_TRUE(made);
    const std::vector<uint8_t> provisioned = FileRead(board / "nvs.bin");
    ASSERT_EQ(provisioned.size(), formatted.size());
    EXPECT_TRUE(std::equal(formatted.begin(), formatted.begin() + 40, provisioned.begin()));

    ASSERT_TRUE(BoardModelNvsAttach((board / "nvs.bin").c_str()));
    ASSERT_EQ(nvsInitialise(&NVS_TEST_BOARD_CONFIG, TRUE), 0);
    nvsTestConsole().driveFlags = 0;
    ASSERT_EQ(nvsDeviceControl(NVS_TEST_DRIVE, NVS_CONTROL_WARM_START, nullptr), 0);
    EXPECT_EQ(nvsTestConsole().driveFlags, NVS_DRIVE_VALID);
    std::vector<uint8_t> sectors(NVS_SECTORS * 512);
    EXPECT_TRUE(nvsIo(NVS_TEST_DRIVE, 0, sectors.data(), NVS_SECTORS, true));
    EXPECT_EQ(nvsTestConsole().printed, "");
    // Sector 0 holds the FAT boot sector.
    EXPECT_EQ(sectors[510], 0x55);
    EXPECT_EQ(sectors[511], 0xAA);
}

TEST(QuillonFilesVolume, NamesAreCaseless)
{
    qfilesVolumeT volume{};
    EXPECT_TRUE(QfilesVolumeParse("FLASH", &volume));
    EXPECT_EQ(volume, qfilesVolumeT::Flash);
    EXPECT_TRUE(QfilesVolumeParse("nvs", &volume));
    EXPECT_EQ(volume, qfilesVolumeT::Nvs);
    EXPECT_FALSE(QfilesVolumeParse("card", &volume));
}

}  // namespace
