// Release packages on a host directory standing in for the default device:
// the wire forms of descriptions and directory entries, the package list,
// the image list, and installing an image into the download area of a
// scratch area in the board directory, run by the real loader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "board_scratch.h"
#include "os.h"
#include "sms_install_int.h"
#include "sms_package.h"
#include "sms_package_host.h"
#include "sms_server.h"
#include "utl_wire.h"

namespace {

namespace fs = std::filesystem;
using smsHostPackages::GOOD_COMMENT;
using smsHostPackages::TestMember;
using smsHostPackages::ZipWrite;

std::string console_f;

// Only the console of the installation records' operations is used here.
const smsInstallFileOpsT hostOps_f = {
    [](const char *, uint8_t *, uint32_t, uint32_t *length) {
        *length = 0;
        return SMS_INSTALL_STATUS_FILE;
    },
    [](const char *, const uint8_t *, uint32_t) { return SMS_INSTALL_STATUS_FILE; },
    [](const char *) { return SMS_INSTALL_STATUS_FILE; },
    [](const char *) { return static_cast<BOOL>(FALSE); },
    [](const char *, char *buffer, uint32_t) {
        buffer[0] = '\0';
        return SMS_INSTALL_STATUS_FILE;
    },
    [](const char *, const char *) { return SMS_INSTALL_STATUS_FILE; },
    [](const char *text) { console_f += text; },
};

uint32_t hostPackagesList(smsPackageNamesT *names)
{
    *names = {};
    std::error_code error;
    for (const auto &entry : fs::directory_iterator(smsHostPackages::device, error)) {
        if (entry.path().extension() == ".pkg" && names->count < SMS_PACKAGES_MAX)
            SmsInstallNameCopy(names->names[names->count++].name, entry.path().filename().c_str());
    }
    return error ? SMS_PACKAGE_ACCESS_FAILED : SMS_PACKAGE_OK;
}

const smsPackageFileOpsT hostPackageOps_f = {hostPackagesList};

// An executable that runs until it is unloaded, so the image is still
// there when the test asks for it.
std::string executableBytes()
{
    std::ifstream in(TEST_IDLE_IMAGE_PATH, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class SmsPackage : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/quillon-sms-package-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        smsHostPackages::device = dir_;
        ASSERT_EQ(setenv("QUILLON_BOARD_DIR", pattern, 1), 0);
        SmsArchiveFileOpsSet(&smsHostPackages::archiveOps);
        SmsPackageFileOpsSet(&hostPackageOps_f);
        SmsInstallFileOpsSet(&hostOps_f);
        console_f.clear();
    }
    void TearDown() override
    {
        OsLoaderUnload("quillon", TRUE);
        SmsArchiveFileOpsSet(nullptr);
        SmsPackageFileOpsSet(nullptr);
        SmsInstallFileOpsSet(nullptr);
        fs::remove_all(dir_);
    }

    // A scratch area whose download area holds exactly `size` bytes.
    void DownloadAreaMake(size_t size)
    {
        std::ofstream(dir_ / SYSTEM_SCRATCH_AREA_FILE_NAME, std::ios::binary)
            << std::string(size + SCRATCH_WORK_AREA_OFFSET, '\0');
        ASSERT_EQ(SmsEarlyInitialise(), SMS_STATUS_SUCCESS);
        ASSERT_EQ(SmsDownloadAreaSizeGet(), size);
    }

    void PackageMake(const char *name, const std::vector<TestMember> &members, const char *comment = GOOD_COMMENT)
    {
        ASSERT_TRUE(ZipWrite(dir_ / name, members, comment));
    }

    fs::path dir_;
};

TEST_F(SmsPackage, DescriptionIsTheReleaseOfTheComment)
{
    PackageMake("quillon.pkg", {{"quillon.rel", "image"}});
    smsPackageDescriptionT description{};
    ASSERT_EQ(SmsPackageDescriptionRead("quillon.pkg", &description), SMS_PACKAGE_OK);
    uint8_t image[SMS_PACKAGE_RECORD_SIZE];
    SmsPackageDescriptionEncode(&description, image);

    EXPECT_STREQ(reinterpret_cast<const char *>(image), "quillon.pkg");
    EXPECT_EQ(UtlWireGetU32(image + 264), SMS_RELEASE_KIND_BASE);
    EXPECT_EQ(UtlWireGetU32(image + 268), fs::file_size(dir_ / "quillon.pkg"));
    const uint8_t *release = image + 272;
    EXPECT_EQ(UtlWireGetU32(release + 0), 1u);
    EXPECT_EQ(UtlWireGetU16(release + 4), 2u);
    EXPECT_EQ(UtlWireGetU16(release + 6), 3u);
    EXPECT_EQ(UtlWireGetU32(release + 8), 45u);
    EXPECT_EQ(UtlWireGetU32(release + 12), BOOT_RELEASE_KIND_BETA);
    EXPECT_EQ(release[17], 18);  // 18:28:00
    EXPECT_EQ(release[18], 28);
    EXPECT_EQ(release[19], 0);
    EXPECT_EQ(UtlWireGetU32(release + 20), 12u);  // 16 December 2025, a Tuesday
    EXPECT_EQ(release[24], 16);
    EXPECT_EQ(UtlWireGetU16(release + 26), 2025u);
    EXPECT_EQ(UtlWireGetU32(release + 28), 2u);
}

TEST_F(SmsPackage, DescriptionFailures)
{
    PackageMake("beta.pkg", {{"quillon.rel", "image"}}, "Beta 1.2.3-B45\n16/12/2025 18:28:00");
    PackageMake("old.pkg", {{"quillon.rel", "image"}}, "Base 1.2.3-B45\n16/12/1979 18:28:00");
    std::ofstream(dir_ / "text.pkg") << "no zip archive";
    const struct {
        const char *name;
        uint32_t status;
    } cases[] = {
        {"beta.pkg", SMS_PACKAGE_CORRUPT},
        {"old.pkg", SMS_PACKAGE_CORRUPT},
        {"text.pkg", SMS_PACKAGE_ACCESS_FAILED},
        {"missing.pkg", SMS_PACKAGE_ACCESS_FAILED},
    };
    for (const auto &c : cases) {
        smsPackageDescriptionT description{};
        EXPECT_EQ(SmsPackageDescriptionRead(c.name, &description), c.status) << c.name;
    }
    EXPECT_EQ(SmsPackageDescriptionRead("beta.pkg", nullptr), SMS_PACKAGE_NO_RESULT);
}

TEST_F(SmsPackage, DirectoryEntriesCarryNameSizeAndDate)
{
    PackageMake("quillon.pkg", {{"system.rel", std::string(300, 's')}, {"quillon.rel", "image"}});
    pkgArchiveListingT listing{};
    ASSERT_EQ(SmsPackageDirectoryRead("quillon.pkg", &listing), SMS_PACKAGE_OK);
    ASSERT_EQ(listing.count, 2u);
    uint8_t image[SMS_RELEASE_CONTENT_RECORD_SIZE];
    SmsPackageMemberEncode(&listing.members[0], image);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(image), 28), std::string("system.rel") + std::string(18, '\0'));
    EXPECT_EQ(UtlWireGetU32(image + 28), 300u);
    // 09/12/2025 03:04:05, a Tuesday; a zip entry keeps even seconds.
    const uint8_t *time = image + 32;
    EXPECT_EQ(time[1], 3);
    EXPECT_EQ(time[2], 4);
    EXPECT_EQ(time[3], 4);
    EXPECT_EQ(UtlWireGetU32(time + 4), 12u);
    EXPECT_EQ(time[8], 9);
    EXPECT_EQ(UtlWireGetU16(time + 10), 2025u);
    EXPECT_EQ(UtlWireGetU32(time + 12), 2u);

    std::ofstream(dir_ / "text.pkg") << "no zip archive";
    EXPECT_EQ(SmsPackageDirectoryRead("text.pkg", &listing), SMS_PACKAGE_ACCESS_FAILED);
    EXPECT_EQ(console_f, "\r\n ERROR: Could not read text.pkg package directory.\r\n");
    console_f.clear();
    EXPECT_EQ(SmsPackageDirectoryRead("*.pkg", &listing), SMS_PACKAGE_ACCESS_FAILED);
    EXPECT_EQ(console_f, "\r\n ERROR: Package filename *.pkg is invalid.\r\n");
}

TEST_F(SmsPackage, EveryGoodPackageIsDescribedInNameOrder)
{
    smsPackageDescriptionT descriptions[SMS_PACKAGES_MAX];
    uint32_t count = 0;
    EXPECT_EQ(SmsAllPackagesDescribe(descriptions, SMS_PACKAGES_MAX, &count), SMS_PACKAGE_NOT_FOUND);
    EXPECT_EQ(count, 0u);

    PackageMake("b.pkg", {{"quillon.rel", "image"}}, "Update 2.0.1-7\n01/02/2024 00:00:00");
    PackageMake("A.pkg", {{"quillon.rel", "image"}});
    PackageMake("bad.pkg", {{"quillon.rel", "image"}}, "Base 1.2.3");
    ASSERT_EQ(SmsAllPackagesDescribe(descriptions, SMS_PACKAGES_MAX, &count), SMS_PACKAGE_OK);
    ASSERT_EQ(count, 2u);
    EXPECT_STREQ(descriptions[0].fileName, "A.pkg");
    EXPECT_STREQ(descriptions[1].fileName, "b.pkg");
    EXPECT_EQ(descriptions[1].kind, SMS_RELEASE_KIND_UPDATE);
    EXPECT_EQ(descriptions[1].release.kind, BOOT_RELEASE_KIND_RELEASE);
    EXPECT_EQ(descriptions[1].release.build, 7u);
}

TEST_F(SmsPackage, ImageListLeavesOutEverySystemMember)
{
    PackageMake("quillon.pkg", {{"system.rel", "kernel"}, {"quillon.rel", "image"}, {"MySYSTEMtool.rel", "x"}});
    PackageMake("patch.pkg", {{"quillon.dif", "d"}});
    ASSERT_EQ(SmsImageListBuild("quillon.pkg", "patch.pkg"), SMS_PACKAGE_OK);
    const smsImageListT *list = SmsImageListGet();
    ASSERT_EQ(list->count, 1u);
    EXPECT_STREQ(list->entries[0].memberName, "quillon.rel");
    EXPECT_STREQ(list->entries[0].differenceName, "quillon.dif");
    EXPECT_STREQ(list->entries[0].releaseFile, "quillon.pkg");
    EXPECT_EQ(list->entries[0].baseLength, 7u);
    EXPECT_EQ(list->entries[0].size, 5u);

    PackageMake("kernel.pkg", {{"system.rel", "kernel"}, {"System2.rel", "x"}});
    EXPECT_EQ(SmsImageListBuild("kernel.pkg", ""), SMS_PACKAGE_CORRUPT);
    EXPECT_EQ(console_f, "\r\n ERROR: Package file kernel.pkg is corrupt.\r\n");
    EXPECT_EQ(SmsImageListGet()->count, 0u);
}

TEST_F(SmsPackage, ImageOfTheDownloadAreaSizeRunsAndOneByteMoreDoesNot)
{
    const std::string executable = executableBytes();
    ASSERT_FALSE(executable.empty());
    PackageMake("quillon.pkg", {{"quillon.rel", executable}});
    ASSERT_EQ(SmsImageListBuild("quillon.pkg", ""), SMS_PACKAGE_OK);
    const smsImageEntryT *entry = &SmsImageListGet()->entries[0];

    DownloadAreaMake(executable.size());
    ASSERT_EQ(SmsImageInstall("Quillon", entry), SMS_PACKAGE_OK);
    const std::string line = " Installing quillon.rel (" + std::to_string(executable.size()) + " bytes) ";
    EXPECT_EQ(console_f, line + std::string(SMS_PROGRESS_WIDTH - line.size() - 1, '.') + " done\r\n");
    uint32_t addressSpace = 0;
    EXPECT_EQ(OsLoaderAddressSpaceGet("quillon", &addressSpace), Success);
    ASSERT_EQ(OsLoaderUnload("quillon", TRUE), Success);

    // The area is now one byte short, and the reinstallation of "Quillon" says so.
    console_f.clear();
    DownloadAreaMake(executable.size() - 1);
    EXPECT_EQ(SmsImageReinstall("Quillon"), SMS_PACKAGE_IMAGE_TOO_BIG);
    EXPECT_NE(console_f.find(" Failed\r\n\r\n ERROR: Failed to extract quillon.rel from package to RAM\r\n"),
              std::string::npos)
        << console_f;
    EXPECT_EQ(OsLoaderAddressSpaceGet("quillon", &addressSpace), AddressSpaceNotFound);
    EXPECT_EQ(SmsImageReinstall("Quill"), SMS_PACKAGE_NO_IMAGE);
    EXPECT_EQ(SmsImageReinstall("QuillonX"), SMS_PACKAGE_NO_IMAGE);
}

TEST_F(SmsPackage, InstallFailuresNameTheImage)
{
    const struct {
        TestMember member;
        uint32_t status;
        const char *message;
    } cases[] = {
        {{"quillon.rel", "no executable"}, SMS_PACKAGE_LOADER_REFUSED, "\r\n ERROR: Failed to run quillon.rel\r\n"},
        {{"quillon.rel", "checked bytes", true},
         SMS_PACKAGE_CORRUPT,
         "\r\n ERROR: Failed to extract quillon.rel from package to RAM\r\n"},
    };
    DownloadAreaMake(4096);
    for (const auto &c : cases) {
        fs::remove(dir_ / "quillon.pkg");
        PackageMake("quillon.pkg", {c.member});
        ASSERT_EQ(SmsImageListBuild("quillon.pkg", ""), SMS_PACKAGE_OK);
        console_f.clear();
        EXPECT_EQ(SmsImagesInstallAll(), c.status);
        EXPECT_EQ(console_f.substr(console_f.size() - std::strlen(c.message) - 8),
                  std::string("Failed\r\n") + c.message);
    }
}

}  // namespace
