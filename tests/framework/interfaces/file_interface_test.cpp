// The file client's requests against the scripted file server: what each
// operation sends, how it takes the server's answers, and what it refuses
// without sending anything.
#include <array>
#include <cstring>
#include <functional>
#include <string>

#include "file_interface_test_unit.h"

namespace {

using namespace filetest;

constexpr fileHandleT handle7 = {FILE_HANDLE_TAG, 7};
constexpr fileHandleT textHandle7 = {FILE_TEXT_HANDLE_TAG, 7};

struct requestCaseT {
    const char *what;
    std::function<void()> call;
    uint16_t primitive;
    elementsT elements;
};

std::vector<uint8_t> SeekImage(fileHandleT handle, int64_t offset, uint32_t origin)
{
    const fileSeekT seek = {FILE_KIND_BINARY, handle, offset, origin};
    std::vector<uint8_t> image(FILE_SEEK_SIZE);
    FileSeekEncode(&seek, image.data());
    return image;
}

TEST_F(FileClient, SecondInitialiseReturnsFalse)
{
    EXPECT_FALSE(FileInterfaceInitialise());
}

// Each operation sends its primitive and its elements in the agreed order.
TEST_F(FileClient, RequestsCarryTheirElementsInOrder)
{
    char buffer[300];
    uint32_t attributes = 0;
    fileTimeT time = {2024, 2, 29, 23, 59, 58};
    std::vector<uint8_t> timeImage(FILE_TIME_SIZE);
    FileTimeEncode(&time, timeImage.data());
    std::vector<uint8_t> attributeImage(FILE_ATTRIBUTE_RECORD_SIZE);
    FileAttributesEncode(FILE_DIR_DIRECTORY, 0x21, attributeImage.data());
    const fileSelfTestOutputT output = {0, 5};
    std::vector<uint8_t> outputImage(FILE_SELF_TEST_OUTPUT_SIZE);
    FileSelfTestOutputEncode(&output, outputImage.data());

    const requestCaseT cases[] = {
        {"names same", [] { FileIfaceNamesSame("a", "b", nullptr); }, 0x31,
         {String("a"), String("b")}},
        {"merge", [&] { FileIfaceNameMerge("a", "b", 6, buffer, 20, nullptr); }, 0x33,
         {String("a"), String("b"), Word(6), Word(20)}},
        {"expand", [&] { FileIfaceNameExpand("x", buffer, 260, nullptr); }, 0x3c,
         {String("x"), Word(260)}},
        {"default directory", [&] { FileIfaceDefaultDirGet(buffer, 10, nullptr); }, 0x32,
         {Word(10)}},
        {"device name", [&] { FileIfaceDeviceNameGet(3, buffer, 6, nullptr); }, 0x0c,
         {Word(3), Word(6)}},
        {"counters", [&] { FileIfaceDeviceCountersGet("card", 0, buffer, 100, nullptr); }, 0x02,
         {String("card"), Word(0), Word(100)}},
        {"type", [] { FileIfaceTypeGet("a.cfg", nullptr); }, 0x41, {String("a.cfg")}},
        {"directory attributes set",
         [] { FileIfaceDirAttributesSet("d", 0x21, nullptr); }, 0x27,
         {String("d"), Structure(attributeImage)}},
        {"attributes get", [&] { FileIfaceAttributesGet("f", &attributes, nullptr); }, 0x26,
         {String("f"), Word(0)}},
        {"move", [] { FileIfaceMove("a", "b", nullptr); }, 0x2c,
         {String("a"), String("b"), Word(0)}},
        {"directory rename", [] { FileIfaceDirRename("a", "b", nullptr); }, 0x2d,
         {String("a"), String("b"), Word(1)}},
        {"directory exists", [] { FileIfaceDirExists("d", nullptr); }, 0x2b,
         {String("d"), Word(1)}},
        {"tree remove", [] { FileIfaceDirRemoveTree("d", nullptr); }, 0x23,
         {String("d"), Word(1)}},
        {"time set", [&] { FileIfaceTimeSet("f", &time, nullptr); }, 0x30,
         {String("f"), Structure(timeImage)}},
        {"copy", [] { FileIfaceCopy("a", "b", nullptr); }, 0x29, {String("a"), String("b")}},
        {"label set", [] { FileIfaceVolumeLabelSet("nvs", "L", nullptr); }, 0x54,
         {String("nvs"), String("L")}},
        {"label get", [&] { FileIfaceVolumeLabelGet("nvs", buffer, 200, nullptr); }, 0x53,
         {String("nvs"), Word(FILE_LABEL_MAX)}},
        {"seek", [] { FileIfaceSeek(handle7, -2, FILE_SEEK_END, nullptr); }, 0x4c,
         {Structure(SeekImage(handle7, -2, FILE_SEEK_END))}},
        {"tell", [] { FileIfaceTell(handle7, nullptr); }, 0x4f,
         {Structure(RefImage(FILE_KIND_BINARY, handle7))}},
        {"close", [] { FileIfaceClose(handle7, nullptr); }, 0x45,
         {Structure(RefImage(FILE_KIND_BINARY, handle7))}},
        {"text close", [] { FileIfaceTextClose(textHandle7, nullptr); }, 0x45,
         {Structure(RefImage(FILE_KIND_TEXT, textHandle7))}},
        {"text at end", [] { FileIfaceTextAtEnd(textHandle7, nullptr); }, 0x48,
         {Structure(RefImage(FILE_KIND_TEXT, textHandle7))}},
        {"error text", [] { FileIfaceFsErrorTextGet(7, nullptr); }, 0x18, {Word(7)}},
        {"diagnostics reset", [] { FileIfaceDiagReset(nullptr); }, 0x0d, {}},
        {"self-test",
         [&] {
             FileIfaceSelfTest(&output, buffer, 40, "Card", nullptr, nullptr, nullptr, nullptr,
                               nullptr);
         },
         0x56,
         {Structure(outputImage), Value(40), Boolean(TRUE), String("Card"), Boolean(FALSE),
          Boolean(FALSE), Boolean(FALSE), Boolean(FALSE), Boolean(FALSE)}},
    };
    for (const requestCaseT &request : cases) {
        SCOPED_TRACE(request.what);
        request.call();
        const auto log = TakeLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].primitive, request.primitive);
        EXPECT_EQ(log[0].elements, request.elements);
    }
}

// A NULL name, buffer or record is refused with code 6 (general 4) and
// nothing is sent.
TEST_F(FileClient, NullArgumentsAreRefusedWithoutARequest)
{
    char buffer[16] = "x";
    uint32_t error = 0;
    const fileHandleT opened = FileIfaceOpen(nullptr, FILE_MODE_READ, &error);
    EXPECT_EQ(opened.tag, 0x46696C01u);
    EXPECT_EQ(opened.number, 0xFFFFFFFFu);
    EXPECT_EQ(error, 4u);
    EXPECT_EQ(FileIfaceLastStatusGet(), 6u);

    const std::function<void(uint32_t *)> refusals[] = {
        [&](uint32_t *e) { FileIfaceNameExpand(nullptr, buffer, 15, e); },
        [&](uint32_t *e) { FileIfaceNameExpand("a", nullptr, 15, e); },
        [&](uint32_t *e) { FileIfaceNamesSame("a", nullptr, e); },
        [&](uint32_t *e) { FileIfaceNameParse("a", nullptr, e); },
        [&](uint32_t *e) { FileIfaceNameCompose(nullptr, buffer, 15, e); },
        [&](uint32_t *e) { FileIfaceAttributesGet("a", nullptr, e); },
        [&](uint32_t *e) { FileIfaceTimeGet("a", nullptr, e); },
        [&](uint32_t *e) { FileIfaceDigestGet("a", nullptr, e); },
        [&](uint32_t *e) { FileIfaceTextOpen(nullptr, FILE_MODE_READ, e); },
        [&](uint32_t *e) { FileIfaceTextWrite(textHandle7, nullptr, e); },
        [&](uint32_t *e) { FileIfaceTextLineRead(textHandle7, nullptr, 5, e); },
        [&](uint32_t *e) { FileIfaceDeviceListOpen(nullptr, e); },
        [&](uint32_t *e) { FileIfaceDirOpen(nullptr, nullptr, e); },
        [&](uint32_t *e) { FileIfaceRead(handle7, nullptr, 10, e); },
        [&](uint32_t *e) { FileIfaceWrite(handle7, nullptr, 10, e); },
    };
    for (const auto &refusal : refusals) {
        error = 0;
        refusal(&error);
        EXPECT_EQ(error, 4u);
        EXPECT_EQ(FileIfaceLastStatusGet(), FILE_STATUS_NULL_POINTER);
    }
    EXPECT_TRUE(TakeLog().empty());
}

// A text that no message can carry is refused with code 4, not sent.
TEST_F(FileClient, TextLargerThanAMessageIsRefused)
{
    const std::string huge(2 * 1024 * 1024, 't');
    uint32_t error = 0;
    EXPECT_FALSE(FileIfaceTextLineWrite(textHandle7, huge.c_str(), &error));
    EXPECT_EQ(error, 4u);
    EXPECT_FALSE(FileIfaceDelete(huge.c_str(), &error));
    EXPECT_EQ(error, 4u);
    EXPECT_TRUE(FileIfaceHandleIsInvalid(FileIfaceOpen(huge.c_str(), FILE_MODE_READ, &error)));
    EXPECT_EQ(error, 4u);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_TRUE(FileIfaceDelete("small.txt", &error));
}

TEST_F(FileClient, ServerCodesReachTheLastStatusAndTheErrorWord)
{
    uint32_t error = 0;
    Answer({Status(31), Word(0)});
    EXPECT_EQ(FileIfaceTypeGet("readme", &error), 0u);
    EXPECT_EQ(error, 12u);
    EXPECT_EQ(FileIfaceLastStatusGet(), 31u);
    EXPECT_EQ(FileIfaceLastStatusCodeGet(), 12u);

    Answer({Status(1, 0x1234)});
    EXPECT_FALSE(FileIfaceDeviceFlush("flash", &error));
    EXPECT_EQ(error, 1u);
    EXPECT_EQ(FileIfaceLastStatusDetailGet(), 0x1234u);

    // A refusal without its result element leaves the result 0.
    Answer({Status(46)});
    EXPECT_EQ(FileIfaceDeviceIndexGet("disk", &error), 0u);
    EXPECT_EQ(error, 23u);

    // The next operation starts from a clean status.
    Answer({Status(0), Word(6)});
    EXPECT_EQ(FileIfaceTypeGet("a.cfg", &error), 6u);
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(FileIfaceLastStatusDetailGet(), 0u);
}

// A reply without its status structure is a failure, never a success.
TEST_F(FileClient, ReplyWithoutStatusIsAFailure)
{
    uint32_t error = 0;
    Answer({});
    EXPECT_FALSE(FileIfaceDelete("a.txt", &error));
    EXPECT_EQ(error, 1u);
    Answer({Value(0)});
    EXPECT_FALSE(FileIfaceDelete("a.txt", &error));
    EXPECT_EQ(error, 1u);
}

TEST_F(FileClient, ResultsOfEachShape)
{
    uint32_t error = 9;
    Answer({Status(0), Structure({0, 0, 0, 1, 0x80, 0, 0, 5})});
    EXPECT_EQ(FileIfaceSizeGet("big.bin", &error), 0x180000005ull);
    EXPECT_EQ(error, 0u);

    Answer({Status(0), Structure({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE})});
    EXPECT_EQ(FileIfaceTell(handle7, nullptr), -2);

    const fileTimeT sent = {45, 12, 31, 23, 59, 59};
    std::vector<uint8_t> image(FILE_TIME_SIZE);
    FileTimeEncode(&sent, image.data());
    Answer({Status(0), Structure(image)});
    fileTimeT time = {};
    EXPECT_TRUE(FileIfaceDirTimeGet("d", &time, nullptr));
    EXPECT_EQ(time.year, 45);
    EXPECT_EQ(time.second, 59);

    std::vector<uint8_t> digest(FILE_DIGEST_SIZE);
    for (size_t i = 0; i < digest.size(); ++i)
        digest[i] = static_cast<uint8_t>(0xA0 + i);
    Answer({Status(0), Structure(digest)});
    std::array<uint8_t, FILE_DIGEST_SIZE + 1> taken{};
    EXPECT_TRUE(FileIfaceDigestGet("a", taken.data(), nullptr));
    EXPECT_TRUE(std::equal(digest.begin(), digest.end(), taken.begin()));
    EXPECT_EQ(taken[FILE_DIGEST_SIZE], 0);

    Answer({Status(0), Word(1)});
    EXPECT_TRUE(FileIfaceNameHasWildcard("*.cfg", nullptr));
    Answer({Status(0), Word(0)});
    EXPECT_FALSE(FileIfaceExists("a", nullptr));
}

// A text result never runs past size characters and a NUL, however long the
// server's text.
TEST_F(FileClient, TextResultsStayInsideTheCallersBuffer)
{
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    Answer({Status(0), Text("flash:/a/very/long/directory")});
    EXPECT_STREQ(FileIfaceDefaultDirGet(buffer, 3, nullptr), "fla");
    EXPECT_EQ(buffer[4], '#');

    Answer({Status(0), Text("nvs")});
    EXPECT_STREQ(FileIfaceNameDeviceGet("nvs:a", buffer, 6, nullptr), "nvs");

    // Refused: the buffer holds the empty text.
    Answer({Status(14)});
    EXPECT_STREQ(FileIfaceNameNormalise("a::b", buffer, 6, nullptr), "");

    // A size that cannot grow by the NUL is refused.
    uint32_t error = 0;
    FileIfaceNameNormalise("a", buffer, UINT32_MAX, &error);
    EXPECT_EQ(error, 4u);

    Answer({Status(0), Text("2024-01-01 build, longer than twenty")});
    EXPECT_EQ(std::strlen(FileIfaceFsBuildDateGet(nullptr)), FILE_FS_DATE_TEXT_SIZE - 1);
}

TEST_F(FileClient, NameParseTakesTheParts)
{
    fileNameT sent = {};
    std::strcpy(sent.unit, "2");
    std::strcpy(sent.device, "nvs");
    std::strcpy(sent.path, "/logs/");
    std::strcpy(sent.base, "boot");
    std::strcpy(sent.extension, "log");
    std::vector<uint8_t> image(FILE_NAME_RECORD_SIZE);
    FileNameEncode(&sent, image.data());
    Answer({Status(0), Structure(image)});
    fileNameT parts = {};
    EXPECT_TRUE(FileIfaceNameParse("2/nvs:/logs/boot.log", &parts, nullptr));
    EXPECT_STREQ(parts.unit, "2");
    EXPECT_STREQ(parts.device, "nvs");
    EXPECT_STREQ(parts.path, "/logs/");
    EXPECT_STREQ(parts.base, "boot");
    EXPECT_STREQ(parts.extension, "log");
}

// A part longer than its field is cut and names the fault; with several the
// last in unit, device, path, base, extension order wins; a non-zero code of
// the compose wins over them.
TEST_F(FileClient, NameBuildReportsThePartThatDidNotFit)
{
    char buffer[300];
    uint32_t error = 0;
    Answer({Status(0), Text("built")});
    FileIfaceNameBuild("1234567", "nvs", "/", "a", "b", buffer, 260, &error);
    EXPECT_EQ(FileIfaceLastStatusGet(), 17u);
    EXPECT_EQ(error, 10u);
    EXPECT_STREQ(buffer, "built");
    const auto log = TakeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].primitive, 0x3b);
    ASSERT_EQ(log[0].elements.size(), 2u);
    EXPECT_EQ(log[0].elements[0], Word(260));
    fileNameT carried = {};
    ASSERT_EQ(log[0].elements[1].data.size(), FILE_NAME_RECORD_SIZE);
    FileNameDecode(log[0].elements[1].data.data(), &carried);
    EXPECT_STREQ(carried.unit, "123456");
    EXPECT_STREQ(carried.device, "nvs");

    const std::string longPath(261, 'p');
    const std::string longExtension(32, 'e');
    FileIfaceNameBuild(nullptr, nullptr, longPath.c_str(), "a", longExtension.c_str(), buffer,
                       260, &error);
    EXPECT_EQ(FileIfaceLastStatusGet(), 25u);

    Answer({Status(13)});
    FileIfaceNameBuild("1234567", nullptr, nullptr, "a", nullptr, buffer, 260, &error);
    EXPECT_EQ(FileIfaceLastStatusGet(), 13u);

    Answer({Status(0), Text("a.b")});
    FileIfaceNameBuild(nullptr, nullptr, nullptr, "a", "b", buffer, 260, &error);
    EXPECT_EQ(error, 0u);
}

// The text flag follows the mode: 0 for a binary open, 1 for a text open.
TEST_F(FileClient, OpensSendTheirKindAfterTheMode)
{
    Script([](callT &call) {
        const uint32_t kind = call.elements.size() == 3 ? call.elements[2].word() : 0;
        const fileHandleT handle = {kind == 1 ? FILE_TEXT_HANDLE_TAG : FILE_HANDLE_TAG, 3};
        Send(call.transaction, {Status(0), Structure(RefImage(kind, handle))});
    });
    uint32_t error = 9;
    const fileHandleT binary = FileIfaceOpen("a.bin", FILE_MODE_READ | FILE_MODE_WRITE, &error);
    EXPECT_EQ(error, 0u);
    EXPECT_FALSE(FileIfaceHandleIsInvalid(binary));
    const fileHandleT text = FileIfaceTextOpen("a.bin", FILE_MODE_READ, &error);
    EXPECT_FALSE(FileIfaceTextHandleIsInvalid(text));
    EXPECT_EQ(text.number, 3u);
    const auto log = TakeLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].primitive, 0x49);
    EXPECT_EQ(log[0].elements, (elementsT{String("a.bin"), Value(3), Value(0)}));
    EXPECT_EQ(log[1].elements, (elementsT{String("a.bin"), Value(1), Value(1)}));

    Answer({Status(31)});
    const fileHandleT refused = FileIfaceOpen("none.bin", FILE_MODE_READ, &error);
    EXPECT_EQ(error, 12u);
    EXPECT_TRUE(FileIfaceHandleIsInvalid(refused));
    EXPECT_EQ(refused.number, FILE_HANDLE_NUMBER_INVALID);
}

TEST_F(FileClient, TextWriteAndLineWriteDifferOnlyInTheBoolean)
{
    EXPECT_TRUE(FileIfaceTextWrite(textHandle7, "abc", nullptr));
    EXPECT_TRUE(FileIfaceTextLineWrite(textHandle7, "abc", nullptr));
    const auto log = TakeLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].primitive, 0x44);
    EXPECT_EQ(log[1].primitive, 0x44);
    const std::vector<uint8_t> handleImage = HandleImage(textHandle7);
    EXPECT_EQ(log[0].elements, (elementsT{Structure(handleImage), Boolean(FALSE), String("abc")}));
    EXPECT_EQ(log[1].elements, (elementsT{Structure(handleImage), Boolean(TRUE), String("abc")}));
}

TEST_F(FileClient, TextLineReadKeepsToTheSize)
{
    char line[8];
    std::memset(line, '#', sizeof line);
    Answer({Status(0), Value(11), String("hello world")});
    EXPECT_STREQ(FileIfaceTextLineRead(textHandle7, line, 5, nullptr), "hello");
    EXPECT_EQ(line[6], '#');
    const auto log = TakeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].primitive, 0x43);
    EXPECT_EQ(log[0].elements, (elementsT{Structure(HandleImage(textHandle7)), Value(5)}));

    uint32_t error = 0;
    Answer({Status(5)});
    EXPECT_STREQ(FileIfaceTextLineRead(textHandle7, line, 5, &error), "");
    EXPECT_EQ(error, 4u);
}

// The device table: 1 flash, 2 nvs, 3 card, 4 card2 (not present), 5 ram,
// 6 ram2; number 0 is unknown. The default device is "nvs" here.
TEST_F(FileClient, DeviceListPutsTheDefaultFirstAndLeavesOutRam)
{
    static const char *const names[] = {"", "flash", "nvs", "card", "card2", "ram", "ram2"};
    Script([](callT &call) {
        const std::string device = call.elements.empty() ? "" : call.elements[0].text();
        switch (call.primitive) {
        case FILE_PRIM_DEFAULT_DEVICE_GET:
            Send(call.transaction, {Status(0), Text("NVS")});
            break;
        case FILE_PRIM_DEVICE_NAME_GET: {
            const uint32_t number = call.elements[0].word();
            if (number == 0 || number > 6)
                Send(call.transaction, {Status(46)});
            else
                Send(call.transaction, {Status(0), Text(names[number])});
            break;
        }
        case FILE_PRIM_DEVICE_PRESENT:
            Send(call.transaction, {Status(0), Word(device == "card2" ? 0 : 1)});
            break;
        case FILE_PRIM_DEVICE_IS_RAM:
            Send(call.transaction, {Status(0), Word(device.rfind("ram", 0) == 0 ? 1 : 0)});
            break;
        default:
            Send(call.transaction, {Status(2)});
        }
    });
    fileDeviceListT list;
    uint32_t error = 9;
    ASSERT_TRUE(FileIfaceDeviceListOpen(&list, &error));
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(list.count, 3u);
    std::vector<std::string> listed;
    while (const char *name = FileIfaceDeviceListNext(&list, nullptr))
        listed.emplace_back(name);
    EXPECT_EQ(listed, (std::vector<std::string>{"nvs", "flash", "card"}));
    EXPECT_TRUE(FileIfaceDeviceListRewind(&list, nullptr));
    EXPECT_STREQ(FileIfaceDeviceListNext(&list, nullptr), "nvs");
    EXPECT_TRUE(FileIfaceDeviceListClose(&list, nullptr));
    EXPECT_EQ(list.list, nullptr);

    EXPECT_FALSE(FileIfaceDeviceListClose(&list, &error));
    EXPECT_EQ(FileIfaceLastStatusGet(), FILE_STATUS_INVALID_ARGUMENTS);
    EXPECT_EQ(FileIfaceDeviceListNext(&list, &error), nullptr);
    EXPECT_EQ(error, 4u);
}

// The file system's error texts come with status 0; only a code the server
// did set reaches the last status.
TEST_F(FileClient, ErrorTextKeepsACleanStatus)
{
    Answer({Status(0), Text("Bad sector")});
    uint32_t error = 9;
    EXPECT_STREQ(FileIfaceFsErrorTextGet(12, &error), "Bad sector");
    EXPECT_EQ(error, 0u);
    Answer({Status(2)});
    EXPECT_STREQ(FileIfaceFsErrorTextGet(12, &error), "");
    EXPECT_EQ(error, 2u);
}

TEST_F(FileClient, SelfTestReturnsTheVerdictAndTheReport)
{
    const fileSelfTestOutputT output = {0, 3};
    char report[8];
    std::memset(report, '#', sizeof report);
    Answer({Value(0), Text("Card OK, all sectors read")});
    EXPECT_EQ(FileIfaceSelfTest(&output, report, 6, "Card", nullptr, nullptr, nullptr, nullptr,
                                nullptr),
              0);
    EXPECT_STREQ(report, "Card O");
    EXPECT_EQ(report[7], '#');

    Answer({Value(static_cast<uint32_t>(-3)), Text("")});
    EXPECT_EQ(FileIfaceSelfTest(&output, report, 6, "Nothing", nullptr, nullptr, nullptr, nullptr,
                                nullptr),
              FILE_SELF_TEST_UNKNOWN);
}

}  // namespace
