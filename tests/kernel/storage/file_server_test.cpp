// The file server on its framework thread, driven through the file client
// on the test's main thread, over a board directory of the test's own: the
// host files behind the devices, names and file types, devices, listings,
// copy, rename and move, confinement to the device directories, honest
// write results, text files and the diagnostics.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "char_session.h"
#include "fallback_interface.h"
#include "file_interface.h"
#include "file_server.h"
#include "hwdb_interface.h"
#include "storage_test_thread.h"
#include "svr_api.h"
#include "svr_interface.h"
#include "test_unit.h"

namespace fs = std::filesystem;

namespace {

constexpr const char *deviceNames[] = {"flash", "nvs", "card", "card2", "ram", "ram2"};
constexpr uint32_t generalNotFound = 12;

std::string HostRead(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void HostWrite(const fs::path &path, const std::string &data)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << data;
}

// The digest as the host's md5sum computes it.
std::string Md5sum(const fs::path &path)
{
    const std::string command = "md5sum -- '" + path.string() + "'";
    FILE *pipe = ::popen(command.c_str(), "r");
    char text[33] = {};
    if (pipe == nullptr)
        return "";
    if (std::fread(text, 1, 32, pipe) != 32)
        text[0] = '\0';
    ::pclose(pipe);
    return text;
}

std::string Hex(const uint8_t *bytes, size_t length)
{
    std::string text;
    char pair[3];
    for (size_t index = 0; index < length; ++index) {
        std::snprintf(pair, sizeof pair, "%02x", bytes[index]);
        text += pair;
    }
    return text;
}

std::string Pattern(size_t length)
{
    std::string data(length, '\0');
    for (size_t index = 0; index < length; ++index)
        data[index] = static_cast<char>(index * 7 + 3);
    return data;
}

// Stand-ins for the two servers the file client also looks up at start-up.
void NothingOnStartup(const void *) {}
const svrRequiredInterfaceT placeholderInterface = {NothingOnStartup, nullptr, nullptr, nullptr,
                                                    nullptr};

class FileServer : public ::testing::Test {
protected:
    static inline fs::path root_;
    static inline fs::path board_;
    static inline fs::path outside_;
    static inline bool startFlashKept_ = false;
    static inline bool startRamEmpty_ = false;

    // The process plays the kernel: the start-up semaphores, the file
    // server on its thread, then the file client on the main thread.
    static void SetUpTestSuite()
    {
        char scratch[] = "/tmp/file-server-test-XXXXXX";
        ASSERT_NE(::mkdtemp(scratch), nullptr);
        root_ = scratch;
        board_ = root_ / "board";
        outside_ = root_ / "outside";
        fs::create_directories(board_);
        fs::create_directories(outside_);
        // What a unit left on its devices before it started again.
        for (const char *device : {"flash", "ram", "ram2"}) {
            fs::create_directories(board_ / device / "sub");
            HostWrite(board_ / device / "sub" / "kept.txt", device);
        }
        ASSERT_EQ(::setenv("QUILLON_BOARD_DIR", board_.c_str(), 1), 0);
        ASSERT_TRUE(TestFrameworkStart());
        ASSERT_TRUE(CharSessionInitialise());
        ASSERT_EQ(StorageTestThreadCreate({{FileGetComponentName, FileGetVersion,
                                            FileGetRequiredInterface, FileComponentHandleSet}}),
                  SVR_STATUS_SUCCESS);
        startFlashKept_ = fs::exists(board_ / "flash" / "sub" / "kept.txt");
        startRamEmpty_ = fs::is_empty(board_ / "ram") && fs::is_empty(board_ / "ram2");
        uint32_t thread = 0;
        ASSERT_EQ(SvrThreadCreate("Placeholders", 100, 0, 0, 0, 0, &thread), SVR_STATUS_SUCCESS);
        svrHandleT component = 0;
        for (const char *name : {FALLBACK_INTERFACE_NAME, HWDB_INTERFACE_NAME})
            ASSERT_EQ(SvrComponentCreate(thread, name, 1, &placeholderInterface, &component),
                      SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
        ASSERT_TRUE(FileInterfaceInitialise());
        ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 0, 0, nullptr), SVR_STATUS_SUCCESS);
    }

    static void TearDownTestSuite() { fs::remove_all(root_); }

    // Every test starts from empty devices and an untouched outside.
    void SetUp() override
    {
        for (const char *name : deviceNames) {
            fs::remove_all(board_ / name);
            fs::create_directory(board_ / name);
        }
        fs::remove_all(outside_);
        fs::create_directory(outside_);
        HostWrite(outside_ / "sentinel.txt", "outside");
        HostWrite(board_ / "sentinel.txt", "board");
    }

    static fs::path Host(const char *device, const char *name = "")
    {
        return board_ / device / name;
    }

    // Writes data through the client into a new file; the bytes the server took.
    static uint32_t ClientWrite(const char *name, const std::string &data, uint32_t *error)
    {
        const fileHandleT handle = FileIfaceOpen(name, FILE_MODE_WRITE | FILE_MODE_CREATE, error);
        if (FileIfaceHandleIsInvalid(handle))
            return 0;
        const uint32_t written =
            FileIfaceWrite(handle, data.data(), static_cast<uint32_t>(data.size()), error);
        uint32_t closeError = 0;
        EXPECT_TRUE(FileIfaceClose(handle, &closeError));
        return written;
    }

    // The entries of a listing, as "kind name" and full name.
    static std::vector<std::string> Listing(const char *pattern, fileDirListT *record)
    {
        std::vector<std::string> entries;
        uint32_t error = 0;
        if (!FileIfaceDirOpen(pattern, record, &error))
            return entries;
        while (const fileDirEntryT *entry = FileIfaceDirRead(record, &error))
            entries.push_back(std::string(entry->kind == FILE_ENTRY_DIRECTORY ? "d " : "f ") +
                              entry->fullName);
        return entries;
    }
};

// ---------------------------------------------------------------- file data

// The RAM devices start empty, as after a power cycle; the others keep
// their files.
TEST_F(FileServer, RamDevicesStartEmpty)
{
    EXPECT_TRUE(startFlashKept_);
    EXPECT_TRUE(startRamEmpty_);
}

TEST_F(FileServer, WrittenFileIsOnTheHostWithTheSameBytesAndItsMd5)
{
    uint32_t error = 99;
    ASSERT_TRUE(FileIfaceDirCreate("FLASH:/Logs", &error));
    const std::string data = Pattern(1000);  // three whole rounds and a short one
    EXPECT_EQ(ClientWrite("Flash:/Logs/Data.BIN", data, &error), 1000u);
    EXPECT_EQ(error, 0u);

    // Stored under the lower-case name; found again by any case.
    const fs::path host = Host("flash", "logs/data.bin");
    EXPECT_EQ(HostRead(host), data);
    uint8_t digest[FILE_DIGEST_SIZE] = {};
    ASSERT_TRUE(FileIfaceDigestGet("flash:/LOGS/data.Bin", digest, &error));
    EXPECT_EQ(Hex(digest, sizeof digest), Md5sum(host));
    EXPECT_EQ(FileIfaceSizeGet("flash:/logs/data.bin", &error), 1000u);
}

// The lengths around MD5's padding boundary.
TEST_F(FileServer, DigestMatchesMd5sumAtEveryPaddingLength)
{
    for (const size_t length : {0, 1, 55, 56, 63, 64, 65, 1024, 3000}) {
        const fs::path host = Host("nvs", "d.bin");
        HostWrite(host, Pattern(length));
        uint8_t digest[FILE_DIGEST_SIZE] = {};
        uint32_t error = 99;
        ASSERT_TRUE(FileIfaceDigestGet("nvs:/d.bin", digest, &error)) << length;
        EXPECT_EQ(Hex(digest, sizeof digest), Md5sum(host)) << length;
    }
}

TEST_F(FileServer, ReadStopsAtTheEndAndSeekStaysInsideTheFile)
{
    HostWrite(Host("flash", "r.bin"), Pattern(300));
    uint32_t error = 99;
    const fileHandleT handle = FileIfaceOpen("r.bin", FILE_MODE_READ, &error);
    ASSERT_FALSE(FileIfaceHandleIsInvalid(handle));
    std::string buffer(600, '\0');
    EXPECT_EQ(FileIfaceRead(handle, buffer.data(), 600, &error), 300u);
    EXPECT_EQ(buffer.substr(0, 300), Pattern(300));
    EXPECT_TRUE(FileIfaceAtEnd(handle, &error));
    EXPECT_EQ(FileIfaceRead(handle, buffer.data(), 10, &error), 0u);
    EXPECT_EQ(FileIfaceTell(handle, &error), 300);

    EXPECT_EQ(FileIfaceReadAt(handle, 290, buffer.data(), 50, &error), 10u);
    EXPECT_EQ(buffer.substr(0, 10), Pattern(300).substr(290));
    EXPECT_FALSE(FileIfaceSeek(handle, 301, FILE_SEEK_START, &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 36u);
    EXPECT_FALSE(FileIfaceSeek(handle, 0, 3, &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 4u);
    EXPECT_TRUE(FileIfaceSeek(handle, -100, FILE_SEEK_END, &error));
    EXPECT_EQ(FileIfaceTell(handle, &error), 200);
    EXPECT_TRUE(FileIfaceClose(handle, &error));
    // The closed handle is gone.
    EXPECT_FALSE(FileIfaceClose(handle, &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 5u);
}

TEST_F(FileServer, OpenModesSharingAndReadOnlyFiles)
{
    uint32_t error = 0;
    EXPECT_TRUE(FileIfaceHandleIsInvalid(
        FileIfaceOpen("w.txt", FILE_MODE_WRITE | FILE_MODE_APPEND, &error)));
    EXPECT_EQ(FileIfaceLastStatusGet(), 4u);
    EXPECT_TRUE(FileIfaceHandleIsInvalid(FileIfaceOpen("missing.txt", FILE_MODE_READ, &error)));
    EXPECT_EQ(error, generalNotFound);
    // Names the file system reserves for devices, whatever the extension.
    EXPECT_TRUE(FileIfaceHandleIsInvalid(
        FileIfaceOpen("COM1.txt", FILE_MODE_WRITE | FILE_MODE_CREATE, &error)));
    EXPECT_EQ(FileIfaceLastStatusGet(), 30u);

    const fileHandleT writer = FileIfaceOpen("w.txt", FILE_MODE_WRITE | FILE_MODE_CREATE, &error);
    ASSERT_FALSE(FileIfaceHandleIsInvalid(writer));
    EXPECT_TRUE(FileIfaceHandleIsInvalid(FileIfaceOpen("W.TXT", FILE_MODE_READ, &error)));
    EXPECT_EQ(FileIfaceLastStatusGet(), 34u);
    EXPECT_FALSE(FileIfaceDelete("w.txt", &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 35u);
    EXPECT_EQ(FileIfaceWrite(writer, "abcdef", 6, &error), 6u);
    EXPECT_TRUE(FileIfaceSeek(writer, 2, FILE_SEEK_START, &error));
    EXPECT_TRUE(FileIfaceTruncate(writer, &error));
    EXPECT_TRUE(FileIfaceClose(writer, &error));
    EXPECT_EQ(HostRead(Host("flash", "w.txt")), "ab");

    // Append adds at the end; a read-only file takes no writes and stays.
    const fileHandleT appender = FileIfaceOpen("w.txt", FILE_MODE_APPEND, &error);
    EXPECT_EQ(FileIfaceWrite(appender, "cd", 2, &error), 2u);
    EXPECT_TRUE(FileIfaceClose(appender, &error));
    EXPECT_EQ(HostRead(Host("flash", "w.txt")), "abcd");
    ASSERT_TRUE(FileIfaceAttributesSet("w.txt", 1, &error));
    uint32_t attributes = 0;
    ASSERT_TRUE(FileIfaceAttributesGet("w.txt", &attributes, &error));
    EXPECT_EQ(attributes, 1u);
    EXPECT_TRUE(FileIfaceHandleIsInvalid(FileIfaceOpen("w.txt", FILE_MODE_WRITE, &error)));
    EXPECT_EQ(FileIfaceLastStatusGet(), 35u);
    EXPECT_FALSE(FileIfaceDelete("w.txt", &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 35u);
    ASSERT_TRUE(FileIfaceAttributesSet("w.txt", 0, &error));
    EXPECT_TRUE(FileIfaceDelete("w.txt", &error));
    EXPECT_FALSE(fs::exists(Host("flash", "w.txt")));
}

// Readers share a file; the table of open files has room for 32, and the
// next open is refused with code 7 until one is closed.
TEST_F(FileServer, OpenFilesAreCountedAndFreedOnClose)
{
    HostWrite(Host("flash", "shared.txt"), "s");
    uint32_t error = 0;
    std::vector<fileHandleT> handles;
    for (int index = 0; index < 32; ++index) {
        handles.push_back(FileIfaceOpen("shared.txt", FILE_MODE_READ, &error));
        ASSERT_FALSE(FileIfaceHandleIsInvalid(handles.back())) << index;
    }
    EXPECT_TRUE(FileIfaceHandleIsInvalid(FileIfaceOpen("shared.txt", FILE_MODE_READ, &error)));
    EXPECT_EQ(FileIfaceLastStatusGet(), 7u);
    EXPECT_TRUE(FileIfaceClose(handles.back(), &error));
    handles.pop_back();
    handles.push_back(FileIfaceOpen("shared.txt", FILE_MODE_READ, &error));
    EXPECT_FALSE(FileIfaceHandleIsInvalid(handles.back()));
    for (const fileHandleT handle : handles)
        EXPECT_TRUE(FileIfaceClose(handle, &error));
}

// A write that fails reports the failure and exactly the bytes the host
// took: here the process may not make files longer than 1000 bytes.
TEST_F(FileServer, FailedWriteReportsOnlyTheBytesWritten)
{
    uint32_t error = 0;
    const fileHandleT handle = FileIfaceOpen("big.bin", FILE_MODE_WRITE | FILE_MODE_CREATE, &error);
    ASSERT_FALSE(FileIfaceHandleIsInvalid(handle));
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const uint32_t written = FileIfaceWrite(handle, Pattern(2000).data(), 2000, &error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(written, 1000u);
    EXPECT_EQ(FileIfaceLastStatusGet(), 42u);
    EXPECT_TRUE(FileIfaceClose(handle, &error));
    EXPECT_EQ(HostRead(Host("flash", "big.bin")), Pattern(1000));

    // A write on a handle the server does not know takes nothing.
    EXPECT_EQ(FileIfaceWrite(handle, "x", 1, &error), 0u);
    EXPECT_EQ(FileIfaceLastStatusGet(), 5u);
    const fileHandleT reader = FileIfaceOpen("big.bin", FILE_MODE_READ, &error);
    EXPECT_EQ(FileIfaceWrite(reader, "x", 1, &error), 0u);
    EXPECT_NE(FileIfaceLastStatusGet(), 0u);
    EXPECT_TRUE(FileIfaceClose(reader, &error));
    EXPECT_EQ(HostRead(Host("flash", "big.bin")), Pattern(1000));
}

TEST_F(FileServer, TextFilesWriteAndReadLines)
{
    uint32_t error = 0;
    const fileHandleT writer =
        FileIfaceTextOpen("card:/t.txt", FILE_MODE_WRITE | FILE_MODE_CREATE, &error);
    ASSERT_FALSE(FileIfaceTextHandleIsInvalid(writer));
    EXPECT_TRUE(FileIfaceTextLineWrite(writer, "first", &error));
    EXPECT_TRUE(FileIfaceTextWrite(writer, "second", &error));
    EXPECT_TRUE(FileIfaceTextLineWrite(writer, " half", &error));
    EXPECT_TRUE(FileIfaceTextWrite(writer, std::string(40, 'x').c_str(), &error));
    EXPECT_TRUE(FileIfaceTextClose(writer, &error));
    EXPECT_EQ(HostRead(Host("card", "t.txt")),
              "first\r\nsecond half\r\n" + std::string(40, 'x'));

    const fileHandleT reader = FileIfaceTextOpen("card:/T.TXT", FILE_MODE_READ, &error);
    char line[64];
    EXPECT_STREQ(FileIfaceTextLineRead(reader, line, 63, &error), "first");
    EXPECT_STREQ(FileIfaceTextLineRead(reader, line, 63, &error), "second half");
    EXPECT_FALSE(FileIfaceTextAtEnd(reader, &error));
    // A line longer than asked is cut, read to its end and reported.
    EXPECT_STREQ(FileIfaceTextLineRead(reader, line, 10, &error), "xxxxxxxxxx");
    EXPECT_EQ(FileIfaceLastStatusGet(), 40u);
    EXPECT_TRUE(FileIfaceTextAtEnd(reader, &error));
    EXPECT_TRUE(FileIfaceTextRewind(reader, &error));
    EXPECT_STREQ(FileIfaceTextLineRead(reader, line, 63, &error), "first");
    EXPECT_TRUE(FileIfaceTextClose(reader, &error));
}

// ---------------------------------------------------------------- names and types

TEST_F(FileServer, FileTypesByExtension)
{
    struct caseT {
        const char *name;
        uint32_t type;
        uint32_t typeClass;
        uint32_t flags[3];
        uint32_t code;
    };
    const caseT cases[] = {
        {"x.Cfg", 6, 2, {1, 1, 1}, 0},    {"flash:/a/run.scp", 36, 2, {1, 1, 1}, 0},
        {"RUN.SCP", 36, 2, {1, 1, 1}, 0}, {"dump.core", 10, 3, {1, 1, 0}, 0},
        {"licence.lic", 27, 0, {0, 0, 0}, 0}, {"a.zip", 45, 0, {1, 1, 0}, 0},
        {"noextension", 0, 0, {0, 0, 0}, 31}, {"file.unknown", 0, 0, {0, 0, 0}, 31},
    };
    for (const caseT &item : cases) {
        uint32_t error = 99;
        EXPECT_EQ(FileIfaceTypeGet(item.name, &error), item.type) << item.name;
        EXPECT_EQ(FileIfaceLastStatusGet(), item.code) << item.name;
        EXPECT_EQ(error, item.code == 0 ? 0u : generalNotFound) << item.name;
        EXPECT_EQ(FileIfaceClassGet(item.name, &error), item.typeClass) << item.name;
        EXPECT_EQ(FileIfaceTypeFlag0Get(item.name, &error), item.flags[0]) << item.name;
        EXPECT_EQ(FileIfaceTypeFlag1Get(item.name, &error), item.flags[1]) << item.name;
        EXPECT_EQ(FileIfaceTypeFlag2Get(item.name, &error), item.flags[2]) << item.name;
    }
}

TEST_F(FileServer, NamesParseComposeAndMerge)
{
    uint32_t error = 0;
    char text[FILE_NAME_MAX + 1];
    EXPECT_STREQ(FileIfaceNameNormalise("  \"Flash:\\Dir\\a.CFG\" ", text, FILE_NAME_MAX, &error),
                 "flash:/Dir/a.CFG");
    EXPECT_STREQ(FileIfaceNameDirForm("nvs:/d", text, FILE_NAME_MAX, &error), "nvs:/d/");
    EXPECT_STREQ(FileIfaceNameExpand("a.txt", text, FILE_NAME_MAX, &error), "flash:/a.txt");
    EXPECT_STREQ(FileIfaceNameMerge("x", "card:/d/y.z", 0x1c, text, FILE_NAME_MAX, &error),
                 "card:/d/x");
    EXPECT_STREQ(FileIfaceNameMerge("*.cfg", "b.txt", 0, text, FILE_NAME_MAX, &error), "b.cfg");
    EXPECT_STREQ(FileIfaceNameSimpleGet("2/nvs:/p/q/name.ext", text, 32, &error), "name.ext");
    EXPECT_STREQ(FileIfaceNameDeviceGet("x.txt", text, 6, &error), "flash");
    EXPECT_STREQ(FileIfaceNameDeviceGet("card2:x.txt", text, 3, &error), "car");
    EXPECT_EQ(FileIfaceLastStatusGet(), 11u);
    EXPECT_TRUE(FileIfaceNamesSame("flash:/A.TXT", "a.txt", &error));
    EXPECT_TRUE(FileIfaceNameIsLocalUnit("1/flash:a", &error));
    EXPECT_FALSE(FileIfaceNameIsLocalUnit("2/flash:a", &error));
    EXPECT_TRUE(FileIfaceNameHasWildcard("a|b", &error));

    fileNameT parts{};
    ASSERT_TRUE(FileIfaceNameParse("flash:dir", &parts, &error));
    EXPECT_STREQ(parts.device, "flash");
    EXPECT_STREQ(parts.path, "");
    EXPECT_STREQ(parts.base, "dir");
    ASSERT_TRUE(FileIfaceNameParse("flash:dir/", &parts, &error));
    EXPECT_STREQ(parts.path, "dir/");
    EXPECT_STREQ(parts.base, "");
    ASSERT_TRUE(FileIfaceNameParse("3/card:/a b/file.", &parts, &error));
    EXPECT_STREQ(parts.unit, "3");
    EXPECT_STREQ(parts.path, "/a b/");
    EXPECT_STREQ(parts.base, "file.");
    EXPECT_STREQ(parts.extension, "");
    EXPECT_STREQ(FileIfaceNameCompose(&parts, text, FILE_NAME_MAX, &error), "3/card:/a b/file.");

    const std::string longBase = std::string(33, 'n') + ".t";
    const std::pair<const char *, uint32_t> refused[] = {
        {"", 12},           {"   ", 12},          {":", 12},
        {"a:b:c", 14},      {"1/2/flash:x", 18},  {"a//b/c", 22},
        {"a /b", 22},       {"dev1234:x", 19},    {"flash:/d/..", 16},
        {"x<y.txt", 24},    {longBase.c_str(), 23},
        {"a.b c ", 0},
    };
    for (const auto &[name, code] : refused) {
        const BOOL valid = FileIfaceNameIsValid(name, &error);
        EXPECT_EQ(FileIfaceLastStatusGet(), code) << "'" << name << "'";
        EXPECT_EQ(valid, code == 0 ? TRUE : FALSE) << "'" << name << "'";
    }
    EXPECT_FALSE(FileIfaceNameIsValid(std::string(261, 'a').c_str(), &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 13u);
}

// ---------------------------------------------------------------- devices

TEST_F(FileServer, DeviceTableAndDeviceList)
{
    uint32_t error = 0;
    fileDeviceListT list{};
    ASSERT_TRUE(FileIfaceDeviceListOpen(&list, &error));
    std::vector<std::string> names;
    while (const char *name = FileIfaceDeviceListNext(&list, &error))
        names.emplace_back(name);
    EXPECT_TRUE(FileIfaceDeviceListClose(&list, &error));
    EXPECT_EQ(names, (std::vector<std::string>{"flash", "nvs", "card", "card2"}));

    char name[8];
    EXPECT_STREQ(FileIfaceDefaultDeviceGet(name, 7, &error), "flash");
    EXPECT_STREQ(FileIfaceDeviceNameGet(6, name, 7, &error), "ram2");
    EXPECT_STREQ(FileIfaceDeviceNameGet(7, name, 7, &error), "");
    EXPECT_EQ(FileIfaceLastStatusGet(), 46u);
    EXPECT_EQ(FileIfaceDeviceIndexGet("CARD2", &error), 4u);
    EXPECT_EQ(FileIfaceDeviceIndexGet("sd", &error), 0u);
    EXPECT_EQ(FileIfaceLastStatusGet(), 46u);
    EXPECT_TRUE(FileIfaceDeviceIsRam("ram", &error));
    EXPECT_FALSE(FileIfaceDeviceIsRam("nvs", &error));
    EXPECT_TRUE(FileIfaceDeviceIsRemovable("card", &error));
    EXPECT_FALSE(FileIfaceDeviceIsRemovable("flash", &error));
    EXPECT_TRUE(FileIfaceDeviceMediumPresent("card2", &error));

    // A card taken out of its slot.
    fs::remove_all(Host("card"));
    EXPECT_FALSE(FileIfaceDevicePresent("card", &error));
    EXPECT_FALSE(FileIfaceExists("card:/x.txt", &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 47u);

    const std::filesystem::space_info space = fs::space(Host("flash"));
    const uint64_t total = FileIfaceDeviceSizeGet("flash", &error);
    EXPECT_GT(total, 0u);
    EXPECT_LE(total, space.capacity);
    EXPECT_EQ(total % 512, 0u);
    EXPECT_LE(FileIfaceDeviceFreeSpaceGet("flash", &error), total);
    EXPECT_FALSE(FileIfaceDeviceCountersReset("card", 0, &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 2u);
    EXPECT_FALSE(FileIfaceDeviceCountersReset("card", 3, &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 4u);
    EXPECT_FALSE(FileIfaceDeviceCountersReset("sd", 0, &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 46u);
}

TEST_F(FileServer, FormatEmptiesTheDeviceAndFlushWritesItOut)
{
    uint32_t error = 0;
    fs::create_directories(Host("nvs", "a/b"));
    HostWrite(Host("nvs", "a/b/f.txt"), "x");
    HostWrite(Host("nvs", "g.txt"), "y");
    const fileHandleT open = FileIfaceOpen("nvs:/g.txt", FILE_MODE_READ, &error);
    EXPECT_FALSE(FileIfaceDeviceFormat("nvs", &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 35u);
    EXPECT_TRUE(FileIfaceDeviceFlush("nvs", &error));
    EXPECT_TRUE(FileIfaceClose(open, &error));
    EXPECT_TRUE(FileIfaceDeviceFormat("nvs", &error));
    EXPECT_TRUE(fs::is_empty(Host("nvs")));
}

// ---------------------------------------------------------------- directories

TEST_F(FileServer, ListingsOfEmptyAndFullDirectories)
{
    uint32_t error = 0;
    ASSERT_TRUE(FileIfaceDirCreate("flash:/empty", &error));
    fileDirListT record{};
    EXPECT_TRUE(Listing("flash:/empty/", &record).empty());
    EXPECT_EQ(record.count, 0u);
    EXPECT_EQ(record.files, 0u);
    EXPECT_EQ(record.directories, 0u);
    EXPECT_EQ(record.totalSize, 0u);
    EXPECT_TRUE(FileIfaceDirClose(&record, &error));

    HostWrite(Host("flash", "b.cfg"), "12345");
    HostWrite(Host("flash", "a.cfg"), "123");
    HostWrite(Host("flash", "c.txt"), "1");
    HostWrite(Host("nvs", "n.cfg"), "1234567");
    HostWrite(Host("ram", "r.cfg"), "1");
    EXPECT_EQ(Listing("*:*.CFG", &record),
              (std::vector<std::string>{"f flash:/a.cfg", "f flash:/b.cfg", "f nvs:/n.cfg"}));
    EXPECT_EQ(record.files, 3u);
    EXPECT_EQ(record.totalSize, 15u);
    EXPECT_TRUE(FileIfaceDirClose(&record, &error));
    // Files first, then directories; an empty base and extension list all.
    EXPECT_EQ(Listing("flash:/", &record),
              (std::vector<std::string>{"f flash:/a.cfg", "f flash:/b.cfg", "f flash:/c.txt",
                                        "d flash:/empty"}));
    EXPECT_EQ(record.directories, 1u);
    EXPECT_TRUE(FileIfaceDirClose(&record, &error));
    EXPECT_EQ(Listing("flash:?.c*", &record),
              (std::vector<std::string>{"f flash:/a.cfg", "f flash:/b.cfg"}));
    EXPECT_TRUE(FileIfaceDirClose(&record, &error));

    // Removing: a directory that holds entries goes only as a tree.
    HostWrite(Host("flash", "empty/inner.txt"), "1");
    EXPECT_FALSE(FileIfaceDirRemove("flash:/empty", &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 35u);
    EXPECT_TRUE(FileIfaceDirRemoveTree("flash:/empty", &error));
    EXPECT_FALSE(fs::exists(Host("flash", "empty")));
    EXPECT_FALSE(FileIfaceDirRemove("flash:/empty", &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 31u);
}

// ---------------------------------------------------------------- copy, rename, move

TEST_F(FileServer, CopyRenameAndMoveRefuseAsTheyShould)
{
    uint32_t error = 0;
    HostWrite(Host("flash", "a.txt"), "aaa");
    HostWrite(Host("flash", "b.txt"), "bbbb");
    fs::create_directories(Host("flash", "sub"));
    fs::create_directories(Host("nvs", "dir"));

    struct caseT {
        const char *what;
        BOOL (*operation)(const char *, const char *, uint32_t *);
        const char *from;
        const char *to;
        uint32_t code;
    };
    const caseT cases[] = {
        {"copy, missing source", FileIfaceCopy, "flash:/none.txt", "flash:/c.txt", 31},
        {"copy onto a file", FileIfaceCopy, "flash:/a.txt", "flash:/b.txt", 32},
        {"rename, missing source", FileIfaceRename, "none.txt", "c.txt", 31},
        {"rename onto a file", FileIfaceRename, "a.txt", "B.TXT", 32},
        {"rename to a device", FileIfaceRename, "flash:a.txt", "nvs:b.txt", 27},
        {"rename to a path", FileIfaceRename, "flash:/a.txt", "flash:/sub/c.txt", 27},
        {"rename to a unit", FileIfaceRename, "flash:/a.txt", "2/flash:/c.txt", 27},
        {"move, missing source", FileIfaceMove, "flash:/none.txt", "nvs:/dir/", 31},
        {"move, another name", FileIfaceMove, "flash:/a.txt", "nvs:/dir/c.txt", 28},
        {"move through ..", FileIfaceMove, "flash:/sub/../a.txt", "nvs:/dir/", 14},
    };
    for (const caseT &item : cases) {
        EXPECT_FALSE(item.operation(item.from, item.to, &error)) << item.what;
        EXPECT_EQ(FileIfaceLastStatusGet(), item.code) << item.what;
    }
    EXPECT_EQ(HostRead(Host("flash", "a.txt")), "aaa");
    EXPECT_EQ(HostRead(Host("flash", "b.txt")), "bbbb");

    EXPECT_TRUE(FileIfaceCopy("flash:/a.txt", "card:/c.txt", &error));
    EXPECT_TRUE(FileIfaceCompare("flash:/a.txt", "card:/c.txt", &error));
    EXPECT_FALSE(FileIfaceCompare("flash:/a.txt", "flash:/b.txt", &error));
    EXPECT_TRUE(FileIfaceRename("flash:/b.txt", "d.txt", &error));
    EXPECT_EQ(HostRead(Host("flash", "d.txt")), "bbbb");
    // Within a device the move renames; across devices it copies, keeps the
    // read-only mark on the copy, and deletes the source.
    EXPECT_TRUE(FileIfaceMove("flash:/d.txt", "flash:/sub/", &error));
    EXPECT_EQ(HostRead(Host("flash", "sub/d.txt")), "bbbb");
    ASSERT_TRUE(FileIfaceAttributesSet("flash:/a.txt", 1, &error));
    EXPECT_TRUE(FileIfaceMove("flash:/a.txt", "nvs:/dir/a.txt", &error));
    EXPECT_FALSE(fs::exists(Host("flash", "a.txt")));
    EXPECT_EQ(HostRead(Host("nvs", "dir/a.txt")), "aaa");
    uint32_t attributes = 0;
    EXPECT_TRUE(FileIfaceAttributesGet("nvs:/dir/a.txt", &attributes, &error));
    EXPECT_EQ(attributes, 1u);
    HostWrite(Host("flash", "a.txt"), "again");
    EXPECT_FALSE(FileIfaceMove("flash:/a.txt", "nvs:/dir/", &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 32u);
    // Directories rename in place and move only within their device.
    EXPECT_TRUE(FileIfaceDirRename("flash:/sub", "sub2", &error));
    EXPECT_TRUE(fs::is_directory(Host("flash", "sub2")));
    EXPECT_FALSE(FileIfaceDirMove("flash:/sub2", "nvs:/dir/", &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 29u);
}

TEST_F(FileServer, TimeOfAFileSetAndGot)
{
    uint32_t error = 0;
    HostWrite(Host("flash", "t.txt"), "t");
    const fileTimeT set = {2021, 2, 28, 23, 59, 58};
    ASSERT_TRUE(FileIfaceTimeSet("t.txt", &set, &error));
    fileTimeT got{};
    ASSERT_TRUE(FileIfaceTimeGet("t.txt", &got, &error));
    EXPECT_EQ(got.year, 2021);
    EXPECT_EQ(got.month, 2);
    EXPECT_EQ(got.day, 28);
    EXPECT_EQ(got.hour, 23);
    EXPECT_EQ(got.minute, 59);
    EXPECT_EQ(got.second, 58);
    const fileTimeT impossible = {2021, 2, 30, 0, 0, 0};
    EXPECT_FALSE(FileIfaceTimeSet("t.txt", &impossible, &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 4u);
    EXPECT_FALSE(FileIfaceTimeGet("none.txt", &got, &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 31u);
    EXPECT_FALSE(FileIfaceDirTimeGet("t.txt", &got, &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 31u);
}

// ---------------------------------------------------------------- confinement

// Nothing outside the device directories is read, written or removed,
// whatever the name or the links planted in a device directory.
TEST_F(FileServer, NamesNeverLeaveTheDeviceDirectory)
{
    uint32_t error = 0;
    HostWrite(Host("flash", "in.txt"), "inside");
    const std::string absolute = (outside_ / "sentinel.txt").string();
    const std::vector<std::pair<std::string, uint32_t>> names = {
        {"flash:/../sentinel.txt", 14},
        {"flash:../sentinel.txt", 14},
        {"flash:\\..\\..\\outside\\sentinel.txt", 14},
        {"flash:/./in.txt", 14},
        {"nvs:/x/../../flash/in.txt", 14},
        {absolute, 31},  // a path inside the flash directory, which has no such directories
        {"2/flash:/in.txt", 27},  // another unit's file is never this unit's
    };
    for (const auto &[name, code] : names) {
        const char *text = name.c_str();
        EXPECT_FALSE(FileIfaceDelete(text, &error)) << text;
        EXPECT_EQ(FileIfaceLastStatusGet(), code) << text;
        EXPECT_TRUE(FileIfaceHandleIsInvalid(
            FileIfaceOpen(text, FILE_MODE_WRITE | FILE_MODE_CREATE, &error)))
            << text;
        EXPECT_EQ(FileIfaceLastStatusGet(), code) << text;
        EXPECT_FALSE(FileIfaceCopy("flash:/in.txt", text, &error)) << text;
        EXPECT_FALSE(FileIfaceCopy(text, "flash:/copy.txt", &error)) << text;
        EXPECT_FALSE(FileIfaceRename(text, "flash:/renamed.txt", &error)) << text;
        EXPECT_FALSE(FileIfaceMove("flash:/in.txt", text, &error)) << text;
        EXPECT_FALSE(FileIfaceDirRemoveTree(text, &error)) << text;
        EXPECT_FALSE(FileIfaceAttributesSet(text, 1, &error)) << text;
    }
    // ".." as the name itself is already no valid name (16).
    EXPECT_FALSE(FileIfaceDirRemoveTree("flash:/..", &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 16u);
    EXPECT_FALSE(FileIfaceDirRemoveTree("flash:/", &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 35u);

    EXPECT_EQ(HostRead(outside_ / "sentinel.txt"), "outside");
    EXPECT_EQ(HostRead(board_ / "sentinel.txt"), "board");
    EXPECT_EQ(HostRead(Host("flash", "in.txt")), "inside");
    EXPECT_FALSE(fs::exists(Host("flash", "copy.txt")));
    EXPECT_FALSE(fs::exists(Host("flash", "renamed.txt")));
    EXPECT_EQ(std::distance(fs::directory_iterator(outside_), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(board_), fs::directory_iterator()), 7);
}

TEST_F(FileServer, LinksInADeviceDirectoryAreNotFollowed)
{
    uint32_t error = 0;
    HostWrite(Host("flash", "in.txt"), "inside");
    fs::create_directory_symlink(outside_, Host("flash", "out"));
    fs::create_symlink(outside_ / "sentinel.txt", Host("flash", "peek.txt"));

    EXPECT_TRUE(FileIfaceHandleIsInvalid(FileIfaceOpen("flash:/peek.txt", FILE_MODE_READ, &error)));
    EXPECT_EQ(FileIfaceLastStatusGet(), 30u);
    EXPECT_TRUE(FileIfaceHandleIsInvalid(
        FileIfaceOpen("flash:/out/new.txt", FILE_MODE_WRITE | FILE_MODE_CREATE, &error)));
    EXPECT_EQ(FileIfaceLastStatusGet(), 30u);
    const std::pair<BOOL (*)(const char *, uint32_t *), const char *> refused[] = {
        {FileIfaceDelete, "flash:/peek.txt"},
        {FileIfaceDelete, "flash:/out/sentinel.txt"},
        {FileIfaceDirRemoveTree, "flash:/out"},
        {FileIfaceDirRemove, "flash:/out/"},
    };
    for (const auto &[operation, name] : refused) {
        EXPECT_FALSE(operation(name, &error)) << name;
        EXPECT_EQ(FileIfaceLastStatusGet(), 30u) << name;
    }
    EXPECT_FALSE(FileIfaceCopy("flash:/peek.txt", "flash:/copy.txt", &error));
    EXPECT_FALSE(FileIfaceCopy("flash:/in.txt", "flash:/out/copy.txt", &error));
    EXPECT_FALSE(FileIfaceRename("flash:/peek.txt", "p.txt", &error));
    EXPECT_FALSE(FileIfaceMove("flash:/in.txt", "flash:/out/", &error));
    uint8_t digest[FILE_DIGEST_SIZE];
    EXPECT_FALSE(FileIfaceDigestGet("flash:/peek.txt", digest, &error));

    // Links, and names no file name reaches, are not listed; they make the
    // volume check fail.
    HostWrite(Host("flash", "UPPER.TXT"), "u");
    fileDirListT record{};
    EXPECT_EQ(Listing("flash:", &record), (std::vector<std::string>{"f flash:/in.txt"}));
    EXPECT_TRUE(FileIfaceDirClose(&record, &error));
    EXPECT_FALSE(FileIfaceVolumeCheck("flash", &error));
    EXPECT_FALSE(FileIfaceVolumeRepair("flash", &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 1u);
    // A format removes the links themselves, never what they point at.
    EXPECT_TRUE(FileIfaceDeviceFormat("flash", &error));
    EXPECT_TRUE(fs::is_empty(Host("flash")));
    EXPECT_EQ(HostRead(outside_ / "sentinel.txt"), "outside");
    EXPECT_EQ(std::distance(fs::directory_iterator(outside_), fs::directory_iterator()), 1);
    EXPECT_TRUE(FileIfaceVolumeCheck("flash", &error));
}

// ---------------------------------------------------------------- diagnostics

TEST_F(FileServer, DiagnosticsAndSelfTests)
{
    uint32_t error = 0;
    EXPECT_STREQ(FileIfaceFsErrorTextGet(6, &error), "No such file or directory");
    EXPECT_STREQ(FileIfaceFsErrorTextGet(20, &error), "Unknown file system error");
    EXPECT_STREQ(FileIfaceFsErrorTextGet(500, &error), "Unknown file system error");
    EXPECT_EQ(error, 0u);
    EXPECT_STRNE(FileIfaceFsNameGet(&error), "");
    EXPECT_STRNE(FileIfaceFsVersionGet(&error), "");
    EXPECT_STRNE(FileIfaceFsBuildDateGet(&error), "");
    EXPECT_STRNE(FileIfaceFsNoticeGet(&error), "");
    EXPECT_TRUE(FileIfaceFsSelfTest("nvs", &error));
    EXPECT_FALSE(FileIfaceFsSelfTest("sd", &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 46u);

    // What needs raw media is not implemented on host directories.
    const fileBlockRequestT block = {1, 0, 0, 512};
    std::vector<uint8_t> data(512);
    EXPECT_FALSE(FileIfaceBlockRead("flash", &block, data.data(), &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 2u);
    EXPECT_FALSE(FileIfaceVolumeLabelSet("flash", "LABEL", &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 2u);
    uint32_t result = 9;
    EXPECT_FALSE(FileIfaceVolumeQuery("flash", &result, &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 2u);

    const fileSelfTestOutputT console = {1, 0};
    char report[200] = {};
    EXPECT_EQ(FileIfaceSelfTest(&console, report, 199, "volumecheck", "nvs", nullptr, nullptr,
                                nullptr, nullptr),
              0);
    EXPECT_EQ(FileIfaceSelfTest(&console, report, 199, "VolumeCheck", "sd", nullptr, nullptr,
                                nullptr, nullptr),
              FILE_SELF_TEST_BAD_OPTIONS);
    EXPECT_EQ(FileIfaceSelfTest(&console, report, 199, "FlashWrite", "10", "4", "1ff", nullptr,
                                nullptr),
              FILE_SELF_TEST_BAD_OPTIONS);
    EXPECT_EQ(FileIfaceSelfTest(&console, report, 199, "Flash", nullptr, nullptr, nullptr,
                                nullptr, nullptr),
              FILE_SELF_TEST_UNKNOWN);
    EXPECT_EQ(FileIfaceSelfTest(&console, report, 199, "CARD", nullptr, nullptr, nullptr,
                                nullptr, nullptr),
              0);
    EXPECT_NE(std::string(report).find("Card: present"), std::string::npos) << report;
    EXPECT_EQ(FileIfaceSelfTest(&console, report, 10, "Card", nullptr, nullptr, nullptr, nullptr,
                                nullptr),
              0);
    EXPECT_EQ(std::string(report).size(), 10u);
}

}  // namespace
