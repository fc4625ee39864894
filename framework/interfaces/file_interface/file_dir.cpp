// Directory primitives and the volume check and repair.
#include "file_interface_int.h"

namespace {

BOOL dirRemove(const char *name, uint32_t recursive, uint32_t *errorWord)
{
    const auto recursiveImage = FileWordImage(recursive);
    const fileRequestT request = {FILE_PRIM_DIR_REMOVE, 1, name, nullptr, recursiveImage.data(),
                                  FILE_WORD_SIZE};
    return FileIfaceCommand(&request, errorWord);
}

}  // namespace

BOOL FileIfaceDirCreate(const char *name, uint32_t *errorWord)
{
    const fileRequestT request = {FILE_PRIM_DIR_CREATE, 1, name};
    return FileIfaceCommand(&request, errorWord);
}

BOOL FileIfaceDirRemove(const char *name, uint32_t *errorWord)
{
    return dirRemove(name, 0, errorWord);
}

BOOL FileIfaceDirRemoveTree(const char *name, uint32_t *errorWord)
{
    return dirRemove(name, 1, errorWord);
}

BOOL FileIfaceVolumeCheck(const char *device, uint32_t *errorWord)
{
    const fileRequestT request = {FILE_PRIM_VOLUME_CHECK, 1, device};
    return FileIfaceWordGet(&request, errorWord) != 0;
}

BOOL FileIfaceVolumeQuery(const char *device, uint32_t *result, uint32_t *errorWord)
{
    const fileRequestT request = {FILE_PRIM_VOLUME_QUERY, 1, device};
    return FileIfaceWordInto(&request, result, errorWord);
}

BOOL FileIfaceVolumeRepair(const char *device, uint32_t *errorWord)
{
    const fileRequestT request = {FILE_PRIM_VOLUME_REPAIR, 1, device};
    return FileIfaceCommand(&request, errorWord);
}
