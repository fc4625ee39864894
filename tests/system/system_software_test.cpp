// The software manager of a booted unit. In development mode phase 2 puts
// the launcher's application image into the download area and starts it
// through the loader from a memory file; the release packages on the flash,
// and the fallback image's through "<fb>" names, are described through
// "SoftwareMgmtService" from another process; an image the loader cannot
// run fails phase 2, which leaves its reason and the fallback marker and
// reboots, and the next good boot deletes the marker. With the kernel only,
// the installation records choose the release: the build's package is
// installed, and packages with an invalid description or no image fail
// phase 2 with their reasons.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "file_interface.h"
#include "system_boardctl.h"
#include "system_client.h"
#include "system_launch.h"
#include "utl_container.h"
#include "utl_wire.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto CLIENT_LIMIT = 20s;
constexpr uint32_t FILE_MODE_WRITE_CREATE = 2 | 8;
constexpr char PHASE2_FAILED[] =
    "\r\n ERROR: Phase 2 of Software Manager startup failed - rebooting to Fallback software\r\n";
constexpr uint32_t REASON_STARTUP_FAILED = 0x768BED2F;
constexpr uint32_t REASON_PACKAGE_CORRUPT = 0x37CEA59A;
// An installation's progress line is this wide before its result.
constexpr size_t PROGRESS_WIDTH = 66;

// ---------------------------------------------------------------- a zip by hand

uint32_t Crc32(const std::string &bytes)
{
    uint32_t crc = 0xFFFFFFFF;
    for (const unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; bit++)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

void PutLe(std::string *out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; i++)
        out->push_back(static_cast<char>(value >> (8 * i)));
}

struct ZipMember {
    std::string name;
    std::string data;
    bool crcDamaged = false;  // stored with a checksum of other bytes
};

// A zip archive of stored members dated 16/12/2025 18:28:00, with a global comment.
std::string ZipMake(const std::vector<ZipMember> &members, const std::string &comment)
{
    constexpr uint32_t DOS_TIME = (18 << 11) | (28 << 5);
    constexpr uint32_t DOS_DATE = ((2025 - 1980) << 9) | (12 << 5) | 16;
    std::string archive;
    std::string directory;
    for (const ZipMember &member : members) {
        const auto offset = static_cast<uint32_t>(archive.size());
        const uint32_t crc = Crc32(member.data) ^ (member.crcDamaged ? 1u : 0u);
        const auto size = static_cast<uint32_t>(member.data.size());
        std::string common;
        PutLe(&common, 10, 2);  // version needed
        PutLe(&common, 0, 2);   // flags
        PutLe(&common, 0, 2);   // stored
        PutLe(&common, DOS_TIME, 2);
        PutLe(&common, DOS_DATE, 2);
        PutLe(&common, crc, 4);
        PutLe(&common, size, 4);
        PutLe(&common, size, 4);
        PutLe(&common, static_cast<uint32_t>(member.name.size()), 2);
        PutLe(&common, 0, 2);  // extra
        PutLe(&archive, 0x04034B50, 4);
        archive += common + member.name + member.data;
        PutLe(&directory, 0x02014B50, 4);
        PutLe(&directory, 20, 2);  // made by
        directory += common;
        PutLe(&directory, 0, 2);  // comment
        PutLe(&directory, 0, 2);  // disk
        PutLe(&directory, 0, 2);  // internal attributes
        PutLe(&directory, 0, 4);  // external attributes
        PutLe(&directory, offset, 4);
        directory += member.name;
    }
    const auto directoryOffset = static_cast<uint32_t>(archive.size());
    archive += directory;
    PutLe(&archive, 0x06054B50, 4);
    PutLe(&archive, 0, 4);
    PutLe(&archive, static_cast<uint32_t>(members.size()), 2);
    PutLe(&archive, static_cast<uint32_t>(members.size()), 2);
    PutLe(&archive, static_cast<uint32_t>(directory.size()), 4);
    PutLe(&archive, directoryOffset, 4);
    PutLe(&archive, static_cast<uint32_t>(comment.size()), 2);
    return archive + comment;
}

// ---------------------------------------------------------------- unit helpers

std::string FileBytes(const fs::path &path, size_t offset, size_t length)
{
    std::ifstream file(path, std::ios::binary);
    file.seekg(static_cast<std::streamoff>(offset));
    std::string bytes(length, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(length));
    return file ? bytes : std::string();
}

// TRUE when the flash's FAT volume holds the file, as mtools sees it.
bool FlashFileExists(const fs::path &image, const char *name)
{
    const std::string command =
        "MTOOLS_SKIP_CHECK=1 mdir -b -i '" + image.string() + "' ::" + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// The unit's process that runs an image from the memory file `name`.
pid_t MemoryFileProcessFind(const std::string &unitId, const std::string &name)
{
    for (const pid_t pid : SystemUnitProcesses(unitId)) {
        std::error_code error;
        const fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
        if (!error && exe.string().rfind("/memfd:" + name, 0) == 0)
            return pid;
    }
    return -1;
}

class SystemSoftwareTest : public SystemLaunchTest {};

TEST_F(SystemSoftwareTest, DevelopmentImageRunsFromTheDownloadAreaAndPackagesAreDescribed)
{
    Launch();
    const std::string line =
        " Installing quillon.rel (" + std::to_string(fs::file_size(QUILLON_PATH)) + " bytes) ";
    const size_t installing = Position(line);
    ASSERT_NE(installing, std::string::npos) << SystemOutputGet(&launcher_);
    EXPECT_LT(installing, Position("Switch startup complete"));
    EXPECT_GT(MemoryFileProcessFind(unitId_, "quillon"), 0);

    const std::string package =
        ZipMake({{"system.rel", "kernel bytes"}, {"quillon.rel", "application bytes"}},
                "Base 1.2.3-B45\n16/12/2025 18:28:00");
    const int result = SystemClientRun(
        unitId_,
        [&package] {
            ASSERT_TRUE(FileInterfaceInitialise());
            FileIfaceDeletePattern("flash:/*.pkg", nullptr);
            utlContainerT *list = nullptr;
            EXPECT_EQ(SmsPackageListGet(&list), 10u);

            uint32_t error = 0;
            const fileHandleT handle = FileIfaceOpen("flash:/test.pkg", FILE_MODE_WRITE_CREATE, &error);
            ASSERT_FALSE(FileIfaceHandleIsInvalid(handle)) << error;
            const auto size = static_cast<uint32_t>(package.size());
            EXPECT_EQ(FileIfaceWrite(handle, package.data(), size, &error), size);
            EXPECT_TRUE(FileIfaceClose(handle, &error));

            smsPackageRecordT record{};
            ASSERT_EQ(SmsPackageInfoGet("test.pkg", &record), SMS_STATUS_SUCCESS);
            EXPECT_STREQ(reinterpret_cast<const char *>(record.image), "test.pkg");
            EXPECT_EQ(UtlWireGetU32(record.image + 264), 0u);
            EXPECT_EQ(UtlWireGetU32(record.image + 268), size);
            EXPECT_EQ(UtlWireGetU32(record.image + 272), 1u);
            EXPECT_EQ(UtlWireGetU32(record.image + 280), 45u);
            EXPECT_EQ(UtlWireGetU32(record.image + 284), 1u);
            EXPECT_EQ(UtlWireGetU16(record.image + 298), 2025u);

            ASSERT_EQ(SmsReleaseContentsGet("test.pkg", &list), SMS_STATUS_SUCCESS);
            ASSERT_EQ(UtlContainerSortedCount(list), 2u);
            auto *first = static_cast<smsReleaseContentT *>(UtlContainerSortedGetFirst(list));
            EXPECT_STREQ(reinterpret_cast<const char *>(first->image), "quillon.rel");
            EXPECT_EQ(UtlWireGetU32(first->image + 28), 17u);
            EXPECT_EQ(first->image[32 + 1], 18);  // 18:28
            SmsReleaseContentsFree(&list);

            ASSERT_EQ(SmsPackageListGet(&list), SMS_STATUS_SUCCESS);
            EXPECT_EQ(UtlContainerSortedCount(list), 1u);
            SmsPackageListFree(&list);
            EXPECT_EQ(SmsPackageInfoGet("missing.pkg", &record), 6u);

            smsSystemRecordT system{};
            EXPECT_EQ(SmsSystemRecordGet(&system), SMS_STATUS_SUCCESS);
        },
        CLIENT_LIMIT);
    EXPECT_EQ(result, 0);
}

// The fallback image holds a release package; "<fb>" names reach it
// through the fallback server.
TEST_F(SystemSoftwareTest, FallbackPackageIsDescribedThroughTheFallbackServer)
{
    char pattern[] = "/tmp/quillon-sms-fallback-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path board = pattern;
    const std::string made = std::string(QUILLON_BOARD_PATH) + " --unit " + unitId_ + " --fallback " +
                             QUILLON_PKG_PATH + " " + board.string() + " >/dev/null";
    ASSERT_EQ(std::system(made.c_str()), 0);
    ASSERT_TRUE(SystemProcessStart(&launcher_, {VORNAK_PATH, "--unit", unitId_, "--app", QUILLON_PATH}, unitId_,
                                   {"QUILLON_BOARD_DIR=" + board.string()}));
    StartupExpect(1);
    const int result = SystemClientRun(
        unitId_,
        [] {
            smsPackageRecordT record{};
            ASSERT_EQ(SmsPackageInfoGet("<fb>quillon.pkg", &record), SMS_STATUS_SUCCESS);
            EXPECT_STREQ(reinterpret_cast<const char *>(record.image), "<fb>quillon.pkg");
            EXPECT_EQ(UtlWireGetU32(record.image + 272), 1u);  // release 1.2.3-B45
            EXPECT_EQ(UtlWireGetU32(record.image + 280), 45u);
            utlContainerT *list = nullptr;
            ASSERT_EQ(SmsReleaseContentsGet("<fb>quillon.pkg", &list), SMS_STATUS_SUCCESS);
            EXPECT_EQ(UtlContainerSortedCount(list), 2u);
            SmsReleaseContentsFree(&list);
        },
        CLIENT_LIMIT);
    EXPECT_EQ(result, 0);
    SystemUnitKill(unitId_);
    SystemProcessEnd(&launcher_);
    fs::remove_all(board);
}

TEST_F(SystemSoftwareTest, TheNextGoodBootDeletesTheFallbackMarker)
{
    Launch();
    const int result = SystemClientRun(
        unitId_,
        [] {
            ASSERT_TRUE(FileInterfaceInitialise());
            uint32_t error = 0;
            const fileHandleT handle = FileIfaceOpen("flash:/fallback.ins", FILE_MODE_WRITE_CREATE, &error);
            ASSERT_FALSE(FileIfaceHandleIsInvalid(handle)) << error;
            EXPECT_TRUE(FileIfaceClose(handle, &error));
        },
        CLIENT_LIMIT);
    ASSERT_EQ(result, 0);
    const fs::path flash = fs::path(launcher_.boardDirectory) / "flash.bin";
    ASSERT_TRUE(FlashFileExists(flash, "fallback.ins"));

    const boardctlRunT reset = Boardctl({"--board", launcher_.boardDirectory, "reset"});
    ASSERT_EQ(reset.status, 0) << reset.reply;
    StartupExpect(2);
    EXPECT_FALSE(FlashFileExists(flash, "fallback.ins"));
    EXPECT_EQ(SystemOutputCount(&launcher_, PHASE2_FAILED), 0u);
}

TEST_F(SystemSoftwareTest, AnImageTheLoaderRefusesFailsPhase2AndLeavesTheFallbackMarker)
{
    char path[] = "/tmp/quillon-no-image-XXXXXX";
    const int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    constexpr char TEXT[] = "this is no executable\n";
    ASSERT_EQ(write(descriptor, TEXT, sizeof TEXT - 1), static_cast<ssize_t>(sizeof TEXT - 1));
    close(descriptor);

    ASSERT_TRUE(SystemProcessStart(&launcher_, {VORNAK_PATH, "--unit", unitId_, "--app", path}, unitId_));
    const bool failed = SystemOutputWait(&launcher_, PHASE2_FAILED, STARTUP_LIMIT);
    // The reason and the marker are in place before the message.
    const fs::path board = launcher_.boardDirectory;
    const std::string reason = FileBytes(board / "scratch.bin", 0, 4);
    const bool marked = FlashFileExists(board / "flash.bin", "fallback.ins");
    fs::remove(path);
    ASSERT_TRUE(failed) << SystemOutputGet(&launcher_);
    ASSERT_EQ(reason.size(), 4u);
    EXPECT_EQ(UtlWireGetU32(reinterpret_cast<const uint8_t *>(reason.data())), REASON_STARTUP_FAILED);
    EXPECT_TRUE(marked);

    const std::string output = SystemOutputGet(&launcher_);
    const std::string line = " Installing quillon.rel (" + std::to_string(sizeof TEXT - 1) + " bytes) ";
    const size_t installing = output.find(line);
    ASSERT_NE(installing, std::string::npos) << output;
    EXPECT_EQ(output.substr(installing, PROGRESS_WIDTH + 8),
              line + std::string(PROGRESS_WIDTH - line.size() - 1, '.') + " Failed\r\n");
    const size_t refused = output.find("\r\n ERROR: Failed to run quillon.rel\r\n", installing);
    EXPECT_NE(refused, std::string::npos);
    EXPECT_LT(refused, output.find(PHASE2_FAILED));
}

// A unit that boots the kernel only from a board the generator made with the
// build's package as the preferred installation, "flash:/quillon.pkg", whose
// bytes are then replaced by `package`: the installation records choose the
// release. What the boot showed until `awaited` appeared.
struct preferredBootT {
    bool seen = false;  // the awaited text appeared
    uint32_t reason = 0;
    bool marked = false;  // "fallback.ins" exists
    std::string output;
};

preferredBootT PreferredPackageBoot(const std::string &package, const std::string &awaited)
{
    preferredBootT boot;
    char pattern[] = "/tmp/quillon-sms-preferred-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return boot;
    const fs::path board = pattern;
    const std::string unitId = SystemUnitIdMake();
    std::ofstream(board / "chosen.pkg", std::ios::binary) << package;
    const std::string made = std::string(QUILLON_BOARD_PATH) + " --unit " + unitId + " --package " +
                             QUILLON_PKG_PATH + " " + board.string() + " >/dev/null && " + QUILLON_FILES_PATH +
                             " --board " + board.string() + " put flash:/quillon.pkg " +
                             (board / "chosen.pkg").string();
    systemProcessT unit;
    if (std::system(made.c_str()) == 0 &&
        SystemProcessStart(&unit, {VORNAK_PATH, "--unit", unitId, "--kernel", KERNEL_PATH}, unitId,
                           {"QUILLON_BOARD_DIR=" + board.string()})) {
        boot.seen = SystemOutputWait(&unit, awaited, 20s);
        // A failure's reason and marker are in place before its message.
        const std::string reason = FileBytes(board / "scratch.bin", 0, 4);
        if (reason.size() == 4)
            boot.reason = UtlWireGetU32(reinterpret_cast<const uint8_t *>(reason.data()));
        boot.marked = FlashFileExists(board / "flash.bin", "fallback.ins");
        boot.output = SystemOutputGet(&unit);
    }
    SystemUnitKill(unitId);
    SystemProcessEnd(&unit);
    fs::remove_all(board);
    return boot;
}

// The build's release package: its application is installed and runs, and
// the kernel member is left alone.
TEST(SystemSoftwarePackages, PreferredReleasePackageIsInstalled)
{
    std::ifstream in(QUILLON_PKG_PATH, std::ios::binary);
    const std::string package{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(package.empty());
    const preferredBootT boot = PreferredPackageBoot(package, "Switch startup complete");
    ASSERT_TRUE(boot.seen) << boot.output;
    const size_t installing = boot.output.find(" Installing quillon.rel (");
    EXPECT_NE(installing, std::string::npos) << boot.output;
    EXPECT_NE(boot.output.find("done\r\n", installing), std::string::npos);
    EXPECT_EQ(boot.output.find("system.rel"), std::string::npos);
    EXPECT_FALSE(boot.marked);
}

TEST(SystemSoftwarePackages, PreferredPackagesThatFailPhase2)
{
    constexpr char GOOD[] = "Base 1.2.3-B45\n16/12/2025 18:28:00";
    const struct {
        const char *what;
        std::string package;
        uint32_t reason;
        const char *message;  // of the failing step, before the phase-2 message; none before step 6
    } cases[] = {
        {"no release kind", ZipMake({{"quillon.rel", "bytes"}}, "Beta 1.2.3-B45\n16/12/2025 18:28:00"),
         REASON_PACKAGE_CORRUPT, nullptr},
        {"dated 1979", ZipMake({{"quillon.rel", "bytes"}}, "Base 1.2.3-B45\n16/12/1979 18:28:00"),
         REASON_PACKAGE_CORRUPT, nullptr},
        {"damaged image", ZipMake({{"quillon.rel", "bytes", true}}, GOOD), REASON_PACKAGE_CORRUPT,
         "Failed\r\n\r\n ERROR: Failed to extract quillon.rel from package to RAM\r\n"},
        // The image list fails inside the installation records' step, which fails as a whole.
        {"only system members", ZipMake({{"system.rel", "kernel"}, {"System2.rel", "x"}}, GOOD),
         REASON_STARTUP_FAILED, "\r\n ERROR: Package file flash:/quillon.pkg is corrupt.\r\n"},
    };
    for (const auto &c : cases) {
        const preferredBootT boot = PreferredPackageBoot(c.package, PHASE2_FAILED);
        ASSERT_TRUE(boot.seen) << c.what << ":\n" << boot.output;
        EXPECT_EQ(boot.reason, c.reason) << c.what;
        EXPECT_TRUE(boot.marked) << c.what;
        // A package refused before step 6 installs nothing.
        if (c.message == nullptr)
            EXPECT_EQ(boot.output.find(" Installing "), std::string::npos) << c.what;
        else
            EXPECT_LT(boot.output.find(c.message), boot.output.find(PHASE2_FAILED)) << c.what;
    }
}

}  // namespace
