// The file server on its framework thread over the unit's real FAT volumes,
// driven through the file client on the test's main thread: names and
// types, devices, open files and byte streams, text lines, whole files,
// listings, and the files of client AddressSpaces that are killed.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "file_interface_int.h"
#include "file_server_test_unit.h"

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- host side

int HostRun(const std::string &command, std::string *output)
{
    output->clear();
    FILE *pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, pipe) != nullptr)
        *output += chunk;
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

// How many files each killed client leaves open: four clients' worth
// exhaust the FAT layer's 20 descriptors.
constexpr uint8_t CLIENT_FILES = 6;

using fileservertest::Unit;

// ---------------------------------------------------------------- client helpers

class FileServer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Unit::Start()); }

    // Every test starts from empty volumes.
    void SetUp() override
    {
        uint32_t error = 0;
        for (const char *device : {"flash", "nvs"})
            ASSERT_TRUE(FileIfaceDeviceFormat(device, &error)) << device;
    }

    // Writes data into a new file through the client; the bytes taken.
    static uint32_t ClientWrite(const char *name, const std::string &data)
    {
        uint32_t error = 0;
        const fileHandleT handle = FileIfaceOpen(name, FILE_MODE_WRITE | FILE_MODE_CREATE, &error);
        if (FileIfaceHandleIsInvalid(handle))
            return 0;
        const uint32_t written =
            FileIfaceWrite(handle, data.data(), static_cast<uint32_t>(data.size()), &error);
        EXPECT_TRUE(FileIfaceClose(handle, &error));
        return written;
    }

    static std::string ClientRead(const char *name)
    {
        uint32_t error = 0;
        const fileHandleT handle = FileIfaceOpen(name, FILE_MODE_READ, &error);
        if (FileIfaceHandleIsInvalid(handle))
            return "<none>";
        std::string data(1 << 20, '\0');
        data.resize(FileIfaceRead(handle, data.data(), static_cast<uint32_t>(data.size()), &error));
        EXPECT_TRUE(FileIfaceClose(handle, &error));
        return data;
    }

    // The entries of a listing as "f name" or "d name" with the full name.
    static std::vector<std::string> Listing(const char *pattern)
    {
        std::vector<std::string> entries;
        fileDirListT record{};
        uint32_t error = 0;
        if (!FileIfaceDirOpen(pattern, &record, &error))
            return {"<failed " + std::to_string(FileIfaceLastStatusGet()) + ">"};
        while (const fileDirEntryT *entry = FileIfaceDirRead(&record, &error))
            entries.push_back(std::string(entry->kind == FILE_ENTRY_DIRECTORY ? "d " : "f ") +
                              entry->fullName);
        FileIfaceDirClose(&record, &error);
        return entries;
    }

    // The replies of one transaction started with the request: the elements
    // of each reply as (status code, value) and the byte count carried.
    struct exchangeT {
        uint32_t code;
        uint32_t value;
        uint32_t bytes;
    };
    static std::vector<exchangeT> Exchanges(uint16_t primitive, svrHandleT request)
    {
        const svrClientApiV1T *api = fileIfaceApiPt_g;
        std::vector<exchangeT> exchanges;
        svrHandleT transaction = 0;
        if (api->TransactionStartTwoWayBlocking(primitive, fileIfaceHandle_g, &transaction) !=
                SVR_STATUS_SUCCESS ||
            api->MsgSend(transaction, request) != SVR_STATUS_SUCCESS)
            return exchanges;
        for (svrHandleT reply = 0; api->MsgReceive(transaction, &reply) == SVR_STATUS_SUCCESS;) {
            fileStatusT status{};
            exchangeT exchange{};
            uint8_t data[FILE_CHUNK_SIZE];
            uint32_t length = 0;
            if (FileMsgStatusRemove(reply, &status) == SVR_STATUS_SUCCESS)
                exchange.code = status.code;
            api->messages.MsgRemoveValue(reply, &exchange.value);
            if (api->messages.MsgRemoveBytesBounded(reply, data, sizeof data, &length) ==
                SVR_STATUS_SUCCESS)
                exchange.bytes = length;
            api->messages.MsgClose(reply);
            exchanges.push_back(exchange);
            if (exchange.code != 0 || exchange.bytes < FILE_CHUNK_SIZE)
                break;
        }
        api->TransactionStop(transaction);
        return exchanges;
    }
};

// ---------------------------------------------------------------- names

TEST_F(FileServer, NamesParseNormaliseMergeAndRefuse)
{
    struct parseCaseT {
        const char *name;
        uint32_t code;
        const char *device;
        const char *path;
        const char *base;
        const char *extension;
    };
    const parseCaseT cases[] = {
        {"a:b:c", 14, "", "", "", ""},
        {"1/2/flash:x", 18, "", "", "", ""},
        {"flash:a//b/x", 22, "", "", "", ""},
        {"flash:a /x", 22, "", "", "", ""},
        {"flash:dir", 0, "flash", "", "dir", ""},
        {"flash:dir/", 0, "flash", "dir/", "", ""},
        {"file.", 0, "", "", "file.", ""},
        // A path element that is exactly "." or ".." never names anything.
        {"flash:/../x.txt", 22, "", "", "", ""},
        {"flash:/a/./x.txt", 22, "", "", "", ""},
        {"flash:/.hidden/x.txt", 0, "flash", "/.hidden/", "x", "txt"},
        {"flash:/a../x.txt", 0, "flash", "/a../", "x", "txt"},
    };
    for (const parseCaseT &item : cases) {
        fileNameT parts{};
        uint32_t error = 0;
        EXPECT_EQ(FileIfaceNameParse(item.name, &parts, &error), item.code == 0) << item.name;
        EXPECT_EQ(FileIfaceLastStatusGet(), item.code) << item.name;
        if (item.code != 0)
            continue;
        EXPECT_STREQ(parts.device, item.device) << item.name;
        EXPECT_STREQ(parts.path, item.path) << item.name;
        EXPECT_STREQ(parts.base, item.base) << item.name;
        EXPECT_STREQ(parts.extension, item.extension) << item.name;
    }
    char text[FILE_NAME_MAX + 1];
    uint32_t error = 0;
    EXPECT_STREQ(FileIfaceNameNormalise(" \"Flash:/Dir/a.CFG\" ", text, FILE_NAME_MAX, &error),
                 "flash:/Dir/a.CFG");
    EXPECT_STREQ(FileIfaceNameMerge("x", "card:/d/y.z", 0x1C, text, FILE_NAME_MAX, &error),
                 "card:/d/x");

    // Reserved names, whatever the extension, on every operation that
    // reaches the volume.
    for (const char *name : {"con", "COM1.txt", "flash:/d/con.cfg"}) {
        EXPECT_TRUE(FileIfaceHandleIsInvalid(
            FileIfaceOpen(name, FILE_MODE_WRITE | FILE_MODE_CREATE, &error)));
        EXPECT_EQ(FileIfaceLastStatusGet(), 30u) << name;
        EXPECT_FALSE(FileIfaceDirCreate(name, &error));
        EXPECT_EQ(FileIfaceLastStatusGet(), 30u) << name;
        EXPECT_FALSE(FileIfaceCopy("flash:a.txt", name, &error));
        EXPECT_EQ(FileIfaceLastStatusGet(), 30u) << name;
    }
}

TEST_F(FileServer, FileTypesByExtension)
{
    uint32_t error = 0;
    EXPECT_EQ(FileIfaceTypeGet("x.Cfg", &error), 6u);
    EXPECT_EQ(FileIfaceClassGet("x.Cfg", &error), 2u);
    EXPECT_EQ(FileIfaceTypeFlag0Get("x.Cfg", &error), 1u);
    EXPECT_EQ(FileIfaceTypeFlag1Get("x.Cfg", &error), 1u);
    EXPECT_EQ(FileIfaceTypeFlag2Get("x.Cfg", &error), 1u);
    FileIfaceTypeGet("x", &error);
    EXPECT_EQ(FileIfaceLastStatusGet(), 31u);
}

// ---------------------------------------------------------------- devices

TEST_F(FileServer, DevicesSpaceAndLabel)
{
    uint32_t error = 0;
    char text[FILE_LABEL_MAX + 1];
    EXPECT_STREQ(FileIfaceDeviceNameGet(7, text, FILE_DEVICE_MAX, &error), "");
    EXPECT_EQ(FileIfaceLastStatusGet(), 46u);
    EXPECT_STREQ(FileIfaceDeviceNameGet(2, text, FILE_DEVICE_MAX, &error), "nvs");
    EXPECT_TRUE(FileIfaceDevicePresent("card", &error));
    EXPECT_FALSE(FileIfaceDeviceMediumPresent("card", &error));
    EXPECT_FALSE(FileIfaceDeviceMediumPresent("disk", &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 46u);

    // Sizes are the FAT layer's block counts in bytes; a file takes room.
    for (const char *device : {"flash", "nvs"}) {
        const int32_t drive = fsDeviceDriveNumber(device);
        ASSERT_GE(drive, 0);
        const uint64_t size = FileIfaceDeviceSizeGet(device, &error);
        const uint64_t free = FileIfaceDeviceFreeSpaceGet(device, &error);
        EXPECT_EQ(size % 512, 0u);
        EXPECT_GE(size, free);
        EXPECT_GT(free, 0u);
        const std::string name = std::string(device) + ":big.bin";
        ASSERT_EQ(ClientWrite(name.c_str(), Pattern(5000)), 5000u);
        EXPECT_LE(FileIfaceDeviceFreeSpaceGet(device, &error), free - 5000) << device;
    }

    // The label the host's tool gives the volume, read afresh by the FAT
    // layer (on the main thread while the server is idle).
    std::string output;
    ASSERT_EQ(HostRun("MTOOLS_SKIP_CHECK=1 mlabel -i " + Unit::FlashImage() +
                          " ::SWITCH1",
                      &output),
              0)
        << output;
    ASSERT_TRUE(fatDrivesMount());
    EXPECT_STREQ(FileIfaceVolumeLabelGet("flash", text, FILE_LABEL_MAX, &error), "SWITCH1");
    EXPECT_STREQ(FileIfaceVolumeLabelGet("flash", text, 3, &error), "SWI");
    EXPECT_EQ(FileIfaceLastStatusGet(), 11u);
}

// Formatting "nvs" writes the volume over the whole medium: its first
// sector is a boot sector, not a partition table.
TEST_F(FileServer, FormatOfNvsWritesNoPartitionTable)
{
    ASSERT_EQ(ClientWrite("nvs:gone.txt", "x"), 1u);
    uint32_t error = 0;
    ASSERT_TRUE(FileIfaceDeviceFormat("nvs", &error));
    EXPECT_FALSE(FileIfaceExists("nvs:gone.txt", &error));
    std::ifstream medium(Unit::Medium(BOARD_NVS_FILE_NAME), std::ios::binary);
    medium.seekg(NVS_HEADER_SIZE);
    std::array<uint8_t, 512> sector{};
    medium.read(reinterpret_cast<char *>(sector.data()), sector.size());
    EXPECT_EQ(sector[0], 0xEB);
    EXPECT_EQ(sector[11] | sector[12] << 8, 512);  // the boot sector's bytes per sector
    EXPECT_EQ(sector[510], 0x55);
    EXPECT_EQ(sector[511], 0xAA);
    // The card has no medium yet: its format is refused without a write.
    EXPECT_FALSE(FileIfaceDeviceFormat("card", &error));
    EXPECT_NE(FileIfaceLastStatusGet(), 0u);
    EXPECT_FALSE(FileIfaceDeviceFormat("disk", &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 46u);
}

// ---------------------------------------------------------------- open files and streams

TEST_F(FileServer, ReadOfSixHundredFromThreeHundredTakesTwoExchanges)
{
    ASSERT_EQ(ClientWrite("r.bin", Pattern(300)), 300u);
    uint32_t error = 0;
    const fileHandleT handle = FileIfaceOpen("r.bin", FILE_MODE_READ, &error);
    ASSERT_FALSE(FileIfaceHandleIsInvalid(handle));
    const svrHandleT request = FileIfaceMsgCreate();
    ASSERT_EQ(FileMsgHandleAdd(request, &handle), SVR_STATUS_SUCCESS);
    ASSERT_EQ(fileIfaceApiPt_g->messages.MsgAddValue(request, 600), SVR_STATUS_SUCCESS);
    const std::vector<exchangeT> exchanges = Exchanges(FILE_PRIM_READ, request);
    ASSERT_EQ(exchanges.size(), 2u);
    EXPECT_EQ(exchanges[0].code, 0u);
    EXPECT_EQ(exchanges[0].value, 256u);
    EXPECT_EQ(exchanges[0].bytes, 256u);
    EXPECT_EQ(exchanges[1].code, 0u);
    EXPECT_EQ(exchanges[1].value, 44u);
    EXPECT_EQ(exchanges[1].bytes, 44u);
    EXPECT_TRUE(FileIfaceAtEnd(handle, &error));
    EXPECT_EQ(FileIfaceTell(handle, &error), 300);
    EXPECT_TRUE(FileIfaceClose(handle, &error));
}

// A transfer that names a piece (as the client does once the open offered
// it) moves chunks of that piece: a read of 10000 from a 5000-byte file in
// rounds of 4096 and 904, a write in chunks up to the piece, and a chunk
// longer than the piece is refused.
TEST_F(FileServer, TransfersMoveThePieceTheyName)
{
    const svrClientApiV1T *api = fileIfaceApiPt_g;
    ASSERT_EQ(ClientWrite("p.bin", Pattern(5000)), 5000u);
    uint32_t error = 0;
    const fileHandleT reader = FileIfaceOpen("p.bin", FILE_MODE_READ, &error);
    ASSERT_FALSE(FileIfaceHandleIsInvalid(reader));
    svrHandleT request = FileIfaceMsgCreate();
    ASSERT_EQ(FileMsgHandleAdd(request, &reader), SVR_STATUS_SUCCESS);
    ASSERT_EQ(api->messages.MsgAddValue(request, 10000), SVR_STATUS_SUCCESS);
    ASSERT_EQ(api->messages.MsgAddValue(request, 4096), SVR_STATUS_SUCCESS);
    svrHandleT transaction = 0;
    ASSERT_EQ(api->TransactionStartTwoWayBlocking(FILE_PRIM_READ, fileIfaceHandle_g, &transaction),
              SVR_STATUS_SUCCESS);
    ASSERT_EQ(api->MsgSend(transaction, request), SVR_STATUS_SUCCESS);
    std::vector<uint32_t> rounds;
    std::vector<uint8_t> data(FILE_PIECE_MAX);
    for (svrHandleT reply = 0; rounds.size() < 4 && api->MsgReceive(transaction, &reply) == SVR_STATUS_SUCCESS;) {
        fileStatusT status{};
        valueT count = 0;
        uint32_t length = 0;
        EXPECT_EQ(FileMsgStatusRemove(reply, &status), SVR_STATUS_SUCCESS);
        EXPECT_EQ(status.code, 0u);
        api->messages.MsgRemoveValue(reply, &count);
        EXPECT_EQ(api->messages.MsgRemoveBytesBounded(reply, data.data(), FILE_PIECE_MAX, &length),
                  SVR_STATUS_SUCCESS);
        EXPECT_EQ(length, count);
        api->messages.MsgClose(reply);
        rounds.push_back(count);
        if (count < 4096)
            break;
    }
    api->TransactionStop(transaction);
    EXPECT_EQ(rounds, (std::vector<uint32_t>{4096, 904}));
    EXPECT_TRUE(FileIfaceClose(reader, &error));

    // Writes: {handle, total, bytes, piece}, then the bytes of each round.
    const fileHandleT writer = FileIfaceOpen("q.bin", FILE_MODE_WRITE | FILE_MODE_CREATE, &error);
    ASSERT_FALSE(FileIfaceHandleIsInvalid(writer));
    const std::string bytes = Pattern(5000);
    const auto write = [&](uint32_t total, uint32_t first, uint32_t piece) {
        svrHandleT message = FileIfaceMsgCreate();
        EXPECT_EQ(FileMsgHandleAdd(message, &writer), SVR_STATUS_SUCCESS);
        EXPECT_EQ(api->messages.MsgAddValue(message, total), SVR_STATUS_SUCCESS);
        EXPECT_EQ(api->messages.MsgAddBytes(message, bytes.data(), first), SVR_STATUS_SUCCESS);
        EXPECT_EQ(api->messages.MsgAddValue(message, piece), SVR_STATUS_SUCCESS);
        std::vector<std::pair<uint32_t, uint32_t>> replies;  // (code, taken)
        svrHandleT round = 0;
        EXPECT_EQ(api->TransactionStartTwoWayBlocking(FILE_PRIM_WRITE, fileIfaceHandle_g, &round),
                  SVR_STATUS_SUCCESS);
        uint32_t sent = first;
        EXPECT_EQ(api->MsgSend(round, message), SVR_STATUS_SUCCESS);
        for (;;) {
            svrHandleT reply = 0;
            if (api->MsgReceive(round, &reply) != SVR_STATUS_SUCCESS)
                break;
            fileStatusT status{};
            valueT taken = 0;
            FileMsgStatusRemove(reply, &status);
            api->messages.MsgRemoveValue(reply, &taken);
            api->messages.MsgClose(reply);
            replies.emplace_back(status.code, taken);
            if (status.code != 0 || sent == total)
                break;
            const uint32_t next = std::min(total - sent, piece);
            message = FileIfaceMsgCreate();
            EXPECT_EQ(api->messages.MsgAddBytes(message, bytes.data() + sent, next), SVR_STATUS_SUCCESS);
            EXPECT_EQ(api->MsgSend(round, message), SVR_STATUS_SUCCESS);
            sent += next;
        }
        api->TransactionStop(round);
        return replies;
    };
    using repliesT = std::vector<std::pair<uint32_t, uint32_t>>;
    EXPECT_EQ(write(5000, 4096, 4096), (repliesT{{0, 4096}, {0, 904}}));
    EXPECT_EQ(write(2000, 2000, 1024), (repliesT{{4, 0}}));
    EXPECT_TRUE(FileIfaceClose(writer, &error));
    EXPECT_EQ(ClientRead("q.bin"), bytes);
}

TEST_F(FileServer, OpenFlagsSeeksAndHandleRecords)
{
    uint32_t error = 0;
    EXPECT_TRUE(FileIfaceHandleIsInvalid(
        FileIfaceOpen("w.txt", FILE_MODE_WRITE | FILE_MODE_APPEND, &error)));
    EXPECT_EQ(FileIfaceLastStatusGet(), 4u);
    EXPECT_FALSE(FileIfaceExists("w.txt", &error));
    EXPECT_TRUE(FileIfaceHandleIsInvalid(FileIfaceOpen("missing.txt", FILE_MODE_READ, &error)));
    EXPECT_EQ(FileIfaceLastStatusGet(), 31u);
    EXPECT_EQ(FileIfaceLastStatusDetailGet(), 6u);

    const fileHandleT writer = FileIfaceOpen("w.txt", FILE_MODE_WRITE | FILE_MODE_CREATE, &error);
    ASSERT_FALSE(FileIfaceHandleIsInvalid(writer));
    EXPECT_EQ(FileIfaceWrite(writer, "abcdef", 6, &error), 6u);
    EXPECT_FALSE(FileIfaceSeek(writer, 0, 3, &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 4u);
    EXPECT_FALSE(FileIfaceSeek(writer, 0x100000000LL, FILE_SEEK_START, &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 4u);
    EXPECT_TRUE(FileIfaceSeek(writer, -4, FILE_SEEK_END, &error));
    EXPECT_TRUE(FileIfaceTruncate(writer, &error));
    EXPECT_EQ(FileIfaceTell(writer, &error), 2);

    // Kind 0 needs the binary tag; kind 1 counts only the descriptor.
    const fileHandleT retagged = {0x12345678, writer.number};
    EXPECT_FALSE(FileIfaceRefCommand(FILE_PRIM_CLOSE, FILE_KIND_BINARY, retagged, &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 5u);
    EXPECT_TRUE(FileIfaceRefCommand(FILE_PRIM_CLOSE, FILE_KIND_TEXT, retagged, &error));
    EXPECT_FALSE(FileIfaceClose(writer, &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 5u);
    EXPECT_EQ(ClientRead("w.txt"), "ab");

    const fileHandleT appender = FileIfaceOpen("w.txt", FILE_MODE_APPEND, &error);
    EXPECT_EQ(FileIfaceWrite(appender, "cd", 2, &error), 2u);
    EXPECT_TRUE(FileIfaceClose(appender, &error));
    EXPECT_EQ(ClientRead("w.txt"), "abcd");
}

// A write that fills the volume reports the bytes the volume took and the
// kit's out-of-space error, and the file holds exactly those bytes.
TEST_F(FileServer, WriteOntoAFullVolumeReportsOnlyTheBytesWritten)
{
    uint32_t error = 0;
    const uint64_t free = FileIfaceDeviceFreeSpaceGet("nvs", &error);
    ASSERT_GT(free, 0u);
    const std::string data = Pattern(free + 2048);
    const fileHandleT handle = FileIfaceOpen("nvs:fill.bin", FILE_MODE_WRITE | FILE_MODE_CREATE, &error);
    ASSERT_FALSE(FileIfaceHandleIsInvalid(handle));
    const uint32_t written =
        FileIfaceWrite(handle, data.data(), static_cast<uint32_t>(data.size()), &error);
    EXPECT_EQ(FileIfaceLastStatusGet(), 42u);
    EXPECT_EQ(FileIfaceLastStatusDetailGet(), 7u);
    EXPECT_LE(written, free);
    EXPECT_GT(written, 0u);
    EXPECT_TRUE(FileIfaceClose(handle, &error));
    EXPECT_EQ(FileIfaceSizeGet("nvs:fill.bin", &error), written);
    EXPECT_EQ(ClientRead("nvs:fill.bin"), data.substr(0, written));
}

TEST_F(FileServer, TextLinesAreCutAtTheLineSize)
{
    uint32_t error = 0;
    const fileHandleT writer = FileIfaceTextOpen("t.txt", FILE_MODE_WRITE | FILE_MODE_CREATE, &error);
    ASSERT_FALSE(FileIfaceTextHandleIsInvalid(writer));
    EXPECT_TRUE(FileIfaceTextLineWrite(writer, "0123456789", &error));
    EXPECT_TRUE(FileIfaceTextLineWrite(writer, "ok", &error));
    EXPECT_TRUE(FileIfaceTextWrite(writer, "tail", &error));
    EXPECT_TRUE(FileIfaceTextClose(writer, &error));
    EXPECT_EQ(ClientRead("t.txt"), "0123456789\r\nok\r\ntail");

    const fileHandleT reader = FileIfaceTextOpen("t.txt", FILE_MODE_READ, &error);
    ASSERT_FALSE(FileIfaceTextHandleIsInvalid(reader));
    // Raw, to see the line-ended result: cut to 4, the rest skipped, 40.
    const auto lineRead = [&](uint32_t size, uint32_t *code, uint32_t *ended, std::string *line) {
        const svrHandleT request = FileIfaceMsgCreate();
        ASSERT_EQ(FileMsgHandleAdd(request, &reader), SVR_STATUS_SUCCESS);
        fileIfaceApiPt_g->messages.MsgAddValue(request, size);
        const svrHandleT reply = FileIfaceTransact(FILE_PRIM_TEXT_LINE_READ, request);
        ASSERT_NE(reply, 0u);
        fileStatusT status{};
        ASSERT_EQ(FileMsgStatusRemove(reply, &status), SVR_STATUS_SUCCESS);
        *code = status.code;
        ASSERT_EQ(fileIfaceApiPt_g->messages.MsgRemoveValue(reply, ended), SVR_STATUS_SUCCESS);
        char text[64] = {};
        fileIfaceApiPt_g->messages.MsgRemoveStringBounded(reply, text, sizeof text);
        *line = text;
        fileIfaceApiPt_g->messages.MsgClose(reply);
    };
    uint32_t code = 99;
    uint32_t ended = 99;
    std::string line;
    lineRead(4, &code, &ended, &line);
    EXPECT_EQ(code, 40u);
    EXPECT_EQ(ended, 1u);
    EXPECT_EQ(line, "0123");
    lineRead(4, &code, &ended, &line);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(ended, 1u);
    EXPECT_EQ(line, "ok");
    // A line size beyond what one reply carries is refused, nothing read.
    lineRead(0x7FFFFFFF, &code, &ended, &line);
    EXPECT_EQ(code, 4u);
    lineRead(10, &code, &ended, &line);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(ended, 0u);
    EXPECT_EQ(line, "tail");
    EXPECT_TRUE(FileIfaceTextClose(reader, &error));
}

// A client that dies with files open leaves none of the FAT layer's
// descriptors in use: twenty killed clients, each holding six files, and
// every next open still succeeds. The clients reach the server of a unit of
// their own, run as another process.
TEST_F(FileServer, FilesOfAKilledClientAreClosed)
{
    const std::string output = Unit::Medium("clients.txt").string();
    const pid_t unit = Unit::ProgramSpawn("FileServerClients.TwentyKilled",
                                          fileservertest::CLIENTS_UNIT_VARIABLE, -1,
                                          output.c_str());
    ASSERT_GT(unit, 0);
    int status = 0;
    const bool ended = TestWaitUntil([&] { return waitpid(unit, &status, WNOHANG) == unit; },
                                     std::chrono::seconds(100));
    if (!ended) {
        kill(unit, SIGKILL);
        waitpid(unit, nullptr, 0);
    }
    std::ifstream file(output);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_TRUE(ended) << text;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    EXPECT_NE(text.find("[  PASSED  ] 1 test"), std::string::npos) << text;
}

// ---------------------------------------------------------------- whole files

TEST_F(FileServer, DigestEqualsMd5sumOfTheBytesTakenOutByTheHost)
{
    const std::string host = Unit::Medium("out.bin").string();
    for (const size_t length : {0, 55, 64, 1024, 3000}) {
        uint32_t error = 0;
        FileIfaceDelete("flash:/d.bin", &error);
        ASSERT_EQ(ClientWrite("flash:/D.bin", Pattern(length)), length);
        uint8_t digest[FILE_DIGEST_SIZE] = {};
        ASSERT_TRUE(FileIfaceDigestGet("flash:/d.BIN", digest, &error)) << length;
        std::string output;
        fs::remove(host);
        ASSERT_EQ(HostRun("MTOOLS_SKIP_CHECK=1 mcopy -i " +
                              Unit::FlashImage() + " ::D.bin " + host,
                          &output),
                  0)
            << output;
        ASSERT_EQ(HostRun("md5sum " + host, &output), 0);
        EXPECT_EQ(Hex(digest, sizeof digest), output.substr(0, 32)) << length;
    }
}

TEST_F(FileServer, CopyCompareRenameAndMove)
{
    uint32_t error = 0;
    ASSERT_EQ(ClientWrite("flash:a.txt", "alpha"), 5u);
    ASSERT_EQ(ClientWrite("flash:b.txt", "beta"), 4u);
    EXPECT_FALSE(FileIfaceCopy("flash:a.txt", "flash:b.txt", &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 32u);
    EXPECT_EQ(ClientRead("flash:a.txt"), "alpha");
    EXPECT_EQ(ClientRead("flash:b.txt"), "beta");
    EXPECT_FALSE(FileIfaceCompare("flash:a.txt", "flash:b.txt", &error));
    // Without a clock the entries carry zero dates: the first day of 1980.
    fileTimeT time{};
    ASSERT_TRUE(FileIfaceTimeGet("flash:a.txt", &time, &error));
    EXPECT_EQ(std::vector<int32_t>({time.year, time.month, time.day, time.hour, time.minute,
                                    time.second}),
              std::vector<int32_t>({1980, 1, 1, 0, 0, 0}));
    EXPECT_FALSE(FileIfaceTimeSet("flash:a.txt", &time, &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 2u);
    ASSERT_TRUE(FileIfaceCopy("flash:a.txt", "nvs:a.txt", &error));
    EXPECT_TRUE(FileIfaceCompare("flash:a.txt", "nvs:A.TXT", &error));

    // Larger than the destination's free space: refused, nothing left.
    const uint64_t free = FileIfaceDeviceFreeSpaceGet("nvs", &error);
    ASSERT_GT(free, 0u);
    ASSERT_EQ(ClientWrite("flash:huge.bin", Pattern(free + 1)), free + 1);
    EXPECT_FALSE(FileIfaceCopy("flash:huge.bin", "nvs:huge.bin", &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 42u);
    EXPECT_FALSE(FileIfaceExists("nvs:huge.bin", &error));

    EXPECT_FALSE(FileIfaceRename("flash:a.txt", "nvs:b.txt", &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 27u);
    ASSERT_TRUE(FileIfaceRename("flash:a.txt", "c.txt", &error));
    EXPECT_TRUE(FileIfaceExists("flash:c.txt", &error));

    // Across devices: copied with the read-only attribute, source deleted.
    ASSERT_TRUE(FileIfaceAttributesSet("flash:c.txt", 1, &error));
    ASSERT_TRUE(FileIfaceDirCreate("nvs:/keep", &error));
    ASSERT_TRUE(FileIfaceMove("flash:c.txt", "nvs:/keep/", &error));
    EXPECT_FALSE(FileIfaceExists("flash:c.txt", &error));
    EXPECT_EQ(ClientRead("nvs:/keep/c.txt"), "alpha");
    uint32_t attributes = 0;
    ASSERT_TRUE(FileIfaceAttributesGet("nvs:/keep/c.txt", &attributes, &error));
    EXPECT_EQ(attributes, 1u);
    EXPECT_FALSE(FileIfaceDelete("nvs:/keep/c.txt", &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 35u);
    EXPECT_FALSE(FileIfaceMove("nvs:/keep/c.txt", "flash:/d.txt", &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 28u);
}

TEST_F(FileServer, ListingAcrossDevicesFilesFirstSortedWithoutCase)
{
    uint32_t error = 0;
    ASSERT_TRUE(FileIfaceDirCreate("flash:/z.cfg", &error));
    for (const char *name : {"flash:/b.cfg", "flash:/A.cfg", "flash:/c.txt", "nvs:/Y.CFG",
                             "nvs:/x.cfg", "flash:/z.cfg/inner.cfg"})
        ASSERT_EQ(ClientWrite(name, "c"), 1u) << name;
    const std::vector<std::string> expected = {"f flash:/A.cfg", "f flash:/b.cfg",
                                               "d flash:/z.cfg", "f nvs:/x.cfg", "f nvs:/Y.CFG"};
    EXPECT_EQ(Listing("*:*.cfg"), expected);
    EXPECT_EQ(Listing("flash:/z.cfg/"), std::vector<std::string>{"f flash:/z.cfg/inner.cfg"});
    EXPECT_EQ(Listing("nvs:/none/*.*"), std::vector<std::string>{});
    EXPECT_EQ(Listing("disk:*.*"), std::vector<std::string>{"<failed 46>"});

    // Directories: removed only when empty, or with everything in them.
    EXPECT_FALSE(FileIfaceDirRemove("flash:/z.cfg", &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 35u);
    EXPECT_TRUE(FileIfaceDirRemoveTree("flash:/z.cfg", &error));
    EXPECT_FALSE(FileIfaceDirExists("flash:/z.cfg", &error));
    EXPECT_FALSE(FileIfaceDirRemove("flash:/z.cfg", &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), 31u);
}

// A volume that cannot be read leaves only its own entries out of a
// listing over every device; listed by name it answers its error.
TEST_F(FileServer, ListingOfEveryDeviceKeepsTheOthersWhenOneCannotBeRead)
{
    uint32_t error = 0;
    ASSERT_EQ(ClientWrite("flash:/a.cfg", "c"), 1u);
    ASSERT_EQ(ClientWrite("nvs:/b.cfg", "c"), 1u);
    ASSERT_TRUE(FileIfaceDirCreate("nvs:/sub", &error));
    // The NVS volume's first root directory sector, from its boot sector;
    // one of its data bytes changed behind the checksum.
    constexpr uint32_t sectorZero = 0xFE000000 + 40;
    const auto byte = [](uint32_t offset) { return BoardBusRead8(sectorZero + offset); };
    const uint32_t root = (byte(14) | byte(15) << 8) + byte(16) * (byte(22) | byte(23) << 8);
    const uint32_t changed = sectorZero + root * 514 + 1;
    BoardBusWrite8(changed, static_cast<uint8_t>(BoardBusRead8(changed) ^ 0x20));
    // The FAT layer's sector cache moves on from the root to the directory.
    EXPECT_EQ(Listing("nvs:/sub/*.*"), std::vector<std::string>{});

    EXPECT_EQ(Listing("nvs:*.*"), std::vector<std::string>{"<failed 44>"});
    EXPECT_EQ(Listing("*:*.cfg"), std::vector<std::string>{"f flash:/a.cfg"});
    EXPECT_EQ(Listing("*:*.*"), std::vector<std::string>{"f flash:/a.cfg"});
    BoardBusWrite8(changed, static_cast<uint8_t>(BoardBusRead8(changed) ^ 0x20));
    EXPECT_EQ(Listing("*:*.cfg"), (std::vector<std::string>{"f flash:/a.cfg", "f nvs:/b.cfg"}));
}

// The unit of the killed clients, when the program runs as one.
TEST(FileServerClients, TwentyKilled)
{
    if (getenv(fileservertest::CLIENTS_UNIT_VARIABLE) == nullptr)
        GTEST_SKIP() << "runs only as the unit of FileServer.FilesOfAKilledClientAreClosed";
    ASSERT_TRUE(Unit::StartWithClients());
    uint32_t error = 0;
    const fileHandleT writer =
        FileIfaceOpen("flash:/held.txt", FILE_MODE_WRITE | FILE_MODE_CREATE, &error);
    ASSERT_FALSE(FileIfaceHandleIsInvalid(writer));
    ASSERT_TRUE(FileIfaceClose(writer, &error));
    for (int round = 0; round < 20; ++round) {
        uint32_t opened = 0;
        const pid_t pid = Unit::ClientStart(&opened);
        ASSERT_GT(pid, 0) << round;
        EXPECT_EQ(opened, CLIENT_FILES) << round;
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        ASSERT_EQ(waitpid(pid, nullptr, 0), pid);
        const fileHandleT handle = FileIfaceOpen("flash:/held.txt", FILE_MODE_READ, &error);
        EXPECT_FALSE(FileIfaceHandleIsInvalid(handle))
            << round << " status " << FileIfaceLastStatusGet();
        FileIfaceClose(handle, &error);
    }
}

// A client AddressSpace, when the program runs as one: it opens
// CLIENT_FILES files, answers how many opened, and waits to be killed.
TEST(FileServerClient, OpensAndWaits)
{
    if (getenv(fileservertest::CLIENT_VARIABLE) == nullptr)
        GTEST_SKIP() << "runs only as a client AddressSpace";
    const BOOL started = SvrInitialise(1) && (SvrIfaceInitialise(), FileInterfaceInitialise()) &&
                                 SvrNonFrameworkThreadRegister(0, 0, 0, nullptr) ==
                                     SVR_STATUS_SUCCESS
                             ? TRUE
                             : FALSE;
    SvrNonFrameworkThreadInitialised();
    uint8_t opened = 0;
    for (uint8_t index = 0; started && index < CLIENT_FILES; ++index) {
        uint32_t error = 0;
        if (!FileIfaceHandleIsInvalid(FileIfaceOpen("flash:/held.txt", FILE_MODE_READ, &error)))
            ++opened;
    }
    ASSERT_EQ(write(fileservertest::CLIENT_ANSWER_FD, &opened, 1), 1);
    for (;;)
        pause();
}

}  // namespace
