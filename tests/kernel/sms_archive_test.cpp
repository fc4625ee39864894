// The package archive layer on zip files made here: listing, comment,
// literal member names, extraction limits, and damaged archives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sms_archive.h"
#include "sms_package_host.h"

namespace {

namespace fs = std::filesystem;

using smsHostPackages::TestMember;
using smsHostPackages::ZipWrite;

class SmsArchive : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/quillon-sms-archive-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        smsHostPackages::device = dir_;
        SmsArchiveFileOpsSet(&smsHostPackages::archiveOps);
        package_ = (dir_ / "release.pkg").string();
        ASSERT_TRUE(ZipWrite(package_,
                             {{"system.rel", std::string(3000, 's')},
                              {"quillon.rel", "quillon image bytes"},
                              {"../escape.rel", "x"},
                              {"dir/quillon.rel", "x"},
                              {"wild*.rel", "x"},
                              {"abcdefghijklmnopqrstuvwxy", "x"},
                              {"Twin.rel", "one"},
                              {"twin.REL", "two"},
                              {"empty.rel", ""},
                              {"damaged.rel", "checked bytes", true}},
                             "Base 1.2.3-B45\n16/12/2025 18:28:00"));
    }
    void TearDown() override
    {
        SmsArchiveFileOpsSet(nullptr);
        fs::remove_all(dir_);
    }

    fs::path dir_;
    std::string package_;
};

TEST_F(SmsArchive, OpenRefusesWhatIsNoPackage)
{
    std::ofstream(dir_ / "empty.pkg");
    std::ofstream(dir_ / "text.pkg") << "not a zip archive at all";
    for (const std::string name : {"empty.pkg", "text.pkg", "missing.pkg", ""}) {
        uint32_t status = 0;
        pkgArchiveHandleT handle = PkgArchiveOpen((dir_ / name).c_str(), PKG_ARCHIVE_MODE_READ, &status);
        EXPECT_EQ(status, PKG_ARCHIVE_FAILED) << name;
        EXPECT_EQ(handle.archive, nullptr);
        EXPECT_EQ(handle.mode, 0u);
        EXPECT_EQ(PkgArchiveClose(&handle), PKG_ARCHIVE_PARAMETER);
    }
    uint32_t status = 0;
    pkgArchiveHandleT handle = PkgArchiveOpen(package_.c_str(), 8, &status);
    EXPECT_EQ(status, PKG_ARCHIVE_PARAMETER);

    // Every operation on the invalid handle is a parameter error.
    char comment[8] = "x";
    uint8_t byte = 0;
    uint32_t count = 1;
    EXPECT_EQ(PkgArchiveCommentRead(handle, comment, sizeof(comment)), PKG_ARCHIVE_PARAMETER);
    EXPECT_STREQ(comment, "");
    EXPECT_EQ(PkgArchiveMemberOpen(handle, "quillon.rel"), PKG_ARCHIVE_PARAMETER);
    EXPECT_EQ(PkgArchiveMemberRead(handle, &byte, 1, &count), PKG_ARCHIVE_PARAMETER);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(PkgArchiveMemberClose(handle), PKG_ARCHIVE_PARAMETER);
}

TEST_F(SmsArchive, CommentIsReadWholeOrCutAndTerminated)
{
    uint32_t status = 1;
    pkgArchiveHandleT handle = PkgArchiveOpen(package_.c_str(), PKG_ARCHIVE_MODE_READ, &status);
    ASSERT_EQ(status, PKG_ARCHIVE_OK);
    char comment[128];
    memset(comment, 'z', sizeof(comment));
    EXPECT_EQ(PkgArchiveCommentRead(handle, comment, sizeof(comment)), PKG_ARCHIVE_OK);
    EXPECT_STREQ(comment, "Base 1.2.3-B45\n16/12/2025 18:28:00");
    char shortBuffer[6];
    memset(shortBuffer, 'z', sizeof(shortBuffer));
    EXPECT_EQ(PkgArchiveCommentRead(handle, shortBuffer, sizeof(shortBuffer)), PKG_ARCHIVE_OK);
    EXPECT_STREQ(shortBuffer, "Base ");
    EXPECT_EQ(PkgArchiveClose(&handle), PKG_ARCHIVE_OK);
    EXPECT_EQ(handle.archive, nullptr);
}

TEST_F(SmsArchive, ListingHoldsOnlyMembersWithValidNames)
{
    pkgArchiveListingT listing;
    ASSERT_EQ(PkgArchiveList(package_.c_str(), PKG_ARCHIVE_ALL_MEMBERS, &listing), PKG_ARCHIVE_OK);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < listing.count; i++)
        names.emplace_back(listing.members[i].name);
    EXPECT_EQ(names, (std::vector<std::string>{"system.rel", "quillon.rel", "Twin.rel", "twin.REL", "empty.rel",
                                               "damaged.rel"}));
    EXPECT_EQ(listing.totalSize, 3000u + 19 + 3 + 3 + 0 + 13);
    const pkgArchiveMemberT &member = listing.members[1];
    EXPECT_EQ(member.size, 19u);
    EXPECT_EQ(std::vector<uint32_t>({member.year, member.month, member.day, member.hour, member.minute,
                                     member.second}),
              (std::vector<uint32_t>{2025, 12, 9, 3, 4, 4}));  // zip times are kept in 2-second steps
}

TEST_F(SmsArchive, NamesAreMatchedLiterallyWithCaseIgnored)
{
    struct Case {
        const char *name;
        uint32_t status;
        uint32_t count;
    };
    const Case cases[] = {
        {"QUILLON.REL", PKG_ARCHIVE_OK, 1},     {"twin.rel", PKG_ARCHIVE_OK, 2},
        {"quillon", PKG_ARCHIVE_OK, 0},         {"escape.rel", PKG_ARCHIVE_OK, 0},
        {"quill*.rel", PKG_ARCHIVE_PARAMETER, 0}, {"quillon.re?", PKG_ARCHIVE_PARAMETER, 0},
        {"a|b", PKG_ARCHIVE_PARAMETER, 0},        {"../escape.rel", PKG_ARCHIVE_PARAMETER, 0},
        {"dir/quillon.rel", PKG_ARCHIVE_PARAMETER, 0}, {"abcdefghijklmnopqrstuvwxy", PKG_ARCHIVE_PARAMETER, 0},
        {"c:x", PKG_ARCHIVE_PARAMETER, 0},        {"", PKG_ARCHIVE_PARAMETER, 0},
    };
    for (const Case &c : cases) {
        pkgArchiveListingT listing;
        EXPECT_EQ(PkgArchiveList(package_.c_str(), c.name, &listing), c.status) << c.name;
        EXPECT_EQ(listing.count, c.count) << c.name;
    }
    EXPECT_TRUE(PkgArchiveMemberNameValid("abcdefghijklmnopqrstuvwx"));
    EXPECT_FALSE(PkgArchiveMemberNameValid(nullptr));
}

TEST_F(SmsArchive, ExtractionFitsTheLimitAndReportsTheFirstFailure)
{
    struct Case {
        const char *name;
        size_t room;
        uint32_t status;
        const char *bytes;
    };
    const Case cases[] = {
        {"quillon.rel", 19, SMS_PACKAGE_OK, "quillon image bytes"},
        {"Quillon.Rel", 64, SMS_PACKAGE_OK, "quillon image bytes"},
        {"quillon.rel", 18, SMS_PACKAGE_IMAGE_TOO_BIG, nullptr},
        {"empty.rel", 0, SMS_PACKAGE_OK, ""},
        {"twin.rel", 64, SMS_PACKAGE_NOT_FOUND, nullptr},
        {"absent.rel", 64, SMS_PACKAGE_NOT_FOUND, nullptr},
        {"../escape.rel", 64, SMS_PACKAGE_ARCHIVE_PARAMETER, nullptr},
        {"*.*", 64, SMS_PACKAGE_ARCHIVE_PARAMETER, nullptr},
        // The member reads in full, the checksum fails at the member close,
        // and the good archive close after it does not hide that.
        {"damaged.rel", 64, SMS_PACKAGE_CORRUPT, nullptr},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> room(c.room, 0xEE);
        uint64_t size = 99;
        EXPECT_EQ(SmsImageExtract(package_.c_str(), c.name, room, &size), c.status) << c.name;
        if (c.bytes != nullptr) {
            EXPECT_EQ(size, strlen(c.bytes)) << c.name;
            EXPECT_EQ(std::string(room.begin(), room.begin() + static_cast<long>(size)), c.bytes) << c.name;
            EXPECT_TRUE(std::all_of(room.begin() + static_cast<long>(size), room.end(),
                                    [](uint8_t byte) { return byte == 0xEE; }));
        }
        if (c.status == SMS_PACKAGE_IMAGE_TOO_BIG) {
            EXPECT_TRUE(std::all_of(room.begin(), room.end(), [](uint8_t byte) { return byte == 0xEE; }));
        }
    }
    std::vector<uint8_t> room(64);
    uint64_t size = 0;
    EXPECT_EQ(SmsImageExtract((dir_ / "missing.pkg").c_str(), "quillon.rel", room, &size),
              SMS_PACKAGE_ACCESS_FAILED);
}

TEST_F(SmsArchive, DamagedDirectoryAndFullListing)
{
    // Spoil the signature of the second central directory entry.
    std::vector<char> bytes;
    {
        std::ifstream file(package_, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    const std::string signature("PK\1\2", 4);
    const std::string text(bytes.begin(), bytes.end());
    const size_t second = text.find(signature, text.find(signature) + 1);
    ASSERT_NE(second, std::string::npos);
    bytes[second + 2] = 'X';
    std::ofstream(package_, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<long>(bytes.size()));
    pkgArchiveListingT listing;
    EXPECT_EQ(PkgArchiveList(package_.c_str(), PKG_ARCHIVE_ALL_MEMBERS, &listing), PKG_ARCHIVE_BAD_ARCHIVE);
    EXPECT_EQ(listing.count, 0u);
    std::vector<uint8_t> room(64);
    uint64_t size = 0;
    EXPECT_EQ(SmsImageExtract(package_.c_str(), "quillon.rel", room, &size), SMS_PACKAGE_CORRUPT);

    std::vector<TestMember> many;
    for (uint32_t i = 0; i <= PKG_ARCHIVE_LISTING_MAX; i++)
        many.push_back({"m" + std::to_string(i), "x"});
    const fs::path crowded = dir_ / "crowded.pkg";
    ASSERT_TRUE(ZipWrite(crowded, many, nullptr));
    EXPECT_EQ(PkgArchiveList(crowded.c_str(), PKG_ARCHIVE_ALL_MEMBERS, &listing), PKG_ARCHIVE_NO_MEMORY);
    EXPECT_EQ(PkgArchiveList(crowded.c_str(), "M32", &listing), PKG_ARCHIVE_OK);
    EXPECT_EQ(listing.count, 1u);
}

TEST(SmsReleaseDescription, GoodDescriptionsGiveTheReleaseInformation)
{
    uint32_t kind = 9;
    bootRecordT release = {};
    ASSERT_EQ(SmsReleaseDescriptionParse("Base 1.2.3-B45\n16/12/2025 18:28:00", &kind, &release), SMS_PACKAGE_OK);
    EXPECT_EQ(kind, SMS_RELEASE_KIND_BASE);
    EXPECT_EQ(std::vector<uint32_t>({release.major, release.minor, release.maintenance, release.build, release.kind}),
              (std::vector<uint32_t>{1, 2, 3, 45, BOOT_RELEASE_KIND_BETA}));
    EXPECT_EQ(std::vector<uint32_t>({release.built.day, release.built.month, release.built.year, release.built.hour,
                                     release.built.minute, release.built.second, release.built.dayOfWeek}),
              (std::vector<uint32_t>{16, 12, 2025, 18, 28, 0, 2}));  // a Tuesday

    ASSERT_EQ(SmsReleaseDescriptionParse("Fallback 10.0.12-7\n1/1/1980 00:00:00", &kind, &release), SMS_PACKAGE_OK);
    EXPECT_EQ(kind, SMS_RELEASE_KIND_FALLBACK);
    EXPECT_EQ(release.kind, BOOT_RELEASE_KIND_RELEASE);
    EXPECT_EQ(release.build, 7u);
    ASSERT_EQ(SmsReleaseDescriptionParse("Update 2147483647.32767.32767-A2147483647\n29/02/2036 23:59:59", &kind,
                                         &release),
              SMS_PACKAGE_OK);
    EXPECT_EQ(kind, SMS_RELEASE_KIND_UPDATE);
    EXPECT_EQ(release.major, 2147483647u);
    EXPECT_EQ(release.kind, BOOT_RELEASE_KIND_ALPHA);
}

TEST(SmsReleaseDescription, MalformedDescriptionsAreCorruptAndChangeNothing)
{
    const std::string longKind = "Base" + std::string(200, 'x') + " 1.2.3-B45\n16/12/2025 18:28:00";
    const std::string lateDate = "Base 1.2.3-B45" + std::string(120, ' ') + "\n16/12/2025 18:28:00";
    const std::string cases[] = {
        "Beta 1.2.3-B45\n16/12/2025 18:28:00",
        "base 1.2.3-B45\n16/12/2025 18:28:00",
        "Base 1.2.3-B45\n16/12/1979 18:28:00",
        "Base 1.2.3-B45\n31/02/2025 18:28:00",
        "Base 1.2.3-B45\n16/12/2025 24:28:00",
        "Base 1.2.3-B45",
        "Base 1.2.3-B45\n16/12/2025",
        "Base 1.2-B45\n16/12/2025 18:28:00",
        "Base 1.2.3B45\n16/12/2025 18:28:00",
        "Base 1.2.3-C45\n16/12/2025 18:28:00",
        "Base 1.2.3-B\n16/12/2025 18:28:00",
        "Base -1.2.3-B45\n16/12/2025 18:28:00",
        "Base 1.32768.3-B45\n16/12/2025 18:28:00",
        "Base 2147483648.2.3-B45\n16/12/2025 18:28:00",
        "Base 1.2.3-B99999999999\n16/12/2025 18:28:00",
        "Base 1.2.3-B45\n99999999999/12/2025 18:28:00",
        "",
        longKind,
        lateDate,  // the date lies beyond the 127 characters read
    };
    for (const std::string &comment : cases) {
        uint32_t kind = 9;
        bootRecordT release = {};
        release.build = 77;
        EXPECT_EQ(SmsReleaseDescriptionParse(comment.c_str(), &kind, &release), SMS_PACKAGE_CORRUPT) << comment;
        EXPECT_EQ(kind, 9u);
        EXPECT_EQ(release.build, 77u);
    }
}

}  // namespace
