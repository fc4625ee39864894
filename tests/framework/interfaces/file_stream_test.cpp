// Streams and the routing of "<fb>" names and fallback handles, against the
// scripted file and fallback servers.
#include <cstring>
#include <string>
#include <vector>

#include "file_interface_test_unit.h"

namespace {

using namespace filetest;

constexpr fileHandleT handle9 = {FILE_HANDLE_TAG, 9};

std::vector<uint8_t> FallbackHandleImage(uint32_t number)
{
    const fallbackHandleT handle = {FALLBACK_HANDLE_TAG, number};
    std::vector<uint8_t> image(FALLBACK_HANDLE_SIZE);
    FallbackHandleEncode(&handle, image.data());
    return image;
}

class FileStream : public FileClient {
protected:
    // Opens answer handle 9; reads answer the bytes asked for (up to 256);
    // everything else status 0.
    void SetUp() override
    {
        FileClient::SetUp();
        Script([](callT &call) {
            switch (call.primitive) {
            case FILE_PRIM_OPEN:
                Send(call.transaction, {Status(0), Structure(RefImage(0, handle9))});
                break;
            case FILE_PRIM_READ: {
                const uint32_t count = std::min<uint32_t>(call.elements[1].word(), 256);
                Send(call.transaction,
                     {Status(0), Value(count), Bytes(std::vector<uint8_t>(count, 0x5A))});
                break;
            }
            case FILE_PRIM_TELL:
                Send(call.transaction, {Status(0), Structure({0, 0, 0, 1, 0, 0, 0, 0x10})});
                break;
            default:
                Send(call.transaction, {Status(0)});
            }
        });
    }
};

TEST_F(FileStream, ModeStringsGiveTheirOpenModes)
{
    const struct {
        const char *mode;
        uint32_t openMode;
    } modes[] = {{"r", 1},   {"rb", 1},   {"w", 10},   {"wb", 10},   {"a", 12},
                 {"ab", 12}, {"r+", 3},   {"r+b", 3},  {"rb+", 3},   {"w+", 11},
                 {"w+b", 11}, {"wb+", 11}, {"a+", 13}, {"a+b", 13}, {"ab+", 13}};
    for (const auto &mode : modes) {
        SCOPED_TRACE(mode.mode);
        fileStreamT *stream = FileStreamOpen("log.txt", mode.mode);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->textFlag, std::strchr(mode.mode, 'b') == nullptr ? 1u : 0u);
        EXPECT_EQ(stream->handle.number, 9u);
        const auto log = TakeLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].elements, (elementsT{String("log.txt"), Value(mode.openMode), Value(0)}));
        EXPECT_EQ(FileStreamClose(stream), 0);
        TakeLog();
    }
}

TEST_F(FileStream, BinaryStreamMovesItemsTextStreamNothing)
{
    fileStreamT *binary = FileStreamOpen("a.bin", "rb");
    ASSERT_NE(binary, nullptr);
    uint8_t buffer[64] = {};
    EXPECT_EQ(FileStreamRead(buffer, 8, 5, binary), 5u);
    EXPECT_EQ(buffer[39], 0x5A);
    EXPECT_EQ(buffer[40], 0);
    EXPECT_EQ(FileStreamRead(buffer, 0, 5, binary), 0u);
    EXPECT_EQ(FileStreamTell(binary), 0x10);
    TakeLog();

    fileStreamT *text = FileStreamOpen("a.txt", "r");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->textFlag, 1u);
    TakeLog();
    EXPECT_EQ(FileStreamRead(buffer, 1, 10, text), 0u);
    EXPECT_EQ(FileStreamWrite(buffer, 1, 10, text), 0u);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(FileStreamClose(text), 0);
    EXPECT_EQ(FileStreamClose(binary), 0);
    EXPECT_EQ(FileStreamClose(nullptr), -1);
}

TEST_F(FileStream, RefusedOpensReturnNull)
{
    EXPECT_EQ(FileStreamOpen("a.txt", "rw"), nullptr);
    EXPECT_EQ(FileStreamOpen("a.txt", nullptr), nullptr);
    const std::string longName(261, 'n');
    EXPECT_EQ(FileStreamOpen(longName.c_str(), "r"), nullptr);
    EXPECT_EQ(FileIfaceLastStatusGet(), FILE_STATUS_NAME_TOO_LONG);
    EXPECT_TRUE(TakeLog().empty());

    Answer({Status(31)});
    EXPECT_EQ(FileStreamOpen("none.txt", "r"), nullptr);
    EXPECT_EQ(FileIfaceLastStatusCodeGet(), 12u);
}

TEST_F(FileStream, SeekWidensTheOffsetAndRefusesUnknownOrigins)
{
    fileStreamT *stream = FileStreamOpen("a.bin", "rb");
    ASSERT_NE(stream, nullptr);
    TakeLog();
    EXPECT_EQ(FileStreamSeek(stream, 0, 3), 1);
    EXPECT_EQ(FileStreamSeek(nullptr, 0, 0), 1);
    EXPECT_TRUE(TakeLog().empty());

    EXPECT_EQ(FileStreamSeek(stream, -5, FILE_SEEK_CURRENT), 0);
    const auto log = TakeLog();
    ASSERT_EQ(log.size(), 1u);
    fileSeekT seek = {};
    ASSERT_EQ(log[0].elements.size(), 1u);
    FileSeekDecode(log[0].elements[0].data.data(), &seek);
    EXPECT_EQ(seek.offset, -5);
    EXPECT_EQ(seek.origin, FILE_SEEK_CURRENT);
    EXPECT_EQ(seek.handle.number, 9u);

    Answer({Status(36)});
    EXPECT_EQ(FileStreamSeek(stream, 1, FILE_SEEK_START), 1);
    EXPECT_EQ(FileStreamTell(stream), -1);
    EXPECT_EQ(FileStreamClose(stream), -1);
    EXPECT_EQ(FileStreamFromDescriptor(0, "r"), nullptr);
}

// "<fb>name" goes to the fallback server as "name", area 0, with the
// fallback mode; the stream's data and close follow the fallback handle.
TEST_F(FileStream, FallbackNamesGoToTheFallbackServer)
{
    FallbackScript([](callT &call) {
        switch (call.primitive) {
        case FALLBACK_PRIM_OPEN:
            Send(call.transaction, {Value(0), Structure(FallbackHandleImage(0))});
            break;
        case FALLBACK_PRIM_WRITE:
            Send(call.transaction, {Value(0), Value(static_cast<uint32_t>(call.elements[2].data.size()))});
            break;
        default:
            Send(call.transaction, {Value(0)});
        }
    });
    fileStreamT *stream = FileStreamOpen("<fb>rel.rel", "w");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->handle.tag, FALLBACK_HANDLE_TAG);
    EXPECT_FALSE(FileIfaceRoutedHandleIsInvalid(stream->handle));
    EXPECT_EQ(FileStreamClose(stream), 0);
    auto log = TakeLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_STREQ(log[0].server, fallbackServer);
    EXPECT_EQ(log[0].primitive, FALLBACK_PRIM_OPEN);
    EXPECT_EQ(log[0].elements, (elementsT{Value(0), String("rel.rel"), Value(FALLBACK_MODE_WRITE)}));
    EXPECT_EQ(log[1].primitive, FALLBACK_PRIM_CLOSE);
    EXPECT_EQ(log[1].elements, (elementsT{Structure(FallbackHandleImage(0))}));

    stream = FileStreamOpen("<fb>rel.rel", "w+b");
    ASSERT_NE(stream, nullptr);
    const uint8_t data[10] = {1, 2, 3};
    EXPECT_EQ(FileStreamWrite(data, 2, 5, stream), 5u);
    EXPECT_EQ(FileStreamClose(stream), 0);
    log = TakeLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].elements[2], Value(FALLBACK_MODE_READ | FALLBACK_MODE_WRITE));
    EXPECT_EQ(log[1].primitive, FALLBACK_PRIM_WRITE);
    EXPECT_STREQ(log[1].server, fallbackServer);
}

// Append, and write without create, cannot be served by the fallback area:
// refused with code 4 before anything is sent.
TEST_F(FileStream, FallbackRefusesAppendAndWriteWithoutCreate)
{
    for (const char *mode : {"a", "r+", "ab+"}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(FileStreamOpen("<fb>rel.rel", mode), nullptr);
        EXPECT_EQ(FileIfaceLastStatusGet(), FILE_STATUS_INVALID_ARGUMENTS);
    }
    uint32_t error = 0;
    const fileHandleT refused = FileIfaceRoutedOpen("<fb>x", FILE_MODE_WRITE, &error);
    EXPECT_EQ(error, 4u);
    EXPECT_TRUE(FileIfaceRoutedHandleIsInvalid(refused));
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(FileStream, FallbackStatusesBecomeFileCodes)
{
    const uint32_t expected[][2] = {{0, 0},   {1, 1},   {2, 2},   {3, 4},   {4, 43},
                                    {5, 31},  {6, 32},  {7, 33},  {8, 42},  {9, 10},
                                    {10, 37}, {11, 38}, {12, 1},  {113, 1}};
    for (const auto &pair : expected)
        EXPECT_EQ(FileIfaceFallbackStatusMap(pair[0]), pair[1]) << pair[0];

    FallbackScript([](callT &call) { Send(call.transaction, {Value(5)}); });
    uint32_t error = 0;
    const fileHandleT missing = FileIfaceRoutedOpen("<fb>gone.rel", FILE_MODE_READ, &error);
    EXPECT_TRUE(FileIfaceRoutedHandleIsInvalid(missing));
    EXPECT_EQ(FileIfaceLastStatusGet(), 31u);
    EXPECT_EQ(error, 12u);
}

TEST_F(FileStream, FallbackSizeComesFromTheInformationRecord)
{
    FallbackScript([](callT &call) {
        fallbackInfoT info = {};
        info.present = call.primitive == FALLBACK_PRIM_INFO_GET ? 1 : 0;
        info.size = 123456;
        std::vector<uint8_t> image(FALLBACK_INFO_SIZE);
        FallbackInfoEncode(&info, image.data());
        Send(call.transaction, {Value(0), Structure(image)});
    });
    uint32_t error = 9;
    EXPECT_EQ(FileIfaceRoutedSizeGet("<fb>rel.rel", &error), 123456u);
    EXPECT_EQ(error, 0u);
    const auto log = TakeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].primitive, FALLBACK_PRIM_INFO_GET);

    Answer({Status(0), Structure({0, 0, 0, 0, 0, 0, 0, 42})});
    EXPECT_EQ(FileIfaceRoutedSizeGet("flash:a.bin", nullptr), 42u);
    EXPECT_STREQ(TakeLog()[0].server, fileServer);
}

TEST(FileRouting, FallbackNames)
{
    EXPECT_TRUE(FileIfaceNameIsFallback("<fb>a.rel"));
    EXPECT_FALSE(FileIfaceNameIsFallback("<FB>a.rel"));
    EXPECT_FALSE(FileIfaceNameIsFallback("<fb"));
    EXPECT_FALSE(FileIfaceNameIsFallback(nullptr));
    EXPECT_STREQ(FileIfaceNameFallbackStrip("<fb>a.rel"), "a.rel");
    EXPECT_STREQ(FileIfaceNameFallbackStrip("a.rel"), "a.rel");

    char buffer[10];
    EXPECT_FALSE(FileIfaceNameFallbackMake("a.rel", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "<fb>a.rel");
    EXPECT_TRUE(FileIfaceNameFallbackMake("ab.rel", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "<fb>ab.re");
    EXPECT_FALSE(FileIfaceNameFallbackMake("", buffer, 5));
    EXPECT_TRUE(FileIfaceNameFallbackMake("x", buffer, 3));
    EXPECT_STREQ(buffer, "<f");
}

}  // namespace
