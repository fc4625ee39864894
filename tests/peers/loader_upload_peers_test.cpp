// Uploads by TFTP from a booted unit to tftpd-hpa (allowed to create files)
// in its eth0's host namespace: the flash's 1024-byte boot configuration
// arrives byte for byte in two full blocks and one empty block (counted on
// the wire), under its own name or the DESTFILE name; files of 0, 511, 512
// and 513 bytes go into flash or NVS and back whole; a file the unit lacks,
// a missing server and a method UPLOAD cannot use are refused before
// anything is sent. One unit; as root, skipped otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "loader_peers.h"

namespace {

// The boot configuration padded with comment lines to two whole blocks.
std::string bootConfig_f()
{
    constexpr size_t SIZE = 1024;
    std::string text = LOADER_BOOT_CONFIG;
    while (text.size() + 40 <= SIZE)
        text += "# padding the file to two TFTP blocks\r\n";
    text += "#" + std::string(SIZE - text.size() - 3, '-') + "\r\n";
    return text;
}

size_t count_f(const std::string &text, const std::regex &pattern)
{
    return static_cast<size_t>(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern),
                                             std::sregex_iterator()));
}

class LoaderUploadPeersTest : public LoaderSuiteT {
protected:
    static void SetUpTestSuite() { UnitStart("lu", false, bootConfig_f()); }
};

TEST_F(LoaderUploadPeersTest, TheBootConfigurationArrivesInTwoFullBlocksAndAnEmptyOne)
{
    ASSERT_EQ(bootConfig_f().size(), 1024u);
    auto tftpd = LoaderTftpdStart(*unit_->host, unit_->served, true);
    auto capture = LoaderCapture(*unit_, "udp and src host 198.18.255.1");
    const size_t mark = LoaderMark(*unit_);
    const std::string said = Command("upload method=tftp server=198.18.255.2 file=flash:boot.cfg");
    ASSERT_TRUE(LoaderHas(said, "Upload initiated")) << said;
    const std::string end = LoaderTransferEnd(*unit_, mark);
    const std::string wire = LoaderCaptureEnd(capture);
    ASSERT_TRUE(LoaderHas(end, "File transfer successfully completed")) << end;
    EXPECT_EQ(LoaderFileBytes(unit_->served + "/boot.cfg"), bootConfig_f());
    // DATA is 4 bytes of header and the block: 516 for a full block, 4 for
    // the empty one that ends a file of whole blocks.
    EXPECT_EQ(count_f(wire, std::regex("UDP, length 516\\b")), 2u) << wire;
    EXPECT_EQ(count_f(wire, std::regex("UDP, length 4\\b")), 1u) << wire;
    EXPECT_TRUE(LoaderIdleWithout(*unit_, ""));
}

TEST_F(LoaderUploadPeersTest, DestfileNamesTheRemoteFile)
{
    auto tftpd = LoaderTftpdStart(*unit_->host, unit_->served, true);
    const size_t mark = LoaderMark(*unit_);
    const std::string said = Command("upload method=tftp server=198.18.255.2 file=flash:boot.cfg destfile=copy.cfg");
    ASSERT_TRUE(LoaderHas(said, "Upload initiated")) << said;
    const std::string end = LoaderTransferEnd(*unit_, mark);
    ASSERT_TRUE(LoaderHas(end, "File transfer successfully completed")) << end;
    EXPECT_EQ(LoaderFileBytes(unit_->served + "/copy.cfg"), bootConfig_f());
}

TEST_F(LoaderUploadPeersTest, FilesAtBlockBoundariesGoBothWaysWhole)
{
    auto tftpd = LoaderTftpdStart(*unit_->host, unit_->served, true);
    struct {
        size_t size;
        const char *destination;
    } const cases[] = {{0, "flash"}, {511, "flash"}, {512, "nvs"}, {513, "flash"}};
    for (const auto &c : cases) {
        const std::string n = std::to_string(c.size);
        SCOPED_TRACE(n + " bytes into " + c.destination);
        std::string text;
        while (text.size() < c.size)
            text += "# line " + std::to_string(text.size()) + "\r\n";
        text.resize(c.size);
        LoaderFilePut(unit_->served + "/b" + n + ".cfg", text);
        size_t mark = LoaderMark(*unit_);
        ASSERT_TRUE(LoaderHas(Command("load method=tftp server=198.18.255.2 file=b" + n +
                                      ".cfg destination=" + c.destination),
                              "Load initiated"));
        std::string end = LoaderTransferEnd(*unit_, mark);
        ASSERT_TRUE(LoaderHas(end, "File transfer successfully completed")) << end;
        std::string bytes;
        ASSERT_TRUE(LoaderVolumeFile(*unit_, c.destination, "b" + n + ".cfg", &bytes));
        EXPECT_EQ(bytes, text);

        mark = LoaderMark(*unit_);
        ASSERT_TRUE(LoaderHas(Command("upload method=tftp server=198.18.255.2 file=" + std::string(c.destination) +
                                      ":b" + n + ".cfg destfile=u" + n + ".cfg"),
                              "Upload initiated"));
        end = LoaderTransferEnd(*unit_, mark);
        ASSERT_TRUE(LoaderHas(end, "File transfer successfully completed")) << end;
        EXPECT_EQ(LoaderFileBytes(unit_->served + "/u" + n + ".cfg"), text);
    }
}

TEST_F(LoaderUploadPeersTest, UploadsThatCannotStartSendNothing)
{
    auto tftpd = LoaderTftpdStart(*unit_->host, unit_->served, true);
    struct {
        const char *defaults;  // SET LOADER before the upload, taken back after it
        const char *line;
        const char *said;
    } const cases[] = {
        {"", "upload method=tftp server=198.18.255.2 file=flash:absent.cfg",
         "The specified file was not found on the system"},
        {"", "upload method=tftp file=flash:boot.cfg", "Parameter SERVER not specified in default config or command"},
        // UPLOAD takes no HTTP keyword; a default method of HTTP is refused.
        {"method=http", "upload server=198.18.255.2 file=flash:boot.cfg",
         "The specified method is not support for file uploads"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        if (*c.defaults != '\0')
            ASSERT_TRUE(LoaderHas(Command(std::string("set loader ") + c.defaults), "Operation successful"));
        const std::string said = Command(c.line);
        if (*c.defaults != '\0')
            ASSERT_TRUE(LoaderHas(Command("set loader method=default"), "Operation successful"));
        EXPECT_TRUE(LoaderHas(said, c.said)) << said;
        EXPECT_FALSE(LoaderHas(said, "Upload initiated")) << said;
    }
    EXPECT_FALSE(std::filesystem::exists(unit_->served + "/absent.cfg"));
}

}  // namespace
