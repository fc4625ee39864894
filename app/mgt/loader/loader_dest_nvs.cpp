// The installer's NVS destination: an image block of id 56 at the first
// free index, recorded in the NVS directory under the destination file
// name when it is whole.
#include <cstring>

#include "loader_textint.h"

namespace {

uint32_t create_f(loaderTextT *text)
{
    if (!nvsIsPresent())
        return LOADER_MSG_NO_DEVICE;
    // The directory's name field holds the whole name or nothing.
    if (text->fileName[0] == '\0' || std::strlen(text->fileName) > LOADER_NVS_NAME_MAX)
        return loaderDestBadName(text);
    if (loaderNvsDirExists(text->fileName) != 0)
        return LOADER_MSG_FILE_EXISTS;
    text->nvsBlock = nvsBlockT{};
    text->nvsBlock.blockId = LOADER_NVS_BLOCK_ID;
    text->nvsBlock.creatorCode = LOADER_NVS_CREATOR;
    text->nvsBlock.size = text->expectedSize;
    return nvsBlockCreate(&text->nvsBlock, NVS_CREATE_NEXT) == NVS_OK ? 0
                                                                       : LOADER_MSG_NO_MEMORY;
}

uint32_t seek_f(loaderTextT *text, uint32_t position)
{
    text->nvsBlock.offset = position;
    return 0;
}

uint32_t write_f(loaderTextT *text, const uint8_t *data, uint32_t length)
{
    return nvsBlockWrite(&text->nvsBlock, data, length) == NVS_OK ? 0
                                                                  : LOADER_MSG_WRITE_FAILED;
}

uint32_t finish_f(loaderTextT *text)
{
    return loaderNvsDirAdd(text->fileName, text->nvsBlock.index) == NVS_OK
               ? 0
               : LOADER_MSG_WRITE_FAILED;
}

void remove_f(loaderTextT *text)
{
    nvsBlockDelete(&text->nvsBlock);
}

}  // namespace

const loaderDestOpsT loaderDestNvsOps_g = {create_f, seek_f, write_f, finish_f, remove_f};
