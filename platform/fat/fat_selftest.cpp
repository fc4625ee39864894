// The self-test: files made, written, read back, changed, searched for and
// removed again in a scratch directory of the drive.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "fat_int.h"

namespace {

constexpr uint32_t FAT_TEST_SIZE = 5000;
constexpr uint32_t FAT_TEST_PIECE = 333;
constexpr uint32_t FAT_TEST_PATCH_AT = 1000;
constexpr uint32_t FAT_TEST_PATCH_LENGTH = 10;
constexpr uint32_t FAT_TEST_CUT_AT = 2500;
constexpr uint32_t FAT_TEST_FILES = 2;
constexpr uint32_t FAT_TEST_PATH_SIZE = 64;
constexpr char FAT_TEST_DIRECTORY[] = "FAT self-test.tmp";

constexpr uint32_t FAT_TEST_PERIOD = 256;  // the content repeats after this many bytes

using ContentT = std::array<uint8_t, FAT_TEST_SIZE>;

// What a test file holds: byte n is n * 7 + seed (mod 256), and once patched
// the patch's bytes are 0xA5. One period is made and copied on.
void ContentMake(uint32_t seed, bool patched, ContentT *content)
{
    for (uint32_t i = 0; i < FAT_TEST_PERIOD; ++i) {
        (*content)[i] = static_cast<uint8_t>(i * 7 + seed);
    }
    for (uint32_t at = FAT_TEST_PERIOD; at < FAT_TEST_SIZE; at += FAT_TEST_PERIOD) {
        std::memcpy(content->data() + at, content->data(), std::min(FAT_TEST_PERIOD, FAT_TEST_SIZE - at));
    }
    if (patched) {
        std::memset(content->data() + FAT_TEST_PATCH_AT, 0xA5, FAT_TEST_PATCH_LENGTH);
    }
}

struct SelfTestT {
    char directory[FAT_TEST_PATH_SIZE];
    char first[FAT_TEST_PATH_SIZE];
    char second[FAT_TEST_PATH_SIZE];
    char renamed[FAT_TEST_PATH_SIZE];
    char pattern[FAT_TEST_PATH_SIZE];
};

bool FileWrite(const char *path, uint32_t seed)
{
    int32_t fd = fatOpen(path, FAT_O_RDWR | FAT_O_CREAT | FAT_O_TRUNC, FAT_S_IREAD | FAT_S_IWRITE);
    if (fd < 0) {
        return false;
    }
    ContentT content;
    ContentMake(seed, false, &content);
    bool ok = true;
    for (uint32_t at = 0; ok && at < FAT_TEST_SIZE; at += FAT_TEST_PIECE) {
        uint32_t length = std::min(FAT_TEST_PIECE, FAT_TEST_SIZE - at);
        ok = fatWrite(fd, content.data() + at, length) == static_cast<int32_t>(length);
    }
    std::array<uint8_t, FAT_TEST_PATCH_LENGTH> patch{};
    patch.fill(0xA5);
    ok = ok && fatLseek(fd, FAT_TEST_PATCH_AT, FAT_SEEK_SET) == FAT_TEST_PATCH_AT &&
         fatWrite(fd, patch.data(), FAT_TEST_PATCH_LENGTH) == FAT_TEST_PATCH_LENGTH &&
         fatLseek(fd, FAT_TEST_CUT_AT, FAT_SEEK_SET) == FAT_TEST_CUT_AT && fatTruncate(fd);
    return fatClose(fd) && ok;
}

bool FileVerify(const char *path, uint32_t seed)
{
    int32_t fd = fatOpen(path, FAT_O_RDONLY, 0);
    if (fd < 0) {
        return false;
    }
    uint32_t size = 0;
    bool ok = fatFileSizeGet(fd, &size) && size == FAT_TEST_CUT_AT;
    ContentT content;
    ContentMake(seed, true, &content);
    std::array<uint8_t, FAT_TEST_PIECE> piece{};
    uint32_t at = 0;
    while (ok) {
        int32_t got = fatRead(fd, piece.data(), FAT_TEST_PIECE);
        if (got <= 0) {
            ok = got == 0 && at == FAT_TEST_CUT_AT;
            break;
        }
        const uint32_t length = static_cast<uint32_t>(got);
        ok = length <= FAT_TEST_CUT_AT - at && std::memcmp(piece.data(), content.data() + at, length) == 0;
        at += length;
    }
    return fatClose(fd) && ok;
}

uint32_t EntriesCount(const char *pattern)
{
    fatFindT find{};
    uint32_t count = 0;
    for (bool more = fatFindFirst(&find, pattern); more; more = fatFindNext(&find)) {
        count += (find.attributes & FAT_ATTR_DIRECTORY) == 0 ? 1 : 0;
    }
    fatFindDone(&find);
    return count;
}

void PathsMake(int32_t driveNumber, SelfTestT *test)
{
    char drive = static_cast<char>('A' + driveNumber);
    std::snprintf(test->directory, sizeof test->directory, "%c:\\%s", drive, FAT_TEST_DIRECTORY);
    std::snprintf(test->first, sizeof test->first, "%c:\\%s\\Long Name Of File One.Data", drive,
                  FAT_TEST_DIRECTORY);
    std::snprintf(test->second, sizeof test->second, "%c:\\%s\\SHORT2.DAT", drive,
                  FAT_TEST_DIRECTORY);
    std::snprintf(test->renamed, sizeof test->renamed, "%c:\\%s\\renamed two.dat", drive,
                  FAT_TEST_DIRECTORY);
    std::snprintf(test->pattern, sizeof test->pattern, "%c:\\%s\\*", drive, FAT_TEST_DIRECTORY);
}

}  // namespace

bool fatSelfTest(int32_t driveNumber)
{
    fatErrorClear();
    if (fatDriveAccess(driveNumber) == nullptr) {
        return false;
    }
    SelfTestT test{};
    PathsMake(driveNumber, &test);
    fatStatT status{};
    if (fatStat(test.directory, &status) && !fatDeltree(test.directory)) {
        return false;
    }
    uint32_t total = 0;
    uint32_t freeBefore = 0;
    uint32_t freeAfter = 0;
    bool ok = fatFreeSpace(driveNumber, &total, &freeBefore) && fatMkdir(test.directory) &&
              FileWrite(test.first, 1) && FileWrite(test.second, 2) &&
              EntriesCount(test.pattern) == FAT_TEST_FILES && FileVerify(test.first, 1) &&
              fatRename(test.second, test.renamed) && FileVerify(test.renamed, 2) &&
              fatUnlink(test.first) && EntriesCount(test.pattern) == FAT_TEST_FILES - 1;
    uint32_t error = fatErrorGet();
    bool removed = fatDeltree(test.directory) && fatFreeSpace(driveNumber, &total, &freeAfter);
    if (!ok) {
        return fatFail(error != FAT_ERR_NONE ? error : FAT_ERR_UNEXPECTED);
    }
    return removed && (freeAfter == freeBefore || fatFail(FAT_ERR_UNEXPECTED));
}
