// SHOW SYSTEM PACKAGE run as command lines over a package source the test
// fills: the table layout, long names, the software manager's failures and
// the PACKAGE value's checks.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "file_test_unit.h"
#include "shell_cmd_package.h"
#include "sys.h"

namespace {

constexpr uint32_t CONSOLE = 16;
const std::string RULE = std::string(79, '-') + "\r\n";
const std::string HEADING =
    "\r\nPackage                     Version   Type       Size     Created\r\n  Process Partition\r\n" + RULE;
// The creation time and date as the print engine shows them.
const std::string WHEN = "[^\r]+";

std::vector<pkgInfoT> packages_f;
std::map<std::string, std::vector<pkgPartitionT>> partitions_f;
smsStatusT listStatus_f = SMS_STATUS_SUCCESS;
smsStatusT partitionStatus_f = SMS_STATUS_SUCCESS;

smsStatusT listGet_f(std::vector<pkgInfoT> *packages)
{
    if (listStatus_f == SMS_STATUS_SUCCESS)
        *packages = packages_f;
    return listStatus_f;
}

smsStatusT infoGet_f(const char *name, pkgInfoT *package)
{
    for (const pkgInfoT &known : packages_f) {
        if (std::strcmp(known.name, name) == 0) {
            *package = known;
            return SMS_STATUS_SUCCESS;
        }
    }
    return listStatus_f != SMS_STATUS_SUCCESS ? listStatus_f : PKG_STATUS_NOT_FOUND;
}

smsStatusT partitionsGet_f(const char *name, std::vector<pkgPartitionT> *partitions)
{
    *partitions = partitions_f[name];
    return partitionStatus_f;
}

const pkgSourceT fakeSource_f = {listGet_f, infoGet_f, partitionsGet_f};

pkgInfoT package(const std::string &name, uint32_t kind, uint32_t type, uint32_t size)
{
    pkgInfoT package{};
    std::strncpy(package.name, name.c_str(), sizeof package.name - 1);
    package.kind = kind;
    package.major = 2;
    package.minor = 9;
    package.patch = 1;
    package.build = 13;
    package.releaseType = type;
    package.size = size;
    package.created = {0, 10, 20, 30, 3, 5, 26, 0, UTL_DATE_TIME_KIND_DATE_TIME};
    return package;
}

pkgPartitionT partition(const std::string &name, uint32_t size)
{
    pkgPartitionT partition{};
    std::strncpy(partition.name, name.c_str(), sizeof partition.name - 1);
    partition.size = size;
    partition.created = {0, 1, 2, 3, 4, 5, 26, 0, UTL_DATE_TIME_KIND_DATE_TIME};
    return partition;
}

// On the file unit: the PACKAGE value is checked by the file interface.
class packageShowTest : public fileUnitTest {
protected:
    void SetUp() override
    {
        fileUnitTest::SetUp();
        sysMessagesInstall();
        packages_f.clear();
        partitions_f.clear();
        listStatus_f = SMS_STATUS_SUCCESS;
        partitionStatus_f = SMS_STATUS_SUCCESS;
        pkgSourceSet(&fakeSource_f);
    }
    void TearDown() override { pkgSourceSet(nullptr); }

    static std::string Show(const std::string &line) { return cmdDriverRun(line).text(CONSOLE); }
};

// Escapes a literal for a regular expression.
std::string literal(const std::string &text)
{
    return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\-])"), R"(\$&)");
}

std::string padded(const std::string &text, size_t width) { return text + std::string(width - text.size(), ' '); }
std::string right(const std::string &text, size_t width) { return std::string(width - text.size(), ' ') + text; }

// A package row up to its creation time: name (28), version (10), kind (9),
// size (9) and two spaces.
std::string row(const std::string &name, const std::string &version, const std::string &kind, const std::string &size)
{
    return padded(name, 28) + padded(version, 10) + padded(kind, 9) + right(size, 9) + "  ";
}

// A partition row up to its creation time: two spaces, name (26), 18
// spaces, size (10) and two spaces.
std::string partitionRow(const std::string &name, const std::string &size)
{
    return "  " + padded(name, 26) + std::string(18, ' ') + right(size, 10) + "  ";
}

TEST_F(packageShowTest, PackagesWithTheirPartitions)
{
    packages_f = {package("base.pkg", PKG_KIND_BASE, PKG_RELEASE_TYPE_RELEASE, 123456),
                  package("fix.pkg", PKG_KIND_UPDATE, 1, 42)};
    partitions_f["base.pkg"] = {partition("Kernel", 5000), partition("Switching", 70000)};
    const std::string expected =
        literal(HEADING) + literal(row("base.pkg", "2.9.1-13", "Base", "123456")) + WHEN + "\r\n" +
        literal(partitionRow("Kernel", "5000")) + WHEN + "\r\n" + literal(partitionRow("Switching", "70000")) + WHEN +
        "\r\n\r\n" + literal(row("fix.pkg", "2.9.1-B13", "Update", "42")) + WHEN + "\r\n" + literal(RULE);
    const std::string shown = Show("show system package");
    EXPECT_TRUE(std::regex_match(shown, std::regex(expected))) << shown;
}

TEST_F(packageShowTest, LongNamePutsTheVersionOnTheNextLine)
{
    const std::string name(26, 'p');
    packages_f = {package(name + ".pkg", PKG_KIND_FALLBACK, PKG_RELEASE_TYPE_RELEASE, 1)};
    const std::string shown = Show("show system package");
    EXPECT_NE(shown.find(name + ".pkg\r\n" + std::string(28, ' ') + row("", "2.9.1-13", "Fallback", "1").substr(28)),
              std::string::npos)
        << shown;
}

TEST_F(packageShowTest, NamedPackageAndFailures)
{
    packages_f = {package("base.pkg", PKG_KIND_BASE, PKG_RELEASE_TYPE_RELEASE, 1),
                  package("other.pkg", PKG_KIND_BASE, PKG_RELEASE_TYPE_RELEASE, 1)};
    const std::string one = Show("show system package package=base.pkg");
    EXPECT_NE(one.find("base.pkg  "), std::string::npos);
    EXPECT_EQ(one.find("other.pkg"), std::string::npos);

    EXPECT_NE(Show("show system package package=none.pkg")
                  .find("Error (3034298): File none.pkg not found or is currently being downloaded."),
              std::string::npos);
    packages_f.clear();
    listStatus_f = PKG_STATUS_NOT_FOUND;
    EXPECT_EQ(Show("show system package"), "There are no packages to display\r\n");
    for (smsStatusT status : {PKG_STATUS_ACCESS_FAILED, PKG_STATUS_READ_FAILED}) {
        listStatus_f = status;
        EXPECT_NE(Show("show system package package=base.pkg")
                      .find("Error (3034315): There was an error reading base.pkg."),
                  std::string::npos);
    }
}

TEST_F(packageShowTest, UnreadablePartitionsStopTheList)
{
    packages_f = {package("a.pkg", PKG_KIND_BASE, PKG_RELEASE_TYPE_RELEASE, 1),
                  package("b.pkg", PKG_KIND_BASE, PKG_RELEASE_TYPE_RELEASE, 1)};
    partitionStatus_f = PKG_STATUS_ACCESS_FAILED;
    const std::string shown = Show("show system package");
    EXPECT_NE(shown.find("a.pkg"), std::string::npos);
    EXPECT_EQ(shown.find("b.pkg"), std::string::npos);
    EXPECT_EQ(shown.substr(shown.size() - RULE.size()), RULE);
}

TEST_F(packageShowTest, PackageValueMustNameAPackageFile)
{
    packages_f = {package("x.pkg", PKG_KIND_BASE, PKG_RELEASE_TYPE_RELEASE, 1),
                  package("flash:x.pkg", PKG_KIND_BASE, PKG_RELEASE_TYPE_RELEASE, 1)};
    const std::string shown = Show("show system package package=x.upd");
    EXPECT_NE(shown.find("Error (3034312): Parameter PACKAGE, invalid file type, should be .pkg."),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("Package "), std::string::npos);
    EXPECT_NE(Show("show system package package=x*.pkg")
                  .find("Error (3034286): Parameter PACKAGE, invalid file name, should be <dev>:<mod>\\<fil>.<typ>."),
              std::string::npos);
    EXPECT_NE(Show("show system package package=flash:x.pkg").find("Package "), std::string::npos);
}

}  // namespace
