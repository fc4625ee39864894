// The wire images of the file interface's records, byte by byte, and the
// helpers that put them into and take them out of framework messages.
#include <cstring>
#include <vector>

#include "file_interface_test_unit.h"

namespace {

using namespace filetest;

TEST(FileRecords, SeekRecordLayout)
{
    const fileSeekT seek = {0, {FILE_HANDLE_TAG, 0x0102}, -0x123456789LL, FILE_SEEK_END};
    uint8_t image[FILE_SEEK_SIZE];
    std::memset(image, 0xAA, sizeof image);
    FileSeekEncode(&seek, image);
    const uint8_t expected[FILE_SEEK_SIZE] = {
        0,    0,    0,    0,                          // kind
        0x46, 0x69, 0x6C, 0x01, 0,    0,    1,    2,  // handle
        0,    0,    0,    0,                          // padding
        0xFF, 0xFF, 0xFF, 0xFE, 0xDC, 0xBA, 0x98, 0x77,  // offset, high word first
        0,    0,    0,    2,                          // origin
        0,    0,    0,    0};                         // padding
    EXPECT_EQ(std::memcmp(image, expected, sizeof image), 0);
    fileSeekT back = {};
    FileSeekDecode(image, &back);
    EXPECT_EQ(back.offset, seek.offset);
    EXPECT_EQ(back.handle.number, 0x0102u);
}

// The full-name word at 76 never carries the client's pointer.
TEST(FileRecords, DirectoryEntryLayout)
{
    char fullName[] = "nvs:/a.txt";
    fileDirEntryT entry = {FILE_ENTRY_FILE, 1, 0x0000000100000002ull, {44, 2, 3, 4, 5, 6},
                           "a.txt", fullName};
    uint8_t image[FILE_DIR_ENTRY_SIZE];
    std::memset(image, 0xAA, sizeof image);
    FileDirEntryEncode(&entry, image);
    EXPECT_EQ(UtlWireGetU32(image), 1u);
    EXPECT_EQ(UtlWireGetU32(image + 4), 1u);
    EXPECT_EQ(UtlWireGetU64(image + 8), 0x0000000100000002ull);
    EXPECT_EQ(UtlWireGetU32(image + 16), 44u);
    EXPECT_EQ(UtlWireGetU32(image + 36), 6u);
    EXPECT_STREQ(reinterpret_cast<const char *>(image + 40), "a.txt");
    for (int at = 40 + 5; at < 80; ++at)
        EXPECT_EQ(image[at], 0) << at;

    // A name filling its field arrives terminated.
    std::memset(image + 40, 'n', 33);
    FileDirEntryDecode(image, &entry);
    EXPECT_EQ(std::strlen(entry.name), 32u);
    EXPECT_EQ(entry.fullName, nullptr);
}

TEST(FileRecords, NameRecordFieldsAndTermination)
{
    fileNameT name = {};
    std::memset(name.unit, 'u', FILE_UNIT_MAX);
    std::memset(name.path, 'p', FILE_PATH_MAX);
    std::strcpy(name.extension, "cfg");
    uint8_t image[FILE_NAME_RECORD_SIZE];
    FileNameEncode(&name, image);
    EXPECT_EQ(image[6], 0);                     // unit's NUL
    EXPECT_EQ(image[14], 'p');                  // path at 14
    EXPECT_EQ(image[14 + 260], 0);
    EXPECT_STREQ(reinterpret_cast<const char *>(image + 308), "cfg");  // extension at 308

    std::memset(image, 'x', sizeof image);
    fileNameT back = {};
    FileNameDecode(image, &back);
    EXPECT_EQ(std::strlen(back.unit), FILE_UNIT_MAX);
    EXPECT_EQ(std::strlen(back.path), FILE_PATH_MAX);
    EXPECT_EQ(std::strlen(back.extension), FILE_EXTENSION_MAX);
}

TEST_F(FileClient, MessageHelpersCheckWhatTheyTake)
{
    svrHandleT message = 0;
    ASSERT_EQ(MsgCreate(&message), SVR_STATUS_SUCCESS);
    const fileTimeT time = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(FileMsgTimeAdd(message, &time), SVR_STATUS_SUCCESS);
    ASSERT_EQ(FileMsgWordAdd(message, 9), SVR_STATUS_SUCCESS);
    ASSERT_EQ(FileMsgTextAdd(message, "abcdef", 3), SVR_STATUS_SUCCESS);
    ASSERT_EQ(MsgAddStructure(message, "\x01\x02", 2), SVR_STATUS_SUCCESS);
    ASSERT_EQ(MsgAddValue(message, 5), SVR_STATUS_SUCCESS);
    const elementsT elements = ElementsOf(message);
    ASSERT_EQ(elements.size(), 5u);
    EXPECT_EQ(elements[2], Text("abc"));

    fileTimeT back = {};
    EXPECT_EQ(FileMsgTimeRemove(message, &back), SVR_STATUS_SUCCESS);
    EXPECT_EQ(back.second, 6);
    // A record element longer than the record: cut and reported.
    fileStatusT status = {};
    EXPECT_EQ(FileMsgStatusRemove(message, &status), SVR_STATUS_SUCCESS);
    EXPECT_EQ(status.code, 9u);
    char text[8];
    EXPECT_EQ(FileMsgTextRemove(message, text, 2), SVR_STATUS_PARAMETER_SIZE_TOO_SMALL);
    EXPECT_STREQ(text, "a");
    // A short element leaves the rest 0.
    uint64_t word = 0;
    EXPECT_EQ(FileMsgWord64Remove(message, &word), SVR_STATUS_SUCCESS);
    EXPECT_EQ(word, 0x0102000000000000ull);
    // Another element: nothing taken, the record all zero.
    fileHandleT handle = {1, 2};
    EXPECT_EQ(FileMsgHandleRemove(message, &handle), SVR_STATUS_INVALID_PARAMETER_TYPE);
    EXPECT_EQ(handle.tag, 0u);
    EXPECT_EQ(handle.number, 0u);
    EXPECT_EQ(FileMsgHandleRemove(message, &handle), SVR_STATUS_NO_PARAMETER);
    MsgClose(message);
}

}  // namespace
