// Operations on files and directories named by their names: compare,
// attributes, digest, copy, delete, exists, move, rename, size and time.
// The file and directory forms differ only in the "dir" word they send.
#include "file_interface_int.h"

namespace {

BOOL attributesGet(const char *name, uint32_t dir, uint32_t *attributes, uint32_t *errorWord)
{
    const auto dirImage = FileWordImage(dir);
    const fileRequestT request = {FILE_PRIM_ATTRIBUTES_GET, 1, name, nullptr, dirImage.data(),
                                  FILE_WORD_SIZE};
    return FileIfaceWordInto(&request, attributes, errorWord);
}

BOOL attributesSet(const char *name, uint32_t dir, uint32_t attributes, uint32_t *errorWord)
{
    uint8_t image[FILE_ATTRIBUTE_RECORD_SIZE];
    FileAttributesEncode(dir, attributes, image);
    const fileRequestT request = {FILE_PRIM_ATTRIBUTES_SET, 1, name, nullptr, image, sizeof image};
    return FileIfaceCommand(&request, errorWord);
}

BOOL exists(const char *name, uint32_t dir, uint32_t *errorWord)
{
    const auto dirImage = FileWordImage(dir);
    const fileRequestT request = {FILE_PRIM_EXISTS, 1, name, nullptr, dirImage.data(),
                                  FILE_WORD_SIZE};
    return FileIfaceWordGet(&request, errorWord) != 0;
}

// Move and rename: from, to and the dir word.
BOOL relocate(uint16_t primitive, const char *from, const char *to, uint32_t dir,
              uint32_t *errorWord)
{
    const auto dirImage = FileWordImage(dir);
    const fileRequestT request = {primitive, 2, from, to, dirImage.data(), FILE_WORD_SIZE};
    return FileIfaceCommand(&request, errorWord);
}

BOOL timeGet(const char *name, uint32_t dir, fileTimeT *time, uint32_t *errorWord)
{
    if (time == nullptr)
        return FileIfaceRefuseNull(errorWord);
    const auto dirImage = FileWordImage(dir);
    const fileRequestT request = {FILE_PRIM_TIME_GET, 1, name, nullptr, dirImage.data(),
                                  FILE_WORD_SIZE};
    uint8_t image[FILE_TIME_SIZE] = {};
    const BOOL done = FileIfaceImageGet(&request, image, sizeof image, errorWord);
    FileTimeDecode(image, time);
    return done;
}

}  // namespace

BOOL FileIfaceCompare(const char *name1, const char *name2, uint32_t *errorWord)
{
    const fileRequestT request = {FILE_PRIM_COMPARE, 2, name1, name2};
    return FileIfaceWordGet(&request, errorWord) != 0;
}

BOOL FileIfaceAttributesGet(const char *name, uint32_t *attributes, uint32_t *errorWord)
{
    return attributesGet(name, FILE_DIR_FILE, attributes, errorWord);
}

BOOL FileIfaceAttributesSet(const char *name, uint32_t attributes, uint32_t *errorWord)
{
    return attributesSet(name, FILE_DIR_FILE, attributes, errorWord);
}

BOOL FileIfaceDigestGet(const char *name, uint8_t *digest, uint32_t *errorWord)
{
    if (digest == nullptr)
        return FileIfaceRefuseNull(errorWord);
    const fileRequestT request = {FILE_PRIM_DIGEST_GET, 1, name};
    return FileIfaceImageGet(&request, digest, FILE_DIGEST_SIZE, errorWord);
}

BOOL FileIfaceCopy(const char *from, const char *to, uint32_t *errorWord)
{
    const fileRequestT request = {FILE_PRIM_COPY, 2, from, to};
    return FileIfaceCommand(&request, errorWord);
}

BOOL FileIfaceDelete(const char *name, uint32_t *errorWord)
{
    const fileRequestT request = {FILE_PRIM_DELETE, 1, name};
    return FileIfaceCommand(&request, errorWord);
}

BOOL FileIfaceExists(const char *name, uint32_t *errorWord)
{
    return exists(name, FILE_DIR_FILE, errorWord);
}

BOOL FileIfaceMove(const char *from, const char *to, uint32_t *errorWord)
{
    return relocate(FILE_PRIM_MOVE, from, to, FILE_DIR_FILE, errorWord);
}

BOOL FileIfaceRename(const char *from, const char *to, uint32_t *errorWord)
{
    return relocate(FILE_PRIM_RENAME, from, to, FILE_DIR_FILE, errorWord);
}

uint64_t FileIfaceSizeGet(const char *name, uint32_t *errorWord)
{
    const fileRequestT request = {FILE_PRIM_SIZE_GET, 1, name};
    return FileIfaceWord64Get(&request, errorWord);
}

BOOL FileIfaceTimeGet(const char *name, fileTimeT *time, uint32_t *errorWord)
{
    return timeGet(name, FILE_DIR_FILE, time, errorWord);
}

BOOL FileIfaceTimeSet(const char *name, const fileTimeT *time, uint32_t *errorWord)
{
    if (time == nullptr)
        return FileIfaceRefuseNull(errorWord);
    uint8_t image[FILE_TIME_SIZE];
    FileTimeEncode(time, image);
    const fileRequestT request = {FILE_PRIM_TIME_SET, 1, name, nullptr, image, sizeof image};
    return FileIfaceCommand(&request, errorWord);
}

BOOL FileIfaceDirAttributesGet(const char *name, uint32_t *attributes, uint32_t *errorWord)
{
    return attributesGet(name, FILE_DIR_DIRECTORY, attributes, errorWord);
}

BOOL FileIfaceDirAttributesSet(const char *name, uint32_t attributes, uint32_t *errorWord)
{
    return attributesSet(name, FILE_DIR_DIRECTORY, attributes, errorWord);
}

BOOL FileIfaceDirExists(const char *name, uint32_t *errorWord)
{
    return exists(name, FILE_DIR_DIRECTORY, errorWord);
}

BOOL FileIfaceDirMove(const char *from, const char *to, uint32_t *errorWord)
{
    return relocate(FILE_PRIM_MOVE, from, to, FILE_DIR_DIRECTORY, errorWord);
}

BOOL FileIfaceDirRename(const char *from, const char *to, uint32_t *errorWord)
{
    return relocate(FILE_PRIM_RENAME, from, to, FILE_DIR_DIRECTORY, errorWord);
}

BOOL FileIfaceDirTimeGet(const char *name, fileTimeT *time, uint32_t *errorWord)
{
    return timeGet(name, FILE_DIR_DIRECTORY, time, errorWord);
}
