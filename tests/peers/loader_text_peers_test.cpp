// Text-form patch files loaded by TFTP from tftpd-hpa into a booted unit:
// a patch of two segments (S1 and S2 records from binutils' objcopy)
// written into FLASH and into NVS as the image the test computes, SHOW
// PATCH listing each with its release, the NVS directory recording the NVS
// one; comments, blank lines, TABs and LF line ends loading like the plain
// file; DELETE PATCH; a table of bad files, each ending its load with its
// message, no image left and the loader ready for the next. One unit for
// the file (loader_peers.h), as root with tftpd-hpa and binutils installed;
// skipped otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "loader_peers.h"
#include "loader_port_peers.h"
#include "loader_text_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr char TRANSFER_OK[] = "File transfer successfully completed";

std::unique_ptr<TestProcess> tftpd_f;
std::string scratch_f;

// The patch every case starts from: 701 bytes at 0x1000 (padded to 704 in
// the image) and, after a gap, 130 bytes at 0x12000 (S2 records).
loaderTextFileT Patch()
{
    loaderTextFileT file;
    file.segments = {{0x1000, LoaderBinaryBytes(701, 11)}, {0x12000, LoaderBinaryBytes(130, 12)}};
    return file;
}

class LoaderTextPeersTest : public LoaderSuiteT {
protected:
    static void SetUpTestSuite()
    {
        UnitStart("ltx");
        if (unit_->booted && unit_->why.empty()) {
            tftpd_f = LoaderTftpdStart(*unit_->host, unit_->served);
            scratch_f = unit_->board + "/scratch";
            std::filesystem::create_directories(scratch_f);
        }
    }

    static void TearDownTestSuite()
    {
        tftpd_f.reset();
        LoaderSuiteT::TearDownTestSuite();
    }

    std::string PeersMissing() const override
    {
        return std::filesystem::exists("/usr/bin/objcopy") ? "" : "binutils (objcopy) is not installed";
    }

    void SetUp() override
    {
        LoaderSuiteT::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(tftpd_f != nullptr);
    }

    // Serves the text under the name and loads it by TFTP into the
    // destination; what the console showed until the transfer ended.
    static std::string Load(const std::string &name, const std::string &text, const std::string &destination)
    {
        EXPECT_TRUE(LoaderFilePut(unit_->served + "/" + name, text));
        const size_t mark = LoaderMark(*unit_);
        LoaderCommand(*unit_, "load method=tftp server=" + std::string(LOADER_SERVER_ADDRESS) + " file=" + name +
                                   " destination=" + destination);
        return LoaderTransferEnd(*unit_, mark);
    }

    // SHOW PATCH's line for the file holds its release and size.
    static ::testing::AssertionResult PatchListed(const std::string &name, const loaderTextFileT &file,
                                                  const std::string &device)
    {
        const std::string shown = LoaderCommand(*unit_, "show patch");
        for (size_t start = 0; start < shown.size();) {
            size_t end = shown.find('\n', start);
            if (end == std::string::npos)
                end = shown.size();
            const std::string line = shown.substr(start, end - start);
            if (LoaderHas(line, name + " ") && LoaderHas(LoaderLower(line), device) &&
                LoaderHas(line, " " + std::to_string(LoaderTextImage(file).size()) + " ") &&
                LoaderHas(line, LoaderTextReleaseShown(file)))
                return ::testing::AssertionSuccess();
            start = end + 1;
        }
        return ::testing::AssertionFailure() << "SHOW PATCH has no line for " << name << " on " << device << " with "
                                             << LoaderTextReleaseShown(file) << ":\n"
                                             << shown;
    }
};

TEST_F(LoaderTextPeersTest, APatchLoadsIntoFlashAsItsImage)
{
    const loaderTextFileT file = Patch();
    const std::string shown = Load("tp1.pat", LoaderTextPlain(scratch_f, file), "flash");
    ASSERT_TRUE(LoaderHas(shown, TRANSFER_OK)) << shown;
    std::string image;
    ASSERT_TRUE(LoaderVolumeFile(*unit_, "flash", "tp1.pat", &image));
    EXPECT_EQ(image, LoaderTextImage(file));
    EXPECT_TRUE(PatchListed("tp1.pat", file, "flash"));
}

// The image goes into an NVS block of the loader (index 1, the first free)
// and the NVS directory (index 0) maps the name to it; SHOW PATCH reads
// its header from the block, DELETE PATCH removes both.
TEST_F(LoaderTextPeersTest, APatchLoadsIntoNvsAndTheNvsDirectoryRecordsIt)
{
    const loaderTextFileT file = Patch();
    const std::string shown = Load("tp2.pat", LoaderTextPlain(scratch_f, file), "nvs");
    ASSERT_TRUE(LoaderHas(shown, TRANSFER_OK)) << shown;
    std::string image;
    ASSERT_TRUE(LoaderVolumeFile(*unit_, "nvs", "blocks/load/1.pkg", &image));
    EXPECT_EQ(image, LoaderTextImage(file));
    std::string directory;
    ASSERT_TRUE(LoaderVolumeFile(*unit_, "nvs", "blocks/load/0.pkg", &directory));
    const size_t at = directory.find(std::string("tp2.pat\0", 8));
    ASSERT_NE(at, std::string::npos) << "the directory does not name tp2.pat";
    ASSERT_LE(at + 20, directory.size());
    EXPECT_EQ(directory.substr(at + 16, 4), std::string("\0\0\0\1", 4)) << "the record names another block";
    EXPECT_TRUE(PatchListed("tp2.pat", file, "nvs"));

    // DELETE PATCH takes the block and its directory record away.
    const std::string deleted = LoaderCommand(*unit_, "delete patch=nvs:tp2.pat");
    EXPECT_TRUE(LoaderHas(deleted, "Operation successful")) << deleted;
    EXPECT_FALSE(LoaderVolumeFile(*unit_, "nvs", "blocks/load/1.pkg", &image)) << "the block is left";
    const std::string listed = LoaderCommand(*unit_, "show patch");
    EXPECT_FALSE(LoaderHas(listed, "tp2.pat")) << listed;
}

TEST_F(LoaderTextPeersTest, CommentsBlankLinesTabsAndLineFeedsLoadLikeThePlainFile)
{
    const loaderTextFileT file = Patch();
    const std::vector<std::string> header = LoaderTextHeader(file, LoaderTextImage(file).size());
    std::vector<std::string> lines = {"# a patch the test built", "", "\t" + header[0] + "\t# its kind",
                                      "   " + header[1], header[2] + " ", "", "# the model next", header[3],
                                      header[4] + "   # the image's size", "\tSTARTCODE"};
    for (const std::string &record : LoaderTextCode(scratch_f, file))
        lines.push_back("\t" + record);
    lines.push_back("");
    lines.push_back("ENDCODE\t# done");
    const std::string shown = Load("tp3.pat", LoaderTextJoin(lines, "\n"), "flash");
    ASSERT_TRUE(LoaderHas(shown, TRANSFER_OK)) << shown;
    std::string image;
    ASSERT_TRUE(LoaderVolumeFile(*unit_, "flash", "tp3.pat", &image));
    EXPECT_EQ(image, LoaderTextImage(file));
}

TEST_F(LoaderTextPeersTest, DeletePatchRemovesIt)
{
    const loaderTextFileT file = Patch();
    ASSERT_TRUE(LoaderHas(Load("tpd.pat", LoaderTextPlain(scratch_f, file), "flash"), TRANSFER_OK));
    ASSERT_TRUE(PatchListed("tpd.pat", file, "flash"));
    const std::string deleted = LoaderCommand(*unit_, "delete patch=tpd.pat");
    EXPECT_TRUE(LoaderHas(deleted, "Operation successful")) << deleted;
    const std::string shown = LoaderCommand(*unit_, "show patch");
    EXPECT_FALSE(LoaderHas(shown, "tpd.pat")) << shown;
    EXPECT_FALSE(LoaderFileListed(*unit_, "tpd.pat"));
    const std::string again = LoaderCommand(*unit_, "delete patch=tpd.pat");
    EXPECT_TRUE(LoaderHas(again, "Patch tpd.pat not found")) << again;
}

// Each bad file ends its load with its message, leaves no image and lets
// the next load start.
TEST_F(LoaderTextPeersTest, BadFilesEndTheLoadWithTheirMessageAndLeaveNoImage)
{
    const loaderTextFileT file = Patch();
    const size_t size = LoaderTextImage(file).size();
    const std::vector<std::string> header = LoaderTextHeader(file, size);
    const std::vector<std::string> code = LoaderTextCode(scratch_f, file);
    ASSERT_GE(code.size(), 4u);
    const auto assemble = [&](const std::vector<std::string> &head, const std::vector<std::string> &records) {
        std::vector<std::string> lines = head;
        lines.push_back("STARTCODE");
        lines.insert(lines.end(), records.begin(), records.end());
        lines.push_back("ENDCODE");
        return LoaderTextJoin(lines);
    };
    std::vector<std::string> noVersion = header;
    noVersion.erase(noVersion.begin() + 2);
    std::vector<std::string> twoTypes = header;
    twoTypes.push_back(header[0]);
    std::vector<std::string> badSum = code;
    std::string &record = badSum[1];
    record.back() = record.back() == '0' ? '1' : '0';
    std::vector<std::string> countRecord = code;
    countRecord.insert(countRecord.end() - 1, "S5030002FA");
    std::vector<std::string> longLine = code;
    longLine.insert(longLine.begin() + 1, std::string(600, 'A'));
    std::vector<std::string> trailerFirst = header;
    trailerFirst.push_back("ENDCODE");

    struct badT {
        const char *name;
        std::string text;
        const char *message;
    };
    const std::vector<badT> bad = {
        {"nover.pat", assemble(noVersion, code), "File header invalid"},
        {"twotype.pat", assemble(twoTypes, code), "File header invalid"},
        {"model.pat", assemble(LoaderTextHeader(file, size, LOADER_TEXT_OTHER_MODEL_CODE), code),
         "File not intended for this router model"},
        {"badsum.pat", assemble(header, badSum), "Error in S record format"},
        {"count.pat", assemble(header, countRecord), "Error in S record format"},
        {"endcode.pat", assemble(trailerFirst, code), "File trailer invalid"},
        {"long.pat", assemble(header, longLine), "File contents invalid"},
        {"small.pat", assemble(LoaderTextHeader(file, size - 100), code), "Insufficient memory space for file"},
    };
    for (const badT &one : bad) {
        SCOPED_TRACE(one.name);
        const std::string shown = Load(one.name, one.text, "flash");
        EXPECT_TRUE(LoaderHas(shown, one.message)) << shown;
        EXPECT_FALSE(LoaderHas(shown, TRANSFER_OK)) << shown;
        EXPECT_TRUE(LoaderIdleWithout(*unit_, one.name));
    }
    const std::string listed = LoaderCommand(*unit_, "show patch");
    for (const badT &one : bad)
        EXPECT_FALSE(LoaderHas(listed, one.name)) << listed;
}

}  // namespace
