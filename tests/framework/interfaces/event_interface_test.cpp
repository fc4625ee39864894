// The event client: the record's 404-byte image, and records sent to a
// scripted server in another process, whose bytes it keeps as they came.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "event_test_unit.h"
#include "test_unit.h"

namespace {

using namespace eventtest;
using tmstest::Unit;

uint32_t WordAt(const uint8_t *image, size_t at)
{
    return static_cast<uint32_t>(image[at]) << 24 | static_cast<uint32_t>(image[at + 1]) << 16 |
           static_cast<uint32_t>(image[at + 2]) << 8 | image[at + 3];
}

// The field at `at` holds `text` and zeros to its end.
void ExpectField(const uint8_t *image, size_t at, size_t size, const std::string &text)
{
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(image + at), text.size()), text);
    for (size_t index = at + text.size(); index < at + size; ++index)
        ASSERT_EQ(image[index], 0) << "byte " << index;
}

// Names the scripted server's capture file for one test, and removes it after.
struct CaptureFile {
    CaptureFile()
    {
        captureFile_g = (std::filesystem::temp_directory_path() /
                         ("event-capture-" + std::to_string(getpid()) + ".bin"))
                            .string();
        std::filesystem::remove(captureFile_g);
    }
    ~CaptureFile()
    {
        std::error_code error;
        std::filesystem::remove(captureFile_g, error);
        captureFile_g.clear();
    }
};

constexpr size_t fileAt = 16;
constexpr size_t textAt = 145;

TEST(EventRecord, ImageIsBigEndianWithTextsInTheirFields)
{
    eventDataT event{};
    event.type = EVENT_TYPE_DIAGNOSTIC;
    event.firstValue = 0x01020304;
    event.secondValue = 0xA0B0C0D0;
    event.line = 77;
    std::strcpy(event.file, "unit.cpp");
    std::strcpy(event.text, "hello");
    uint8_t image[EVENT_DATA_SIZE];
    std::memset(image, 0xEE, sizeof(image));
    EventDataEncode(&event, image);
    EXPECT_EQ(WordAt(image, 0), 2u);
    EXPECT_EQ(WordAt(image, 4), 0x01020304u);
    EXPECT_EQ(WordAt(image, 8), 0xA0B0C0D0u);
    EXPECT_EQ(WordAt(image, 12), 77u);
    ExpectField(image, fileAt, EVENT_FILE_FIELD_SIZE, "unit.cpp");
    ExpectField(image, textAt, EVENT_TEXT_FIELD_SIZE, "hello");

    eventDataT back{};
    EventDataDecode(image, &back);
    EXPECT_EQ(back.secondValue, event.secondValue);
    EXPECT_STREQ(back.file, "unit.cpp");
    EXPECT_STREQ(back.text, "hello");
}

// Fields without a NUL (a sender that broke the rule) are cut at their bounds.
TEST(EventRecord, DecodeCutsUnterminatedTexts)
{
    uint8_t image[EVENT_DATA_SIZE];
    std::memset(image, 'A', sizeof(image));
    eventDataT event{};
    EventDataDecode(image, &event);
    EXPECT_EQ(event.type, 0x41414141u);
    EXPECT_EQ(std::string(event.file), std::string(EVENT_FILE_MAX, 'A'));
    EXPECT_EQ(std::string(event.text), std::string(EVENT_TEXT_MAX, 'A'));
}

TEST(EventClient, OperationsBeforeInitialiseFail)
{
    svrHandleT key = 0;
    EXPECT_FALSE(EventIfaceLogSend(EVENT_TYPE_LOG, "f", 1, 0, 0, "text"));
    EXPECT_FALSE(EventApiNotifyLogEnable([](svrHandleT, const eventDataT *) {}, &key));
    EXPECT_FALSE(EventApiNotifyDiagnosticsCancel(key));
}

// Whatever the lengths of file and text, the structure sent is 404 bytes;
// a 200-character file name arrives as 128 characters and a NUL, a
// 300-character text as 255 and a NUL, an empty format as one NUL.
TEST(EventClient, RecordsTravelAs404BytesWithTheirTextsCut)
{
    const CaptureFile capture;
    const std::string longFile(200, 'f');
    const std::string longText(300, 't');
    {
        Unit unit("event-record");
        unit.Start(ServeScripted);
        const pid_t client = unit.Start([&] {
            ClientStart();
            EXPECT_TRUE(EventIfaceLogSend(EVENT_TYPE_DIAGNOSTIC, longFile.c_str(), 4242, 0, 0,
                                          "%s", longText.c_str()));
            EXPECT_TRUE(EventIfaceLogSend(EVENT_TYPE_LOG, "short.cpp", 1, 1, 5, ""));
            EXPECT_TRUE(EventIfaceLogSend(EVENT_TYPE_LOG, nullptr, 2, 0, 0, "%u-%s", 42u, "abc"));
        });
        ASSERT_EQ(unit.Wait(client, 30s), 0);
        ASSERT_TRUE(TestWaitUntil(
            [] {
                std::error_code error;
                return std::filesystem::file_size(captureFile_g, error) == 3 * CAPTURE_SIZE;
            },
            5s));
    }
    std::ifstream file(captureFile_g, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    ASSERT_EQ(bytes.size(), 3 * CAPTURE_SIZE);
    for (size_t record = 0; record < 3; ++record) {
        const uint8_t *image = bytes.data() + record * CAPTURE_SIZE;
        EXPECT_NE(image[EVENT_DATA_SIZE - 1], CAPTURE_FILL) << record;
        for (size_t index = EVENT_DATA_SIZE; index < CAPTURE_SIZE; ++index)
            ASSERT_EQ(image[index], CAPTURE_FILL) << record << ": byte " << index;
    }

    const uint8_t *cut = bytes.data();
    EXPECT_EQ(WordAt(cut, 0), EVENT_TYPE_DIAGNOSTIC);
    EXPECT_EQ(WordAt(cut, 12), 4242u);
    ExpectField(cut, fileAt, EVENT_FILE_FIELD_SIZE, longFile.substr(0, EVENT_FILE_MAX));
    ExpectField(cut, textAt, EVENT_TEXT_FIELD_SIZE, longText.substr(0, EVENT_TEXT_MAX));

    const uint8_t *empty = bytes.data() + CAPTURE_SIZE;
    EXPECT_EQ(WordAt(empty, 0), EVENT_TYPE_LOG);
    EXPECT_EQ(WordAt(empty, 4), 1u);
    EXPECT_EQ(WordAt(empty, 8), 5u);
    ExpectField(empty, fileAt, EVENT_FILE_FIELD_SIZE, "short.cpp");
    ExpectField(empty, textAt, EVENT_TEXT_FIELD_SIZE, "");

    const uint8_t *formatted = bytes.data() + 2 * CAPTURE_SIZE;
    ExpectField(formatted, fileAt, EVENT_FILE_FIELD_SIZE, "");
    ExpectField(formatted, textAt, EVENT_TEXT_FIELD_SIZE, "42-abc");
}

}  // namespace
